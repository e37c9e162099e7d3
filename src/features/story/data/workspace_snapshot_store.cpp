/*
 * Saves, lists, reads and prunes the history snapshots of chapter texts. A save goes from the
 * chapter row through the retention count and the hash comparison to the file, and then to a
 * transaction that records the row and picks the surplus ones. Rows and documents are tied
 * together by snapshotDocumentId, which saving, pruning and reading all use, so changing its
 * format would cut stored snapshots off from their text. The list and version calls need only
 * rows, while the Markdown calls find a row first and then load its document.
 */
#include "features/story/data/workspace_snapshot_store.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/domain/app_settings_keys.h"
#include "features/story/data/chapter_document_store.h"
#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/json.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryContentSnapshot;
using database::Transaction;

const QString kNewestOfChapter = QStringLiteral("WHERE chapter_id = ? ORDER BY created_at DESC LIMIT 1");

ChapterSnapshotVersion versionOf(const StoryContentSnapshot& row) {
    return ChapterSnapshotVersion{
        .snapshotId = row.id, .contentHash = row.contentHash, .reason = row.reason, .createdAt = row.createdAt};
}

}  // namespace

// The clock is kept by reference, so it must outlive this store; the database and the document
// store are shared.
WorkspaceSnapshotStore::WorkspaceSnapshotStore(std::shared_ptr<database::AppDatabase> db,
                                               std::shared_ptr<ChapterDocumentStore> store, const Clock& clock,
                                               IdGenerator newId)
    : db_(std::move(db)), store_(std::move(store)), clock_(clock), newId_(std::move(newId)) {}

QString WorkspaceSnapshotStore::snapshotDocumentId(const QString& chapterId, const QString& snapshotId) {
    return chapterId + QStringLiteral(".snapshot.") + snapshotId;
}

// The fraction is cut off before the range check: 2.9 gives 2, but 0.5 becomes 0 and gives the
// default. A number inside a JSON string, such as "8", also gives the default.
int WorkspaceSnapshotStore::retentionCountFromJson(const std::optional<QString>& valueJson) {
    if (!valueJson) {
        return kDefaultRetentionCount;
    }
    const std::optional<json::Json> value = json::parse(*valueJson);
    if (!value || !value->is_number()) {
        return kDefaultRetentionCount;
    }
    double whole = 0;
    if (value->is_number_integer()) {
        whole = double(value->get<qint64>());
    } else {
        whole = std::trunc(value->get<double>());
    }
    // Written as a negation so that NaN, which fails every comparison, would take the default too.
    if (!(whole >= 1)) {
        return kDefaultRetentionCount;
    }
    // The limit is compared as a double first, because converting a double outside the range of
    // int is undefined behaviour. Huge settings end up at the largest int.
    return whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole);
}

QCoro::Task<int> WorkspaceSnapshotStore::loadSnapshotRetentionCount() {
    const std::optional<database::AppSettingsEntry> entry = co_await db_->selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), sqlArgs(QString::fromUtf16(settings::keys::kSnapshotRetentionCount)));
    co_return retentionCountFromJson(entry ? std::optional<QString>(entry->valueJson) : std::nullopt);
}

QCoro::Task<ChapterSnapshotSaveOutcome> WorkspaceSnapshotStore::saveChapterSnapshot(QString chapterId, QString markdown,
                                                                                 QString reason) {
    // The time is taken before the first await, so createdAt marks the start of the save and not
    // the moment the row is inserted.
    const qint64 now = clock_.nowMs();
    const std::optional<database::StoryChapter> chapter =
        co_await db_->selectFirst<database::StoryChapter>(QStringLiteral("WHERE id = ?"), sqlArgs(chapterId));
    if (!chapter) {
        co_return ChapterSnapshotSaveOutcome::ChapterMissing;
    }
    const int retention = co_await loadSnapshotRetentionCount();
    const QString hash = fnv::contentHash(markdown);
    const std::optional<StoryContentSnapshot> newest =
        co_await db_->selectFirst<StoryContentSnapshot>(kNewestOfChapter, sqlArgs(chapterId));
    // Only the newest snapshot is compared, so returning to an older text counts as a change:
    // saving A, B, A records three snapshots.
    if (newest && newest->contentHash == hash) {
        co_return ChapterSnapshotSaveOutcome::Unchanged;
    }
    const QString snapshotId = newId_();
    const QString workId = chapter->workId;
    ChapterDocumentRef file;
    try {
        // The file is written before the row is inserted, so a failed write ends the save with no
        // row pointing at a missing document. The id has to exist by now because it is part of the
        // document's name.
        file = store_->ensureChapterFile(snapshotDocumentId(chapterId, snapshotId), markdown, workId);
    } catch (const std::exception& error) {
        // A history snapshot is a convenience; the chapter itself is saved elsewhere.
        qWarning().noquote() << "Snapshot file not written:" << error.what();
        co_return ChapterSnapshotSaveOutcome::FileNotWritten;
    }

    database::AppDatabase& db = *db_;
    // The lambda is a coroutine that uses its captures after suspending, so the named object must
    // stay alive until the transaction has been awaited.
    auto record = [&](Transaction& tx) -> QCoro::Task<std::vector<StoryContentSnapshot>> {
        const database::StoryContentSnapshotsCompanion row{.id = snapshotId,
                                                           .workId = workId,
                                                           .chapterId = chapterId,
                                                           .snapshotPath = file.absolutePath,
                                                           .contentHash = hash,
                                                           .reason = reason,
                                                           .createdAt = now};
        co_await db.insert(row, &tx);
        // The new row is already inserted and counts towards the limit. SQLite takes LIMIT -1 as
        // no upper bound, so OFFSET alone decides: with 7 rows and a retention of 5, the 5 newest
        // are skipped and the 2 oldest returned.
        std::vector<StoryContentSnapshot> excess = co_await db.selectRows<StoryContentSnapshot>(
            QStringLiteral("WHERE chapter_id = ? ORDER BY created_at DESC LIMIT -1 OFFSET ?"),
            sqlArgs(chapterId, qint64(retention)), &tx);
        if (!excess.empty()) {
            // One placeholder is added per id, so two surplus rows give "id IN (?,?)" with two
            // bound values.
            QStringList placeholders;
            database::SqlArgs ids;
            for (const StoryContentSnapshot& old : excess) {
                placeholders << QStringLiteral("?");
                ids.emplace_back(old.id);
            }
            co_await db.deleteWhere<StoryContentSnapshot>(
                QStringLiteral("id IN (") + placeholders.join(u',') + u')', std::move(ids), &tx);
        }
        // The deleted rows are handed out of the transaction because their chapter, snapshot and
        // work ids are needed to find the files.
        co_return excess;
    };
    const std::vector<StoryContentSnapshot> pruned = co_await db.transaction(record);
    for (const StoryContentSnapshot& old : pruned) {
        try {
            // Each deletion has its own try block, so one file that cannot be deleted does not
            // keep the others from being tried or change the outcome from Stored.
            store_->deleteChapterFile(snapshotDocumentId(old.chapterId, old.id), old.workId);
        } catch (const std::exception& error) {
            // The row is gone; a leftover file is only disk space, and the
            // work's permanent deletion removes the whole folder.
            qWarning().noquote() << "Pruned snapshot file not deleted:" << error.what();
        }
    }
    co_return ChapterSnapshotSaveOutcome::Stored;
}

QCoro::Task<std::vector<ChapterSnapshotVersion>> WorkspaceSnapshotStore::listChapterSnapshots(QString chapterId) {
    const std::vector<StoryContentSnapshot> rows = co_await db_->selectRows<StoryContentSnapshot>(
        QStringLiteral("WHERE chapter_id = ? ORDER BY created_at DESC"), sqlArgs(chapterId));
    std::vector<ChapterSnapshotVersion> versions;
    versions.reserve(rows.size());
    for (const StoryContentSnapshot& row : rows) {
        versions.push_back(versionOf(row));
    }
    co_return versions;
}

QCoro::Task<std::optional<ChapterSnapshotVersion>> WorkspaceSnapshotStore::getLatestChapterSnapshotVersion(
    QString chapterId) {
    const std::optional<StoryContentSnapshot> newest =
        co_await db_->selectFirst<StoryContentSnapshot>(kNewestOfChapter, sqlArgs(chapterId));
    if (!newest) {
        co_return std::nullopt;
    }
    co_return versionOf(*newest);
}

// The snapshot id alone is enough for the caller; the row supplies the chapter id for the
// document's name and the work id for its folder. The stored snapshotPath is not used for reading.
QCoro::Task<std::optional<QString>> WorkspaceSnapshotStore::readChapterSnapshotMarkdown(QString snapshotId) {
    const std::optional<StoryContentSnapshot> row =
        co_await db_->selectFirst<StoryContentSnapshot>(QStringLiteral("WHERE id = ?"), sqlArgs(snapshotId));
    if (!row) {
        co_return std::nullopt;
    }
    co_return store_->readChapterContent(snapshotDocumentId(row->chapterId, row->id), row->workId);
}

// Differs from readChapterSnapshotMarkdown only in how the row is found. No value can mean either
// that the chapter has no snapshot or that the document store returned none.
QCoro::Task<std::optional<QString>> WorkspaceSnapshotStore::getLatestChapterSnapshotMarkdown(QString chapterId) {
    const std::optional<StoryContentSnapshot> newest =
        co_await db_->selectFirst<StoryContentSnapshot>(kNewestOfChapter, sqlArgs(chapterId));
    if (!newest) {
        co_return std::nullopt;
    }
    co_return store_->readChapterContent(snapshotDocumentId(newest->chapterId, newest->id), newest->workId);
}

}  // namespace quillory::story
