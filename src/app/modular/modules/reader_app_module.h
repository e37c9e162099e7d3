#pragma once
// The reader's routes, and the reading-state store that the reader and the
// chapter editor share: made over the workspace repository's database when
// nothing registered one before.

#include "app/modular/declared_app_module.h"

#include <functional>

class QWidget;

namespace quillory::app {

// The reader over a local work as the desktop preview opens it: no restore,
// and exit closes the preview. Null without the workspace.
QWidget* buildLocalWorkReaderPreview(AppServiceRegistry& registry, const QString& workId, const QString& chapterId,
                                     std::function<void()> exit, QWidget* parent);

class ReaderAppModule final : public DeclaredAppModule {
public:
    ReaderAppModule();

    bool servicesPending() const override { return false; }
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
