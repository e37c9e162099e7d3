/*
 * Edits a three-level chapter outline of one book, its stages and their beats, and keeps the
 * chapter ranges of the children inside the range of their parent. An edit runs in one
 * transaction: it reads the whole tree into records, checks the request, writes rows and then
 * deals the parent's chapters out again among the siblings. Parent and child are matched by the
 * parent block id in the block payload; the graph edges are written and deleted alongside but not
 * consulted here. Ranges flow downwards, so a stage's new range has to be in its record before its
 * beats are rebalanced. A book may have no block of its own, in which case its title and summary
 * live on the work row and its node id stands in for the block id.
 */
#include "features/story/data/rhythm_tree_mutation_service.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/uuid_text.h"
#include "data/database/app_database.h"
#include "features/story/data/rhythm_chapter_allocation.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/story_domain_errors.h"

#include <QSet>

#include <algorithm>

namespace quillory::story {
namespace {

using database::RowNotFoundError;
using database::sqlArgs;
using database::StoryBlock;
using database::StoryBlocksCompanion;
using database::StoryGraph;
using database::StoryGraphEdgesCompanion;
using database::StoryGraphNode;
using database::StoryGraphNodesCompanion;
using database::StoryWork;
using database::StoryWorksCompanion;
using database::Transaction;
using json::Json;

// Fallback for a payload without a planned number of words per chapter. The next range rewrite
// stores it, so a record that lacked the member carries it explicitly from then on.
constexpr int kRtmsDefaultWordsPerChapter = 2000;
// Shared by createChildrenBatch and previewChildRanges, so a count that can be previewed is also
// one that can be created.
constexpr int kRtmsBatchLimit = 5;
const QString kRtmsReferenceSourceType = QStringLiteral("story_work");
const QString kRtmsAiSourceType = QStringLiteral("ai");
const QString kRtmsGraphNodeRefPrefix = QStringLiteral("graph_node:");
const QString kRtmsNewStageTitle = QStringLiteral("新大节奏");
const QString kRtmsNewBeatTitle = QStringLiteral("新小节奏");
const QString kRtmsNodesTable = QStringLiteral("story_graph_nodes");
const QString kRtmsBlocksTable = QStringLiteral("story_blocks");

std::string rtmsKey(std::string_view key) { return std::string(key); }

QString rtmsRefs(const QStringList& refs) {
    Json array = Json::array();
    for (const QString& ref : refs) array.push_back(json::toUtf8(ref));
    return json::dumpCompactText(array);
}

// Stages sort after the book and before the beats: stage order 0 gives 1, beat order 0 gives 1000.
// That holds for stage orders up to 998. Beats of different stages share numbers, since the first
// beat of each stage gets 1000, so sort order alone does not group beats by stage; siblings() does
// that through the parent id.
qint64 rtmsNodeSortOrder(const QString& kind, int order) {
    if (kind == kRhythmBookKind) return 0;
    return kind == kRhythmStageKind ? order + 1 : order + 1000;
}

QString rtmsLevelText(const QString& kind) { return rhythmStoredLevelText(rhythmStoredLevelOfKind(kind)); }

// What a block's node row holds: where it comes from and its level.
QString rtmsNodePayloadText(const QString& level) {
    // holdsRange compares a node's stored text with this result as a whole. Adding or renaming a
    // member here therefore makes existing nodes count as changed, and they are rewritten the next
    // time their range is looked at.
    Json payload = Json::object();
    payload[rtmsKey(kRhythmNodeSourceKey)] = std::string(kRhythmNodeSourceBlock);
    payload[rtmsKey(kRhythmLevelKey)] = json::toUtf8(level);
    return json::dumpCompactText(payload);
}

// The members a record reads, without building the rest of the payload (a
// book's carries megabytes of stored facts). A text that is no JSON object
// reads as the whole decoding reads it: empty, or the format error.
Json rtmsPlacement(const QString& text) {
    // The accessors of RhythmRecord and holdsNumbers see just these members on a freshly read
    // block. A new accessor that reads another key from the placement needs that key in this list,
    // or it will find it absent.
    std::optional<Json> members = json::parseMembers(
        text, {kRhythmLevelKey, kRhythmParentBlockIdKey, kRhythmStartChapterKey, kRhythmEndChapterKey,
               kRhythmChapterCountKey, kRhythmOrderKey, kRhythmPlannedWordsPerChapterKey, kRhythmPlannedWordCountKey});
    return members ? std::move(*members) : decodeStoredObject(text);
}

}  // namespace

// Both ends are inclusive: 3 to 5 counts 3 chapters, and a single chapter has equal ends.
struct RhythmTreeMutationService::ChapterRange {
    int startChapter = 1;
    int endChapter = 1;
    int count() const { return endChapter - startChapter + 1; }
};

// An outline node joined with its block, held in memory for the length of one edit. Rebalancing
// reads ranges and orders from here rather than from the database, so a write has to update the
// record as well as the rows.
struct RhythmTreeMutationService::RhythmRecord {
    StoryGraphNode node;
    StoryBlock block;
    // The members below read; the whole payload is decoded only for a write.
    Json placement;
    // Empty until payload() is first called, or until writeRecord fills it with what it stored.
    std::optional<Json> whole;

    // Decodes on first use and hands out the cached object by reference. Changing it directly
    // leaves the placement behind; setMember changes both.
    Json& payload() {
        if (!whole) whole = decodeStoredObject(block.payloadJson);
        return *whole;
    }
    // Changes memory only. The value reaches the database when a later writeRecord stores the
    // whole payload.
    void setMember(std::string_view key, const Json& value) {
        payload()[rtmsKey(key)] = value;
        placement[rtmsKey(key)] = value;
    }
    // Every member present as a whole number of that value.
    bool holdsNumbers(std::initializer_list<std::pair<std::string_view, qint64>> members) const {
        // The stored type counts as well as the value: a member that is absent, a string or a
        // floating-point 3.0 does not match 3. Such a record is then rewritten with plain
        // integers.
        for (const auto& [key, value] : members) {
            const Json* member = json::presentMember(placement, key);
            if (member == nullptr || !member->is_number_integer() || member->get<qint64>() != value) return false;
        }
        return true;
    }
    // A book node without a block of its own stands on the work row.
    bool onWork() const { return !node.blockId.has_value(); }
    QString level() const {
        return rhythmPayloadText(placement, kRhythmLevelKey).value_or(rhythmStoredLevelText(RhythmStoredLevel::minor));
    }
    // An empty id is treated like a missing one, so it cannot match as a parent in siblings().
    std::optional<QString> parentBlockId() const {
        std::optional<QString> parent = rhythmPayloadText(placement, kRhythmParentBlockIdKey);
        return parent && !parent->isEmpty() ? parent : std::nullopt;
    }
    int startChapter() const { return rhythmPayloadInt(placement, kRhythmStartChapterKey).value_or(1); }
    int endChapter() const { return rhythmPayloadInt(placement, kRhythmEndChapterKey).value_or(1); }
    // The stored count wins over the two ends, which serve only when it is absent: start 4 and end
    // 6 then give 3. The count is also the weight used when chapters are dealt out again, so
    // start, end and count have to be written together.
    int chapterCount() const {
        return rhythmPayloadInt(placement, kRhythmChapterCountKey).value_or(endChapter() - startChapter() + 1);
    }
    // Siblings without an order all read as 0 and keep their node order, because siblings() sorts
    // stably.
    int order() const { return rhythmPayloadInt(placement, kRhythmOrderKey).value_or(0); }
    int wordsPerChapter() const {
        return rhythmPayloadInt(placement, kRhythmPlannedWordsPerChapterKey).value_or(kRtmsDefaultWordsPerChapter);
    }
};

// The whole outline as read at one moment. Lookups return pointers and references into the records
// vector, so it must not grow or shrink while one of them is in use.
struct RhythmTreeMutationService::RhythmTree {
    StoryGraph graph;
    // Node order: sort order, then creation time.
    std::vector<RhythmRecord> records;

    // A book on the work row is found here too, because its record carries the node id as block id
    // and its stages name that id as their parent.
    RhythmRecord* byBlockId(const QString& blockId) {
        for (RhythmRecord& record : records) {
            if (record.block.id == blockId) return &record;
        }
        return nullptr;
    }
    RhythmRecord& byBlockIdOrThrow(const QString& blockId) {
        RhythmRecord* record = byBlockId(blockId);
        if (record == nullptr) throw RowNotFoundError(kRtmsBlocksTable);
        return *record;
    }
    RhythmRecord& book() {
        for (RhythmRecord& record : records) {
            if (record.block.kind == kRhythmBookKind) return record;
        }
        throw RowNotFoundError(kRtmsNodesTable);
    }
    // Stable by order.
    std::vector<RhythmRecord*> siblings(const QString& kind, const std::optional<QString>& parentBlockId) {
        // Without a parent id the result is empty rather than a list of all parentless nodes.
        // updateNode and deleteNode rely on this to reject a stage or beat that names no parent.
        std::vector<RhythmRecord*> found;
        if (!parentBlockId) return found;
        for (RhythmRecord& record : records) {
            if (record.block.kind == kind && record.parentBlockId() == parentBlockId) found.push_back(&record);
        }
        std::ranges::stable_sort(found, {}, [](const RhythmRecord* record) { return record->order(); });
        return found;
    }
};

RhythmTreeMutationService::RhythmTreeMutationService(std::shared_ptr<database::AppDatabase> db,
                                                     StoryRepository& repository)
    : RhythmTreeMutationService(std::move(db), repository, SystemClock::instance(), newUuidText) {}

// The other constructor passes the system clock and random ids to this one. Timestamps and ids
// made in this class come from these two, so a caller that supplies its own gets repeatable rows.
RhythmTreeMutationService::RhythmTreeMutationService(std::shared_ptr<database::AppDatabase> db,
                                                     StoryRepository& repository, const Clock& clock,
                                                     IdGenerator newId)
    : db_(std::move(db)), repository_(repository), clock_(clock), newId_(std::move(newId)) {}

QString RhythmTreeMutationService::parentFullMessage(int chapterCount) {
    return QStringLiteral("父级范围只有 ") + QString::number(chapterCount) + QStringLiteral(" 章，无法再添加下级。");
}

QString RhythmTreeMutationService::batchCapacityMessage(int chapterCount) {
    return QStringLiteral("父级范围只有 ") + QString::number(chapterCount) + QStringLiteral(" 章，最多生成 ") +
           QString::number(chapterCount) + QStringLiteral(" 个下级");
}

// ---- creation

QCoro::Task<StoryGraphNode> RhythmTreeMutationService::createChildNode(QString nodeId, Transaction* outer) {
    // The closure is a named local on purpose: a coroutine lambda reads its captures through the
    // closure object, which has to outlive each suspension. The parameters it refers to are taken
    // by value and live in the outer coroutine frame until the transaction has been awaited.
    auto create = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        co_return co_await createNode(nodeId, true, tx);
    };
    co_return co_await db_->transaction(create, outer);
}

QCoro::Task<StoryGraphNode> RhythmTreeMutationService::createSiblingNode(QString nodeId, Transaction* outer) {
    auto create = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        co_return co_await createNode(nodeId, false, tx);
    };
    co_return co_await db_->transaction(create, outer);
}

// Adds one placeholder node either as the last child of the anchor or directly after it. The new
// node starts with a single chapter, then the siblings are renumbered and their ranges dealt out
// again, so the start and end first inserted are provisional.
QCoro::Task<StoryGraphNode> RhythmTreeMutationService::createNode(QString nodeId, bool asChild, Transaction& tx) {
    RhythmTree tree;
    // Also fills the tree. The anchor is a copy, so it keeps the values from before the insert.
    const RhythmRecord anchor = co_await readRecord(nodeId, tree, tx);
    if (asChild && anchor.block.kind == kRhythmBeatKind) throw StateError(kBeatHasNoChildrenMessage);
    if (!asChild && anchor.block.kind == kRhythmBookKind) throw StateError(kBookHasNoSiblingsMessage);
    const RhythmRecord& book = tree.book();
    const QString kind = asChild ? (anchor.block.kind == kRhythmBookKind ? kRhythmStageKind : kRhythmBeatKind)
                                 : anchor.block.kind;
    const std::optional<QString> parentBlockId = asChild ? std::optional<QString>(anchor.block.id)
                                                         : anchor.parentBlockId();
    // A sibling takes its parent from the anchor's payload, which may name none. Without this
    // check the dereference on the next line would have no value to read.
    if (!parentBlockId) throw StateError(kMissingParentMessage);
    const RhythmRecord& parent = tree.byBlockIdOrThrow(*parentBlockId);
    std::vector<RhythmRecord*> siblings = tree.siblings(kind, parentBlockId);
    // More children than chapters would run past the parent into the next one.
    if (int(siblings.size()) + 1 > parent.chapterCount()) throw StateError(parentFullMessage(parent.chapterCount()));

    // A child goes last. With two siblings its order is 2, and its provisional start is that of
    // the last one, or the parent's first chapter when there are none yet.
    int order = int(siblings.size());
    int start = siblings.empty() ? parent.startChapter() : siblings.back()->startChapter();
    // A sibling takes the place after the anchor: with the anchor first of three, the order is 1.
    // This is a list position, but it is compared with stored orders further down, which works
    // because rebalancing numbers siblings 0, 1, 2 and so on.
    if (!asChild) {
        const auto at = std::ranges::find_if(siblings, [&](const RhythmRecord* r) { return r->node.id == anchor.node.id; });
        order = at == siblings.end() ? int(siblings.size()) : int(at - siblings.begin()) + 1;
        start = anchor.startChapter();
    }
    const bool stage = kind == kRhythmStageKind;
    const QString level = rtmsLevelText(kind);
    const int words = book.wordsPerChapter();
    const qint64 now = clock_.nowMs();
    const QString blockId = newId_();
    const QString newNodeId = newId_();
    Json payload = Json::object();
    payload[rtmsKey(kRhythmLevelKey)] = json::toUtf8(level);
    payload[rtmsKey(kRhythmGraphIdKey)] = json::toUtf8(tree.graph.id);
    payload[rtmsKey(kRhythmParentBlockIdKey)] = json::toUtf8(*parentBlockId);
    // The count of 1 matters beyond this insert, since it is the weight of the new node in the
    // rebalance. Two beats of 5 chapters in a stage of 10 are dealt out afresh with the weights 5,
    // 5 and 1.
    payload[rtmsKey(kRhythmStartChapterKey)] = start;
    payload[rtmsKey(kRhythmEndChapterKey)] = start;
    payload[rtmsKey(kRhythmChapterCountKey)] = 1;
    payload[rtmsKey(kRhythmPlannedWordCountKey)] = words;
    payload[rtmsKey(kRhythmPlannedWordsPerChapterKey)] = words;
    payload[rtmsKey(kRhythmOrderKey)] = order;
    // A book on the work row has no block to refer to. The parent id is then the id of its graph
    // node, and a stage added as its child records it with the node prefix.
    const bool underWorkBook = stage && asChild && anchor.onWork();
    const QStringList refs{kRhythmSourceRefGraphPrefix + tree.graph.id,
                           (underWorkBook ? kRtmsGraphNodeRefPrefix : kRhythmSourceRefBlockPrefix) + *parentBlockId};
    const StoryBlocksCompanion block{.id = blockId,
                                     .workId = tree.graph.workId,
                                     .kind = kind,
                                     .title = stage ? kRtmsNewStageTitle : kRtmsNewBeatTitle,
                                     .summary = QString(),
                                     .payloadJson = json::dumpCompactText(payload),
                                     .sourceType = kRhythmSourceTypeManual,
                                     .sourceRefJson = rtmsRefs(refs),
                                     .createdAt = now,
                                     .updatedAt = now};
    co_await db_->insert(block, &tx);
    const StoryGraphNodesCompanion node{.id = newNodeId,
                                        .graphId = tree.graph.id,
                                        .blockId = blockId,
                                        .nodeType = kind,
                                        .label = stage ? kRtmsNewStageTitle : kRtmsNewBeatTitle,
                                        .payloadJson = json::dumpCompactText(rhythmNodePayload(rhythmStoredLevelOfKind(kind))),
                                        .sortOrder = rtmsNodeSortOrder(kind, order),
                                        .createdAt = now,
                                        .updatedAt = now};
    co_await db_->insert(node, &tx);
    // The edge comes last because it names the node, as the node row names the block. For a child
    // the anchor is the parent; for a sibling the anchor's parent is the starting point.
    const StoryGraphEdgesCompanion edge{.id = newId_(),
                                        .graphId = tree.graph.id,
                                        .fromNodeId = asChild ? anchor.node.id : parent.node.id,
                                        .toNodeId = newNodeId,
                                        .edgeType = stage ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge,
                                        .label = QString(),
                                        .payloadJson = QStringLiteral("{}"),
                                        .createdAt = now,
                                        .updatedAt = now};
    co_await db_->insert(edge, &tx);

    // Read again so that the new node takes part in the rebalance. Pointers gathered from the
    // first tree do not include it.
    RhythmTree updated = co_await readTree(tree.graph.id, tx);
    // The later siblings make room, so the new node sorts directly after the anchor.
    for (RhythmRecord* sibling : updated.siblings(kind, parentBlockId)) {
        // Inserting at order 1 among 0, 1, 2 turns the later two into 2 and 3, leaving 1 to the
        // new node. Only memory changes here. The node's sort order still holds the old number, so
        // holdsRange sees the difference and the rebalance writes both rows.
        if (sibling->block.id != blockId && sibling->order() >= order) {
            sibling->setMember(kRhythmOrderKey, sibling->order() + 1);
        }
    }
    // A new stage takes chapters from the other stages, so their beats have to follow; a new beat
    // affects its own stage alone. Adding a stage can thus fail when another stage would be left
    // with fewer chapters than it has beats, and the exception leaves the transaction callback.
    if (stage) {
        co_await rebalanceMajors(updated, tx);
    } else {
        co_await rebalanceMinors(updated, *parentBlockId, tx);
    }
    // Selected after the rebalance, which may have rewritten the node row since its insert.
    co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(newNodeId), &tx);
}

QCoro::Task<std::vector<StoryGraphNode>> RhythmTreeMutationService::createChildrenBatch(
    std::vector<RhythmAiChildBatchCandidate> candidates, QString parentNodeId, Transaction* outer) {
    // The checks on the candidates come before the transaction, so a malformed batch fails without
    // reading the tree.
    if (candidates.empty() || int(candidates.size()) > kRtmsBatchLimit) throw StoryArgumentError(kBatchCountMessage);
    QSet<QString> titles;
    // Trims in place because the trimmed texts are what gets stored. Duplicates are looked for
    // after trimming, so "A" and " A " clash, while titles that differ in case do not. Comparing
    // within the batch is enough, since batchRanges refuses a parent that already has children.
    for (RhythmAiChildBatchCandidate& candidate : candidates) {
        candidate.title = candidate.title.trimmed();
        candidate.summary = candidate.summary.trimmed();
        if (candidate.title.isEmpty() || candidate.summary.isEmpty()) throw StoryArgumentError(kBatchBlankMessage);
        if (titles.contains(candidate.title)) throw StoryArgumentError(kBatchDuplicateMessage);
        titles.insert(candidate.title);
    }
    auto create = [&](Transaction& tx) -> QCoro::Task<std::vector<StoryGraphNode>> {
        RhythmTree tree;
        const RhythmRecord parent = co_await readRecord(parentNodeId, tree, tx);
        // Throws for an unsuitable parent before the first insert. The result has one range for
        // each candidate, in the same order, and the loop below indexes it that way.
        const std::vector<ChapterRange> ranges = batchRanges(tree, parent, int(candidates.size()));
        const bool stage = parent.block.kind == kRhythmBookKind;
        const QString kind = stage ? kRhythmStageKind : kRhythmBeatKind;
        const QString level = rtmsLevelText(kind);
        const int words = tree.book().wordsPerChapter();
        const qint64 now = clock_.nowMs();
        std::vector<QString> nodeIds;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const ChapterRange& range = ranges[i];
            Json payload = Json::object();
            payload[rtmsKey(kRhythmLevelKey)] = json::toUtf8(level);
            payload[rtmsKey(kRhythmGraphIdKey)] = json::toUtf8(tree.graph.id);
            payload[rtmsKey(kRhythmParentBlockIdKey)] = json::toUtf8(parent.block.id);
            payload[rtmsKey(kRhythmStartChapterKey)] = range.startChapter;
            payload[rtmsKey(kRhythmEndChapterKey)] = range.endChapter;
            payload[rtmsKey(kRhythmChapterCountKey)] = range.count();
            // Widened before the multiplication, so a large chapter count does not overflow int.
            // Three chapters of 2000 words store 6000.
            payload[rtmsKey(kRhythmPlannedWordCountKey)] = qint64(range.count()) * words;
            payload[rtmsKey(kRhythmPlannedWordsPerChapterKey)] = words;
            // The loop index can serve as the order because the parent had no children before this
            // batch.
            payload[rtmsKey(kRhythmOrderKey)] = int(i);
            payload[rtmsKey(kRhythmSummaryOriginKey)] = json::toUtf8(kRhythmSummaryOriginAiPlan);
            payload[rtmsKey(kRhythmSummaryLevelKey)] = stage ? "stage" : "beat";
            payload[rtmsKey(kRhythmSummaryUpdatedAtKey)] = now;
            const QString blockId = newId_();
            const QStringList refs{kRhythmSourceRefGraphPrefix + tree.graph.id,
                                   kRhythmSourceRefBlockPrefix + parent.block.id};
            const StoryBlocksCompanion block{.id = blockId,
                                             .workId = tree.graph.workId,
                                             .kind = kind,
                                             .title = candidates[i].title,
                                             .summary = candidates[i].summary,
                                             .payloadJson = json::dumpCompactText(payload),
                                             .sourceType = kRtmsAiSourceType,
                                             .sourceRefJson = rtmsRefs(refs),
                                             .createdAt = now,
                                             .updatedAt = now};
            co_await db_->insert(block, &tx);
            Json nodePayload = rhythmNodePayload(rhythmStoredLevelOfKind(kind));
            nodePayload[rtmsKey(kRhythmSummaryOriginKey)] = json::toUtf8(kRhythmSummaryOriginAiPlan);
            const QString nodeId = newId_();
            const StoryGraphNodesCompanion node{.id = nodeId,
                                                .graphId = tree.graph.id,
                                                .blockId = blockId,
                                                .nodeType = kind,
                                                .label = candidates[i].title,
                                                .payloadJson = json::dumpCompactText(nodePayload),
                                                .sortOrder = rtmsNodeSortOrder(kind, int(i)),
                                                .createdAt = now,
                                                .updatedAt = now};
            co_await db_->insert(node, &tx);
            const StoryGraphEdgesCompanion edge{.id = newId_(),
                                                .graphId = tree.graph.id,
                                                .fromNodeId = parent.node.id,
                                                .toNodeId = nodeId,
                                                .edgeType = stage ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge,
                                                .label = QString(),
                                                .payloadJson = QStringLiteral("{}"),
                                                .createdAt = now,
                                                .updatedAt = now};
            co_await db_->insert(edge, &tx);
            nodeIds.push_back(nodeId);
        }
        // The rebalance takes the chapter counts just stored as weights, so it has to work on a
        // tree that contains the new records.
        RhythmTree updated = co_await readTree(tree.graph.id, tx);
        if (stage) {
            co_await rebalanceMajors(updated, tx);
        } else {
            co_await rebalanceMinors(updated, parent.block.id, tx);
        }
        std::vector<StoryGraphNode> nodes;
        // Rows are returned in the order of the candidates and as they stand after the rebalance.
        for (const QString& id : nodeIds) {
            nodes.push_back(co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(id), &tx));
        }
        co_return nodes;
    };
    co_return co_await db_->transaction(create, outer);
}

// Gives the ranges batchRanges would hand to createChildrenBatch for the same parent and count,
// with the same refusals, and writes nothing. The answer holds for the tree as read; nothing is
// reserved for a later creation.
QCoro::Task<std::vector<RhythmChildRange>> RhythmTreeMutationService::previewChildRanges(int count,
                                                                                         QString parentNodeId,
                                                                                         Transaction* outer) {
    if (count < 1 || count > kRtmsBatchLimit) throw StoryArgumentError(kBatchCountMessage);
    auto preview = [&](Transaction& tx) -> QCoro::Task<std::vector<RhythmChildRange>> {
        RhythmTree tree;
        const RhythmRecord parent = co_await readRecord(parentNodeId, tree, tx);
        std::vector<RhythmChildRange> ranges;
        for (const ChapterRange& range : batchRanges(tree, parent, count)) {
            ranges.push_back({range.startChapter, range.endChapter});
        }
        co_return ranges;
    };
    co_return co_await db_->transaction(preview, outer);
}

// Decides whether a parent can take a batch and splits its chapters with equal weights. A parent
// of 4 chapters refuses 5 children, because each needs a chapter of its own.
std::vector<RhythmTreeMutationService::ChapterRange> RhythmTreeMutationService::batchRanges(
    const RhythmTree& tree, const RhythmRecord& parent, int count) const {
    if (parent.block.kind == kRhythmBeatKind) throw StateError(kBatchUnderBeatMessage);
    const QString kind = parent.block.kind == kRhythmBookKind ? kRhythmStageKind : kRhythmBeatKind;
    // siblings() returns mutable pointers and so is not const. The cast changes nothing here, as
    // the list is only tested for being empty.
    if (!const_cast<RhythmTree&>(tree).siblings(kind, parent.block.id).empty()) {
        throw StateError(kBatchHasChildrenMessage);
    }
    if (parent.chapterCount() < count) throw StateError(batchCapacityMessage(parent.chapterCount()));
    return allocateRanges(parent.startChapter(), parent.chapterCount(), std::vector<int>(std::size_t(count), 1));
}

// ---- updates

QCoro::Task<StoryGraphNode> RhythmTreeMutationService::updateNode(QString nodeId, QString title, QString summary,
                                                                  std::optional<QString> content,
                                                                  std::optional<int> startChapter,
                                                                  std::optional<int> endChapter, Transaction* outer) {
    // Edits the texts of a node and, for a stage or beat, its range. The node gets the asked range
    // as given, while the siblings before and after it share what is left on their side. Orders
    // stay as they are.
    auto update = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        RhythmTree tree;
        RhythmRecord record = co_await readRecord(nodeId, tree, tx);
        // For the book only the title, summary and content are taken; a start or end passed along
        // is ignored, and no stage is touched.
        if (record.block.kind == kRhythmBookKind) {
            Json payload = record.payload();
            if (content) payload[rtmsKey(kRhythmContentKey)] = json::toUtf8(*content);
            co_await writeRecord(record, record.order(), payload, title, summary, tx);
            co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
        }
        const std::optional<QString> parentId = record.parentBlockId();
        if (parentId) tree.byBlockIdOrThrow(*parentId);
        std::vector<RhythmRecord*> siblings = tree.siblings(record.block.kind, parentId);
        const auto at = std::ranges::find_if(siblings, [&](const RhythmRecord* r) { return r->node.id == nodeId; });
        // Also catches a record without a parent, whose sibling list is empty. The parent id is
        // dereferenced right after this and must have a value by then.
        if (at == siblings.end()) throw StateError(kNodeNotFoundMessage);
        const RhythmRecord& parent = tree.byBlockIdOrThrow(*parentId);
        const int first = parent.startChapter();
        const int last = parent.endChapter();
        const int k = int(at - siblings.begin());
        const int n = int(siblings.size());
        // Taken from the tree and not from the copy in record. The rebalance of the beats below
        // looks their stage up in the tree, so that is where the new range has to appear.
        RhythmRecord& self = **at;
        // A bound that was not given keeps its present value, so a plain retitle passes through
        // the same checks with the old range.
        const int s = startChapter.value_or(self.startChapter());
        const int e = endChapter.value_or(self.endChapter());
        if (e < s) throw StateError(kEndBeforeStartMessage);
        // Leaves at least one chapter for each sibling on either side. With a parent of 1 to 20
        // and the second of four siblings, the start must be 2 or later and the end 18 or earlier.
        if (s < first + k) throw StateError(kStartTooSmallMessage);
        if (e > last - (n - 1 - k)) throw StateError(kEndTooLargeMessage);

        std::vector<int> before;
        std::vector<int> after;
        for (int i = 0; i < n; ++i) {
            if (i < k) before.push_back(siblings[std::size_t(i)]->chapterCount());
            if (i > k) after.push_back(siblings[std::size_t(i)]->chapterCount());
        }
        // With a parent of 1 to 10 and the middle of three siblings set to 4 to 6, the earlier one
        // is given the 3 chapters from 1 and the later one the 4 chapters from 7. The present
        // chapter counts are the weights on each side.
        const std::vector<ChapterRange> earlier = allocateRanges(first, s - first, before);
        const std::vector<ChapterRange> later = allocateRanges(e + 1, last - e, after);
        const bool stage = record.block.kind == kRhythmStageKind;
        for (int i = 0; i < n; ++i) {
            RhythmRecord& sibling = *siblings[std::size_t(i)];
            if (i == k) {
                Json payload = sibling.payload();
                payload[rtmsKey(kRhythmStartChapterKey)] = s;
                payload[rtmsKey(kRhythmEndChapterKey)] = e;
                payload[rtmsKey(kRhythmChapterCountKey)] = e - s + 1;
                // The accessor falls back to the default, so a record without this member gains it
                // here and the planned total below agrees with it.
                payload[rtmsKey(kRhythmPlannedWordsPerChapterKey)] = sibling.wordsPerChapter();
                payload[rtmsKey(kRhythmPlannedWordCountKey)] = qint64(e - s + 1) * sibling.wordsPerChapter();
                if (content) payload[rtmsKey(kRhythmContentKey)] = json::toUtf8(*content);
                co_await writeRecord(sibling, sibling.order(), payload, title, summary, tx);
            } else {
                // The later ranges count from the node after the edited one: with k = 1, sibling 2
                // takes later[0].
                const ChapterRange& range = i < k ? earlier[std::size_t(i)] : later[std::size_t(i - k - 1)];
                co_await writeRange(sibling, sibling.order(), range, tx);
            }
            // Runs after the stage's own write, which has updated its record in the tree. Stages
            // that only made room are included, and the update fails if one of them ends up with
            // fewer chapters than beats.
            if (stage) co_await rebalanceMinors(tree, sibling.block.id, tx);
        }
        co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
    };
    co_return co_await db_->transaction(update, outer);
}

QCoro::Task<void> RhythmTreeMutationService::deleteNode(QString nodeId, Transaction* outer) {
    // Removes a node, and with a stage its beats, then lets the remaining siblings fill the
    // parent's range again. A book keeps at least one stage and a stage at least one beat.
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        RhythmTree tree;
        const RhythmRecord record = co_await readRecord(nodeId, tree, tx);
        if (record.block.kind == kRhythmBookKind) throw StateError(kBookNotDeletableMessage);
        const bool stage = record.block.kind == kRhythmStageKind;
        const std::optional<QString> parentId = record.parentBlockId();
        // A missing parent id gives an empty list and is refused here as well, so the dereference
        // of parentId in the final rebalance has a value.
        if (stage && tree.siblings(kRhythmStageKind, parentId).size() <= 1) throw StateError(kLastStageMessage);
        if (!stage && tree.siblings(kRhythmBeatKind, parentId).size() <= 1) throw StateError(kLastBeatMessage);
        QStringList nodeIds{record.node.id};
        QStringList blockIds{record.block.id};
        // The beats belong to this stage by the parent id in their payload. Left behind, they
        // would name a block that no longer exists.
        if (stage) {
            for (const RhythmRecord& beat : tree.records) {
                if (beat.block.kind == kRhythmBeatKind && beat.parentBlockId() == record.block.id) {
                    nodeIds << beat.node.id;
                    blockIds << beat.block.id;
                }
            }
        }
        const QString nodeMarks = QStringList(nodeIds.size(), QStringLiteral("?")).join(u',');
        const QString blockMarks = QStringList(blockIds.size(), QStringLiteral("?")).join(u',');
        database::SqlArgs edgeArgs = sqlArgs(tree.graph.id);
        // The filter uses the same placeholder list twice, once for each end of the edge, because
        // arg() replaces both %1. The ids are therefore bound twice after the graph id: three
        // nodes make 1 + 3 + 3 = 7 arguments.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString& id : nodeIds) edgeArgs.push_back(id);
        }
        // Edges go first, then nodes, then blocks, the reverse of the order in which they are
        // created, so a row is removed after those that refer to it.
        co_await db_->deleteWhere<database::StoryGraphEdge>(
            QStringLiteral("graph_id = ? AND (from_node_id IN (%1) OR to_node_id IN (%1))").arg(nodeMarks), edgeArgs, &tx);
        database::SqlArgs nodeArgs;
        for (const QString& id : nodeIds) nodeArgs.push_back(id);
        co_await db_->deleteWhere<StoryGraphNode>(QStringLiteral("id IN (%1)").arg(nodeMarks), nodeArgs, &tx);
        database::SqlArgs blockArgs;
        for (const QString& id : blockIds) blockArgs.push_back(id);
        co_await db_->deleteWhere<StoryBlock>(QStringLiteral("id IN (%1)").arg(blockMarks), blockArgs, &tx);

        // A fresh read leaves the deleted records out. After one of three beats of 3 chapters is
        // removed from a stage of 9, the other two are dealt all 9 chapters with the weights 3 and
        // 3, and their orders close up to 0 and 1.
        RhythmTree remaining = co_await readTree(tree.graph.id, tx);
        if (stage) {
            co_await rebalanceMajors(remaining, tx);
        } else {
            co_await rebalanceMinors(remaining, *parentId, tx);
        }
    };
    co_await db_->transaction(remove, outer);
}

QCoro::Task<StoryGraphNode> RhythmTreeMutationService::moveSiblingToIndex(QString nodeId, int index,
                                                                          Transaction* outer) {
    // Moves a node among its siblings; the parent stays the same. The index is the position in the
    // finished list, and one outside the list is clamped to the nearest end.
    auto move = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        RhythmTree tree;
        const RhythmRecord record = co_await readRecord(nodeId, tree, tx);
        if (record.block.kind == kRhythmBookKind) throw StateError(kBookNotMovableMessage);
        const std::optional<QString> parentId = record.parentBlockId();
        if (!parentId) throw StateError(kMissingParentMessage);
        std::vector<RhythmRecord*> siblings = tree.siblings(record.block.kind, parentId);
        const auto at = std::ranges::find_if(siblings, [&](const RhythmRecord* r) { return r->node.id == nodeId; });
        if (at == siblings.end()) throw StateError(kNodeNotFoundMessage);
        const int current = int(at - siblings.begin());
        // The node was found, so the list has at least one entry and the upper bound is not below
        // zero, as std::clamp requires.
        const int target = std::clamp(index, 0, int(siblings.size()) - 1);
        if (target != current) {
            // The pointer is copied out before the erase, which invalidates the iterator. It
            // points into the tree's records, so changing this list does not affect it. Moving B
            // in A, B, C, D to index 2 gives A, C, D and then A, C, B, D.
            RhythmRecord* moving = *at;
            siblings.erase(at);
            siblings.insert(siblings.begin() + target, moving);
            // The block ids of all the siblings are passed in their new order, not just the one
            // that moved.
            QStringList ordered;
            for (const RhythmRecord* sibling : siblings) ordered << sibling->block.id;
            co_await repository_.reorderRhythmSiblings(tree.graph.id, ordered, *parentId, &tx);
        }
        co_return co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
    };
    co_return co_await db_->transaction(move, outer);
}

// ---- reading and writing records

QCoro::Task<RhythmTreeMutationService::RhythmRecord> RhythmTreeMutationService::readRecord(const QString& nodeId,
                                                                                           RhythmTree& tree,
                                                                                           Transaction& tx) {
    // Finds the graph through the node and loads its whole tree into the caller's variable. The
    // returned record is a copy: writing through it updates the rows but not the matching record
    // in the tree.
    const StoryGraphNode node = co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
    tree = co_await readTree(node.graphId, tx);
    for (const RhythmRecord& record : tree.records) {
        if (record.node.id == nodeId) co_return record;
    }
    // readTree drops a node whose block was not found, so getting here with a block id means the
    // block is missing.
    if (node.blockId) throw StateError(kMissingBlockMessage);
    // A node without a block that is not a book: read it on the work as well.
    const StoryWork work = co_await repository_.getWorkOrThrow(tree.graph.workId, &tx);
    const Json payload = decodeStoredObject(node.payloadJson);
    // Both the placement and the whole payload come from the node, so nothing is decoded from the
    // empty block. As in readTree, the node id serves as block id. The record is not added to the
    // tree.
    RhythmRecord record{node, {}, payload, payload};
    record.block.id = node.id;
    record.block.workId = work.id;
    record.block.kind = kRhythmBookKind;
    record.block.title = work.title;
    record.block.summary = rhythmPayloadText(payload, kRhythmNodeSummaryKey).value_or(work.summary);
    record.block.revision = work.revision;
    co_return record;
}

QCoro::Task<RhythmTreeMutationService::RhythmTree> RhythmTreeMutationService::readTree(const QString& graphId,
                                                                                       Transaction& tx) {
    const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graphId, &tx);
    const std::vector<StoryBlock> blocks = co_await repository_.graphs().listGraphBlocks(graphId, &tx);
    // Points into the local blocks vector; the records below copy the blocks, so no pointer leaves
    // this function.
    QHash<QString, const StoryBlock*> byId;
    for (const StoryBlock& block : blocks) byId.insert(block.id, &block);
    RhythmTree tree{bundle.graph, {}};
    std::optional<StoryWork> work;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.blockId) {
            const StoryBlock* block = byId.value(*node.blockId, nullptr);
            // Skipped without an error, so one broken node does not block edits elsewhere in the
            // tree. readRecord reports it when it is the node asked for.
            if (block == nullptr) continue;
            tree.records.push_back({node, *block, rtmsPlacement(block->payloadJson), std::nullopt});
            continue;
        }
        // Only a book may stand without a block; other nodes of that sort are left out of the
        // records.
        if (node.nodeType != kRhythmBookKind) continue;
        // Loaded when the first such book node turns up, so a tree whose nodes have blocks does
        // not read the work.
        if (!work) work = co_await repository_.getWorkOrThrow(bundle.graph.workId, &tx);
        // The reference book block: the work row seen as the book's block.
        Json payload = decodeStoredObject(node.payloadJson);
        // The summary in the node payload takes precedence over the one on the work row, which is
        // why writeRecord stores a new summary in both.
        const QString summary = rhythmPayloadText(payload, kRhythmNodeSummaryKey).value_or(work->summary);
        Json blockPayload = payload;
        blockPayload[rtmsKey(kRhythmNodeSummaryKey)] = json::toUtf8(summary);
        // The block exists in memory only. With the node id as its id, stages that name that node
        // as parent are matched just like those under a stored block.
        StoryBlock block{.id = node.id,
                         .workId = work->id,
                         .chapterId = std::nullopt,
                         .kind = kRhythmBookKind,
                         .title = work->title,
                         .summary = summary,
                         .payloadJson = json::dumpCompactText(blockPayload),
                         .sourceType = kRtmsReferenceSourceType,
                         .sourceRefJson = rtmsRefs({QStringLiteral("work:") + work->id,
                                                    kRhythmSourceRefGraphPrefix + bundle.graph.id}),
                         .sourceHash = std::nullopt,
                         .confidence = std::nullopt,
                         .revision = work->revision,
                         .createdAt = node.createdAt,
                         .updatedAt = std::max(node.updatedAt, work->updatedAt)};
        // The whole payload is already set, so payload() does not go back to the block's JSON
        // text.
        tree.records.push_back({node, std::move(block), payload, payload});
    }
    co_return tree;
}

// Stores a record in its two rows and then brings the record itself up to date. A title or summary
// that is not given keeps its value, and the order argument replaces the one in the payload.
QCoro::Task<void> RhythmTreeMutationService::writeRecord(RhythmRecord& record, int order, const Json& payload,
                                                         std::optional<QString> title, std::optional<QString> summary,
                                                         Transaction& tx) {
    const qint64 now = clock_.nowMs();
    Json stored = payload;
    stored[rtmsKey(kRhythmOrderKey)] = order;
    const QString newTitle = title.value_or(record.block.title);
    const QString newSummary = summary.value_or(record.block.summary);
    if (record.onWork()) {
        // The new revision is the one in the record plus one. The record has to be current, which
        // the increment at the end ensures when the same record is written twice in one edit.
        const StoryWorksCompanion work{
            .title = newTitle, .summary = newSummary, .revision = record.block.revision + 1, .updatedAt = now};
        co_await db_->update(work, sql::kById, sqlArgs(record.block.workId), &tx);
        // readTree prefers this member to the summary on the work row. Without this line an edit
        // of the summary would be hidden by the old text in the node.
        stored[rtmsKey(kRhythmNodeSummaryKey)] = json::toUtf8(newSummary);
        const QString label = title.value_or(record.node.label);
        const StoryGraphNodesCompanion node{
            .label = label, .payloadJson = json::dumpCompactText(stored), .sortOrder = 0, .updatedAt = now};
        co_await db_->update(node, sql::kById, sqlArgs(record.node.id), &tx);
        record.node.label = label;
    } else {
        StoryBlocksCompanion block{.title = newTitle,
                                   .summary = newSummary,
                                   .payloadJson = json::dumpCompactText(stored),
                                   .revision = record.block.revision + 1,
                                   .updatedAt = now};
        // A supplied summary marks the block as manual, even if the text is unchanged. Range
        // rewrites pass none, so generated blocks keep their source while their chapters shift.
        if (summary) block.sourceType = kRhythmSourceTypeManual;
        co_await db_->update(block, sql::kById, sqlArgs(record.block.id), &tx);
        const QString level = rhythmPayloadText(stored, kRhythmLevelKey).value_or(record.level());
        const QString label = title.value_or(record.node.label);
        // Label, level and sort order on the node repeat what the block holds, so both rows are
        // written together to keep them in agreement.
        const StoryGraphNodesCompanion node{.label = label,
                                            .payloadJson = rtmsNodePayloadText(level),
                                            .sortOrder = rtmsNodeSortOrder(record.block.kind, order),
                                            .updatedAt = now};
        co_await db_->update(node, sql::kById, sqlArgs(record.node.id), &tx);
        record.node.label = label;
        // holdsRange reads these two from the record, so they have to match the row for a later
        // pass over the same tree to skip it correctly.
        record.node.payloadJson = node.payloadJson.value();
        record.node.sortOrder = node.sortOrder.value();
    }
    record.block.title = newTitle;
    record.block.summary = newSummary;
    record.block.revision += 1;
    // The copy has to come before the move, which leaves the local object without its content.
    record.placement = stored;
    record.whole = std::move(stored);
}

// True when a rewrite would store what is already there, on the node as well as in the block
// payload. Comparing the sort order matters after createNode, which has already raised the order
// in memory but not on the node row. A book on the work row does not qualify, as its node holds a
// full payload.
bool RhythmTreeMutationService::holdsRange(const RhythmRecord& record, int order, const ChapterRange& range) {
    const int words = record.wordsPerChapter();
    return !record.onWork() && record.node.sortOrder == rtmsNodeSortOrder(record.block.kind, order) &&
           record.node.payloadJson == rtmsNodePayloadText(record.level()) &&
           record.holdsNumbers({{kRhythmStartChapterKey, range.startChapter},
                                {kRhythmEndChapterKey, range.endChapter},
                                {kRhythmChapterCountKey, range.count()},
                                {kRhythmPlannedWordsPerChapterKey, words},
                                {kRhythmPlannedWordCountKey, qint64(range.count()) * words},
                                {kRhythmOrderKey, order}});
}

QCoro::Task<void> RhythmTreeMutationService::writeRange(RhythmRecord& record, int order, const ChapterRange& range,
                                                        Transaction& tx) {
    // A rewrite that would change nothing but the revision is left out: a
    // retitle or a move keeps most ranges as they are.
    if (holdsRange(record, order, range)) co_return;
    // A full decode is needed here because the block is stored whole; writing just the placement
    // would lose its other members. The changes go into a copy, so the record keeps its old values
    // until the rows are written.
    Json payload = record.payload();
    const int words = record.wordsPerChapter();
    payload[rtmsKey(kRhythmStartChapterKey)] = range.startChapter;
    payload[rtmsKey(kRhythmEndChapterKey)] = range.endChapter;
    payload[rtmsKey(kRhythmChapterCountKey)] = range.count();
    payload[rtmsKey(kRhythmPlannedWordsPerChapterKey)] = words;
    payload[rtmsKey(kRhythmPlannedWordCountKey)] = qint64(range.count()) * words;
    co_await writeRecord(record, order, payload, std::nullopt, std::nullopt, tx);
}

// Deals a stage's chapters out among its beats, with their present chapter counts as weights, and
// numbers them in sequence: orders 0, 2, 3 become 0, 1, 2. The stage's range is taken from its
// record, so it must be up to date. Records that already hold the result are not written.
QCoro::Task<void> RhythmTreeMutationService::rebalanceMinors(RhythmTree& tree, const QString& stageBlockId,
                                                             Transaction& tx) {
    const RhythmRecord& parent = tree.byBlockIdOrThrow(stageBlockId);
    std::vector<RhythmRecord*> beats = tree.siblings(kRhythmBeatKind, stageBlockId);
    std::vector<int> weights;
    for (const RhythmRecord* beat : beats) weights.push_back(beat->chapterCount());
    // Every beat takes at least one chapter; more beats than chapters would
    // run into the next stage's beats.
    if (int(beats.size()) > parent.chapterCount()) throw StateError(parentFullMessage(parent.chapterCount()));
    const std::vector<ChapterRange> ranges = allocateRanges(parent.startChapter(), parent.chapterCount(), weights);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        co_await writeRange(*beats[i], int(i), ranges[i], tx);
    }
}

// Does the same for the stages of the book and then for the beats of each stage. The book's own
// range is the fixed frame and is not changed.
QCoro::Task<void> RhythmTreeMutationService::rebalanceMajors(RhythmTree& tree, Transaction& tx) {
    const RhythmRecord& book = tree.book();
    std::vector<RhythmRecord*> stages = tree.siblings(kRhythmStageKind, book.block.id);
    std::vector<int> weights;
    for (const RhythmRecord* stage : stages) weights.push_back(stage->chapterCount());
    if (int(stages.size()) > book.chapterCount()) throw StateError(parentFullMessage(book.chapterCount()));
    const std::vector<ChapterRange> ranges = allocateRanges(book.startChapter(), book.chapterCount(), weights);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        co_await writeRange(*stages[i], int(i), ranges[i], tx);
        // Has to follow the stage's writeRange, which puts the new range into the record this call
        // reads. It runs even when the stage kept its range, so beats that are out of step with
        // their stage are corrected too.
        co_await rebalanceMinors(tree, stages[i]->block.id, tx);
    }
}

// Callers match the result to their siblings by position, so there has to be one range for each
// weight, in the same order. They check beforehand that there are at least as many chapters as
// weights. updateNode can pass 0 chapters with no weights, for instance when the first sibling
// starts at the parent's first chapter.
std::vector<RhythmTreeMutationService::ChapterRange> RhythmTreeMutationService::allocateRanges(
    int firstChapter, int chapterCount, const std::vector<int>& weights) {
    std::vector<ChapterRange> ranges;
    for (const RhythmTreeChapterRange& range : allocateRhythmChapterRanges(firstChapter, chapterCount, weights)) {
        ranges.push_back({range.startChapter, range.endChapter});
    }
    return ranges;
}

}  // namespace quillory::story
