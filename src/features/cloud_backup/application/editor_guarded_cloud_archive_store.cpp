/*
 * Passes captures and fingerprint checks straight to the backup repository, but wraps a restore in
 * an action that the editor registry is asked to run.
 */
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"

#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"

namespace quillory::cloud_backup {

EditorGuardedCloudArchiveStore::EditorGuardedCloudArchiveStore(std::shared_ptr<PortableWorkBackupRepository> backups,
                                                               std::shared_ptr<CloudBackupEditorRegistry> editors)
    : backups_(std::move(backups)), editors_(std::move(editors)) {}

QCoro::Task<CloudBackupSnapshot> EditorGuardedCloudArchiveStore::capture(QString workId) {
    // The local owner keeps the repository alive while the call is suspended, even if this store
    // is destroyed meanwhile.
    const std::shared_ptr<PortableWorkBackupRepository> backups = backups_;
    co_return co_await backups->captureSnapshot(std::move(workId));
}

QCoro::Task<std::optional<QString>> EditorGuardedCloudArchiveStore::unchangedFingerprint(QString workId) {
    const std::shared_ptr<PortableWorkBackupRepository> backups = backups_;
    co_return co_await backups->unchangedFingerprint(std::move(workId));
}

QCoro::Task<void> EditorGuardedCloudArchiveStore::restore(PortableWorkBackupArchive archive, RestoreGuard guard,
                                                          QString workId) {
    // Copies: the action runs after this frame has suspended.
    const std::shared_ptr<PortableWorkBackupRepository> backups = backups_;
    const std::shared_ptr<CloudBackupEditorRegistry> editors = editors_;
    // Copies of a std::function copy its captures; behind a shared pointer they share one archive
    // instead of duplicating it.
    auto shared = std::make_shared<PortableWorkBackupArchive>(std::move(archive));
    // The lambda is a plain function that returns the repository's task, so restoreBackup is not
    // called until the registry invokes the action.
    std::function<QCoro::Task<void>()> action = [backups, shared, guard, workId]() -> QCoro::Task<void> {
        return backups->restoreBackup(*shared, guard, workId);
    };
    co_await editors->restoreClosedWork(workId, std::move(action));
}

}  // namespace quillory::cloud_backup
