#pragma once
// Every structural edit of a work's rhythm tree: a stage or beat added as a
// child or sibling, up to five generated children at once, a node's texts
// and range, deletion and moves among siblings. After each edit the range
// of the affected parent is split again over its children in proportion to
// their sizes; a child whose rows already hold its share is not written
// again. Each operation runs its reads, checks, rows and the whole
// re-split in one transaction (the caller's when given), so a failure part
// way writes nothing and two edits of one tree run one after the other.
// Rule violations are StateErrors with fixed Chinese messages; invalid batch
// input is a StoryArgumentError. One per screen or flow; it keeps no state.
//
//     RhythmTreeMutationService tree(db, repository);
//     const database::StoryGraphNode beat = co_await tree.createChildNode(stageNodeId);
//     co_await tree.updateNode(beat.id, title, summary, std::nullopt, 6, 10);

#include "data/database/tables.h"
#include "features/story/domain/rhythm_generation_prompts.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;

// Inclusive storage numbers.
struct RhythmChildRange {
    int startChapter = 1;
    int endChapter = 1;
    friend bool operator==(const RhythmChildRange&, const RhythmChildRange&) = default;
};

class RhythmTreeMutationService {
public:
    using IdGenerator = std::function<QString()>;

    RhythmTreeMutationService(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);
    RhythmTreeMutationService(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository,
                              const Clock& clock, IdGenerator newId);

    // A stage under the book or a beat under a stage, after the other children.
    QCoro::Task<database::StoryGraphNode> createChildNode(QString nodeId, database::Transaction* tx = nullptr);
    // A stage or beat directly after the given one.
    QCoro::Task<database::StoryGraphNode> createSiblingNode(QString nodeId, database::Transaction* tx = nullptr);
    // 1 to 5 children under a parent that has none; the new rows in candidate order.
    QCoro::Task<std::vector<database::StoryGraphNode>> createChildrenBatch(
        std::vector<RhythmAiChildBatchCandidate> candidates, QString parentNodeId,
        database::Transaction* tx = nullptr);
    // The ranges createChildrenBatch would give `count` children; writes nothing.
    QCoro::Task<std::vector<RhythmChildRange>> previewChildRanges(int count, QString parentNodeId,
                                                                  database::Transaction* tx = nullptr);
    // The book takes title, summary and content only (a book without a block
    // renames the work); any other node also its range, its siblings giving way.
    QCoro::Task<database::StoryGraphNode> updateNode(QString nodeId, QString title, QString summary,
                                                     std::optional<QString> content = std::nullopt,
                                                     std::optional<int> startChapter = std::nullopt,
                                                     std::optional<int> endChapter = std::nullopt,
                                                     database::Transaction* tx = nullptr);
    // The node (a stage with its beats), their edges and blocks; suggestions stay.
    QCoro::Task<void> deleteNode(QString nodeId, database::Transaction* tx = nullptr);
    // The index is clamped; the chapters of the beats move with them.
    QCoro::Task<database::StoryGraphNode> moveSiblingToIndex(QString nodeId, int index,
                                                             database::Transaction* tx = nullptr);

    static inline const QString kBeatHasNoChildrenMessage = QStringLiteral("小节奏不能继续添加子级。");
    static inline const QString kBookHasNoSiblingsMessage = QStringLiteral("书节点不能添加同级节奏。");
    static inline const QString kMissingParentMessage = QStringLiteral("当前节点缺少父级信息。");
    static inline const QString kMissingBlockMessage = QStringLiteral("未找到节奏树节点对应的数据块。");
    static inline const QString kBatchCountMessage = QStringLiteral("每次只能生成 1 到 5 个下级");
    static inline const QString kBatchBlankMessage = QStringLiteral("下级标题和概要不能为空");
    static inline const QString kBatchDuplicateMessage = QStringLiteral("下级标题不能重复");
    static inline const QString kBatchUnderBeatMessage = QStringLiteral("小节奏不能继续添加下级节奏。");
    static inline const QString kBatchHasChildrenMessage = QStringLiteral("该节点已有下级，暂不支持批量追加");
    static inline const QString kNodeNotFoundMessage = QStringLiteral("未找到当前节奏节点。");
    static inline const QString kEndBeforeStartMessage = QStringLiteral("结束章节不能小于起始章节。");
    static inline const QString kStartTooSmallMessage = QStringLiteral("起始章节过小，无法给前面的节奏保留空间。");
    static inline const QString kEndTooLargeMessage = QStringLiteral("结束章节过大，无法给后面的节奏保留空间。");
    static inline const QString kBookNotDeletableMessage = QStringLiteral("书节点不能删除。");
    static inline const QString kLastStageMessage = QStringLiteral("至少保留一个大节奏。");
    static inline const QString kLastBeatMessage = QStringLiteral("至少保留一个小节奏。");
    static inline const QString kBookNotMovableMessage = QStringLiteral("书节点不能排序。");
    // "父级范围只有 N 章，无法再添加下级。": also any edit whose re-split would
    // leave a parent more children than chapters.
    static QString parentFullMessage(int chapterCount);
    // "父级范围只有 N 章，最多生成 N 个下级"
    static QString batchCapacityMessage(int chapterCount);

private:
    struct RhythmRecord;
    struct RhythmTree;
    struct ChapterRange;

    QCoro::Task<database::StoryGraphNode> createNode(QString nodeId, bool asChild, database::Transaction& tx);
    // The node's record, with its whole tree read once into `tree`.
    QCoro::Task<RhythmRecord> readRecord(const QString& nodeId, RhythmTree& tree, database::Transaction& tx);
    QCoro::Task<RhythmTree> readTree(const QString& graphId, database::Transaction& tx);
    // Checks a batch's parent and yields the equal split for `count` children.
    std::vector<ChapterRange> batchRanges(const RhythmTree& tree, const RhythmRecord& parent, int count) const;
    QCoro::Task<void> writeRecord(RhythmRecord& record, int order, const nlohmann::ordered_json& payload,
                                  std::optional<QString> title, std::optional<QString> summary,
                                  database::Transaction& tx);
    // Writes the range unless the record's rows already hold what it would write.
    QCoro::Task<void> writeRange(RhythmRecord& record, int order, const ChapterRange& range,
                                 database::Transaction& tx);
    static bool holdsRange(const RhythmRecord& record, int order, const ChapterRange& range);
    QCoro::Task<void> rebalanceMinors(RhythmTree& tree, const QString& stageBlockId, database::Transaction& tx);
    QCoro::Task<void> rebalanceMajors(RhythmTree& tree, database::Transaction& tx);
    static std::vector<ChapterRange> allocateRanges(int firstChapter, int chapterCount,
                                                    const std::vector<int>& weights);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
    const Clock& clock_;
    IdGenerator newId_;
};

}  // namespace quillory::story
