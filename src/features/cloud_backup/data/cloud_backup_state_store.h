#pragma once
// The per-work backup states in the app settings table, one row a work and
// account under "cloud_backup.v1.work.<account>.<work>". Bad rows are
// reported to the caller, never repaired or deleted.

#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}
namespace quillory::database {
class AppDatabase;
}

namespace quillory::cloud_backup {

class CloudBackupStateStore {
public:
    // The clock stamps the rows' update time; the system clock when none is given.
    explicit CloudBackupStateStore(std::shared_ptr<database::AppDatabase> db, const Clock* clock = nullptr);

    // Nothing without a row; a value that is not a JSON object fails with
    // CloudBackupStateFormatError "cloud_backup_state_invalid", a state of
    // another owner with "cloud_backup_state_owner_mismatch".
    QCoro::Task<std::optional<CloudBackupWorkState>> read(QString accountId, QString workId);
    // Replaces the row of the state's key.
    QCoro::Task<void> write(CloudBackupWorkState state);

    static QString stateKey(const QString& accountId, const QString& workId);

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::cloud_backup
