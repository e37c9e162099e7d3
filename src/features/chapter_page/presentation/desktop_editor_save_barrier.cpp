/*
 * Ties the registry of open editors to the general save-or-recover routine. It packs three
 * callbacks for one work into a barrier: whether all is clean, how to wait for the saves, and how
 * to read the unsaved draft. flushEditorOrRecover then decides when to call them.
 */
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"

#include "features/cloud_backup/application/cloud_backup_editor_registry.h"

namespace quillory::chapter_page {

namespace {

using cloud_backup::CloudBackupEditorRegistry;

// Several chapter pages of one work may stay open; only those holding
// unsaved text need to save before the author leaves.
QCoro::Task<void> waitForUnsavedEditors(std::shared_ptr<CloudBackupEditorRegistry> registry, QString workId) {
    co_await registry->waitForQuiescence(std::move(workId), CloudBackupEditorRegistry::EditorVisit::unsavedOnly);
}

}  // namespace

QCoro::Task<bool> flushDesktopEditorOrRecover(QPointer<QWidget> context,
                                              std::shared_ptr<CloudBackupEditorRegistry> registry, QString workId,
                                              EditorSaveRecoveryServices services) {
    if (!registry || workId.isEmpty()) co_return true;
    EditorSaveBarrier barrier;
    barrier.isClean = [registry, workId] {
        return registry->saveStatus(workId) == cloud_backup::CloudBackupEditorSaveStatus::clean;
    };
    // The captures are passed by value into a named coroutine, so its frame owns them. The flush
    // can outlast both the time limit and this barrier.
    barrier.waitForSaved = [registry, workId] { return waitForUnsavedEditors(registry, workId); };
    barrier.draftMarkdown = [registry, workId] {
        return registry->draftMarkdown(workId, CloudBackupEditorRegistry::EditorVisit::unsavedOnly);
    };
    co_return co_await flushEditorOrRecover(std::move(context), std::move(barrier), std::move(services));
}

}  // namespace quillory::chapter_page
