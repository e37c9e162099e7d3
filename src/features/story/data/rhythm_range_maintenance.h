#pragma once
// Keeps the chapter ranges of a work's rhythm tree in step with its
// chapters: after a chapter is inserted or appended, after siblings are
// reordered, after the author sets one beat's range, and on demand
// (reconcile). Each operation reads the tree, asks RhythmChapterRangePolicy
// for a plan, writes it and recomputes stages and book as the hulls of their
// children, all in one transaction that joins the caller's when given; the
// reads inside it mean two operations on one work run one after the other,
// neither planning from stale rows.
//
//     RhythmRangeMaintenance ranges(db);
//     co_await ranges.rebalanceBeat(beatBlockId, 4, 12);
//     const int widened = co_await ranges.reconcile(workId);

#include "features/story/data/rhythm_chapter_allocation.h"
#include "features/story/data/rhythm_range_sync.h"
#include "features/story/domain/rhythm_chapter_range_policy.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
struct StoryBlock;
}  // namespace quillory::database

namespace quillory::story {

class RhythmRangeMaintenance final : public RhythmRangeSync {
public:
    explicit RhythmRangeMaintenance(std::shared_ptr<database::AppDatabase> db);
    RhythmRangeMaintenance(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    // A body chapter (or a preface) took storageNumber and moved every later
    // chapter up: ranges of beats and of stages without beats shift from it
    // on, the last stage and book follow.
    QCoro::Task<void> afterChapterInsert(database::StoryGraph rhythmTree, int storageNumber,
                                         database::Transaction& tx) override;
    // A body chapter went last: it joins the last beat. Nothing without
    // beats, or when a later stage (one without beats) already reaches the
    // chapter's number.
    QCoro::Task<void> afterChapterAppend(database::StoryGraph rhythmTree, int storageNumber,
                                         database::Transaction& tx) override;

    // The siblings (stages of the book, or beats of parentBlockId) in their
    // new order; the chapters of the beats travel with them, and those of a
    // stage without beats with the stage once the tree has beats. Only the
    // chapters, ranges and orders that change are written. A plan that
    // would give two chapters one sort order fails with kOrderConflictMessage
    // and writes nothing. A missing graph: database::RowNotFoundError.
    QCoro::Task<void> reorderSiblings(QString graphId, QStringList orderedBlockIds, QString parentBlockId,
                                      database::Transaction* tx = nullptr);
    // Sets one beat to [startChapter, endChapter] inside its stage; its
    // siblings give way. Fails with a StateError naming what is missing.
    QCoro::Task<void> rebalanceBeat(QString beatBlockId, int startChapter, int endChapter,
                                    database::Transaction* tx = nullptr);
    // Widens stages and books of every rhythm tree of the work to cover their
    // children; never shrinks, never moves a beat. Yields the blocks written.
    QCoro::Task<int> reconcile(QString workId, database::Transaction* tx = nullptr);

    // Every chapter of the work (all kinds), by sort order, numbered sort order + 1.
    QCoro::Task<std::vector<RhythmRangeChapter>> listChapterSlots(QString workId,
                                                                  database::Transaction* tx = nullptr);
    // The first non-blank summary of the work's rhythm book blocks, oldest
    // first, trimmed; else empty.
    QCoro::Task<QString> loadOutlineBookSummary(QString workId, database::Transaction* tx = nullptr);

    // Only whole numbers count, start >= 1 and end >= start. A payload that
    // is not JSON: StoryJsonFormatError.
    static std::optional<RhythmTreeChapterRange> rangeFromBlockPayload(const database::StoryBlock& block);
    static bool blockContainsChapterNumber(const database::StoryBlock& block, int chapterNumber);

    static inline const QString kBeatNotFoundMessage = QStringLiteral("未找到目标小节奏");
    static inline const QString kBeatWithoutGraphMessage = QStringLiteral("当前小节奏未关联图谱");
    static inline const QString kBeatWithoutParentMessage = QStringLiteral("当前小节奏缺少父级信息");
    static inline const QString kStageNotFoundMessage = QStringLiteral("未找到所属大节奏");
    static inline const QString kNoSiblingBeatsMessage = QStringLiteral("未找到可调整的小节奏");
    static inline const QString kOrderConflictMessage = QStringLiteral("章节顺序冲突，请刷新大纲后重试。");

private:
    struct RhythmBlock;
    struct RhythmBlocks;
    struct RhythmLeafBeat;

    QCoro::Task<RhythmBlocks> rhythmBlocks(const QString& graphId, database::Transaction& tx);
    QCoro::Task<void> applyRhythmRangePlan(const QString& graphId, const RhythmChapterRangePlan& plan,
                                           database::Transaction& tx);
    QCoro::Task<void> recomputeDerivedRhythmRanges(const QString& graphId, database::Transaction& tx);
    // The blocks read in one trip and written in another, each update in
    // turn (a block named twice takes both); a range a block already holds
    // is not written again.
    QCoro::Task<void> writeRhythmRanges(std::vector<RhythmBeatRangeUpdate> updates, database::Transaction& tx);
    QCoro::Task<void> writeRhythmOrder(const QString& blockId, int order, database::Transaction& tx);
    QCoro::Task<void> renumberChapters(const std::vector<RhythmRangeChapter>& slots,
                                       const std::vector<RhythmChapterNumberUpdate>& updates,
                                       database::Transaction& tx);
    static std::vector<const RhythmBlock*> minorBlocksOf(const std::vector<RhythmBlock>& minors,
                                                         const QString& parentBlockId);

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::story
