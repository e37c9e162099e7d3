/*
 * Records unfinished imports as settings rows: mark writes a row keyed by prefix and work id,
 * unmark deletes it, and markedWorks recovers the ids from the keys.
 */
#include "features/story/data/workspace_import_journal.h"

#include "core/clock.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/app_settings_prefix_query.h"

namespace quillory::story {

WorkspaceImportJournal::WorkspaceImportJournal(std::shared_ptr<database::AppDatabase> db, const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

QCoro::Task<void> WorkspaceImportJournal::mark(QString workId) {
    const database::AppSettingsEntriesCompanion row{
        .key = kPrefix + workId,
        .valueJson = json::dumpCompactText(json::Json(json::toUtf8(workId))),
        .updatedAt = clock_.nowMs()};
    // Marking a work again replaces its row and does not fail on the existing key.
    co_await db_->insertOrReplace(row);
}

QCoro::Task<void> WorkspaceImportJournal::unmark(QString workId) {
    co_await db_->deleteWhere<database::AppSettingsEntry>(QStringLiteral("key = ?"),
                                                         database::sqlArgs(kPrefix + workId));
}

QCoro::Task<QStringList> WorkspaceImportJournal::markedWorks() {
    QCoro::Task<std::vector<database::AppSettingsEntry>> reading =
        database::selectAppSettingsWithPrefix(*db_, kPrefix);
    const std::vector<database::AppSettingsEntry> rows = co_await reading;
    QStringList works;
    // The id is cut from the key; the JSON value is not read.
    for (const database::AppSettingsEntry& row : rows) works.append(row.key.mid(kPrefix.size()));
    // All keys share the prefix, so sorting the bare ids gives the order of the keys.
    works.sort();
    co_return works;
}

}  // namespace quillory::story
