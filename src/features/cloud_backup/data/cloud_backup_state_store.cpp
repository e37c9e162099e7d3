/*
 * Loads and saves backup states and the device id as rows of the app settings table. A work's
 * state is turned into compact JSON text and kept under a key built from account and work; reading
 * parses that text and hands the object to fromJson together with the two ids. Each method that
 * queries takes its own copy of the database pointer before the first suspension and touches no
 * member of the store after it.
 */
#include "features/cloud_backup/data/cloud_backup_state_store.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/app_settings_prefix_query.h"
#include "data/database/tables.h"

namespace quillory::cloud_backup {

// The clock is held by reference, so one that is passed in must outlive the store.
CloudBackupStateStore::CloudBackupStateStore(std::shared_ptr<database::AppDatabase> db, const Clock* clock)
    : db_(std::move(db)), clock_(clock != nullptr ? *clock : SystemClock::instance()) {}

QString CloudBackupStateStore::stateKey(const QString& accountId, const QString& workId) {
    return kWorkStatePrefix + accountId + u'.' + workId;
}

QCoro::Task<std::optional<CloudBackupWorkState>> CloudBackupStateStore::read(QString accountId, QString workId) {
    // Held by the frame: the store may go before the reply comes.
    const std::shared_ptr<database::AppDatabase> db = db_;
    const std::optional<database::AppSettingsEntry> row = co_await db->selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(stateKey(accountId, workId)));
    if (!row) co_return std::nullopt;
    const std::optional<json::Json> value = json::parse(row->valueJson);
    if (!value || !value->is_object()) {
        throw CloudBackupStateFormatError(QStringLiteral("cloud_backup_state_invalid"),
                                          QStringLiteral("The backup state of work %1 is not a JSON object").arg(workId));
    }
    co_return CloudBackupWorkState::fromJson(*value, accountId, workId);
}

QCoro::Task<void> CloudBackupStateStore::write(CloudBackupWorkState state) {
    const std::shared_ptr<database::AppDatabase> db = db_;
    const database::AppSettingsEntriesCompanion values{.key = stateKey(state.accountId, state.workId),
                                                       .valueJson = json::dumpCompactText(state.toJson()),
                                                       .updatedAt = clock_.nowMs()};
    co_await db->insertOrReplace(values);
}

QCoro::Task<std::vector<CloudBackupWorkState>> CloudBackupStateStore::listForAccount(QString accountId) {
    const std::shared_ptr<database::AppDatabase> db = db_;
    // The closing dot keeps out an account whose id merely starts alike: listing "a" does not
    // match the rows of "ab".
    const QString prefix = kWorkStatePrefix + accountId + u'.';
    const std::vector<database::AppSettingsEntry> rows = co_await database::selectAppSettingsWithPrefix(*db, prefix);
    std::vector<CloudBackupWorkState> states;
    for (const database::AppSettingsEntry& row : rows) {
        const std::optional<json::Json> value = json::parse(row.valueJson);
        const json::Json* workId = value && value->is_object() ? json::presentMember(*value, "workId") : nullptr;
        // get_ref throws nlohmann's own error on a value that is not a string, so the type is
        // tested before it.
        if (workId == nullptr || !workId->is_string() || workId->get_ref<const std::string&>().empty()) {
            throw CloudBackupStateFormatError(QStringLiteral("cloud_backup_state_invalid"),
                                              QStringLiteral("A backup state row of the account is unreadable"));
        }
        // Rebuilding the key settles the owner: for account "a", a row keyed
        // "cloud_backup.v1.work.a.b.w1" with workId "w1" gives "cloud_backup.v1.work.a.w1", which
        // differs, so the row is passed over.
        const QString id = json::toQString(workId->get<std::string>());
        // An account whose id extends this one with a dot shares the prefix.
        if (row.key != stateKey(accountId, id)) continue;
        states.push_back(CloudBackupWorkState::fromJson(*value, accountId, id));
    }
    co_return states;
}

QCoro::Task<std::optional<QString>> CloudBackupStateStore::readDeviceId() {
    const std::shared_ptr<database::AppDatabase> db = db_;
    const std::optional<database::AppSettingsEntry> row = co_await db->selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(kDeviceIdKey));
    // The blank test trims but the result does not: "  " counts as no id, while " d1 " comes back
    // with its spaces.
    if (!row || text::trimmed(row->valueJson).isEmpty()) co_return std::nullopt;
    co_return row->valueJson;
}

QCoro::Task<void> CloudBackupStateStore::writeDeviceId(QString deviceId) {
    const std::shared_ptr<database::AppDatabase> db = db_;
    // The column is called valueJson, yet the id goes in bare, without JSON quotes, and
    // readDeviceId returns it unparsed. Its key lies outside kWorkStatePrefix, so listForAccount
    // does not meet this row.
    const database::AppSettingsEntriesCompanion values{
        .key = kDeviceIdKey, .valueJson = deviceId, .updatedAt = clock_.nowMs()};
    co_await db->insertOrReplace(values);
}

}  // namespace quillory::cloud_backup
