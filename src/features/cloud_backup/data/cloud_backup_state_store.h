#pragma once
// The per-work backup states in the app settings table, one row a work and
// account under "cloud_backup.v1.work.<account>.<work>". Bad rows are
// reported to the caller, never repaired or deleted.

#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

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
    // Every state of the account in key order. A row counts as the
    // account's only when its key is exactly the state key of the account
    // and its "workId", so no other account's rows come in; a row under the
    // account's prefix that is not an object with a "workId" text fails the
    // listing with "cloud_backup_state_invalid".
    QCoro::Task<std::vector<CloudBackupWorkState>> listForAccount(QString accountId);

    // The installation's device id as stored; nothing when there is no row
    // or its value is blank.
    QCoro::Task<std::optional<QString>> readDeviceId();
    // Stored as plain text.
    QCoro::Task<void> writeDeviceId(QString deviceId);

    static QString stateKey(const QString& accountId, const QString& workId);
    static inline const QString kWorkStatePrefix = QStringLiteral("cloud_backup.v1.work.");
    static inline const QString kDeviceIdKey = QStringLiteral("cloud_backup.v1.device_id");

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::cloud_backup
