/*
 * Deletes works permanently, either one by id or the trashed ones picked by a condition. All entry
 * points end in deleteForGood, which clears the database in one transaction and then removes the
 * cover and the chapter documents. The bulk paths go through deleteTrashed, which collects ids and
 * passes its condition along for a second check. The background variant wraps the expiry run in a
 * detached task and counts it until it ends.
 */
#include "features/story/data/workspace_work_removal.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/cover_file_storage.h"
#include "features/story/data/chapter_document_store.h"
#include "core/clock.h"

#include <exception>
#include <optional>

namespace quillory::story {
namespace {

using database::ChangeKind;
using database::sqlArgs;
using database::TableChanges;
using database::Transaction;

// Both strings are pasted into the SQL text, so they must be constants from this code. Each
// condition has exactly one placeholder, since deleteRows binds only the work id.
struct RowDelete {
    const char* table;
    // Selects the rows of the work, bound to its id.
    const char* condition;
};

// Children before their parents. Chapters (and their cards) come between the
// content snapshots and the cover row, deleted through the typed call that
// carries out the chapter-to-card cascade.
constexpr RowDelete kBeforeChapters[] = {
    {"story_graph_edges", "graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?)"},
    {"story_graph_nodes", "graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?)"},
    {"story_published_assets", "revision_id IN (SELECT id FROM story_published_revisions WHERE work_id = ?)"},
    {"story_published_units", "revision_id IN (SELECT id FROM story_published_revisions WHERE work_id = ?)"},
    {"ai_analysis_run_items", "run_id IN (SELECT id FROM ai_analysis_runs WHERE work_id = ?)"},
    {"ai_analysis_runs", "work_id = ?"},
    {"story_published_revisions", "work_id = ?"},
    {"story_published_works", "work_id = ?"},
    {"story_projections", "work_id = ?"},
    {"story_suggestions", "work_id = ?"},
    {"story_content_snapshots", "work_id = ?"},
};
constexpr RowDelete kAfterChapters[] = {
    // Cards whose chapter row was already missing.
    {"story_chapter_cards", "work_id = ?"},
    {"story_work_covers", "work_id = ?"},
    {"story_graphs", "work_id = ?"},
    {"story_blocks", "work_id = ?"},
    {"story_works", "id = ?"},
};

// The change set names the table and the kind of change next to the raw SQL. The step is held by
// reference across the await, which works because the steps are namespace constants.
QCoro::Task<void> deleteRows(database::AppDatabase& db, const RowDelete& step, QString workId, Transaction& tx) {
    const QString table = QString::fromLatin1(step.table);
    const TableChanges changes{{table, ChangeKind::Delete}};
    co_await db.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                            QString::fromLatin1(step.condition),
                        sqlArgs(workId), changes, &tx);
}

}  // namespace

WorkspaceWorkRemoval::WorkspaceWorkRemoval(std::shared_ptr<database::AppDatabase> db,
                                           std::shared_ptr<ChapterDocumentStore> documents,
                                           std::shared_ptr<cover::CoverFileStorage> covers, const Clock& clock)
    : db_(std::move(db)), documents_(std::move(documents)), covers_(std::move(covers)), clock_(clock) {}

// The empty condition means that the work's status is not looked at, so a work outside the trash
// is deleted as well.
QCoro::Task<void> WorkspaceWorkRemoval::permanentlyDeleteWork(QString workId) {
    co_await deleteForGood(std::move(workId), QString(), database::SqlArgs());
}

QCoro::Task<void> WorkspaceWorkRemoval::clearTrash() {
    co_await deleteTrashed(QStringLiteral("status = 'trash'"), database::SqlArgs());
}

QCoro::Task<void> WorkspaceWorkRemoval::pruneExpiredTrashWorks() {
    // The cutoff is compared with <=, so the boundary counts as expired: at time 10,000,000,000
    // the cutoff is 2,224,000,000, and a work updated exactly then goes while one updated a
    // millisecond later stays.
    const qint64 cutoff = clock_.nowMs() - kTrashLifetimeMs;
    co_await deleteTrashed(QStringLiteral("status = 'trash' AND updated_at <= ?"), sqlArgs(cutoff));
}

// The object must already be owned by a shared_ptr, or shared_from_this throws. The counter is
// raised first because a QCoro task starts running at once and may lower it again before this call
// returns.
void WorkspaceWorkRemoval::startBackgroundPrune() {
    ++backgroundRuns_;
    // Not awaited: the task runs on by itself and frees itself at its end.
    runBackgroundPrune(shared_from_this());
}

// Being static with the pointer as a parameter, the coroutine keeps its own share of the object in
// its frame, so the counter still exists at the end. Catching everything ensures the decrement is
// reached.
QCoro::Task<void> WorkspaceWorkRemoval::runBackgroundPrune(std::shared_ptr<WorkspaceWorkRemoval> self) {
    try {
        co_await self->pruneExpiredTrashWorks();
    } catch (...) {
        // The next start tries again; nothing here is worth a report.
    }
    --self->backgroundRuns_;
}

// The ids are read once up front, then each work gets its own transaction, least recently updated
// first. An exception from one work stops the loop; works already deleted stay deleted.
QCoro::Task<void> WorkspaceWorkRemoval::deleteTrashed(QString condition, database::SqlArgs args) {
    const database::SqlResult ids = co_await db_->select(
        QStringLiteral("SELECT id FROM story_works WHERE ") + condition + QStringLiteral(" ORDER BY updated_at ASC"),
        args);
    for (const database::SqlRow& row : ids.rows) {
        const QString* id = std::get_if<QString>(&row.front());
        if (id != nullptr) {
            co_await deleteForGood(*id, condition, args);
        }
    }
}

QCoro::Task<void> WorkspaceWorkRemoval::deleteForGood(QString workId, QString stillMatches,
                                                      database::SqlArgs matchArgs) {
    database::AppDatabase& db = *db_;
    // With the expiry condition this becomes "WHERE id = ? AND (status = 'trash' AND updated_at <=
    // ?)". The id is bound first and the condition's values after it, matching the placeholders;
    // the brackets keep the condition together even if it contained OR.
    QString match = QStringLiteral("WHERE id = ?");
    database::SqlArgs args = sqlArgs(workId);
    if (!stillMatches.isEmpty()) {
        match += QStringLiteral(" AND (") + stillMatches + u')';
        args.insert(args.end(), matchArgs.begin(), matchArgs.end());
    }
    // An empty optional around this struct means that no row matched; a struct without coverId
    // means the work was deleted but had no cover.
    struct Removed {
        std::optional<QString> coverId;
    };
    auto remove = [&](Transaction& tx) -> QCoro::Task<std::optional<Removed>> {
        const std::optional<database::StoryWork> work = co_await db.selectFirst<database::StoryWork>(match, args, &tx);
        if (!work) {
            co_return std::nullopt;
        }
        // The cover id must be read now, because its row is deleted below and the file removal
        // needs it.
        const std::optional<database::StoryWorkCover> cover = co_await db.selectFirst<database::StoryWorkCover>(
            QStringLiteral("WHERE work_id = ?"), sqlArgs(workId), &tx);
        // These steps find graph nodes, edges, published parts and run items through their parent
        // tables, so they must run while the parents' rows still exist.
        for (const RowDelete& step : kBeforeChapters) {
            co_await deleteRows(db, step, workId, tx);
        }
        co_await db.deleteWhere<database::StoryChapter>(QStringLiteral("work_id = ?"), sqlArgs(workId), &tx);
        for (const RowDelete& step : kAfterChapters) {
            co_await deleteRows(db, step, workId, tx);
        }
        Removed removed{.coverId = cover ? std::optional<QString>(cover->coverId) : std::nullopt};
        co_return removed;
    };
    const std::optional<Removed> removed = co_await db.transaction(remove);
    // No match also means no file is touched, so a work restored in the meantime keeps its cover
    // and chapters.
    if (!removed) {
        co_return;
    }
    // The rows are gone; try both file removals and report the first failure.
    std::exception_ptr failure;
    // The cover storage may be null, in which case the cover file is left alone.
    if (removed->coverId && covers_) {
        try {
            covers_->deleteCover(*removed->coverId, workId);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    try {
        // Runs even after a failed cover deletion. An exception thrown from here on does not bring
        // the rows back.
        documents_->deleteWorkFiles(workId);
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quillory::story
