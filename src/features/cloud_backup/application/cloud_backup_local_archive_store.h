#pragma once
// What the backup coordinator needs of the local works: a snapshot of one
// work, whether it is unchanged since the last one, and a work replaced by an
// archive.

#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillory::cloud_backup {

class CloudBackupLocalArchiveStore {
public:
    // Throws when the restore should no longer go on (another account signed in).
    using RestoreGuard = std::function<void()>;

    virtual ~CloudBackupLocalArchiveStore() = default;

    virtual QCoro::Task<CloudBackupSnapshot> capture(QString workId) = 0;
    // The last capture's fingerprint when nothing of the work changed since
    // it; nothing otherwise. Cheap: no chapter is read.
    virtual QCoro::Task<std::optional<QString>> unchangedFingerprint(QString workId) = 0;
    virtual QCoro::Task<void> restore(PortableWorkBackupArchive archive, RestoreGuard guard, QString workId) = 0;
};

}  // namespace quillory::cloud_backup
