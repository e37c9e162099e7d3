/*
 * Applies five kinds of outline suggestion to a work's rhythm tree, a graph of a book node over
 * stages over beats whose blocks hold the chapter ranges. modes() maps each mode string to a
 * handler, which reads its payload and the current tree, throws a StateError when the two do not
 * fit, and otherwise writes the change. New nodes go through createRhythmNode, which stores the
 * block, the node and the edge from the parent in that order. Reads and writes share the
 * transaction in the context, so a handler sees its own earlier writes. Ranges count in storage
 * numbers, and both ends are inclusive.
 */
#include "features/story/data/rhythm_suggestion_modes.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/character_suggestion_payload.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/story_payload_members.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraph;
using database::StoryGraphEdge;
using database::StoryGraphNode;
using database::StorySuggestion;
using database::Transaction;
using json::Json;

const QString kRsmSourceType = QStringLiteral("accepted_suggestion");
const QString kRsmOutlineTitle = QStringLiteral("故事大纲");

// Goes into the sourceRefs of the blocks made here, so a block can be traced back to the
// suggestion that caused it.
QString rsmSuggestionRef(const StorySuggestion& suggestion) { return QStringLiteral("suggestion:") + suggestion.id; }

// Sort orders are one lower than the numbers used in ranges: a chapter with sortOrder 0 is chapter
// 1, one with sortOrder 6 is chapter 7. Comparing a raw sortOrder with a range end would be off by
// one.
qint64 rsmStorageNumber(const StoryChapter& chapter) { return chapter.sortOrder + 1; }

// A stored range end: any number by its integer part; anything else is none.
std::optional<qint64> rsmBound(const Json& payload, std::string_view key) {
    const Json* value = json::presentMember(payload, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    // The clamp comes before the cast because converting a double outside the range of qint64 is
    // undefined; 9.2e18 lies just inside the limit of about 9.22e18. A stored 12.9 reads as 12.
    if (value->is_number_float()) {
        return static_cast<qint64>(std::clamp(std::trunc(value->get<double>()), -9.2e18, 9.2e18));
    }
    // The JSON library keeps unsigned integers apart from signed ones, so a value above the qint64
    // maximum is capped there instead of turning negative in the cast.
    return value->is_number_unsigned() ? static_cast<qint64>(std::min<std::uint64_t>(
                                             value->get<std::uint64_t>(), std::numeric_limits<qint64>::max()))
                                       : value->get<qint64>();
}

// Either end may be missing on its own, and a range with a missing end overlaps nothing. Both ends
// are inclusive: 3-5 and 5-8 overlap in chapter 5, while 3-5 and 6-8 do not.
struct RsmBounds {
    std::optional<qint64> start;
    std::optional<qint64> end;
    bool complete() const { return start && end; }
    bool overlaps(qint64 first, qint64 last) const { return complete() && *start <= last && *end >= first; }
};

RsmBounds rsmBoundsOf(const StoryBlock& block) {
    const Json payload = decodeStoredObject(block.payloadJson);
    return {rsmBound(payload, kRhythmStartChapterKey), rsmBound(payload, kRhythmEndChapterKey)};
}

// The node's block when the node is bound to one that exists.
const StoryBlock* rsmBlockOf(const StoryGraphNode& node, const QHash<QString, StoryBlock>& blocks) {
    if (!node.blockId) {
        return nullptr;
    }
    const auto found = blocks.constFind(*node.blockId);
    // The result points into the caller's hash, so it holds only while that hash is alive and
    // unchanged.
    return found != blocks.constEnd() ? &*found : nullptr;
}

// Ids from a payload are looked up here, and nullptr means that the id is not a node of this tree.
// The pointer reaches into bundle.nodes and must not outlive the bundle.
const StoryGraphNode* rsmNode(const StoryGraphBundle& bundle, const QString& nodeId) {
    const auto found = std::find_if(bundle.nodes.begin(), bundle.nodes.end(),
                                    [&](const StoryGraphNode& node) { return node.id == nodeId; });
    return found != bundle.nodes.end() ? &*found : nullptr;
}

// Keeps the order of bundle.nodes, so front() is the first node of that type as the bundle lists
// them. The pointers are bound to the lifetime of the bundle.
std::vector<const StoryGraphNode*> rsmNodesOfType(const StoryGraphBundle& bundle, const QString& type) {
    std::vector<const StoryGraphNode*> nodes;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType == type) nodes.push_back(&node);
    }
    return nodes;
}

// The payload member as it stands; nothing when it is missing or null.
Json rsmMemberOr(const Json& payload, std::string_view key, Json fallback) {
    const Json* value = json::presentMember(payload, key);
    return value != nullptr ? *value : fallback;
}

std::string rsmLevel(RhythmStoredLevel level) { return json::toUtf8(rhythmStoredLevelText(level)); }

// The range is stored twice, here on the node and by rsmRangePayload on the block. Checks against
// existing stages and beats read the block's copy, so a new node needs its range there as well.
Json rsmNodePayload(RhythmStoredLevel level, qint64 start, qint64 end) {
    Json payload = rhythmNodePayload(level);
    payload[std::string(kRhythmStartChapterKey)] = start;
    payload[std::string(kRhythmEndChapterKey)] = end;
    return payload;
}

// The range members that every outline block written here starts with.
Json rsmRangePayload(RhythmStoredLevel level, const QString& graphId, const std::optional<QString>& parentBlockId,
                     qint64 start, qint64 end) {
    Json payload = Json::object();
    payload[std::string(kRhythmLevelKey)] = rsmLevel(level);
    payload[std::string(kRhythmGraphIdKey)] = json::toUtf8(graphId);
    // The book has no parent and leaves the member out. For the other levels this is the id of the
    // parent's block, not of its node; the node ids are what the graph edges carry.
    if (parentBlockId) payload[std::string(kRhythmParentBlockIdKey)] = json::toUtf8(*parentBlockId);
    payload[std::string(kRhythmStartChapterKey)] = start;
    payload[std::string(kRhythmEndChapterKey)] = end;
    return payload;
}

// The evidence text member; a value that is not text reads as its JSON text.
QString rsmEvidenceText(const Json& evidence, const char* key) {
    // Values that are not text still become comparable: a sourceVersion stored as the number 7
    // reads as the text 7. A missing or null member gives an empty string.
    const Json* value = json::presentMember(evidence, key);
    if (value == nullptr) {
        return QString();
    }
    return value->is_string() ? json::toQString(value->get<std::string>()) : json::dumpCompactText(*value);
}

// ---- the bootstrap's messages
const QString kRsmBootstrapExists = QStringLiteral("作品已有正式大纲，不能应用首次建树建议。");
const QString kRsmBootstrapEmpty = QStringLiteral("首次建树建议缺少有效的章节或阶段。");
const QString kRsmBootstrapBadStage = QStringLiteral("大节奏结构无效。");
const QString kRsmBootstrapStageWithoutBeats = QStringLiteral("大节奏必须包含小节奏。");
const QString kRsmBootstrapBadBeat = QStringLiteral("小节奏结构无效。");
const QString kRsmBootstrapGap = QStringLiteral("首次大纲的章节必须连续且完整覆盖正文。");
const QString kRsmBootstrapIdentity = QStringLiteral("首次大纲的章节身份已经变化。");
const QString kRsmBootstrapOrder = QStringLiteral("正文顺序已改变，请重新生成大纲建议。");
const QString kRsmBootstrapShort = QStringLiteral("首次大纲未覆盖全部章节。");
const QString kRsmBootstrapHashes = QStringLiteral("首次大纲缺少完整的正文来源版本。");
const QString kRsmBootstrapEdited = QStringLiteral("正文发生变化，请重新生成首次大纲建议。");
const QString kRsmBootstrapStaleCard = QStringLiteral("章节分析已过期，请重新生成首次大纲建议。");

// Missing, null and a value of another type all come back as nullptr, so one test by the caller
// covers the three cases before the array is used.
const Json* rsmArrayMember(const Json& object, const char* key) {
    const Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}

}  // namespace

RhythmSuggestionModes::RhythmSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository)
    : db_(std::move(db)), repository_(repository) {}

// Each handler captures this, so the object has to outlive the returned modes. The context is
// passed on by reference into a coroutine, so it must stay alive until the returned task has
// finished.
SuggestionApplyModes RhythmSuggestionModes::modes() {
    return {{QStringLiteral("outline_beat_create"),
             [this](const SuggestionApplyContext& context) { return applyOutlineBeatCreateSuggestion(context); }},
            {QStringLiteral("arc_segment_create"),
             [this](const SuggestionApplyContext& context) { return applyArcSegmentSuggestion(context); }},
            {QStringLiteral("rhythm_beat_merge"),
             [this](const SuggestionApplyContext& context) { return applyRhythmBeatMergeSuggestion(context); }},
            {QStringLiteral("rhythm_stage_split"),
             [this](const SuggestionApplyContext& context) { return applyRhythmStageSplitSuggestion(context); }},
            {QStringLiteral("rhythm_bootstrap_create"),
             [this](const SuggestionApplyContext& context) { return applyRhythmBootstrapSuggestion(context); }}};
}

// ---- shared steps

QCoro::Task<StoryGraphBundle> RhythmSuggestionModes::onlyRhythmTree(const QString& workId, const QString& message,
                                                                    Transaction& tx) {
    // Graphs of other kinds do not count. No rhythm tree and more than one fail alike, with the
    // caller's message, so the handler that gets a bundle back has an unambiguous target.
    std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId, &tx);
    std::erase_if(graphs, [](const StoryGraph& graph) { return graph.kind != kRhythmGraphKind; });
    if (graphs.size() != 1) {
        throw StateError(message);
    }
    co_return co_await repository_.graphs().getGraphBundle(graphs.front().id, &tx);
}

QCoro::Task<QHash<QString, StoryBlock>> RhythmSuggestionModes::blocksOf(const QString& graphId, Transaction& tx) {
    QHash<QString, StoryBlock> byId;
    std::vector<StoryBlock> blocks = co_await repository_.graphs().listGraphBlocks(graphId, &tx);
    for (StoryBlock& block : blocks) {
        // The id is copied before the block is handed over, so the key does not depend on a string
        // inside an object that is being moved from.
        const QString id = block.id;
        byId.insert(id, std::move(block));
    }
    co_return byId;
}

QCoro::Task<StoryGraphNode> RhythmSuggestionModes::createRhythmNode(const StoryGraph& graph, RhythmNodeDraft draft,
                                                                    Transaction& tx) {
    // The block comes first because the node stores its id, and the edge comes last because it
    // needs the id of the new node. Title, summary and kind are copied, as the node uses title and
    // kind again, while each payload is used once and moved.
    StoryBlockDraft block{.workId = graph.workId,
                          .chapterId = draft.chapterId,
                          .kind = draft.kind,
                          .title = draft.title,
                          .summary = draft.summary,
                          .payload = std::move(draft.blockPayload),
                          .sourceType = kRsmSourceType,
                          .sourceRefs = draft.sourceRefs,
                          .sourceHash = draft.sourceHash};
    const StoryBlock created = co_await repository_.blocks().createBlock(std::move(block), &tx);
    StoryGraphNodeDraft node{.graphId = graph.id,
                             .blockId = created.id,
                             .nodeType = draft.kind,
                             .title = draft.title,
                             .payload = std::move(draft.nodePayload),
                             .order = draft.order};
    const StoryGraphNode made = co_await repository_.graphs().createGraphNode(std::move(node), &tx);
    // A draft without a parentNodeId gets no edge; that is how a book node becomes the root. The
    // edge always runs from parent to child, the direction in which the merge and split handlers
    // search.
    if (draft.parentNodeId) {
        co_await linkRhythmNodes(graph.id, *draft.parentNodeId, made.id, draft.edgeType, tx);
    }
    co_return made;
}

QCoro::Task<void> RhythmSuggestionModes::linkRhythmNodes(const QString& graphId, const QString& from,
                                                         const QString& to, const QString& edgeType,
                                                         Transaction& tx) {
    StoryGraphEdgeDraft edge{.graphId = graphId, .fromNodeId = from, .toNodeId = to, .edgeType = edgeType};
    co_await repository_.graphs().createGraphEdge(std::move(edge), &tx);
}

// Widens the block's range just far enough to take in one chapter and never shrinks it. With a
// stored 3-8, chapter 10 gives 3-10, chapter 1 gives 1-8, and chapter 5 writes nothing. A missing
// id or block is passed over without an error.
QCoro::Task<void> RhythmSuggestionModes::extendOutlineRangeToChapter(std::optional<QString> blockId,
                                                                     qint64 chapterNumber, Transaction& tx) {
    if (!blockId) {
        co_return;
    }
    const std::optional<StoryBlock> block = co_await repository_.blocks().getBlock(*blockId, &tx);
    if (!block) {
        co_return;
    }
    Json payload = decodeStoredObject(block->payloadJson);
    const std::optional<qint64> start = rsmBound(payload, kRhythmStartChapterKey);
    const std::optional<qint64> end = rsmBound(payload, kRhythmEndChapterKey);
    // A block that lacks a numeric start or end is left as it is, since one chapter number is not
    // enough to tell what its range should be.
    if (!start || !end || (chapterNumber >= *start && chapterNumber <= *end)) {
        co_return;
    }
    // Only these two members change; the rest of the decoded payload goes back with them, so links
    // such as the parent block id are part of what is written.
    payload[std::string(kRhythmStartChapterKey)] = std::min(*start, chapterNumber);
    payload[std::string(kRhythmEndChapterKey)] = std::max(*end, chapterNumber);
    co_await repository_.blocks().updateBlock(*blockId, std::move(payload), std::nullopt, std::nullopt, std::nullopt,
                                              &tx);
}

// Prepares a stage under the book or a beat under a stage. The level picks the node kind and the
// edge type together, so parent has to be a node of the level directly above; otherwise the edge
// type would not match the nodes it joins.
RhythmSuggestionModes::RhythmNodeDraft RhythmSuggestionModes::childDraft(
    const StoryGraphBundle& bundle, const StoryGraphNode& parent, const StorySuggestion& suggestion,
    RhythmStoredLevel level, const QString& title, const QString& summary, qint64 start, qint64 end,
    const Json& extra) {
    Json blockPayload =
        rsmRangePayload(level, bundle.graph.id, parent.blockId.value_or(QString()), start, end);
    // The extra members are laid over the range members, so a key found in both takes the value
    // from extra. Callers use it for what is special to their mode.
    for (auto it = extra.begin(); it != extra.end(); ++it) blockPayload[it.key()] = it.value();
    const bool stage = level == RhythmStoredLevel::major;
    // The order is the number of nodes of all levels in the bundle as it was read: a tree with one
    // book, two stages and six beats gives the new node order 9. The bundle is not refreshed, so
    // two drafts made from the same bundle would get the same order.
    return {.kind = stage ? kRhythmStageKind : kRhythmBeatKind,
            .title = title,
            .summary = summary,
            .blockPayload = std::move(blockPayload),
            .nodePayload = rsmNodePayload(level, start, end),
            .order = qint64(bundle.nodes.size()),
            .sourceRefs = {rsmSuggestionRef(suggestion)},
            .parentNodeId = parent.id,
            .edgeType = stage ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge};
}

// ---- "rhythm_bootstrap_create"

QCoro::Task<void> RhythmSuggestionModes::checkBootstrapProposal(const SuggestionApplyContext& context,
                                                                const std::vector<StoryChapter>& chapters) {
    // Compares the proposal with the work as it stands, before anything is written: the beats must
    // cover the chapters in order, name the same ids, carry the same content hashes and rest on
    // fresh chapter cards. The first mismatch throws, and a normal return means that each check
    // passed. The chapters must come in ascending sort order, because the walk below compares
    // neighbours.
    const Json& payload = context.payload;
    const Json* stages = rsmArrayMember(payload, "stages");
    if (chapters.empty() || stages == nullptr || stages->empty()) {
        throw StateError(kRsmBootstrapEmpty);
    }
    // Beats start at the next chapter's storage number and end at a
    // chapter's, so a chapter deleted earlier (a gap in the numbers) is fine.
    std::size_t next = 0;
    // next is the index of the first chapter that no beat has claimed. It is not reset between
    // stages, so a gap or an overlap at the border of two stages is caught just like one between
    // two beats.
    for (const Json& stage : *stages) {
        if (!stage.is_object()) {
            throw StateError(kRsmBootstrapBadStage);
        }
        const Json* beats = rsmArrayMember(stage, "beats");
        if (beats == nullptr || beats->empty()) {
            throw StateError(kRsmBootstrapStageWithoutBeats);
        }
        for (const Json& beat : *beats) {
            if (!beat.is_object()) {
                throw StateError(kRsmBootstrapBadBeat);
            }
            const std::optional<qint64> start = payloadInteger(beat, kRhythmStartChapterKey);
            const std::optional<qint64> end = payloadInteger(beat, kRhythmEndChapterKey);
            // The test of next against the size has to come before chapters[next] is read. It
            // fires when a further beat follows after the last chapter has been claimed.
            if (!start || !end || next >= chapters.size() || *start != rsmStorageNumber(chapters[next]) ||
                *end < *start) {
                throw StateError(kRsmBootstrapGap);
            }
            // last moves to the final chapter that does not lie beyond the beat's end. With
            // chapters numbered 1, 2 and 4, a beat 1-2 stops at index 1, next becomes 2, and the
            // following beat must start at 4. A beat 1-3 stops at index 1 too, but fails below
            // because chapter 2 is not its end.
            std::size_t last = next;
            while (last + 1 < chapters.size() && rsmStorageNumber(chapters[last + 1]) <= *end) ++last;
            if (rsmStorageNumber(chapters[last]) != *end) {
                throw StateError(kRsmBootstrapGap);
            }
            const Json* ids = rsmArrayMember(beat, "chapterIds");
            // The ids are counted by chapters, not by numbers: a beat 1-4 over chapters 1, 2 and 4
            // must list three ids, not four.
            if (ids == nullptr || ids->size() != last - next + 1) {
                throw StateError(kRsmBootstrapIdentity);
            }
            for (std::size_t j = next; j <= last; ++j) {
                // Ids are compared position by position, so the right chapters in another order
                // are refused too. That catches chapters that were reordered after the suggestion
                // was made, when the numbers alone still fit.
                const Json& id = (*ids)[j - next];
                if (!id.is_string() || json::toQString(id.get<std::string>()) != chapters[j].id) {
                    throw StateError(kRsmBootstrapOrder);
                }
            }
            next = last + 1;
        }
    }
    // Beats that fit so far may still cover only the first part of the work, for example chapters
    // 1-8 of 10; the chapters left over show up here.
    if (next != chapters.size()) {
        throw StateError(kRsmBootstrapShort);
    }
    const Json* hashes = json::presentMember(payload, "chapterHashes");
    // Equal sizes, together with the lookup of each chapter below, mean that the hashes name
    // exactly the chapters of the work, with no entry left over for a chapter that is gone.
    if (hashes == nullptr || !hashes->is_object() || hashes->size() != chapters.size()) {
        throw StateError(kRsmBootstrapHashes);
    }
    for (const StoryChapter& chapter : chapters) {
        const std::optional<QString> proposed = payloadText(*hashes, json::toUtf8(chapter.id));
        // A chapter without an entry in the hashes yields no value, which is unequal to any text,
        // so it is refused in the same way as a changed hash.
        if (proposed != chapter.contentHash.value_or(QString())) {
            throw StateError(kRsmBootstrapEdited);
        }
    }
    const std::vector<database::StoryChapterCard> cards =
        co_await repository_.cards().listChapterCards(context.suggestion.workId, &context.tx);
    // The map holds pointers into cards, which is why cards must stay unchanged until the loop
    // below is done.
    QHash<QString, const database::StoryChapterCard*> cardOf;
    for (const database::StoryChapterCard& card : cards) cardOf.insert(card.chapterId, &card);
    for (const StoryChapter& chapter : chapters) {
        // For a chapter without a card value() gives a null pointer, and the freshness rule then
        // receives an empty record; the decision stays with chapterCardIsFresh.
        const database::StoryChapterCard* card = cardOf.value(chapter.id);
        const std::optional<StoryChapterCardRecord> record =
            card != nullptr ? std::optional<StoryChapterCardRecord>(toRecord(*card)) : std::nullopt;
        if (!chapterCardIsFresh(record, chapter.contentHash)) {
            throw StateError(kRsmBootstrapStaleCard);
        }
    }
}

QCoro::Task<void> RhythmSuggestionModes::applyRhythmBootstrapSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    Transaction& tx = context.tx;
    const std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(suggestion.workId, &tx);
    // One rhythm graph is enough to refuse the bootstrap, even if it has no nodes. Otherwise the
    // work would end up with two trees, and the handlers that need a single one would fail from
    // then on.
    if (std::any_of(graphs.begin(), graphs.end(),
                    [](const StoryGraph& graph) { return graph.kind == kRhythmGraphKind; })) {
        throw StateError(kRsmBootstrapExists);
    }
    const std::vector<StoryChapter> chapters = co_await repository_.listChapters(suggestion.workId, &tx);
    // The code below relies on this check. It calls chapters.front(), payload.at and
    // beats.front(), and dereferences the results of payloadInteger without testing them, which
    // holds only because empty lists and missing range ends have been refused here.
    co_await checkBootstrapProposal(context, chapters);

    const database::StoryWork work = co_await repository_.getWorkOrThrow(suggestion.workId, &tx);
    Json graphPayload = Json::object();
    graphPayload[std::string(kRhythmGraphSchemaVersionKey)] = kRhythmGraphSchemaVersion;
    graphPayload[std::string(kRhythmGraphOriginKey)] = "accepted_bootstrap";
    StoryGraphDraft graphDraft{
        .workId = suggestion.workId, .kind = kRhythmGraphKind, .title = kRsmOutlineTitle, .payload = graphPayload};
    const StoryGraph graph = co_await repository_.graphs().createGraph(std::move(graphDraft), &tx);
    // createBeat: one outline node of the new tree.
    const auto createBeat = [&](const QString& kind, QString title, QString summary, qint64 start, qint64 end,
                                qint64 order, const StoryGraphNode* parent) {
        // Serves all three levels: the kind decides the stored level and the edge type, and a null
        // parent makes the root. Unlike in childDraft, order is the position among siblings,
        // counted from 0, and it is also kept in the block payload.
        Json blockPayload = Json::object();
        blockPayload[std::string(kRhythmGraphIdKey)] = json::toUtf8(graph.id);
        blockPayload[std::string(kRhythmLevelKey)] = rsmLevel(rhythmStoredLevelOfKind(kind));
        blockPayload[std::string(kRhythmStartChapterKey)] = start;
        blockPayload[std::string(kRhythmEndChapterKey)] = end;
        blockPayload[std::string(kRhythmOrderKey)] = order;
        if (parent != nullptr) blockPayload[std::string(kRhythmParentBlockIdKey)] = json::toUtf8(parent->blockId.value_or(QString()));
        Json nodePayload = Json::object();
        nodePayload[std::string(kRhythmNodeSourceKey)] = std::string(kRhythmNodeSourceBlock);
        nodePayload[std::string(kRhythmStartChapterKey)] = start;
        nodePayload[std::string(kRhythmEndChapterKey)] = end;
        RhythmNodeDraft draft{.kind = kind,
                              .title = std::move(title),
                              .summary = std::move(summary),
                              .blockPayload = std::move(blockPayload),
                              .nodePayload = std::move(nodePayload),
                              .order = order,
                              .sourceRefs = {rsmSuggestionRef(suggestion)}};
        if (parent != nullptr) {
            draft.parentNodeId = parent->id;
            draft.edgeType = kind == kRhythmStageKind ? kRhythmBookToStageEdge : kRhythmStageToBeatEdge;
        }
        // This lambda is no coroutine; it hands back the task of createRhythmNode. The draft is
        // moved into that task, while graph and tx go in by reference and stay alive because each
        // task is awaited inside this handler.
        return createRhythmNode(graph, std::move(draft), tx);
    };
    // The book runs from the number of the first chapter to that of the last, gaps included:
    // chapters 1, 2 and 4 give 1-4.
    QCoro::Task<StoryGraphNode> creatingBook =
        createBeat(kRhythmBookKind, work.title, QStringLiteral("根据章节分析建立的全书大纲"),
                   rsmStorageNumber(chapters.front()), rsmStorageNumber(chapters.back()), 0, nullptr);
    const StoryGraphNode book = co_await creatingBook;
    const Json& stages = context.payload.at("stages");
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Json& stage = stages[i];
        const Json& beats = stage.at("beats");
        QString stageTitle = payloadTrimmedText(stage, "title").value_or(QString());
        // A missing or blank title is replaced by the stage's position counted from 1, so the
        // third stage, with i equal to 2, becomes 第3阶段.
        if (stageTitle.isEmpty()) stageTitle = QStringLiteral("第%1阶段").arg(i + 1);
        const QString stageSummary = payloadTrimmedText(stage, "summary").value_or(QString());
        // The stage takes its range from its first and last beat. The check has shown that the
        // beats follow one another, so beats 1-3 and 4-6 give 1-6; range members on the stage
        // object itself are not read.
        const qint64 stageStart = *payloadInteger(beats.front(), kRhythmStartChapterKey);
        const qint64 stageEnd = *payloadInteger(beats.back(), kRhythmEndChapterKey);
        QCoro::Task<StoryGraphNode> creatingStage =
            createBeat(kRhythmStageKind, stageTitle, stageSummary, stageStart, stageEnd, qint64(i), &book);
        const StoryGraphNode stageNode = co_await creatingStage;
        for (std::size_t k = 0; k < beats.size(); ++k) {
            const Json& beat = beats[k];
            const qint64 start = *payloadInteger(beat, kRhythmStartChapterKey);
            const qint64 end = *payloadInteger(beat, kRhythmEndChapterKey);
            const QString beatTitle =
                text::trimmed(payloadText(beat, "title").value_or(QStringLiteral("第%1-%2章").arg(start).arg(end)));
            const QString beatSummary = payloadTrimmedText(beat, "summary").value_or(QString());
            QCoro::Task<StoryGraphNode> creatingBeat =
                createBeat(kRhythmBeatKind, beatTitle, beatSummary, start, end, qint64(k), &stageNode);
            co_await creatingBeat;
        }
    }
}

// ---- "outline_beat_create"

QCoro::Task<void> RhythmSuggestionModes::applyOutlineBeatCreateSuggestion(const SuggestionApplyContext& context) {
    // Adds a beat for a single chapter and builds whatever is missing above it, so it also works
    // for a work without an outline. Evidence and chapter are checked first; then come the graph,
    // the book, the stage and finally the beat, each needing an id from the one before.
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    const QString title = payloadTrimmedText(payload, "title").value_or(QString());
    const QString summary = payloadTrimmedText(payload, "summary").value_or(QString());
    const Json* given = json::presentMember(payload, "evidence");
    const Json evidence = given != nullptr ? coerceObjectMap(*given) : Json::object();
    // A suggestion without a context hash has no version the evidence can name.
    if (!suggestion.chapterId || !suggestion.contextHash || title.isEmpty() || summary.isEmpty() ||
        rsmEvidenceText(evidence, "sourceId") != *suggestion.chapterId ||
        rsmEvidenceText(evidence, "sourceVersion") != *suggestion.contextHash) {
        // The evidence must name the suggestion's own chapter and its context hash. In the
        // condition above, chapterId and contextHash are tested for presence before they are
        // dereferenced, so the order of its parts matters.
        throw StateError(QStringLiteral("An outline beat requires valid chapter evidence."));
    }
    const QString chapterId = *suggestion.chapterId;
    const StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId, &tx);
    // The evidence was compared only with the suggestion itself. Here the stored chapter shows
    // whether it belongs to the work whose outline is about to change.
    if (chapter.workId != suggestion.workId) {
        throw StateError(QStringLiteral("Outline proposal is not part of this work."));
    }
    const qint64 n = rsmStorageNumber(chapter);

    // onlyRhythmTree is not used because a work without a rhythm tree is welcome here and gets
    // one; only a choice between several trees is refused.
    std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(suggestion.workId, &tx);
    std::erase_if(graphs, [](const StoryGraph& graph) { return graph.kind != kRhythmGraphKind; });
    if (graphs.size() > 1) {
        throw StateError(QStringLiteral("Multiple outlines exist; choose a target graph first."));
    }
    if (graphs.empty()) {
        StoryGraphDraft draft{.workId = suggestion.workId, .kind = kRhythmGraphKind, .title = kRsmOutlineTitle};
        StoryGraph created = co_await repository_.graphs().createGraph(std::move(draft), &tx);
        graphs.push_back(std::move(created));
    }
    // Read after the graph exists, so a new graph gives a bundle without nodes and both lists
    // below are empty. Book and stage nodes created further down do not appear in this bundle.
    const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graphs.front().id, &tx);
    const StoryGraph& graph = bundle.graph;
    const std::vector<const StoryGraphNode*> books = rsmNodesOfType(bundle, kRhythmBookKind);
    std::vector<const StoryGraphNode*> stages = rsmNodesOfType(bundle, kRhythmStageKind);
    if (books.size() > 1) {
        throw StateError(QStringLiteral("Multiple outline roots exist; choose a target graph."));
    }
    // A single stage is taken whatever its range and is widened later. With several, exactly one
    // must contain the chapter: with stages 1-5 and 6-10, chapter 7 picks the second, while
    // chapter 11 matches neither and is refused, as no rule says which stage should grow.
    if (stages.size() > 1) {
        const QHash<QString, StoryBlock> blocks = co_await blocksOf(graph.id, tx);
        std::erase_if(stages, [&](const StoryGraphNode* stage) {
            const StoryBlock* block = rsmBlockOf(*stage, blocks);
            return block == nullptr || !StoryRepository::blockContainsChapterNumber(*block, int(n));
        });
        if (stages.size() != 1) {
            throw StateError(QStringLiteral("The chapter has no unique outline stage."));
        }
    }
    // Copies instead of pointers into the bundle, so that a node found there and one created below
    // can be used in the same way from here on.
    std::optional<StoryGraphNode> book = books.empty() ? std::nullopt : std::optional<StoryGraphNode>(*books.front());
    std::optional<StoryGraphNode> stage =
        stages.empty() ? std::nullopt : std::optional<StoryGraphNode>(*stages.front());
    if (!book) {
        const database::StoryWork work = co_await repository_.getWorkOrThrow(suggestion.workId, &tx);
        RhythmNodeDraft draft{.kind = kRhythmBookKind,
                              .title = work.title,
                              .summary = QStringLiteral("作品故事大纲"),
                              .blockPayload = rsmRangePayload(RhythmStoredLevel::book, graph.id, std::nullopt, 1, n),
                              .nodePayload = rhythmNodePayload(RhythmStoredLevel::book),
                              .order = 0};
        book = co_await createRhythmNode(graph, std::move(draft), tx);
        // A stage that was there before its book has no parent edge yet and gets it here. A stage
        // created below gets its edge through parentNodeId instead.
        if (stage) {
            co_await linkRhythmNodes(graph.id, book->id, stage->id, kRhythmBookToStageEdge, tx);
        }
    }
    if (!stage) {
        // The first stage starts at chapter 1, not at the chapter of this beat. If chapter 7 is
        // the first to get a beat, the stage covers 1-7, and chapters 1-6 fall inside it when
        // their turn comes.
        RhythmNodeDraft draft{.kind = kRhythmStageKind,
                              .title = QStringLiteral("已写章节"),
                              .summary = QStringLiteral("从现有正文整理出的剧情阶段"),
                              .blockPayload = rsmRangePayload(RhythmStoredLevel::major, graph.id, book->blockId.value_or(QString()), 1, n),
                              .nodePayload = rhythmNodePayload(RhythmStoredLevel::major),
                              .order = 1,
                              .parentNodeId = book->id,
                              .edgeType = kRhythmBookToStageEdge};
        stage = co_await createRhythmNode(graph, std::move(draft), tx);
    }
    // Blocks made just now already end at n, so these calls matter for a book or stage that was
    // there before. If the only stage holds 1-4 and the chapter is 6, both have to reach 6, or the
    // new beat would lie outside its parents.
    co_await extendOutlineRangeToChapter(book->blockId, n, tx);
    co_await extendOutlineRangeToChapter(stage->blockId, n, tx);
    const std::string chapterText = json::toUtf8(chapterId);
    // Title and source chapter must both match for a duplicate, so a chapter may have several
    // beats with different titles. The source chapter is read from the node payload, which is why
    // it is stored there below as well as in the block.
    for (const StoryGraphNode* beat : rsmNodesOfType(bundle, kRhythmBeatKind)) {
        const Json beatPayload = decodeStoredObject(beat->payloadJson);
        const Json* source = json::presentMember(beatPayload, "sourceChapterId");
        if (text::trimmed(beat->label) == title && source != nullptr && *source == chapterText) {
            throw StateError(QStringLiteral("An outline beat already exists for this chapter."));
        }
    }
    Json blockPayload = rsmRangePayload(RhythmStoredLevel::minor, graph.id, stage->blockId.value_or(QString()), n, n);
    blockPayload["sourceChapterId"] = chapterText;
    blockPayload["evidence"] = evidence;
    Json nodePayload = Json::object();
    nodePayload["chapterId"] = chapterText;
    nodePayload["sourceChapterId"] = chapterText;
    // Keeps the content version on which the beat was based, next to the chapter it came from.
    nodePayload["sourceContentHash"] = json::toUtf8(*suggestion.contextHash);
    nodePayload[std::string(kRhythmNodeSourceKey)] = std::string(kRhythmNodeSourceBlock);
    nodePayload[std::string(kRhythmLevelKey)] = rsmLevel(RhythmStoredLevel::minor);
    RhythmNodeDraft draft{.kind = kRhythmBeatKind,
                          .title = title,
                          .summary = summary,
                          .blockPayload = std::move(blockPayload),
                          .nodePayload = std::move(nodePayload),
                          .order = qint64(bundle.nodes.size()),
                          .chapterId = chapterId,
                          .sourceRefs = {QStringLiteral("chapter:") + chapterId, rsmSuggestionRef(suggestion)},
                          .sourceHash = suggestion.contextHash,
                          .parentNodeId = stage->id,
                          .edgeType = kRhythmStageToBeatEdge};
    co_await createRhythmNode(graph, std::move(draft), tx);
}

// ---- "arc_segment_create"

QCoro::Task<void> RhythmSuggestionModes::applyArcSegmentSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    const QString title = payloadTrimmedText(payload, "title").value_or(QString());
    const QString summary = payloadTrimmedText(payload, "summary").value_or(QString());
    // A missing start or end becomes 0, which the test below refuses together with a reversed
    // range such as 9-4.
    const qint64 start = payloadInteger(payload, kRhythmStartChapterKey).value_or(0);
    const qint64 end = payloadInteger(payload, kRhythmEndChapterKey).value_or(0);
    if (title.isEmpty() || summary.isEmpty() || start < 1 || end < start) {
        throw StateError(QStringLiteral("分段建议缺少有效的标题、概要与章节范围。"));
    }
    const StoryGraphBundle bundle = co_await onlyRhythmTree(
        suggestion.workId, QStringLiteral("需要唯一的故事大纲才能落位小节奏，请先整理节奏树。"), tx);
    // Unlike outline_beat_create, this mode creates no book or stage: a segment needs an existing
    // place, so a tree without them is refused.
    if (rsmNodesOfType(bundle, kRhythmBookKind).size() != 1 || rsmNodesOfType(bundle, kRhythmStageKind).empty()) {
        throw StateError(QStringLiteral("需要唯一的书节点及可定位的大节奏才能落位小节奏。"));
    }
    const QHash<QString, StoryBlock> blocks = co_await blocksOf(bundle.graph.id, tx);
    std::vector<std::pair<const StoryGraphNode*, const StoryBlock*>> containing;
    for (const StoryGraphNode* stage : rsmNodesOfType(bundle, kRhythmStageKind)) {
        const StoryBlock* block = rsmBlockOf(*stage, blocks);
        const RsmBounds bounds = block != nullptr ? rsmBoundsOf(*block) : RsmBounds{};
        // The stage must hold the whole segment. With stages 1-10 and 11-20, the segment 12-15
        // fits the second, while 8-12 crosses the border and fits none. A stage without a block or
        // with an incomplete range cannot qualify.
        if (bounds.complete() && *bounds.start <= start && *bounds.end >= end) containing.emplace_back(stage, block);
    }
    if (containing.size() != 1) {
        throw StateError(QStringLiteral("分段范围未落在唯一的大节奏内，请审核大纲区间。"));
    }
    for (const StoryGraphNode* beat : rsmNodesOfType(bundle, kRhythmBeatKind)) {
        const StoryBlock* block = rsmBlockOf(*beat, blocks);
        if (block == nullptr) continue;
        const RsmBounds bounds = rsmBoundsOf(*block);
        // An identical range would also count as an overlap, so it is tested first to give the
        // more exact message. A missing end is unequal to any number and does not match.
        if (bounds.start == start && bounds.end == end) {
            throw StateError(QStringLiteral("该章节范围的小节奏已存在。"));
        }
        if (bounds.overlaps(start, end)) {
            throw StateError(QStringLiteral("分段与已有小节奏范围重叠，请先审核边界。"));
        }
    }
    const StoryGraphNode* stage = containing.front().first;
    Json extra = Json::object();
    // Both members are written even when the payload lacks them, the score as null and the reasons
    // as an empty list, so the block has the same shape each time.
    extra[std::string(kRhythmArcBoundaryScoreKey)] = rsmMemberOr(payload, "boundaryScore", nullptr);
    extra["arcReasons"] = rsmMemberOr(payload, "reasons", Json::array());
    RhythmNodeDraft draft =
        childDraft(bundle, *stage, suggestion, RhythmStoredLevel::minor, title, summary, start, end, extra);
    // childDraft leaves the source hash unset, so it is added here for the block to keep the
    // context version of the suggestion.
    draft.sourceHash = suggestion.contextHash;
    co_await createRhythmNode(bundle.graph, std::move(draft), tx);
}

// ---- "rhythm_beat_merge"

QCoro::Task<void> RhythmSuggestionModes::applyRhythmBeatMergeSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    const QString title = payloadTrimmedText(payload, "title").value_or(QString());
    QString summary = payloadTrimmedText(payload, "summary").value_or(QString());
    const qint64 start = payloadInteger(payload, kRhythmStartChapterKey).value_or(0);
    const qint64 end = payloadInteger(payload, kRhythmEndChapterKey).value_or(0);
    const QStringList merged = joinList(rsmMemberOr(payload, "beatNodeIds", nullptr));
    // An empty summary is allowed at this point because a text built from the range replaces it
    // later; a title has no such fallback and is required.
    if (title.isEmpty() || start < 1 || end < start || merged.isEmpty()) {
        throw StateError(QStringLiteral("小节奏合并建议缺少标题、章节范围或被合并节点。"));
    }
    const StoryGraphBundle bundle = co_await onlyRhythmTree(
        suggestion.workId, QStringLiteral("需要唯一的故事大纲才能合并小节奏，请先整理节奏树。"), tx);
    const QString notOneStage = QStringLiteral("被合并的小节奏不在同一个大节奏下，请先调整大纲层级。");
    QStringList parents;
    // The edges decide which stage the beats belong to, not the parent block id in their payloads.
    // Ids without a stage edge add no parent, so a list in which none has one is refused as well
    // as a list spread over two stages.
    for (const StoryGraphEdge& edge : bundle.edges) {
        if (edge.edgeType == kRhythmStageToBeatEdge && merged.contains(edge.toNodeId) &&
            !parents.contains(edge.fromNodeId)) {
            parents << edge.fromNodeId;
        }
    }
    if (parents.size() != 1) {
        throw StateError(notOneStage);
    }
    const StoryGraphNode* stage = rsmNode(bundle, parents.front());
    if (stage == nullptr) {
        throw database::RowNotFoundError(StoryGraphNode::table().name());
    }
    // Only beats of that stage go: a listed stage, book or node of another
    // graph would take its block, edges and suggestions with it.
    for (const QString& id : merged) {
        const StoryGraphNode* node = rsmNode(bundle, id);
        const bool underStage =
            node != nullptr && node->nodeType == kRhythmBeatKind &&
            std::any_of(bundle.edges.begin(), bundle.edges.end(), [&](const StoryGraphEdge& edge) {
                return edge.edgeType == kRhythmStageToBeatEdge && edge.fromNodeId == stage->id && edge.toNodeId == id;
            });
        if (underStage) continue;
        // An id outside this tree needs a second look. If the node exists in another graph the
        // merge is refused; if it exists nowhere, the beat is already gone and the id is passed
        // over.
        if (node == nullptr) {
            const std::optional<StoryGraphNode> elsewhere =
                co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(id), &tx);
            if (!elsewhere) continue;
        }
        throw StateError(notOneStage);
    }
    const QHash<QString, StoryBlock> blocks = co_await blocksOf(bundle.graph.id, tx);
    // The beats being merged are left out of the test, since their ranges naturally lie inside the
    // new one. Merging 3-4 and 5-6 into 3-6 is refused if a beat outside the list holds 6-7,
    // because both would then claim chapter 6.
    for (const StoryGraphNode* beat : rsmNodesOfType(bundle, kRhythmBeatKind)) {
        const StoryBlock* block = merged.contains(beat->id) ? nullptr : rsmBlockOf(*beat, blocks);
        const RsmBounds bounds = block != nullptr ? rsmBoundsOf(*block) : RsmBounds{};
        // An overlap needs both range ends, and those come only from a block, so block, start and
        // end can be dereferenced in the message.
        if (bounds.overlaps(start, end)) {
            throw StateError(QStringLiteral("合并范围内还有其它小节奏「%1」（第%2-%3章），请先审核大纲区间。")
                                 .arg(block->title)
                                 .arg(*bounds.start)
                                 .arg(*bounds.end));
        }
    }
    if (summary.isEmpty()) summary = QStringLiteral("第%1-%2章的合并小节奏").arg(start).arg(end);
    const auto listOf = [&](const char* key) {
        Json list = Json::array();
        for (const QString& entry : joinList(rsmMemberOr(payload, key, nullptr))) list.push_back(json::toUtf8(entry));
        return list;
    };
    Json extra = Json::object();
    // The new beat records the blocks and chapters it was made from, since the merged nodes are
    // deleted below. A key missing from the payload still gives a list.
    extra[std::string(kRhythmConsolidatedFromKey)] = listOf("beatBlockIds");
    extra["consolidatedChapterIds"] = listOf("chapterIds");
    RhythmNodeDraft draft =
        childDraft(bundle, *stage, suggestion, RhythmStoredLevel::minor, title, summary, start, end, extra);
    co_await createRhythmNode(bundle.graph, std::move(draft), tx);
    // The suggestion under apply may target a merged beat; it must stay to be marked applied.
    for (const QString& id : merged) {
        co_await repository_.graphs().deleteGraphNode(id, &tx, suggestion.id);
    }
}

// ---- "rhythm_stage_split"

QCoro::Task<void> RhythmSuggestionModes::applyRhythmStageSplitSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    Transaction& tx = context.tx;
    const QString title = payloadTrimmedText(payload, "title").value_or(QString());
    QString summary = payloadTrimmedText(payload, "summary").value_or(QString());
    const QString stageNodeId = payloadTrimmedText(payload, "stageNodeId").value_or(QString());
    const QStringList moving = joinList(rsmMemberOr(payload, "movingBeatNodeIds", nullptr));
    const QStringList kept = joinList(rsmMemberOr(payload, "keepBeatNodeIds", nullptr));
    // The keep list is not required: without it the split goes ahead, but the range of the source
    // stage is not narrowed.
    if (title.isEmpty() || stageNodeId.isEmpty() || moving.isEmpty()) {
        throw StateError(QStringLiteral("阶段拆分建议缺少标题、源阶段或被划出的小节奏。"));
    }
    const StoryGraphBundle bundle = co_await onlyRhythmTree(
        suggestion.workId, QStringLiteral("需要唯一的故事大纲才能拆分阶段，请先整理节奏树。"), tx);
    const QHash<QString, StoryBlock> blocks = co_await blocksOf(bundle.graph.id, tx);
    const StoryGraphNode* source = rsmNode(bundle, stageNodeId);
    if (source == nullptr || !source->blockId) {
        throw StateError(QStringLiteral("源阶段不存在，请刷新大纲后重试。"));
    }
    const StoryBlock* sourceBlock = rsmBlockOf(*source, blocks);
    if (sourceBlock == nullptr) {
        throw StateError(QStringLiteral("源阶段数据缺失，请刷新大纲后重试。"));
    }
    // This edge does two jobs: it shows that the source really sits under a book, and it supplies
    // the parent of the new stage, which thus becomes a sibling of the source.
    const auto bookEdge = std::find_if(bundle.edges.begin(), bundle.edges.end(), [&](const StoryGraphEdge& edge) {
        return edge.edgeType == kRhythmBookToStageEdge && edge.toNodeId == source->id;
    });
    if (bookEdge == bundle.edges.end()) {
        throw StateError(QStringLiteral("源阶段没有上级书节点，无法确定新阶段位置。"));
    }
    std::vector<std::pair<const StoryGraphNode*, const StoryBlock*>> movingSet;
    qint64 first = 0;
    qint64 last = 0;
    for (const QString& id : moving) {
        // Only beats move: a stage moved under a new stage breaks the tree.
        const StoryGraphNode* beat = rsmNode(bundle, id);
        if (beat == nullptr || !beat->blockId || beat->nodeType != kRhythmBeatKind) {
            throw StateError(QStringLiteral("被划出的小节奏不存在，请刷新大纲后重试。"));
        }
        const StoryBlock* block = rsmBlockOf(*beat, blocks);
        if (block == nullptr) {
            throw StateError(QStringLiteral("被划出的小节奏数据缺失，请刷新大纲后重试。"));
        }
        const RsmBounds bounds = rsmBoundsOf(*block);
        const qint64 start = bounds.start.value_or(0);
        const bool seen = std::any_of(movingSet.begin(), movingSet.end(), [&](const auto& entry) { return entry.first == beat; });
        // An id listed twice would be moved twice, and a beat without a usable start cannot help
        // to place the new stage, so both are passed over. Such a beat stays under its present
        // stage.
        if (start < 1 || seen) continue;
        const qint64 end = bounds.end.value_or(0);
        // The first beat sets both values, because a minimum taken with the initial 0 would stay
        // 0. Beats 9-11 and 7-8 give first 7 and last 11, whatever their order in the list.
        first = movingSet.empty() ? start : std::min(first, start);
        last = movingSet.empty() ? end : std::max(last, end);
        movingSet.emplace_back(beat, block);
    }
    if (movingSet.empty()) {
        throw StateError(QStringLiteral("被划出的小节奏都缺少章节范围，无法拆出新阶段。"));
    }
    const StoryGraphNode* book = rsmNode(bundle, bookEdge->fromNodeId);
    if (book == nullptr) {
        throw database::RowNotFoundError(StoryGraphNode::table().name());
    }
    if (summary.isEmpty()) summary = QStringLiteral("第%1-%2章：拆出的新阶段。").arg(first).arg(last);
    Json extra = Json::object();
    extra["autoScaffold"] = true;
    RhythmNodeDraft draft =
        childDraft(bundle, *book, suggestion, RhythmStoredLevel::major, title, summary, first, last, extra);
    // The stage must exist before any beat moves, because each beat needs its block id for the
    // payload and its node id for the new edge.
    const StoryGraphNode stage = co_await createRhythmNode(bundle.graph, std::move(draft), tx);
    for (const auto& [beat, block] : movingSet) {
        // A beat names its parent in two places, the block payload and the edge from the stage.
        // Both have to change together, or readers of one would see the old stage and readers of
        // the other the new one.
        Json moved = decodeStoredObject(block->payloadJson);
        moved[std::string(kRhythmParentBlockIdKey)] = json::toUtf8(stage.blockId.value_or(QString()));
        co_await repository_.blocks().updateBlock(block->id, std::move(moved), std::nullopt, std::nullopt,
                                                  std::nullopt, &tx);
        const QString beatId = beat->id;
        // bundle.edges still shows the tree as it was before the split, so this finds the edge
        // from the former stage and not one added in this loop. A beat without such an edge simply
        // gets the new one.
        const auto parentEdge = std::find_if(bundle.edges.begin(), bundle.edges.end(), [&](const StoryGraphEdge& edge) {
            return edge.edgeType == kRhythmStageToBeatEdge && edge.toNodeId == beatId;
        });
        if (parentEdge != bundle.edges.end()) {
            co_await db_->deleteWhere<StoryGraphEdge>(sql::kById, sqlArgs(parentEdge->id), &tx);
        }
        co_await linkRhythmNodes(bundle.graph.id, stage.id, beatId, kRhythmStageToBeatEdge, tx);
    }
    // With no kept beats named, there is nothing to compute a smaller range from, and the source
    // stage keeps the one it has.
    if (kept.isEmpty()) {
        co_return;
    }
    std::optional<qint64> keptFirst;
    std::optional<qint64> keptLast;
    for (const QString& id : kept) {
        const StoryGraphNode* beat = rsmNode(bundle, id);
        const StoryBlock* block = beat != nullptr ? rsmBlockOf(*beat, blocks) : nullptr;
        const RsmBounds bounds = block != nullptr ? rsmBoundsOf(*block) : RsmBounds{};
        const qint64 start = bounds.start.value_or(0);
        if (block == nullptr || start < 1) continue;
        const qint64 end = bounds.end.value_or(0);
        // The same hull as for the moved beats, with an empty optional instead of a flag value to
        // mark the first entry. Ids that are unknown, lack a block or have no start of at least 1
        // do not count.
        keptFirst = keptFirst ? std::min(*keptFirst, start) : start;
        keptLast = keptLast ? std::max(*keptLast, end) : end;
    }
    if (!keptFirst || *keptFirst <= 0 || *keptLast <= 0) {
        co_return;
    }
    // The source stage's range is replaced by the hull of its kept beats. If a stage 1-11 keeps
    // beats 1-3 and 4-6 and gives up 7-8 and 9-11, it becomes 1-6 beside the new stage 7-11;
    // without this step both stages would claim 7-11, and a later search for the single stage of
    // chapter 8 would find two.
    Json narrowed = decodeStoredObject(sourceBlock->payloadJson);
    narrowed[std::string(kRhythmStartChapterKey)] = *keptFirst;
    narrowed[std::string(kRhythmEndChapterKey)] = *keptLast;
    co_await repository_.blocks().updateBlock(sourceBlock->id, std::move(narrowed), std::nullopt, std::nullopt,
                                              std::nullopt, &tx);
}

}  // namespace quillory::story
