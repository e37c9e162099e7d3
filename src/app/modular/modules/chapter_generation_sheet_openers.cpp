/*
 * Fills the chapter editor's two sheet openers with closures over the registry's services. The
 * services are looked up once, when the openers are filled, so anything registered later is not
 * picked up. The prose sheet runs as an awaited task and can first wait for open editors to
 * settle, while the title opener builds a widget for a panel the caller supplies.
 */
#include "app/modular/modules/chapter_generation_sheet_openers.h"

#include "app/modular/app_service_registry.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/presentation/chapter_prose_generation_sheet.h"
#include "features/ai/presentation/chapter_title_generation_sheet.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

namespace {

// Coroutines of their own, with their values as parameters: a lambda's
// captures go with the lambda, which may go before the wait ends.
QCoro::Task<void> flushWorkEditors(QPointer<cloud_backup::CloudBackupEditorRegistry> editors, QString workId) {
    // The editor registry may be gone by the time a sheet asks for the flush; there is then
    // nothing to wait for and the task ends at once.
    if (editors.isNull()) co_return;
    QCoro::Task<void> flushing = editors->waitForQuiescence(std::move(workId));
    co_await flushing;
}

// The services are taken by value, so each opening works on its own copy held in this coroutine's
// frame.
QCoro::Task<void> openProseSheet(ai::ChapterProseSheetServices services, QWidget* context, QString chapterId,
                                 QString workId) {
    QCoro::Task<void> shown =
        ai::showChapterProseGenerationSheet(context, std::move(chapterId), std::move(workId), std::move(services));
    co_await shown;
}

}  // namespace

void fillChapterGenerationSheetOpeners(AppServiceRegistry& registry, chapter_page::ChapterEditorSheetOpeners& sheets) {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>();
    // Returns before touching sheets, so both openers stay as the caller passed them.
    if (!workspace) return;
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors =
        registry.find<cloud_backup::CloudBackupEditorRegistry>();
    ai::ChapterProseSheetServices prose;
    prose.workspace = workspace;
    prose.accessTokenReader = ai::aiAccessTokenReaderProvider();
    prose.toasts = toasts;
    if (editors) {
        // Held weakly, so a sheet opener kept by a page does not prolong the editor registry's
        // life. Without a registry flushEditors stays unset.
        const QPointer<cloud_backup::CloudBackupEditorRegistry> held(editors.get());
        prose.flushEditors = [held](QString workId) { return flushWorkEditors(held, std::move(workId)); };
    }
    sheets.chapterProse = [prose](QWidget* context, QString chapterId, QString workId) {
        return openProseSheet(prose, context, std::move(chapterId), std::move(workId));
    };
    // Unlike the prose services, these are put together at each opening, so the story repository
    // and token reader are asked for again every time.
    sheets.chapterTitleContent = [workspace, toasts](QString workId, QString chapterId,
                                                     std::function<void(QString)> onApplied,
                                                     AppPanel& panel) -> QWidget* {
        ai::ChapterTitleSheetServices services;
        services.repository = workspace->storyRepository();
        services.accessTokenReader = ai::aiAccessTokenReaderProvider();
        services.toasts = toasts;
        return new ai::ChapterTitleGenerationSheet(panel, std::move(workId), std::move(chapterId),
                                                   std::move(onApplied), std::move(services));
    };
}

}  // namespace quillory::app
