/*
 * Runs one typed read that compares the first characters of each key with the prefix and yields
 * the matches in key order; given a transaction handle, the read joins that transaction.
 */
#include "data/database/app_settings_prefix_query.h"

#include "data/database/app_database.h"

namespace quillory::database {

QCoro::Task<std::vector<database::AppSettingsEntry>> selectAppSettingsWithPrefix(database::AppDatabase& db,
                                                                                 QString prefix,
                                                                                 database::Transaction* tx) {
    // substr and length count characters alike, so any prefix compares exactly.
    const QString clauses = QStringLiteral("WHERE substr(key, 1, length(?)) = ? ORDER BY key");
    // Bound twice, once per placeholder: for the length, then for the comparison.
    database::SqlArgs args = database::sqlArgs(prefix, prefix);
    co_return co_await db.selectRows<database::AppSettingsEntry>(clauses, std::move(args), tx);
}

}  // namespace quillory::database
