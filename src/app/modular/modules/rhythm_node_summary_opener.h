#pragma once
// The design graph page's Summarize of one rhythm node: the upward summary
// flow over the page's window, with the session's access token, the billing
// notices, the sign-in page, the toasts and the run's undo.

#include "features/story/application/rhythm_tree_outline.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

// The node's new summary, or nothing; the page refreshes its rhythm data on
// a summary. The services are found once; each request names the page it
// shows over and the work. Empty without a story workspace.
using RhythmNodeSummaryOpener =
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString workId, story::RhythmTreeOutlineNode node)>;
RhythmNodeSummaryOpener rhythmNodeSummaryOpener(AppServiceRegistry& registry);

}  // namespace quillory::app
