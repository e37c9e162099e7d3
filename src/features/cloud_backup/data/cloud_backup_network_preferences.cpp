/*
 * Stores one yes-or-no setting per account as a JSON text row in the app settings table, with
 * reading and writing sharing cellularKey so that they meet on the same row.
 */
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"

#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"

namespace quillory::cloud_backup {

// Only a reference to the clock is kept, so a clock passed in must outlive this object.
CloudBackupNetworkPreferences::CloudBackupNetworkPreferences(std::shared_ptr<database::AppDatabase> db,
                                                             const Clock* clock)
    : db_(std::move(db)), clock_(clock != nullptr ? *clock : SystemClock::instance()) {}

// Account "a1" gives "cloud_backup.v1.cellular.a1". Changing the prefix would orphan the rows
// already saved, and they would read as off.
QString CloudBackupNetworkPreferences::cellularKey(const QString& accountId) {
    return QStringLiteral("cloud_backup.v1.cellular.") + accountId;
}

QCoro::Task<bool> CloudBackupNetworkPreferences::allowsCellular(QString accountId) {
    const std::shared_ptr<database::AppDatabase> db = db_;
    const std::optional<database::AppSettingsEntry> row = co_await db->selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(cellularKey(accountId)));
    // A missing row means off, so metered use has to be switched on for each account.
    co_return row && row->valueJson == QStringLiteral("true");
}

QCoro::Task<void> CloudBackupNetworkPreferences::setAllowsCellular(QString accountId, bool allowed) {
    const std::shared_ptr<database::AppDatabase> db = db_;
    // Switching off writes "false" with a new time instead of deleting the row.
    const database::AppSettingsEntriesCompanion values{.key = cellularKey(accountId),
                                                       .valueJson = allowed ? QStringLiteral("true")
                                                                            : QStringLiteral("false"),
                                                       .updatedAt = clock_.nowMs()};
    co_await db->insertOrReplace(values);
}

}  // namespace quillory::cloud_backup
