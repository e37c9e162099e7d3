#pragma once
// The one road to the story data: works, chapters and chapter content over
// the local database and the chapter file store, chapter deletion and
// chapter projections. The stores it builds and hands out hold the rest:
// story blocks (blocks(), story_block_store.h), design graphs (graphs(),
// story_graph_store.h), characters (characters()), chapter cards and their
// fact snapshots (cards(), chapter_card_store.h), foreshadowing
// (foreshadowings()), story suggestions (suggestions(),
// story_suggestion_store.h), published revisions (publications(),
// story_publication_store.h), projections (projections()) and the analysis
// status of chapters (analysisStatuses()), the world graph (worlds()), factions
// (factions()), power ladders (powers()), the bond graph (bonds()) and the
// first graphs of the design kinds, the rhythm tree's seeds among them
// (designSeeds(), story_design_graph_seeds.h).
//
// Chapter content is saved under the chapter's source lock (see
// chapter_source_lock.h): the file is written atomically first, then the
// chapter row and the work's totals change in one transaction. Code already
// holding the lock passes its guard to the guarded forms. Reads take no lock
// while the file's hash matches the row; a read that finds them apart (a
// save stopped between file and row) brings the row to the file under the
// lock first.
//
//     StoryRepository repository(db, store);
//     const StoryWork work = co_await repository.createWork(draft);
//     const StoryChapter chapter = co_await repository.addChapter({.title = title}, work.id);
//     co_await repository.saveChapterMarkdown(chapter.id, markdown);
//     auto review = [&](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
//         const StoryChapterSourceSnapshot source = co_await repository.readVerifiedChapterSource(guard);
//         co_await repository.saveChapterMarkdown(guard, revise(source.markdown));
//     };
//     co_await repository.withChapterSourceLock(chapter.id, review);
//     const StoryBlock block = co_await repository.blocks().createBlock(draft);

#include "data/database/tables.h"
#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter_kind.h"
#include "features/story/data/chapter_analysis_status_reader.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/chapter_source_lock.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/rhythm_chapter_allocation.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_projection_store.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/stored_bytes_digest.h"
#include "features/story/data/world_entry_validator.h"
#include "features/story/domain/chapter_insert_placement.h"
#include "features/story/domain/rhythm_chapter_range_policy.h"
#include "features/story/domain/summary_change.h"
#include "features/story/domain/summary_impact_plan.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
namespace json {
using Json = nlohmann::ordered_json;
}
}  // namespace quillory

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class ChapterDocumentStore;
class RhythmRangeMaintenance;
class RhythmRangeSync;
class StorySuggestionStore;
class WorldGraphStore;
class FactionGraphStore;
class PowerGraphStore;
class BondGraphStore;
class StoryDesignGraphSeeds;

struct StoryWorkDraft {
    // A new UUID when absent.
    std::optional<QString> id;
    QString title;
    QString author;
    QString subtitle;
    QString summary;
    // A genre storage string.
    QString primaryGenre;
    QStringList tags;
    QString sourceType = QStringLiteral("user");
};

// Every chapter starts with the status "draft".
struct StoryChapterDraft {
    QString title;
    library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter;
};

// A chapter stored together with its first text, as an import adds it.
struct StoryChapterWithText {
    QString title;
    library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter;
    QString markdown;
};

struct ChapterNumberingSettings {
    bool autoNumbering = false;
    library::ChapterNumberStyle style = library::ChapterNumberStyle::ChapterArabic;
    friend bool operator==(const ChapterNumberingSettings&, const ChapterNumberingSettings&) = default;
};

// A chapter text together with the row whose content hash it matches.
struct StoryChapterSourceSnapshot {
    database::StoryChapter chapter;
    QString markdown;
};

class StoryRepository {
public:
    using IdGenerator = std::function<QString()>;

    static inline const QString kSourceChangedMessage =
        QStringLiteral("Chapter source changed while preparing analysis.");

    // Without a rhythm range sync, adding a body chapter to a work that has a
    // rhythm tree stores the chapter and then fails with
    // RhythmRangeSyncUnavailableError; works without one are not affected.
    // World-rule blocks pass worldEntryCheck, or validateWorldEntry without one.
    StoryRepository(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<ChapterDocumentStore> store,
                    std::shared_ptr<RhythmRangeSync> rhythm = nullptr, WorldEntryValidator worldEntryCheck = {});
    StoryRepository(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<ChapterDocumentStore> store,
                    std::shared_ptr<RhythmRangeSync> rhythm, const Clock& clock, IdGenerator newId,
                    WorldEntryValidator worldEntryCheck = {});
    ~StoryRepository();

    StoryRepository(const StoryRepository&) = delete;
    StoryRepository& operator=(const StoryRepository&) = delete;

    // ---- works and chapters. The ...OrThrow getters fail with
    // database::RowNotFoundError; the find... forms yield nothing instead.
    QCoro::Task<database::StoryWork> createWork(StoryWorkDraft draft);
    QCoro::Task<database::StoryWork> getWorkOrThrow(QString workId, database::Transaction* tx = nullptr);
    QCoro::Task<database::StoryChapter> getChapterOrThrow(QString chapterId, database::Transaction* tx = nullptr);
    QCoro::Task<std::optional<database::StoryWork>> findWork(QString workId,
                                                             database::Transaction* tx = nullptr);
    QCoro::Task<std::optional<database::StoryChapter>> findChapter(QString chapterId,
                                                                   database::Transaction* tx = nullptr);
    // Ordered by sort order ascending.
    QCoro::Task<std::vector<database::StoryChapter>> listChapters(QString workId,
                                                                  database::Transaction* tx = nullptr);
    // Places the chapter by its kind (see chapter_insert_placement.h), gives
    // it an empty Markdown file, refreshes the work's totals and lets the
    // rhythm tree follow a body chapter, or a preface that moves chapters, in
    // one transaction (the caller's when given), which also reads the order,
    // so additions to one work may overlap. A missing work, a second preface
    // or appendix, or a failing range follow-up writes nothing.
    QCoro::Task<database::StoryChapter> addChapter(StoryChapterDraft draft, QString workId,
                                                   database::Transaction* tx = nullptr);
    // Many chapters with their texts, each placed as addChapter places it and
    // stored as addChapter followed by saveChapterMarkdown leaves it. The
    // files are written first, together and off the event loop
    // (ChapterDocumentStore::writeNewChapterDocuments), and are durable
    // before one transaction adds every row and refreshes the work's totals,
    // so no row ever names a file that is not complete. progress(done, total)
    // follows the files, on the event loop. A failure stores no row and
    // removes the files written. Yields the rows in the given order.
    QCoro::Task<std::vector<database::StoryChapter>> addChaptersWithText(
        QString workId, std::vector<StoryChapterWithText> chapters,
        std::function<void(int done, int total)> progress = {});
    // For a caller whose transaction around addChapter rolled back: removes
    // the (empty) files of those chapter ids that no chapter row names.
    // Removal failures are ignored, since an orphan file holds no text.
    QCoro::Task<void> removeUnstoredChapterFiles(QStringList chapterIds, QString workId);
    // The title is stored as given, not trimmed.
    QCoro::Task<database::StoryChapter> renameChapter(QString chapterId, QString title);
    // summary_source and summary_updated_at change only with the summary;
    // one transaction, the caller's when given.
    QCoro::Task<database::StoryChapter> updateChapterOutline(QString chapterId, QString summary, QString title,
                                                             QString summarySource = QStringLiteral("manual"),
                                                             database::Transaction* tx = nullptr);
    // The work's word and chapter totals over all its chapter rows, every
    // kind counted, and its updated_at; a missing work changes nothing.
    QCoro::Task<void> refreshWorkStats(QString workId, qint64 at, database::Transaction& tx);
    QCoro::Task<ChapterNumberingSettings> getChapterNumberingSettings(QString workId);

    // ---- the rhythm tree's chapter ranges (see rhythm_range_maintenance.h);
    // each runs in one transaction, the caller's when given. The syncs do
    // nothing for a work without a rhythm tree; storageNumber is the new
    // chapter's sort order + 1.
    QCoro::Task<void> syncRhythmRangeAfterChapterInsert(int storageNumber, QString workId,
                                                        database::Transaction* tx = nullptr);
    QCoro::Task<void> syncRhythmRangeAfterChapterAppend(int storageNumber, QString workId,
                                                        database::Transaction* tx = nullptr);
    QCoro::Task<void> reorderRhythmSiblings(QString graphId, QStringList orderedBlockIds, QString parentBlockId,
                                            database::Transaction* tx = nullptr);
    QCoro::Task<void> rebalanceRhythmBeatChapterRange(QString beatBlockId, int startChapter, int endChapter,
                                                      database::Transaction* tx = nullptr);
    // Blocks widened.
    QCoro::Task<int> reconcileRhythmRanges(QString workId, database::Transaction* tx = nullptr);
    // Every chapter of the work, all kinds, by sort order.
    QCoro::Task<std::vector<RhythmRangeChapter>> listBodyChapterSlots(QString workId,
                                                                     database::Transaction* tx = nullptr);
    QCoro::Task<QString> loadOutlineBookSummary(QString workId, database::Transaction* tx = nullptr);
    static std::optional<RhythmTreeChapterRange> rangeFromBlockPayload(const database::StoryBlock& block);
    static bool blockContainsChapterNumber(const database::StoryBlock& block, int chapterNumber);
    // The proportional split (see rhythm_chapter_allocation.h).
    static std::vector<RhythmTreeChapterRange> allocateChapterRanges(int firstChapter, int chapterCount,
                                                                     const std::vector<int>& weights);
    // The work's oldest graph of kind "rhythm_tree".
    QCoro::Task<std::optional<database::StoryGraph>> findRhythmGraph(QString workId,
                                                                     database::Transaction* tx = nullptr);

    // ---- summaries of chapters and rhythm nodes (story_repository_summaries.cpp).
    // Failures are StateErrors with the messages of summary_change.h and
    // summary_impact_plan.h. A rhythm target is named by its graph node id
    // or its block id; the snapshot always carries the block id.
    QCoro::Task<SummaryTargetSnapshot> readSummaryTarget(QString graphId, QString targetId, QString workId);
    // In one transaction, and only while the target still holds the
    // proposal's revision and exact base summary. payloadPatch's members are
    // written over the block's payload; markAiSource sets source type "ai".
    // Joins the caller's transaction when given, so a record of the write
    // commits or rolls back with it.
    QCoro::Task<void> acceptRhythmSummaryChange(SummaryChangeProposal proposal,
                                                std::optional<json::Json> payloadPatch = std::nullopt,
                                                bool markAiSource = false, database::Transaction* tx = nullptr);
    // Summary source "ai"; the chapter's revision stays, which is why the
    // exact base summary is part of the check.
    QCoro::Task<void> acceptChapterSummaryChange(SummaryChangeProposal proposal);
    // Only a ready change of the snapshot's target.
    QCoro::Task<void> applySummaryProposal(SummaryPreparedChange change, SummaryTargetSnapshot snapshot);
    // The author approves a change that needs review: the target is read
    // again and must still be the change's base.
    QCoro::Task<void> approvePendingSummary(QString graphId, SummaryPreparedChange change, QString workId);
    // The ancestors and descendants of a graph node id or chapter id in the
    // summary dependency forest of the rhythm tree. Writes nothing.
    QCoro::Task<SummaryImpactPlan> previewRhythmSummaryImpact(QString changedId, QString graphId, QString workId);
    // Puts an earlier summary back, in one transaction, the caller's when
    // given; summaryAt defaults to now. With `expected` it writes only while
    // the chapter still holds that summary and source. Yields whether it
    // wrote; a missing chapter: database::RowNotFoundError.
    QCoro::Task<bool> restoreChapterSummary(QString chapterId, QString summarySource, QString summary,
                                            std::optional<qint64> summaryAt = std::nullopt,
                                            std::optional<ExpectedChapterSummary> expected = std::nullopt,
                                            database::Transaction* tx = nullptr);
    // Fills an empty summary of the chapter as it is at sourceContentHash
    // from an analysis, with its card and the work's totals, in one
    // transaction; never overwrites. Yields whether it wrote.
    QCoro::Task<bool> fillMissingChapterSummaryFromAnalysis(QString chapterId, QString chapterFunction,
                                                            QStringList openThreads, json::Json arcSignals,
                                                            QString sourceContentHash, QString summary);
    // The same fill for a holder of the chapter's lock, inside its transaction.
    QCoro::Task<bool> fillMissingChapterSummaryFromAnalysis(const ChapterSourceLockGuard& guard,
                                                            QString chapterFunction, QStringList openThreads,
                                                            json::Json arcSignals, QString sourceContentHash,
                                                            QString summary, database::Transaction& tx);

    // ---- chapter content and the chapter lock.
    template <class Action>
    auto withChapterSourceLock(QString chapterId, Action action) {
        return locks_.run(std::move(chapterId), std::move(action));
    }
    const ChapterSourceLocks& chapterSourceLocks() const { return locks_; }

    // Under the chapter's lock. A text whose hash and word count equal the
    // row's (and whose stored file is there) writes nothing. The word count
    // is taken of plainTextForWordCount when given, else of the Markdown.
    QCoro::Task<void> saveChapterMarkdown(QString chapterId, QString markdown,
                                          std::optional<QString> plainTextForWordCount = std::nullopt);
    // The same save for a caller that holds the chapter's lock; the chapter
    // is the guard's. With `tx` the row update joins that transaction (the
    // file is written at once, so a later rollback leaves the file ahead of
    // the row until the next save).
    QCoro::Task<void> saveChapterMarkdown(const ChapterSourceLockGuard& guard, QString markdown,
                                          std::optional<QString> plainTextForWordCount = std::nullopt,
                                          database::Transaction* tx = nullptr);
    // True when the text with this hash is the one this repository last
    // stored for the chapter: the process's own write (an AI result, an
    // applied suggestion), not another window's.
    bool storedLast(const QString& chapterId, const QString& contentHash) const {
        const auto it = written_.constFind(chapterId);
        return it != written_.constEnd() && it->contentHash == contentHash;
    }
    // The hash of the text this repository last saved for the guard's
    // chapter, row and all, while its file still holds those very bytes:
    // then neither the file nor the row changed since, and a save need not
    // read and decode the stored text to know it. Nothing otherwise (never
    // saved here, saved inside a transaction, changed, missing, unreadable).
    std::optional<QString> lastSaveStillStored(const ChapterSourceLockGuard& guard) const;
    // The stored text, or nothing for a paragraph-JSON chapter or a missing
    // file; a raw-text file comes back unchanged. An unreadable file:
    // ChapterContentFileReadException. A Markdown file whose hash is not the
    // row's is reconciled (see reconcileChapterRow) before it is returned, so
    // a lock holder of the same chapter calls the guarded form.
    QCoro::Task<std::optional<QString>> readChapterMarkdown(QString chapterId);
    QCoro::Task<std::optional<QString>> readChapterMarkdown(const ChapterSourceLockGuard& guard);
    // The text with the row it matches, read twice around it; otherwise
    // StateError kSourceChangedMessage. Callers that build on the snapshot
    // hold the chapter's lock and call the guarded form.
    QCoro::Task<StoryChapterSourceSnapshot> readVerifiedChapterSource(QString chapterId);
    QCoro::Task<StoryChapterSourceSnapshot> readVerifiedChapterSource(const ChapterSourceLockGuard& guard);
    // The same snapshot inside a transaction, which keeps the row still: one
    // read of each, and a row that its file does not match fails with
    // kSourceChangedMessage instead of being reconciled.
    QCoro::Task<StoryChapterSourceSnapshot> readVerifiedChapterSource(QString chapterId, database::Transaction& tx);
    // For a caller whose transaction may roll back a guarded save's row: the
    // file that save writes, as it stands (nothing when there is none), and
    // putting it back as it was (removed when there was none).
    std::optional<QString> chapterFileBeforeSave(const ChapterSourceLockGuard& guard, const QString& workId) const;
    void putBackChapterFile(const ChapterSourceLockGuard& guard, const QString& workId,
                            const std::optional<QString>& previous);

    // ---- chapter deletion. In one transaction: the graph nodes backed by
    // the chapter's blocks (as graphs().deleteGraphNode), the chapter's
    // suggestions, projections, blocks, snapshot rows, card and row, then the
    // work's totals. Sort orders keep their gap; the files stay on disk. A
    // missing chapter: database::RowNotFoundError, nothing removed.
    QCoro::Task<void> deleteChapter(QString chapterId, database::Transaction* tx = nullptr);

    // ---- projections: stores and yields a projection of the chapter's
    // current state (see story_projection_store.h). A missing chapter or
    // work: database::RowNotFoundError; an unreadable file: the file store's error.
    QCoro::Task<database::StoryProjection> buildChapterProjection(QString chapterId);

    // ---- the stores beside the repository, each the one home of its operations
    StoryBlockStore& blocks() { return *blocks_; }
    StoryGraphStore& graphs() { return *graphs_; }
    StoryCharacterStore& characters() { return *characters_; }
    ChapterCardStore& cards() { return *cards_; }
    StorySuggestionStore& suggestions() { return *suggestions_; }
    // The world graph and its entries (world_graph_store.h).
    WorldGraphStore& worlds() { return *worlds_; }
    // Faction templates and faction graph edits (faction_graph_store.h).
    FactionGraphStore& factions() { return *factions_; }
    // Power ladders and the characters on each stage (power_graph_store.h).
    PowerGraphStore& powers() { return *powers_; }
    // The bond graph: its seed, lanes and events (bond_graph_store.h).
    BondGraphStore& bonds() { return *bonds_; }
    // The empty and seeded rhythm trees and the empty bond graph.
    StoryDesignGraphSeeds& designSeeds() { return *designSeeds_; }
    ForeshadowingStore& foreshadowings() { return *foreshadowings_; }
    StoryPublicationStore& publications() { return *publications_; }
    StoryProjectionStore& projections() { return *projections_; }
    // Two queries for any number of chapters.
    ChapterAnalysisStatusReader& analysisStatuses() { return *analysisStatuses_; }

    // The database behind it, for readers that query the story tables directly.
    database::AppDatabase& database() const { return *db_; }
    // The same, for services that keep it beside this repository.
    const std::shared_ptr<database::AppDatabase>& sharedDatabase() const { return db_; }
    // The chapter file store behind it, for readers that take files and rows together.
    ChapterDocumentStore& chapterFiles() const { return *store_; }

private:
    // The work's chapters as placement sees them, by sort order.
    QCoro::Task<std::vector<ChapterPlacementRow>> placementRows(const QString& workId, database::Transaction& tx);
    // The work's rhythm tree, if any, follows an inserted or appended body chapter.
    QCoro::Task<void> followRhythmTree(int storageNumber, QString workId, RhythmRangeFollowUp followUp,
                                       database::Transaction* outer);
    QCoro::Task<void> followRhythmRange(const ChapterInsertPlacement& placement, const QString& workId,
                                        database::Transaction* tx = nullptr);
    QCoro::Task<void> saveUnderLock(QString chapterId, QString markdown, std::optional<QString> plainText,
                                    database::Transaction* tx);
    void requireGuard(const ChapterSourceLockGuard& guard) const;
    // The summary fill's writes, in the caller's transaction.
    QCoro::Task<bool> fillSummaryFromAnalysis(const database::StoryChapter& chapter, QString chapterFunction,
                                              QStringList openThreads, json::Json arcSignals,
                                              QString sourceContentHash, QString summary,
                                              database::Transaction& tx);
    // Under the chapter's lock: when the Markdown file's hash is not the
    // row's, the row takes the file's hash and word count, one revision
    // more, and the work's totals follow, in one transaction. Yields the row
    // and the text as they stand after it.
    QCoro::Task<StoryChapterSourceSnapshot> reconcileChapterRow(QString chapterId);
    static bool rowLagsFile(const database::StoryChapter& chapter, const std::optional<QString>& content);
    bool storedDocumentExists(const database::StoryChapter& chapter) const;
    std::optional<QString> readContent(const database::StoryChapter& chapter) const;

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<ChapterDocumentStore> store_;
    std::shared_ptr<RhythmRangeSync> rhythm_;
    const Clock& clock_;
    IdGenerator newId_;
    ChapterSourceLocks locks_;
    // What this repository stored last for a chapter.
    struct WrittenChapter {
        QString contentHash;
        // Of the file's UTF-8 bytes, when the row step committed on its own.
        std::optional<StoredBytesDigest> bytes;
        QString workId;
    };
    QHash<QString, WrittenChapter> written_;
    std::shared_ptr<StoryBlockStore> blocks_;
    std::unique_ptr<StoryGraphStore> graphs_;
    std::unique_ptr<StoryCharacterStore> characters_;
    std::unique_ptr<StoryProjectionStore> projections_;
    std::unique_ptr<ChapterAnalysisStatusReader> analysisStatuses_;
    std::unique_ptr<ChapterCardStore> cards_;
    std::unique_ptr<ForeshadowingStore> foreshadowings_;
    std::unique_ptr<StoryPublicationStore> publications_;
    std::unique_ptr<RhythmRangeMaintenance> rhythmRanges_;
    std::unique_ptr<WorldGraphStore> worlds_;
    std::unique_ptr<FactionGraphStore> factions_;
    std::unique_ptr<PowerGraphStore> powers_;
    std::unique_ptr<BondGraphStore> bonds_;
    std::unique_ptr<StoryDesignGraphSeeds> designSeeds_;
    std::unique_ptr<StorySuggestionStore> suggestions_;
};

}  // namespace quillory::story
