/*
 * Turns flat block, graph node and edge rows into one tree and answers path, row and range queries
 * on it. fromData decodes the payloads, makes a record for each usable node, picks one book as the
 * root, finds a parent for every other record, then builds the tree and indexes it by id. The
 * records borrow pointers to rows and payloads, so those must not move until the tree is built. A
 * built tree is not changed afterwards: withDerivedAncillary returns a new outline that keeps the
 * older roots alive for its index.
 */
#include "features/story/application/rhythm_tree_outline.h"

#include "core/json.h"
#include "core/json_members.h"
#include "core/text.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/story_payload_members.h"

#include <algorithm>

namespace quillory::story {
namespace {

using json::Json;

// Block kinds and node types name the level the same way.
RhythmTreeOutlineLevel rtoLevelOfKind(const QString& kind) {
    // Minor leaves the switch for the shared return, so beat is also the answer for a level the
    // switch does not name. No kind yields chapter; such nodes are made from chapter rows.
    switch (rhythmStoredLevelOfKind(kind)) {
        case RhythmStoredLevel::book:
            return RhythmTreeOutlineLevel::book;
        case RhythmStoredLevel::major:
            return RhythmTreeOutlineLevel::stage;
        case RhythmStoredLevel::ancillary:
            return RhythmTreeOutlineLevel::ancillary;
        case RhythmStoredLevel::minor:
            break;
    }
    return RhythmTreeOutlineLevel::beat;
}

// Blank text becomes absent, so a caller can move on to its next source with a single test. A
// value that passes is not trimmed.
std::optional<QString> rtoNonBlank(std::optional<QString> value) {
    return value && !text::isBlank(*value) ? value : std::nullopt;
}

// The planned count comes first. Without one the chapter count is used, held to at least 1, so a
// work with no chapters still ends at chapter 1.
int rtoBookEndChapter(const database::StoryWork& work) {
    if (work.plannedChapterCount) {
        return static_cast<int>(*work.plannedChapterCount);
    }
    return static_cast<int>(std::max<qint64>(work.chapterCount, 1));
}

// One outline node in flat form, before its children are attached. The pointers are borrowed from
// the rows and from fromData's local payloads, so a record must not outlive that call.
struct RtoRecord {
    const database::StoryGraphNode* row = nullptr;
    std::optional<QString> blockId;
    RhythmTreeOutlineLevel level = RhythmTreeOutlineLevel::beat;
    QString title;
    QString summary;
    QString content;
    int startChapter = 1;
    int endChapter = 1;
    qint64 plannedWordCount = 0;
    int order = 0;
    std::optional<QString> ancillaryKind;
    // Decoded payloads, kept for the parent links.
    const Json* blockPayload = nullptr;
    // Set on each record in fromData's list, where the parent lookup reads it without a null test.
    // The placeholder book leaves it null and never goes through that lookup.
    const Json* nodePayload = nullptr;
};

// Orders siblings and also decides between several books: by order, then start chapter, then
// title. Full ties keep input order, because the sibling sort is stable and the book search
// replaces its choice only for a strictly earlier record.
bool rtoRecordBefore(const RtoRecord& a, const RtoRecord& b) {
    if (a.order != b.order) {
        return a.order < b.order;
    }
    if (a.startChapter != b.startChapter) {
        return a.startChapter < b.startChapter;
    }
    return a.title < b.title;
}

// A block payload as decodeRhythmPayload reads it, with only the members
// that place a node: the summaries' stored facts are never built.
Json rtoDecodeStructure(const QString& text) {
    // Blank text and text that does not parse both end as an empty object, so the readers find no
    // member and their defaults apply.
    if (text::isBlank(text)) {
        return Json::object();
    }
    // A member that rtoBlockRecord or the parent lookup reads has to be named here, or it will
    // look absent in every block.
    std::optional<Json> value =
        json::parseMembers(text, {kRhythmParentBlockIdKey, kRhythmStartChapterKey, kRhythmEndChapterKey,
                                  kRhythmOrderKey, kRhythmPlannedWordCountKey, kRhythmContentKey, kRhythmAncillaryKindKey});
    return value ? std::move(*value) : Json::object();
}

// Values the node's payload lacks come from the work where it has them, and the title comes from
// the work in any case. blockId stays unset even if the row names a block that was not found, so
// resolveRhythmNodeDetailStatus reports this book as blocked.
RtoRecord rtoBookRecordWithoutBlock(const database::StoryGraphNode& row, const Json& nodePayload,
                                    const database::StoryWork& work) {
    RtoRecord record{.row = &row, .level = RhythmTreeOutlineLevel::book, .title = work.title};
    record.summary = rhythmPayloadText(nodePayload, kRhythmNodeSummaryKey).value_or(work.summary);
    record.content = rhythmPayloadText(nodePayload, kRhythmContentKey).value_or(QString());
    record.startChapter = kRhythmDefaultStartChapter;
    record.endChapter = rtoBookEndChapter(work);
    record.plannedWordCount = payloadInteger(nodePayload, kRhythmPlannedWordCountKey)
                                  .value_or(work.plannedWordCount.value_or(kRhythmDefaultPlannedWordCount));
    record.order = rhythmPayloadInt(nodePayload, kRhythmOrderKey).value_or(0);
    return record;
}

RtoRecord rtoBlockRecord(const database::StoryGraphNode& row, const database::StoryBlock& block,
                         const Json& payload) {
    // The level follows the block's kind, not the row's nodeType. The row only fills gaps: its
    // label for a blank title and its sortOrder for a missing order.
    RtoRecord record{.row = &row, .blockId = block.id, .level = rtoLevelOfKind(block.kind)};
    record.title = text::isBlank(block.title) ? row.label : block.title;
    record.summary = block.summary;
    record.content = rhythmPayloadText(payload, kRhythmContentKey).value_or(QString());
    record.startChapter =
        rhythmPayloadInt(payload, kRhythmStartChapterKey).value_or(kRhythmDefaultStartChapter);
    record.endChapter =
        rhythmPayloadInt(payload, kRhythmEndChapterKey).value_or(kRhythmOutlineDefaultEndChapter);
    record.plannedWordCount =
        payloadInteger(payload, kRhythmPlannedWordCountKey).value_or(kRhythmDefaultPlannedWordCount);
    record.order = rhythmPayloadInt(payload, kRhythmOrderKey).value_or(static_cast<int>(row.sortOrder));
    if (const std::optional<QString> kind = rhythmPayloadText(payload, kRhythmAncillaryKindKey)) {
        // A kind made only of spaces becomes absent rather than an empty string.
        record.ancillaryKind = rtoNonBlank(text::trimmed(*kind));
    }
    return record;
}

// What each step of the recursion reads, held by reference: the three objects must outlive the
// build.
struct RtoBuildInputs {
    const std::vector<RtoRecord>& records;
    const QHash<QString, std::vector<std::size_t>>& childrenOf;
    const std::shared_ptr<const ChapterNumbering>& numbering;
};

// Builds the subtree from the top down, each node holding its children by value. The recursion
// ends because fromData files each record under one parent and leaves the chosen book out of the
// children.
RhythmTreeOutlineNode rtoBuildNode(const RtoRecord& record, std::optional<QString> parentId,
                                   const RtoBuildInputs& inputs) {
    RhythmTreeOutlineNode node{.graphNode = *record.row,
                               .blockId = record.blockId,
                               .level = record.level,
                               .title = record.title,
                               .summary = record.summary,
                               .content = record.content,
                               .startChapter = record.startChapter,
                               .endChapter = record.endChapter,
                               .plannedWordCount = record.plannedWordCount,
                               .order = record.order,
                               .parentId = std::move(parentId),
                               .numbering = inputs.numbering,
                               .ancillaryKind = record.ancillaryKind};
    const auto found = inputs.childrenOf.constFind(record.row->id);
    if (found == inputs.childrenOf.constEnd()) {
        return node;
    }
    // Indices are sorted in a copy, so the records stay where they are and childrenOf stays
    // unchanged.
    std::vector<std::size_t> order = *found;
    std::stable_sort(order.begin(), order.end(), [&inputs](std::size_t a, std::size_t b) {
        return rtoRecordBefore(inputs.records[a], inputs.records[b]);
    });
    node.children.reserve(order.size());
    for (const std::size_t index : order) {
        node.children.push_back(rtoBuildNode(inputs.records[index], record.row->id, inputs));
    }
    return node;
}

// Stores plain pointers to the nodes, so it may run only once the tree is complete and at its
// final address. Growing or sorting a children vector later would break them.
void rtoIndexTree(const RhythmTreeOutlineNode& node, QHash<QString, const RhythmTreeOutlineNode*>& index) {
    index.insert(node.id(), &node);
    for (const RhythmTreeOutlineNode& child : node.children) {
        rtoIndexTree(child, index);
    }
}

// Depth-first search that stops at the first match. The path doubles as the stack of open
// ancestors, so on success it reads from the start node down to the target.
bool rtoWalkTo(const RhythmTreeOutlineNode& node, const QString& target,
               std::vector<const RhythmTreeOutlineNode*>& path) {
    path.push_back(&node);
    if (node.id() == target) {
        return true;
    }
    for (const RhythmTreeOutlineNode& child : node.children) {
        if (rtoWalkTo(child, target, path)) {
            return true;
        }
    }
    path.pop_back();
    return false;
}

void rtoFlattenInto(const RhythmTreeOutlineNode& node, const QSet<QString>& collapsed, int maxDepth,
                    std::vector<const RhythmTreeOutlineNode*>& rows) {
    rows.push_back(&node);
    // A closed node keeps its own row and only its descendants are left out. Depth goes by level,
    // not nesting: with maxDepth 1 a stage hides its beats, while a beat placed directly under the
    // book is still listed, because the book has depth 0.
    if (rhythmTreeOutlineDepth(node.level) >= maxDepth || collapsed.contains(node.id())) {
        return;
    }
    for (const RhythmTreeOutlineNode& child : node.children) {
        rtoFlattenInto(child, collapsed, maxDepth, rows);
    }
}

QString rtoRangeText(int first, int last) {
    // A single chapter prints one number: 3 and 3 give "3", 3 and 7 give "3-7".
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

}  // namespace

int rhythmTreeOutlineDepth(RhythmTreeOutlineLevel level) {
    switch (level) {
        case RhythmTreeOutlineLevel::book:
            return 0;
        case RhythmTreeOutlineLevel::stage:
        // Sharing a depth with stages means an edge between a stage and an ancillary node fails
        // the strict test in fromData, so neither becomes the other's parent through an edge.
        case RhythmTreeOutlineLevel::ancillary:
            return 1;
        case RhythmTreeOutlineLevel::beat:
            return 2;
        case RhythmTreeOutlineLevel::chapter:
            return 3;
    }
    return 0;
}

// Synthetic nodes carry the graph node of another node, so their own id must win or they would
// share the id of the node they borrowed from.
QString RhythmTreeOutlineNode::id() const { return syntheticId.value_or(graphNode.id); }

// A stage with children shows the span its direct children cover, not its stored range. Children
// 4-6 and 2-3 give a start of 2.
int RhythmTreeOutlineNode::displayStartChapter() const {
    if (level != RhythmTreeOutlineLevel::stage || children.empty()) {
        return startChapter;
    }
    return std::min_element(children.begin(), children.end(),
                            [](const auto& a, const auto& b) { return a.startChapter < b.startChapter; })
        ->startChapter;
}

int RhythmTreeOutlineNode::displayEndChapter() const {
    if (level != RhythmTreeOutlineLevel::stage || children.empty()) {
        return endChapter;
    }
    // The largest end need not belong to the last child: children 1-9 and 4-6 end at 9.
    return std::max_element(children.begin(), children.end(),
                            [](const auto& a, const auto& b) { return a.endChapter < b.endChapter; })
        ->endChapter;
}

QString RhythmTreeOutlineNode::chapterRangeLabel() const {
    const int first = displayStartChapter();
    const int last = displayEndChapter();
    // Storage numbers are shown as they are when there is no numbering or it has no display range
    // for them.
    if (numbering) {
        if (const std::optional<ChapterDisplayRange> shown = numbering->displayRangeOfStorage(first, last)) {
            return rtoRangeText(shown->lowest, shown->highest);
        }
    }
    return rtoRangeText(first, last);
}

// The copy takes the whole subtree with it and keeps the id. An absent title leaves the old one,
// while an empty one replaces it.
RhythmTreeOutlineNode RhythmTreeOutlineNode::copyWith(const QString& newSummary,
                                                      const std::optional<QString>& newTitle) const {
    RhythmTreeOutlineNode copy = *this;
    copy.summary = newSummary;
    if (newTitle) {
        copy.title = *newTitle;
    }
    return copy;
}

// Returns one payload per block in the order of blocks, since fromData matches the two by index.
// An entry is reused only if the id and the exact payload text both agree, so an edited block is
// decoded again.
std::vector<Json> RhythmPlacementCache::decode(const std::vector<database::StoryBlock>& blocks) {
    std::vector<Json> payloads;
    payloads.reserve(blocks.size());
    QHash<QString, Entry> seen;
    seen.reserve(qsizetype(blocks.size()));
    for (const database::StoryBlock& block : blocks) {
        // A kept entry moves over to the new set: one copy of its members per build, the one handed out.
        const auto found = entries_.find(block.id);
        Entry entry = found != entries_.end() && found->text == block.payloadJson
                          ? std::move(*found)
                          : Entry{.text = block.payloadJson, .members = rtoDecodeStructure(block.payloadJson)};
        // The payload is copied out before the entry is moved into the new set.
        payloads.push_back(entry.members);
        seen.insert(block.id, std::move(entry));
    }
    // Replacing the whole set drops entries for blocks that are gone, so the cache holds no more
    // than the latest blocks.
    entries_ = std::move(seen);
    return payloads;
}

RhythmTreeOutline RhythmTreeOutline::fromData(const std::vector<database::StoryBlock>& blocks,
                                              const StoryGraphBundle& bundle, const database::StoryWork& work,
                                              std::shared_ptr<const ChapterNumbering> numbering,
                                              RhythmPlacementCache* placements) {
    QHash<QString, std::size_t> blockIndexById;
    std::vector<Json> blockPayloads;
    // The cache only saves decoding; with or without it, blockPayloads[i] belongs to blocks[i].
    if (placements != nullptr) {
        blockPayloads = placements->decode(blocks);
    } else {
        blockPayloads.reserve(blocks.size());
        for (const database::StoryBlock& block : blocks) blockPayloads.push_back(rtoDecodeStructure(block.payloadJson));
    }
    // A repeated block id ends up at its last row, because insert replaces the earlier value.
    for (std::size_t i = 0; i < blocks.size(); ++i) blockIndexById.insert(blocks[i].id, i);
    QHash<QString, const database::StoryGraphNode*> nodesById;
    // Payloads name a parent by block id while the tree links node ids; this map leads from one to
    // the other.
    QHash<QString, QString> nodeIdByBlockId;
    std::vector<Json> nodePayloads;
    nodePayloads.reserve(bundle.nodes.size());
    for (const database::StoryGraphNode& row : bundle.nodes) {
        nodesById.insert(row.id, &row);
        if (row.blockId) {
            nodeIdByBlockId.insert(*row.blockId, row.id);
        }
        // Every row gets an entry, even one that makes no record later, so nodePayloads[n] always
        // matches bundle.nodes[n]. The vector is full before any record points into it.
        nodePayloads.push_back(decodeRhythmPayload(row.payloadJson));
    }

    // Parents taken from edges, used when the payloads lead to none. Only an edge that goes down
    // in level counts, so edges alone cannot form a loop: stage to beat passes as 1 < 2, beat to
    // stage does not. If several edges reach one node, the last one wins.
    QHash<QString, QString> edgeParents;
    for (const database::StoryGraphEdge& edge : bundle.edges) {
        if (edge.edgeType != kRhythmStageToBeatEdge && edge.edgeType != kRhythmContainsEdge) {
            continue;
        }
        // An unknown id gives a null pointer, and the edge is then ignored.
        const database::StoryGraphNode* from = nodesById.value(edge.fromNodeId);
        const database::StoryGraphNode* to = nodesById.value(edge.toNodeId);
        if (from != nullptr && to != nullptr &&
            rhythmTreeOutlineDepth(rtoLevelOfKind(from->nodeType)) <
                rhythmTreeOutlineDepth(rtoLevelOfKind(to->nodeType))) {
            edgeParents.insert(to->id, from->id);
        }
    }

    std::vector<RtoRecord> records;
    records.reserve(bundle.nodes.size());
    QSet<QString> recordIds;
    for (std::size_t n = 0; n < bundle.nodes.size(); ++n) {
        const database::StoryGraphNode& row = bundle.nodes[n];
        // Each id builds one record, so the parent links below form a forest.
        if (recordIds.contains(row.id)) {
            continue;
        }
        // constEnd stands both for a row that names no block and for a block id that is not in the
        // list.
        const auto block = row.blockId ? blockIndexById.constFind(*row.blockId) : blockIndexById.constEnd();
        if (block != blockIndexById.constEnd()) {
            records.push_back(rtoBlockRecord(row, blocks[*block], blockPayloads[*block]));
            records.back().blockPayload = &blockPayloads[*block];
        } else if (row.nodeType == kRhythmBookKind) {
            records.push_back(rtoBookRecordWithoutBlock(row, nodePayloads[n], work));
        } else {
            // Without a block only a book can be filled in, from the work; another kind of node
            // gets no record.
            continue;
        }
        records.back().nodePayload = &nodePayloads[n];
        recordIds.insert(row.id);
    }

    // Finds the earliest book in rtoRecordBefore order. Further books stay in the list and are
    // placed by the same parent rules as the other records.
    std::optional<std::size_t> bookIndex;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].level == RhythmTreeOutlineLevel::book &&
            (!bookIndex || rtoRecordBefore(records[i], records[*bookIndex]))) {
            bookIndex = i;
        }
    }
    // Both are declared outside the branch because the record points at the row, and book may
    // refer to the record until the tree is built.
    database::StoryGraphNode placeholderRow;
    RtoRecord placeholder;
    if (!bookIndex) {
        placeholderRow = database::StoryGraphNode{.id = kRhythmPlaceholderBookNodeId,
                                                  .nodeType = kRhythmBookKind,
                                                  .label = work.title,
                                                  .payloadJson = QStringLiteral("{}"),
                                                  .sortOrder = 0,
                                                  .createdAt = work.createdAt,
                                                  .updatedAt = work.updatedAt};
        placeholder = RtoRecord{.row = &placeholderRow,
                                .level = RhythmTreeOutlineLevel::book,
                                .title = work.title,
                                .summary = work.summary,
                                .endChapter = rtoBookEndChapter(work),
                                .plannedWordCount = work.plannedWordCount.value_or(0)};
    }
    const RtoRecord& book = bookIndex ? records[*bookIndex] : placeholder;
    const QString& bookId = book.row->id;

    QHash<QString, std::vector<std::size_t>> childrenOf;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // An empty optional equals no index, so under the placeholder book no record is skipped.
        if (bookIndex == i) {
            continue;
        }
        const RtoRecord& record = records[i];
        const QString& id = record.row->id;
        // The parent is sought in the block's payload, then the node's payload, then the edges,
        // and last the book itself. The node's payload is read only if the block's names no
        // parent; a named block that has no node leads straight on to the edges.
        std::optional<QString> parentBlockId;
        if (record.blockPayload != nullptr) {
            parentBlockId = rtoNonBlank(rhythmPayloadText(*record.blockPayload, kRhythmParentBlockIdKey));
        }
        if (!parentBlockId) {
            parentBlockId = rtoNonBlank(rhythmPayloadText(*record.nodePayload, kRhythmParentBlockIdKey));
        }
        QString parent = parentBlockId ? nodeIdByBlockId.value(*parentBlockId) : QString();
        if (parent.isEmpty()) {
            parent = edgeParents.value(id, bookId);
        }
        // A node that names itself goes under the book; as its own child it would never be reached
        // from the root.
        if (parent == id) {
            parent = bookId;
        }
        childrenOf[parent].push_back(i);
    }

    const RtoBuildInputs inputs{records, childrenOf, numbering};
    RhythmTreeOutline outline;
    outline.root_ = std::make_shared<const RhythmTreeOutlineNode>(rtoBuildNode(book, std::nullopt, inputs));
    // Indexing waits until the tree is in shared storage. Copies of the outline share that root,
    // so their indexes stay valid as well.
    rtoIndexTree(*outline.root_, outline.nodesById_);
    return outline;
}

// Adds a node under the book for each chapter of a non-body kind whose storage number is not yet
// the start of an ancillary node. Added nodes enter the index too, so calling this again on the
// result with the same chapters adds nothing.
RhythmTreeOutline RhythmTreeOutline::withDerivedAncillary(
    const std::vector<database::StoryChapter>& chapters) const {
    QSet<int> covered;
    for (const RhythmTreeOutlineNode* node : nodesById_) {
        if (node->level == RhythmTreeOutlineLevel::ancillary) {
            covered.insert(node->startChapter);
        }
    }
    const RhythmTreeOutlineNode& oldRoot = root();
    std::vector<RhythmTreeOutlineNode> derived;
    for (const database::StoryChapter& chapter : chapters) {
        if (chapter.kind == QStringView(ChapterNumbering::kBodyChapterKind)) {
            continue;
        }
        const int storage = static_cast<int>(chapter.sortOrder + 1);
        if (covered.contains(storage)) {
            continue;
        }
        // A kind other than preface gets the appendix order and default title, while ancillaryKind
        // keeps the chapter's own kind.
        const bool preface = chapter.kind == kRhythmAncillaryPreface;
        QString title = text::trimmed(chapter.title);
        if (title.isEmpty()) {
            title = preface ? kRhythmPrefaceTitle : kRhythmAppendixTitle;
        }
        // The graph node is the book's, so the chapter id after the prefix is what gives each node
        // its own identity.
        derived.push_back(RhythmTreeOutlineNode{.graphNode = oldRoot.graphNode,
                                                .level = RhythmTreeOutlineLevel::ancillary,
                                                .title = std::move(title),
                                                .startChapter = storage,
                                                .endChapter = storage,
                                                .order = preface ? kRhythmPrefaceOrder : kRhythmAppendixOrder,
                                                .parentId = oldRoot.id(),
                                                .syntheticId = kRhythmAncillaryIdPrefix + chapter.id,
                                                .chapterId = chapter.id,
                                                .numbering = oldRoot.numbering,
                                                .ancillaryKind = chapter.kind});
    }
    if (derived.empty()) {
        return *this;
    }

    // The ids are noted first, because the nodes are moved out of derived just below.
    QSet<QString> derivedIds;
    for (const RhythmTreeOutlineNode& node : derived) {
        derivedIds.insert(node.id());
    }
    // The old root is const and may be shared with other outlines, so the additions go into a full
    // copy of it.
    auto newRoot = std::make_shared<RhythmTreeOutlineNode>(oldRoot);
    std::vector<RhythmTreeOutlineNode>& children = newRoot->children;
    children.insert(children.end(), std::make_move_iterator(derived.begin()),
                    std::make_move_iterator(derived.end()));
    // Title is not compared: children that tie on order and start chapter keep the order they
    // already had, and come before newly added ones.
    std::stable_sort(children.begin(), children.end(),
                     [](const RhythmTreeOutlineNode& a, const RhythmTreeOutlineNode& b) {
                         return a.order != b.order ? a.order < b.order : a.startChapter < b.startChapter;
                     });

    RhythmTreeOutline outline;
    // Roots from earlier calls are carried along, because the index copied below may still point
    // into them.
    outline.keptRoots_ = keptRoots_;
    // The index keeps pointing at the previous root and its nodes.
    outline.keptRoots_.push_back(root_);
    outline.nodesById_ = nodesById_;
    // Pointers are taken only after the sort, which moves nodes between slots. Only the added
    // nodes are indexed in the new tree; the others resolve to equal nodes in an older root, so
    // compare nodes by id and not by address.
    for (const RhythmTreeOutlineNode& child : children) {
        if (derivedIds.contains(child.id())) {
            outline.nodesById_.insert(child.id(), &child);
        }
    }
    outline.root_ = std::move(newRoot);
    return outline;
}

// The list starts at the root and ends with the node itself. Its pointers are borrowed from the
// current root.
std::vector<const RhythmTreeOutlineNode*> RhythmTreeOutline::pathTo(const QString& nodeId) const {
    // A walk that misses pops every node again.
    std::vector<const RhythmTreeOutlineNode*> path;
    rtoWalkTo(*root_, nodeId, path);
    return path;
}

// The root is the first row even when it is collapsed or maxDepth is 0. The rows point into the
// current root and must not outlive it.
std::vector<const RhythmTreeOutlineNode*> RhythmTreeOutline::flatten(const QSet<QString>& collapsed,
                                                                     int maxDepth) const {
    std::vector<const RhythmTreeOutlineNode*> rows;
    rtoFlattenInto(*root_, collapsed, maxDepth, rows);
    return rows;
}

}  // namespace quillory::story
