#pragma once
// What the backup coordinator needs of the local works: a verified archive of
// one work, and a work replaced by an archive.

#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillory::cloud_backup {

class CloudBackupLocalArchiveStore {
public:
    // Throws when the restore should no longer go on (another account signed in).
    using RestoreGuard = std::function<void()>;

    virtual ~CloudBackupLocalArchiveStore() = default;

    virtual QCoro::Task<PortableWorkBackupArchive> capture(QString workId) = 0;
    virtual QCoro::Task<void> restore(PortableWorkBackupArchive archive, RestoreGuard guard, QString workId) = 0;
};

}  // namespace quillory::cloud_backup
