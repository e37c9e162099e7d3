#pragma once
// The library work page's and the desktop work frame's covers from outside:
// each action gets a fresh coordinator over the registry's services.

#include "features/cover/presentation/cover_action_coordinator.h"
#include "features/desktop/presentation/desktop_cover_sources.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

// Runs "ai" or "upload" for a work; none without a workspace repository.
using CoverFromOutside = std::function<QCoro::Task<void>(QWidget* context, QString workId, QString source)>;
CoverFromOutside coverFromOutside(AppServiceRegistry& registry);

// The desktop frame's AI and import sources, shown in its cover panel; empty
// without a workspace repository.
desktop::DesktopCoverSources desktopOutsideCoverSources(AppServiceRegistry& registry);

}  // namespace quillory::app
