#pragma once
// The local archive store that restores a work only while no editor has it
// open: the editor registry holds the work closed for the whole restore, so
// the chapter page shows that it is being restored and a new editor waits.
// Captures do not wait for editors; the coordinator flushes them first. They
// read again only what changed since the store's last capture of the work.

#include "features/cloud_backup/application/cloud_backup_local_archive_store.h"

#include <memory>

namespace quillory::cloud_backup {

class CloudBackupEditorRegistry;
class PortableWorkBackupRepository;

class EditorGuardedCloudArchiveStore final : public CloudBackupLocalArchiveStore {
public:
    EditorGuardedCloudArchiveStore(std::shared_ptr<PortableWorkBackupRepository> backups,
                                   std::shared_ptr<CloudBackupEditorRegistry> editors);

    QCoro::Task<CloudBackupSnapshot> capture(QString workId) override;
    QCoro::Task<std::optional<QString>> unchangedFingerprint(QString workId) override;
    // Refused with "cloud_backup_close_editor_before_restore" while an editor
    // of the work is open.
    QCoro::Task<void> restore(PortableWorkBackupArchive archive, RestoreGuard guard, QString workId) override;

private:
    std::shared_ptr<PortableWorkBackupRepository> backups_;
    std::shared_ptr<CloudBackupEditorRegistry> editors_;
};

}  // namespace quillory::cloud_backup
