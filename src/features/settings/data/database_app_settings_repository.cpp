/*
 * Maps the settings document to rows of key and JSON text and back. Loading reads the rows under
 * one key prefix and hands them to the codec; saving encodes the whole document first and then
 * writes its rows inside one transaction.
 */
#include "features/settings/data/database_app_settings_repository.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "data/database/app_settings_prefix_query.h"
#include "features/settings/domain/app_settings_codec.h"
#include "features/story/domain/app_settings_keys.h"
#include "core/clock.h"

namespace quillory::settings {

DatabaseAppSettingsRepository::DatabaseAppSettingsRepository(std::shared_ptr<database::AppDatabase> db)
    : DatabaseAppSettingsRepository(std::move(db), SystemClock::instance()) {}

// The clock is held by reference, so one passed in must outlive the repository.
DatabaseAppSettingsRepository::DatabaseAppSettingsRepository(std::shared_ptr<database::AppDatabase> db,
                                                             const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

QCoro::Task<AppSettingsState> DatabaseAppSettingsRepository::load() {
    // Every key of the document, the legacy theme row included, lies under the prefix.
    const QString prefix = QString::fromUtf16(keys::kPrefix);
    const std::vector<database::AppSettingsEntry> entries =
        co_await database::selectAppSettingsWithPrefix(*db_, prefix);
    // The codec looks values up by key, so the order of the rows does not matter. An empty table
    // gives an empty map.
    AppSettingsRows rows;
    rows.reserve(qsizetype(entries.size()));
    for (const database::AppSettingsEntry& entry : entries) {
        rows.insert(entry.key, entry.valueJson);
    }
    co_return AppSettingsCodec::decode(rows);
}

QCoro::Task<void> DatabaseAppSettingsRepository::save(AppSettingsState state) {
    // A null outer transaction means that this save does not join one of the caller's.
    co_await save(std::move(state), nullptr);
}

QCoro::Task<void> DatabaseAppSettingsRepository::save(AppSettingsState state, database::Transaction* outer) {
    // Encoded now, so a later change cannot reach this save while it waits its turn.
    const std::vector<std::pair<QString, QString>> rows = AppSettingsCodec::encode(state);
    // Read once, before the loop, so all rows of one save carry the same time.
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    // Captures the database and the rows by reference. Both live in this coroutine's frame, which
    // stays suspended at the co_await below until the transaction has ended.
    auto writeAll = [&db, &rows, now](database::Transaction& tx) -> QCoro::Task<void> {
        for (const auto& [key, valueJson] : rows) {
            const database::AppSettingsEntriesCompanion values{
                .key = key, .valueJson = valueJson, .updatedAt = now};
            co_await db.insertOrReplace(values, &tx);
        }
    };
    co_await db.transaction(writeAll, outer);
}

}  // namespace quillory::settings
