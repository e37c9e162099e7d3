#pragma once
// What the cover work page is given from the registry, for its routes and
// for the desktop workspace's manual cover panel.

#include "features/cover/presentation/work/cover_work_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillory::cover {
class CoverLegacyCatalog;
}

namespace quillory::app {

class AppServiceRegistry;

// The built-in catalogues over the registered asset store, which it keeps; null without one.
std::shared_ptr<const cover::CoverLegacyCatalog> coverCatalogOf(const AppServiceRegistry& registry);

// page: the page once built; its navigator and pushes go through the router above it.
cover::CoverWorkPageServices coverWorkPageServices(const AppServiceRegistry& registry,
                                                   std::shared_ptr<QPointer<QWidget>> page);

// The page of the work, over the registered workspace repository. An
// embedded page sits in a panel that closes it, so it has no way back of its own.
QWidget* buildCoverWorkPage(const AppServiceRegistry& registry, const QString& workId,
                            cover::CoverSettingsOpener openSettings, QWidget* parent, bool embedded = false);

}  // namespace quillory::app
