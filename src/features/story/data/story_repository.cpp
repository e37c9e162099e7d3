/*
 * Creates, edits and deletes works and chapters, and hands graphs, cards, publications and other
 * story data to stores built over the same database. Chapter text lives in files outside the
 * database, so each addition pairs a file with a row and removes the file again when the row
 * cannot be stored. Changes to chapters run in a transaction that also recounts the work's words
 * and chapters. Additions place the new chapter by the rows already there, may move later chapters
 * up, and then let the rhythm ranges follow.
 */
#include "features/story/data/story_repository.h"

#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/progress_relay.h"
#include "core/text.h"
#include "core/thread_pool_future.h"
#include "core/uuid_text.h"
#include "data/database/app_database.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/chapter_analysis_status_reader.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/chapter_content_location.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_range_sync.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_projection_store.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/data/story_sql.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/chapter_insert_placement.h"
#include "features/story/domain/chapter_projection.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/work_tags.h"

#include <QCoroFuture>
#include <QHash>

#include <algorithm>
#include <utility>


namespace quillory::story {
namespace {

using database::ChangeKind;
using database::RowNotFoundError;
using database::SqlResult;
using database::sqlArgs;
using database::StoryChapter;
using database::StoryChaptersCompanion;
using database::StoryGraph;
using database::StoryWork;
using database::StoryWorksCompanion;
using database::TableChanges;
using database::Transaction;

const QString kDraftStatus = QStringLiteral("draft");
// Rows of a batch addition sent to the database at a time.
constexpr std::size_t kStoryRepositoryInsertGroup = 200;

// A cell that holds no integer, such as SQL NULL, reads as 0 instead of throwing.
qint64 integerAt(const database::SqlRow& row, std::size_t column) {
    const qint64* value = std::get_if<qint64>(&row.at(column));
    return value != nullptr ? *value : 0;
}

// The text counterpart of integerAt: a cell without text reads as an empty string.
QString textAt(const database::SqlRow& row, std::size_t column) {
    const QString* value = std::get_if<QString>(&row.at(column));
    return value != nullptr ? *value : QString();
}

// No tags give "[]", so the column always receives a JSON array.
QString tagsJson(const QStringList& tags) {
    json::Json array = json::Json::array();
    for (const QString& tag : tags) {
        array.push_back(json::toUtf8(tag));
    }
    return json::dumpCompactText(array);
}

// What a new chapter's row keeps of its text.
struct ChapterTextMeasure {
    QString hash;
    qint64 wordCount = 0;
    // Taken from the text itself, not from a word count of 0, because it decides whether the new
    // row is marked as edited.
    bool empty = true;
};

ChapterTextMeasure measureText(const QString& text) {
    return {fnv::contentHash(text), qint64(countMixedLanguageWords(text)), text.isEmpty()};
}

// Results keep the order of the texts, so measures[i] belongs to texts[i]. It uses nothing but its
// argument, which lets it run on a pool thread.
std::vector<ChapterTextMeasure> measureTexts(const QStringList& texts) {
    std::vector<ChapterTextMeasure> measures;
    measures.reserve(std::size_t(texts.size()));
    for (const QString& text : texts) measures.push_back(measureText(text));
    return measures;
}

// A new chapter's row. A non-empty text is stored as a chapter added and
// then saved once would store it: one revision on, last edited now.
StoryChaptersCompanion storyRepositoryNewChapterValues(const QString& id, const QString& workId,
                                                       const StoryChapterDraft& draft, qint64 sortOrder,
                                                       const ChapterDocumentRef& file, const ChapterTextMeasure& text,
                                                       qint64 now) {
    StoryChaptersCompanion values{.id = id,
                                  .workId = workId,
                                  .parentId = nullptr,
                                  .kind = library::storageValue(draft.kind),
                                  .title = draft.title,
                                  .sortOrder = sortOrder,
                                  .status = kDraftStatus,
                                  .contentPath = file.relativePath,
                                  .contentFormat = storageName(file.format),
                                  .contentHash = text.hash,
                                  .wordCount = text.wordCount,
                                  .createdAt = now,
                                  .updatedAt = now};
    // An empty text leaves both fields unset in the companion, so the row is not marked as edited.
    if (!text.empty) {
        values.revision = 2;
        values.lastEditedAt = now;
    }
    return values;
}

StoryChaptersCompanion storyRepositoryNewChapterValues(const QString& id, const QString& workId,
                                                       const StoryChapterDraft& draft, qint64 sortOrder,
                                                       const ChapterDocumentRef& file, const QString& text,
                                                       qint64 now) {
    // For a single chapter, whose text is measured on the spot; a batch measures beforehand and
    // calls the other overload.
    return storyRepositoryNewChapterValues(id, workId, draft, sortOrder, file, measureText(text), now);
}

// A preface moves every chapter up by one, so the ranges shift as after a
// body chapter inserted at its number; it joins no beat itself.
ChapterInsertPlacement storyRepositoryPlaceChapter(const std::vector<ChapterPlacementRow>& rows,
                                                   library::NouvraChapterKind kind) {
    ChapterInsertPlacement placement = placeNewChapter(rows, kind);
    // Without a shift no existing range has to move, so the follow-up chosen by placeNewChapter
    // stands.
    if (kind == library::NouvraChapterKind::Preface && placement.shiftsLaterChapters) {
        placement.rhythm = RhythmRangeFollowUp::Insert;
    }
    return placement;
}

// Opens a gap at from: sort orders 1, 2, 3 with from = 2 become 1, 3, 4. Raw SQL does not say
// which rows it touches, so the table change is passed along with it. It has to run before the new
// row takes the freed place.
QCoro::Task<void> storyRepositoryShiftChapters(database::AppDatabase& db, const QString& workId, qint64 from,
                                               Transaction& tx) {
    const TableChanges shifted{{sql::kChaptersTable, ChangeKind::Update}};
    co_await db.execute(
        QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE work_id = ? AND sort_order >= ?"),
        sqlArgs(workId, from), shifted, &tx);
}

}  // namespace

// Fills in the system clock and random ids; the other constructor lets the caller supply both.
StoryRepository::StoryRepository(std::shared_ptr<database::AppDatabase> db,
                                 std::shared_ptr<ChapterDocumentStore> store, std::shared_ptr<RhythmRangeSync> rhythm,
                                 WorldEntryValidator worldEntryCheck)
    : StoryRepository(std::move(db), std::move(store), std::move(rhythm), SystemClock::instance(), newUuidText,
                      std::move(worldEntryCheck)) {}

// Members are initialized in declaration order, so db_, clock_, newId_ and blocks_ must stay
// declared before the stores built from them. The arguments were moved from, hence the stores take
// the members. Several stores receive *this before construction is finished and so must not call
// into the repository from their constructors. The publication reader captures this, which ties
// that store to this object's address.
StoryRepository::StoryRepository(std::shared_ptr<database::AppDatabase> db,
                                 std::shared_ptr<ChapterDocumentStore> store, std::shared_ptr<RhythmRangeSync> rhythm,
                                 const Clock& clock, IdGenerator newId, WorldEntryValidator worldEntryCheck)
    : db_(std::move(db)),
      store_(std::move(store)),
      rhythm_(std::move(rhythm)),
      clock_(clock),
      newId_(std::move(newId)),
      blocks_(std::make_shared<StoryBlockStore>(db_, clock_, newId_, std::move(worldEntryCheck))),
      graphs_(std::make_unique<StoryGraphStore>(db_, blocks_, clock_, newId_)),
      characters_(std::make_unique<StoryCharacterStore>(db_, blocks_)),
      projections_(std::make_unique<StoryProjectionStore>(db_, clock_, newId_)),
      analysisStatuses_(std::make_unique<ChapterAnalysisStatusReader>(db_)),
      cards_(std::make_unique<ChapterCardStore>(db_, clock_)),
      foreshadowings_(std::make_unique<ForeshadowingStore>(db_, blocks_)),
      publications_(std::make_unique<StoryPublicationStore>(
          db_, clock_, newId_, [this](const StoryChapter& chapter) { return readContent(chapter); })),
      rhythmRanges_(std::make_unique<RhythmRangeMaintenance>(db_, clock_)),
      worlds_(std::make_unique<WorldGraphStore>(db_, *this)),
      factions_(std::make_unique<FactionGraphStore>(db_, *this)),
      powers_(std::make_unique<PowerGraphStore>(db_, *this)),
      bonds_(std::make_unique<BondGraphStore>(db_, *this)),
      designSeeds_(std::make_unique<StoryDesignGraphSeeds>(db_, *this, clock_)),
      suggestions_(std::make_unique<StorySuggestionStore>(db_, *this, clock_, newId_)) {}

// Defined here, where the store headers are included, because deleting through unique_ptr needs
// complete types.
StoryRepository::~StoryRepository() = default;

// ---- works and chapters

QCoro::Task<StoryWork> StoryRepository::createWork(StoryWorkDraft draft) {
    // A caller may bring its own id; otherwise one is generated.
    const QString id = draft.id ? *draft.id : newId_();
    const qint64 now = clock_.nowMs();
    const StoryWorksCompanion values{.id = id,
                                     .title = draft.title,
                                     .author = draft.author,
                                     .subtitle = draft.subtitle,
                                     .summary = draft.summary,
                                     .primaryGenre = draft.primaryGenre,
                                     .tagsJson = tagsJson(draft.tags),
                                     .plannedWordCount = nullptr,
                                     .plannedWordsPerChapter = nullptr,
                                     .plannedChapterCount = nullptr,
                                     .sourceType = draft.sourceType,
                                     .createdAt = now,
                                     .updatedAt = now};
    co_await db_->insert(values);
    // Read back rather than built from the draft, so the result also carries the columns the
    // insert did not set.
    co_return co_await getWorkOrThrow(id);
}

// For callers that need the row to exist: a missing work ends in RowNotFoundError, while findWork
// gives nothing. The two chapter lookups differ in the same way.
QCoro::Task<StoryWork> StoryRepository::getWorkOrThrow(QString workId, Transaction* tx) {
    co_return co_await db_->selectSingle<StoryWork>(sql::kWhereId, sqlArgs(workId), tx);
}

QCoro::Task<StoryChapter> StoryRepository::getChapterOrThrow(QString chapterId, Transaction* tx) {
    co_return co_await db_->selectSingle<StoryChapter>(sql::kWhereId, sqlArgs(chapterId), tx);
}

QCoro::Task<std::optional<StoryWork>> StoryRepository::findWork(QString workId, Transaction* tx) {
    co_return co_await db_->selectFirst<StoryWork>(sql::kWhereId, sqlArgs(workId), tx);
}

QCoro::Task<std::optional<StoryChapter>> StoryRepository::findChapter(QString chapterId, Transaction* tx) {
    co_return co_await db_->selectFirst<StoryChapter>(sql::kWhereId, sqlArgs(chapterId), tx);
}

QCoro::Task<std::vector<StoryChapter>> StoryRepository::listChapters(QString workId, Transaction* tx) {
    co_return co_await db_->selectRows<StoryChapter>(QStringLiteral("WHERE work_id = ? ORDER BY sort_order ASC"),
                                                     sqlArgs(workId), tx);
}

// Fetches just the two columns placement needs. The transaction is required, not optional, because
// a place worked out from these rows holds only while no other addition can slip in between.
QCoro::Task<std::vector<ChapterPlacementRow>> StoryRepository::placementRows(const QString& workId, Transaction& tx) {
    const SqlResult order = co_await db_->select(
        QStringLiteral("SELECT sort_order, kind FROM story_chapters WHERE work_id = ? ORDER BY sort_order ASC"),
        sqlArgs(workId), &tx);
    std::vector<ChapterPlacementRow> rows;
    rows.reserve(order.rows.size());
    for (const database::SqlRow& row : order.rows) {
        rows.push_back({integerAt(row, 0), library::nouvraChapterKindFromStorage(textAt(row, 1))});
    }
    co_return rows;
}

// Insert and Append lead to different range updates; with None neither branch runs and the ranges
// stay as they are.
QCoro::Task<void> StoryRepository::followRhythmRange(const ChapterInsertPlacement& placement, const QString& workId,
                                                    Transaction* tx) {
    const int storageNumber = int(placement.storageNumber());
    if (placement.rhythm == RhythmRangeFollowUp::Insert) {
        co_await syncRhythmRangeAfterChapterInsert(storageNumber, workId, tx);
    } else if (placement.rhythm == RhythmRangeFollowUp::Append) {
        co_await syncRhythmRangeAfterChapterAppend(storageNumber, workId, tx);
    }
}

// Places, files and inserts one empty chapter in a single transaction. The file is made inside it,
// because the row needs the file's path and format, and is removed by hand on failure, because a
// rollback does not reach the disk.
QCoro::Task<StoryChapter> StoryRepository::addChapter(StoryChapterDraft draft, QString workId, Transaction* outer) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    database::AppDatabase& db = *db_;
    // Without a range sync the chapter is kept and the tree's gap reported after the commit.
    std::optional<StoryGraph> unfollowedTree;
    bool madeFile = false;
    // The order is read inside the transaction, so two additions to one
    // work cannot both take the same place.
    auto insert = [&](Transaction& tx) -> QCoro::Task<void> {
        // A missing work throws here, before a file is made or a row is moved.
        co_await getWorkOrThrow(workId, &tx);
        const std::vector<ChapterPlacementRow> rows = co_await placementRows(workId, tx);
        const ChapterInsertPlacement placement = storyRepositoryPlaceChapter(rows, draft.kind);
        if (placement.shiftsLaterChapters) {
            // Later chapters move first, so the new row does not share its sort order with one of
            // them.
            co_await storyRepositoryShiftChapters(db, workId, placement.sortOrder, tx);
        }
        const QString emptyText;
        const ChapterDocumentRef file = store_->ensureChapterFile(id, emptyText, workId);
        // Set only after the call has returned, so the cleanup below runs only for a file that was
        // handed over.
        madeFile = true;
        const StoryChaptersCompanion values =
            storyRepositoryNewChapterValues(id, workId, draft, placement.sortOrder, file, emptyText, now);
        co_await db.insert(values, &tx);
        // Runs after the insert, so the recount includes the new chapter.
        co_await refreshWorkStats(workId, now, tx);
        if (placement.rhythm == RhythmRangeFollowUp::None) {
            co_return;
        }
        // With a range sync the ranges change in the same transaction as the chapter. Without one,
        // only the tree is looked up, and a work that has none needs no report.
        if (rhythm_) {
            co_await followRhythmRange(placement, workId, &tx);
        } else {
            unfollowedTree = co_await findRhythmGraph(workId, &tx);
        }
    };
    try {
        co_await db.transaction(insert, outer);
    } catch (...) {
        // The id is new, so the empty file is ours, and a failure rolls back
        // (an outer transaction with it) the row that would have named it.
        if (madeFile) {
            try {
                store_->deleteChapterFile(id, workId);
            } catch (const std::exception&) {
                // An orphan empty file holds no text.
            }
        }
        // The original failure goes on to the caller; a failed file removal does not replace it.
        throw;
    }
    // Thrown outside the try block above, so the new chapter's file is not deleted along with the
    // report.
    if (unfollowedTree) {
        throw RhythmRangeSyncUnavailableError(workId, unfollowedTree->id);
    }
    // Read through outer, since inside a caller's transaction the new row is not committed yet.
    co_return co_await getChapterOrThrow(id, outer);
}

// Adds a batch in three stages: write the files while a pool task measures the texts, insert the
// rows in one transaction, then let the rhythm ranges follow. Files come first, so a row is stored
// only when its text is on disk. Until the transaction commits, a failure removes the files. ids,
// fileRefs, measures and chapters share one index throughout, and the result keeps the order of
// the input.
QCoro::Task<std::vector<StoryChapter>> StoryRepository::addChaptersWithText(
    QString workId, std::vector<StoryChapterWithText> chapters, std::function<void(int done, int total)> progress) {
    const qint64 now = clock_.nowMs();
    const int total = int(chapters.size());
    database::AppDatabase& db = *db_;
    // A missing work gets no files.
    co_await getWorkOrThrow(workId);
    std::vector<QString> ids;
    ids.reserve(chapters.size());
    std::vector<ChapterDocumentText> documents;
    documents.reserve(chapters.size());
    QStringList texts;
    texts.reserve(qsizetype(chapters.size()));
    for (StoryChapterWithText& chapter : chapters) {
        ids.push_back(newId_());
        texts.append(chapter.markdown);
        // Takes the text out of the input, whose title and kind are still needed for placement.
        // texts and documents share the string's data through QString's implicit sharing, so the
        // text is not held twice.
        documents.push_back({ids.back(), std::exchange(chapter.markdown, QString())});
    }
    // Hashes and counts are taken on the pool while the files are written.
    QFuture<std::vector<ChapterTextMeasure>> measuring =
        runOnThreadPool<std::vector<ChapterTextMeasure>>([texts = std::move(texts)] { return measureTexts(texts); });
    std::shared_ptr<ProgressRelay> relay = ProgressRelay::start(std::move(progress), total);
    // Tells a failed write, which cleans up after itself, from a failure after the write, where
    // the files are ours to remove.
    bool filesWritten = false;
    auto removeFiles = [this, &ids, &workId] {
        // No row refers to these files.
        for (const QString& id : ids) {
            try {
                store_->deleteChapterFile(id, workId);
            } catch (const std::exception&) {
                // An orphan file is harmless; the failure that matters is rethrown.
            }
        }
    };
    std::vector<ChapterDocumentRef> fileRefs;
    std::vector<ChapterTextMeasure> measures;
    try {
        NewChapterDocuments writing =
            store_->writeNewChapterDocuments(std::move(documents), workId, relay->stepDone());
        fileRefs = std::move(writing.refs);
        // Waits for the files before a row is inserted, so no row can name a file that is still
        // being written.
        co_await writing.durable;
        // Set between the two waits: if measuring fails now, the handler has written files to
        // remove.
        filesWritten = true;
        measures = co_await measuring;
    } catch (...) {
        relay->close();
        // A failed batch removed its own files.
        if (filesWritten) removeFiles();
        throw;
    }
    relay->finish();

    std::vector<ChapterInsertPlacement> placements;
    placements.reserve(chapters.size());
    auto insert = [&](Transaction& tx) -> QCoro::Task<void> {
        co_await getWorkOrThrow(workId, &tx);
        // Kept in step with the table by hand in the loop below, so each chapter is placed among
        // those added before it without another query.
        std::vector<ChapterPlacementRow> rows = co_await placementRows(workId, tx);
        std::vector<StoryChaptersCompanion> pending;
        for (std::size_t index = 0; index < chapters.size(); ++index) {
            const StoryChapterWithText& chapter = chapters[index];
            const ChapterInsertPlacement placement = storyRepositoryPlaceChapter(rows, chapter.kind);
            if (placement.shiftsLaterChapters) {
                // The shift must see every row placed so far.
                std::vector<StoryChaptersCompanion> placed = std::exchange(pending, {});
                // Rows still waiting in pending would miss the UPDATE and keep their old sort
                // order, so they are inserted before it.
                co_await db.insertAll(std::move(placed), &tx);
                co_await storyRepositoryShiftChapters(db, workId, placement.sortOrder, tx);
                // Repeats the database shift in memory. With sort orders 1, 2, 3 and a new chapter
                // at 2, rows becomes 1, 3, 4, and the insertion below makes it 1, 2, 3, 4.
                for (ChapterPlacementRow& row : rows) {
                    if (row.sortOrder >= placement.sortOrder) ++row.sortOrder;
                }
            }
            // The rows stay in order: the new one goes after every row of its place or before.
            const auto at =
                std::ranges::upper_bound(rows, placement.sortOrder, {}, &ChapterPlacementRow::sortOrder);
            rows.insert(at, ChapterPlacementRow{placement.sortOrder, chapter.kind});
            // Remembered for the range follow-up, which runs only after the commit.
            placements.push_back(placement);
            const StoryChapterDraft draft{.title = chapter.title, .kind = chapter.kind};
            pending.push_back(storyRepositoryNewChapterValues(ids[index], workId, draft, placement.sortOrder,
                                                              fileRefs[index], measures[index], now));
            // Rows go to the database in groups, so the event loop turns between them.
            if (pending.size() >= kStoryRepositoryInsertGroup) {
                // With 450 chapters and no shifts, 200 rows go out twice here and the last 50
                // after the loop. exchange leaves pending empty for the next group.
                std::vector<StoryChaptersCompanion> group = std::exchange(pending, {});
                co_await db.insertAll(std::move(group), &tx);
            }
        }
        co_await db.insertAll(std::move(pending), &tx);
        // One recount for the whole batch, once the last rows are in.
        co_await refreshWorkStats(workId, now, tx);
    };
    try {
        co_await db.transaction(insert);
    } catch (...) {
        // The rollback has taken back the rows, so the files written for them are removed as well.
        removeFiles();
        throw;
    }
    // Comes after the commit and outside the try block, so a failure here does not delete files
    // that stored rows refer to. A work without a rhythm tree is skipped. The placements are
    // followed in the order they were made, because each storage number counts the chapters placed
    // before it.
    if (co_await findRhythmGraph(workId)) {
        for (const ChapterInsertPlacement& placement : placements) co_await followRhythmRange(placement, workId);
    }
    const std::vector<StoryChapter> stored = co_await listChapters(workId);
    // Holds pointers into stored, which therefore must stay unchanged until the rows are copied
    // out.
    QHash<QString, const StoryChapter*> byId;
    for (const StoryChapter& row : stored) byId.insert(row.id, &row);
    std::vector<StoryChapter> added;
    added.reserve(ids.size());
    // Follows ids instead of reading order, so added[i] is the row made for chapters[i] even when
    // a preface was placed ahead of earlier ones.
    for (const QString& id : ids) added.push_back(*byId.value(id));
    co_return added;
}

// Deletes the file of each id that has no chapter row. Ids with a row are skipped, so a list that
// mixes stored and unstored chapters does not cost a stored one its text.
QCoro::Task<void> StoryRepository::removeUnstoredChapterFiles(QStringList chapterIds, QString workId) {
    for (const QString& id : chapterIds) {
        if (co_await findChapter(id)) {
            continue;
        }
        try {
            store_->deleteChapterFile(id, workId);
        } catch (const std::exception&) {
            // An orphan file is harmless; nothing refers to it.
        }
    }
}

// The chapter is read first, both to reject a missing id and to learn which work to refresh.
// Neither count changes through a new title, but the refresh also moves the work's update time.
QCoro::Task<StoryChapter> StoryRepository::renameChapter(QString chapterId, QString title) {
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    auto rename = [&](Transaction& tx) -> QCoro::Task<StoryChapter> {
        const StoryChapter chapter = co_await getChapterOrThrow(chapterId, &tx);
        const StoryChaptersCompanion values{.title = title, .updatedAt = now};
        co_await db.update(values, sql::kById, sqlArgs(chapterId), &tx);
        co_await refreshWorkStats(chapter.workId, now, tx);
        co_return co_await getChapterOrThrow(chapterId, &tx);
    };
    co_return co_await db.transaction(rename);
}

// Writes title and summary together; the summary's source and time follow only when the summary
// itself changes. Passing a summary equal to the stored one therefore renames the chapter and
// keeps the record of where the summary came from, whatever summarySource says.
QCoro::Task<StoryChapter> StoryRepository::updateChapterOutline(QString chapterId, QString summary, QString title,
                                                                QString summarySource, Transaction* outer) {
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    auto outline = [&](Transaction& tx) -> QCoro::Task<StoryChapter> {
        // Compared with the row as it is inside the transaction.
        const StoryChapter chapter = co_await getChapterOrThrow(chapterId, &tx);
        if (chapter.summary != summary) {
            const StoryChaptersCompanion values{.title = title,
                                                .summary = summary,
                                                .summarySource = summarySource,
                                                .summaryUpdatedAt = now,
                                                .updatedAt = now};
            co_await db.update(values, sql::kById, sqlArgs(chapterId), &tx);
        } else {
            // Same summary: summarySource and summaryUpdatedAt are left out, so the stored values
            // remain.
            const StoryChaptersCompanion values{.title = title, .summary = summary, .updatedAt = now};
            co_await db.update(values, sql::kById, sqlArgs(chapterId), &tx);
        }
        co_await refreshWorkStats(chapter.workId, now, tx);
        co_return co_await getChapterOrThrow(chapterId, &tx);
    };
    co_return co_await db.transaction(outline, outer);
}

// Recounts from the chapter rows instead of adding or subtracting, so the totals do not depend on
// what the caller changed. Call it after that change and in the same transaction. Chapters of 100
// and 250 words give 350 and 2.
QCoro::Task<void> StoryRepository::refreshWorkStats(QString workId, qint64 at, Transaction& tx) {
    const SqlResult totals = co_await db_->select(
        QStringLiteral("SELECT COALESCE(SUM(word_count), 0), COUNT(*) FROM story_chapters WHERE work_id = ?"),
        sqlArgs(workId), &tx);
    // An aggregate without GROUP BY yields one row even for a work without chapters; SUM is NULL
    // then, which COALESCE turns into 0.
    const database::SqlRow& row = totals.rows.at(0);
    const StoryWorksCompanion values{.wordCount = integerAt(row, 0), .chapterCount = integerAt(row, 1), .updatedAt = at};
    co_await db_->update(values, sql::kById, sqlArgs(workId), &tx);
}

// The settings are kept among the work's tags: the presence of one tag switches automatic
// numbering on, and a prefixed tag carries the style. Without a style tag the default style
// applies.
QCoro::Task<ChapterNumberingSettings> StoryRepository::getChapterNumberingSettings(QString workId) {
    const StoryWork work = co_await getWorkOrThrow(workId);
    const QStringList tags = decodeWorkTags(work.tagsJson);
    const QString style = extractTaggedValue(tags, kChapterNumberStyleTagPrefix)
                              .value_or(kDefaultChapterNumberStyle.toString());
    co_return ChapterNumberingSettings{.autoNumbering = tags.contains(kAutoChapterNumberingTag),
                                       .style = library::chapterNumberStyleFromStorage(style)};
}

// ---- chapter deletion

QCoro::Task<void> StoryRepository::deleteChapter(QString chapterId, Transaction* outer) {
    // One time serves the whole deletion; it becomes the work's new update time.
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        // Rejects a missing chapter and keeps its workId, which is needed after the row is gone.
        const StoryChapter chapter = co_await getChapterOrThrow(chapterId, &tx);
        // The node ids are collected before the first deletion, because deleteGraphNode also
        // removes the node's block, and this query finds nodes through their blocks.
        const SqlResult nodes = co_await db.select(
            QStringLiteral("SELECT id FROM story_graph_nodes "
                           "WHERE block_id IN (SELECT id FROM story_blocks WHERE chapter_id = ?) ORDER BY rowid"),
            sqlArgs(chapterId), &tx);
        // Nodes go through the graph store rather than a plain DELETE, so their edges and the
        // suggestions that target them go too.
        for (const database::SqlRow& node : nodes.rows) {
            co_await graphs_->deleteGraphNode(textAt(node, 0), &tx);
        }
        const QString byChapter = QStringLiteral("chapter_id = ?");
        co_await db.deleteWhere<database::StorySuggestion>(byChapter, sqlArgs(chapterId), &tx);
        co_await db.deleteWhere<database::StoryProjection>(byChapter, sqlArgs(chapterId), &tx);
        // Takes the blocks no graph node used; those behind a node went with it above.
        co_await db.deleteWhere<database::StoryBlock>(byChapter, sqlArgs(chapterId), &tx);
        co_await db.deleteWhere<database::StoryContentSnapshot>(byChapter, sqlArgs(chapterId), &tx);
        co_await db.deleteWhere<database::StoryChapterCard>(byChapter, sqlArgs(chapterId), &tx);
        // The chapter goes after the rows that name it by chapter_id, so at no point do those rows
        // refer to a missing chapter.
        co_await db.deleteWhere<StoryChapter>(sql::kById, sqlArgs(chapterId), &tx);
        // Recounted after the deletion, so the removed chapter's words no longer count.
        co_await refreshWorkStats(chapter.workId, now, tx);
    };
    // Joins the caller's transaction when there is one; a failure at any step then undoes the
    // earlier deletions as well.
    co_await db.transaction(remove, outer);
}

// ---- projections

QCoro::Task<database::StoryProjection> StoryRepository::buildChapterProjection(QString chapterId) {
    // Collects the chapter, its work, text, blocks and graph nodes, then stores the payload made
    // from them. The reads do not share a transaction; only the final save runs in one.
    const StoryChapter chapter = co_await getChapterOrThrow(chapterId);
    const StoryWork work = co_await getWorkOrThrow(chapter.workId);
    // Stays optional, so the payload can tell a chapter without readable Markdown from one whose
    // text is empty.
    const std::optional<QString> markdown = readContent(chapter);
    const std::vector<database::StoryBlock> blocks = co_await db_->selectRows<database::StoryBlock>(
        QStringLiteral("WHERE chapter_id = ?"), sqlArgs(chapterId));
    const std::vector<database::StoryGraphNode> nodes = co_await graphs_->listGraphNodesForChapter(chapterId);
    const StoryChapterRecord record = toRecord(chapter);
    // The input hash is computed from the chapter record alone, while the payload also draws on
    // the work, blocks and nodes. The JSON decoder is passed in as a function, and a stored
    // payload it cannot parse makes it throw before anything is saved.
    StoryProjectionDraft draft{
        .workId = chapter.workId,
        .chapterId = chapter.id,
        .kind = QStringLiteral("chapter_context"),
        .inputHash = chapterProjectionInputHash(record),
        .payload = chapterProjectionPayload(toRecord(work), record, markdown, toRecords(blocks),
                                            toRecords(nodes), &decodeStoredObject)};
    // Saving also prunes, so building the same chapter again and again leaves at most
    // kKeptProjectionsPerChapter rows of this kind.
    co_return co_await projections_->saveProjection(std::move(draft));
}

// ---- JSON columns

}  // namespace quillory::story
