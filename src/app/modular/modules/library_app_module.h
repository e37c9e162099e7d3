#pragma once
// The local writing library: opens the database, builds the story data layer
// and declares the library's routes.

#include "app/modular/declared_app_module.h"

#include "features/story/domain/nouvra_genre.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillory::library {
class LibraryNewWorkPage;
struct LibraryAiWorkbenchServices;
struct LibraryCharacterLibraryPageInputs;
struct LibraryGraphPageInputs;
}
namespace quillory::story {
class ChapterDocumentStore;
}
namespace quillory::story_bible {
struct ForeshadowingBoardPageInputs;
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

// The services of a design graph page on its route or in a desktop panel:
// the story repository, preferences, view registry, picture gallery, share,
// notices, the AI switch and the AI flows the page's menu and outline reach.
void fillLibraryGraphPageServices(AppServiceRegistry& registry, library::LibraryGraphPageInputs& inputs);

// The foreshadowing board's services for a work: the story repository, the
// registered reader annotations (a memory store without one), preferences
// and the error toast. Back and embedding are the caller's.
story_bible::ForeshadowingBoardPageInputs foreshadowingBoardInputs(AppServiceRegistry& registry, QString workId);

// The character library's services for a work: the workspace repository,
// preferences, file picker, snack bars and toasts. Embedding, the avatar
// repository and the navigation are the caller's.
library::LibraryCharacterLibraryPageInputs characterLibraryInputs(AppServiceRegistry& registry, QString workId);

// The AI workbench's tab pages and graph check, for the work page and the desktop work frame.
library::LibraryAiWorkbenchServices libraryAiWorkbenchServices(AppServiceRegistry& registry);

// The design graph views of the outline, world, power and faction kinds:
// added into a StoryGraphViewRegistry registered before, else registered as a
// new one.
void ensureStoryGraphViewRegistry(AppServiceRegistry& registry);

class LibraryAppModule final : public DeclaredAppModule {
public:
    // Makes the chapter document store; null where the platform has none.
    using DocumentStoreFactory = std::function<std::shared_ptr<story::ChapterDocumentStore>()>;

    // Without a factory, the platform's own store.
    explicit LibraryAppModule(DocumentStoreFactory documentStores = {});

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
    // Without a workspace the bond routes are left out and every other route
    // shows the storage-unsupported page.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;

private:
    DocumentStoreFactory documentStores_;
};

}  // namespace quillory::app
