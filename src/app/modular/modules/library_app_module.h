#pragma once
// The local writing library: opens the database, builds the story data layer
// and declares the library's routes.

#include "app/modular/declared_app_module.h"

#include "features/library/domain/nouvra_genre.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::library {
class LibraryNewWorkPage;
}

namespace quillory::app {

// Whether the file-based workspace exists on this platform.
struct LibraryWorkspaceCapability {
    bool supported = true;
    std::optional<QString> reason;  // "chapter_document_store_unavailable"

    static inline const QString kStoreUnavailable = QStringLiteral("chapter_document_store_unavailable");
};

// The new-work form (no work id) or a work's settings form, hosted in a desktop
// dialog: a close button in place of back, onCompleted in place of the
// route's next page. Null without a workspace.
library::LibraryNewWorkPage* buildLibraryWorkDialogPage(AppServiceRegistry& registry, std::optional<QString> workId,
                                                        library::NouvraGenre genre,
                                                        std::function<void(const QString& workId)> onCompleted,
                                                        QWidget* parent);

// The AI panel's chapter analysis over the anchor's window, for a chapter
// detail sheet away from the chapter editor; completes when the panel closed.
// Empty without the AI panel or a workspace.
std::function<QCoro::Task<void>(QString chapterId)> libraryChapterAnalysisPanel(
    AppServiceRegistry& registry, QString workId, std::function<QWidget*()> anchor);

class LibraryAppModule final : public DeclaredAppModule {
public:
    LibraryAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    // Without a workspace the bond routes are left out and every other route
    // shows the storage-unsupported page.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
