// The undo of a run: BookAnalysisAutoAdopter::rollbackRun and its restores.
#include "features/ai/application/book_analysis_auto_adopter.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "features/ai/application/auto_adoption_states.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"

#include <QSet>

#include <array>

namespace quillory::ai {

namespace {

using database::AiAnalysisRunItem;
using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraphNode;
using database::Transaction;
using json::Json;

// Block kind whose title and text have to pass validateWorldEntry before a rollback writes them
// back; rollbackBlock and rollbackNodeSummary both test for it.
const QString kRollbackWorldRule = QStringLiteral("world_rule");

// The summary bookkeeping a node summary run adds to the node's payload.
constexpr std::array<const char*, 4> kNodeSummaryKeys = {"summaryFingerprint", "summaryRunId", "summaryWordCount",
                                                         "summaryLevel"};

// Gives an optional rather than an empty string, so each caller picks its own fallback for a value
// the snapshot doesn't hold: "{}" for a payload, "manual" for a source, or the block's present
// title.
std::optional<QString> presentText(const Json& object, const char* key) { return json::readString(object, key); }

// Compares the four relationship values and nothing else, so a lane whose payload differs in
// another key still counts as holding the expected state. restoreLane asks this in both
// directions: the lane must hold what the run wrote and must not already hold what was there
// before.
bool laneHolds(const Json& current, const Json& expected) {
    for (const char* key : {"relationshipType", "currentState", "relationshipSummary", "stateSourceChapterId"}) {
        if (adoption::textOf(current, key) != adoption::textOf(expected, key)) return false;
    }
    return true;
}

}  // namespace

// The counts live in this frame and the lambda fills them by reference, which works because the
// transaction is awaited here before the frame ends. An exception from any step leaves through
// that await, so no report is returned for work that was rolled back.
QCoro::Task<RollbackReport> BookAnalysisAutoAdopter::rollbackRun(QString runId) {
    RollbackReport report;
    auto undo = [&](Transaction& tx) -> QCoro::Task<void> {
        // Starts the counts from zero inside the body, so they describe just this pass over the
        // items even if the body is entered again.
        report = {};
        // The newest-first order matters when two items touched the same row. Say a summary went
        // from A to B, then from B to C: undoing the second item finds C and writes B, after which
        // the first finds B and writes A. In the opposite order the first item would find C and be
        // skipped, and the row would end at B.
        const std::vector<AiAnalysisRunItem> items = co_await runs_.listReversibleItems(runId, &tx);
        for (const AiAnalysisRunItem& item : items) {
            const Restore restore = co_await rollbackItem(item, tx);
            switch (restore) {
            case Restore::reverted: ++report.reverted; break;
            case Restore::skipped: ++report.skipped; break;
            // A failed item is counted and the loop goes on; an exception, not this result, is
            // what undoes the whole transaction.
            case Restore::failed: ++report.failed; break;
            }
        }
        // Its chapters are analysed again by the next run, and what it still
        // offered for review is withdrawn with it.
        const database::AiAnalysisRun rolledBack = co_await runs_.getRunOrThrow(runId, &tx);
        // Selects by work, start time and analyzer marker, not by run id, which is why the run's
        // row is read first.
        co_await stories_.suggestions().withdrawRunSuggestionsSince(rolledBack.workId, rolledBack.startedAt,
                                                                    kWholeBookAnalyzerMarkerStart, &tx);
        // Shares the transaction with the restores, so the run can't be marked cancelled while its
        // changes stand, or the reverse. The status is set even when some items were skipped or
        // failed.
        co_await runs_.markStatus(runId, WholeBookAnalysisRunStatus::cancelled, kRolledBackRunError, std::nullopt,
                                  &tx);
    };
    // undo is a named local because its coroutine reads the captures through the lambda object,
    // which has to live until the transaction has finished.
    co_await stories_.database().transaction(undo);
    co_return report;
}

// Picks the restore by the item's recorded kind. A kind that matches none of the branches is
// reported as skipped and nothing is written for it.
QCoro::Task<BookAnalysisAutoAdopter::Restore> BookAnalysisAutoAdopter::rollbackItem(const AiAnalysisRunItem& item,
                                                                                    Transaction& tx) {
    // Both states are passed on by reference into coroutines, so they are kept as locals here and
    // each task is awaited before this frame ends.
    const Json before = WholeBookAnalysisRepository::decodeJson(item.beforeJson);
    const Json after = WholeBookAnalysisRepository::decodeJson(item.afterJson);
    const QString& kind = item.kind;
    if (kind == u"chapter_summary") {
        co_return co_await rollbackChapterSummary(item, before, after, tx);
    }
    if (kind == u"character" || kind == u"event" || kind == u"world") {
        co_return co_await rollbackBlock(item, before, after, tx);
    }
    if (kind == u"relationship") {
        co_return co_await rollbackRelationship(before, after, tx);
    }
    if (kind == u"node_summary") {
        co_return co_await rollbackNodeSummary(item, before, after, tx);
    }
    if (kind == u"faction" || kind == u"power" || kind == u"foreshadowing") {
        co_return co_await rollbackBlock(item, before, after, tx);
    }
    co_return Restore::skipped;
}

// Passes all its checks before the first write: the block exists, still equals the after-state,
// and its recorded world rows can go back too. Then a created block is deleted, and any other
// action writes the before-state over the block.
QCoro::Task<BookAnalysisAutoAdopter::Restore> BookAnalysisAutoAdopter::rollbackBlock(const AiAnalysisRunItem& item,
                                                                                     const Json& before,
                                                                                     const Json& after,
                                                                                     Transaction& tx) {
    const QString targetId = item.targetId.value_or(QString());
    if (targetId.isEmpty()) {
        co_return Restore::skipped;
    }
    const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(targetId, &tx);
    // The payload is compared as stored text, so even a rewrite of the same JSON with other
    // spacing counts as a change and keeps the block.
    if (!block || !blocksEqual(*block, after)) {
        co_return Restore::skipped;
    }
    // A world apply's other rows: reverted together with the entry or not at all.
    const QString ref = QStringLiteral("suggestion:") + item.suggestionId.value_or(QString());
    // An item without this member wrote no further world rows; the pointer then stays null and
    // both the check and the later restore are passed over.
    const Json* worldRows = json::presentMember(after, "worldRows");
    if (worldRows != nullptr) {
        const bool restorable = co_await worldRowsRestorable(*worldRows, ref, targetId, tx);
        if (!restorable) co_return Restore::skipped;
    }
    if (item.action == u"create") {
        // Only the block the run's own suggestion wrote is removed.
        if (item.suggestionId.value_or(QString()).isEmpty() || !adoption::sourceRefsOf(*block).contains(ref)) {
            co_return Restore::skipped;
        }
        // The entry goes before the other rows because restoreWorldRows may finish by deleting the
        // graph itself.
        co_await stories_.blocks().deleteBlockCascade(targetId, &tx);
        if (worldRows != nullptr) co_await restoreWorldRows(*worldRows, tx);
        co_return Restore::reverted;
    }
    const Json payload = decodeMap(presentText(before, "payloadJson").value_or(QStringLiteral("{}")));
    const std::optional<QString> sourceType = presentText(before, "sourceType");
    const std::optional<QString> summary = presentText(before, "summary");
    const std::optional<QString> title = presentText(before, "title");
    if (block->kind == kRollbackWorldRule) {
        // Checked before any write: a refused entry fails only this item.
        const std::optional<QString> content = presentText(payload, "content");
        try {
            // The text checked is the old payload's "content" if it has one, else the old summary,
            // else the block's present summary. An old payload with content "Magic costs blood" is
            // therefore judged by that sentence, whatever the summary says. Catching the exception
            // here keeps it from reaching the transaction and undoing the other items.
            stories_.blocks().validateWorldEntry(title.value_or(block->title),
                                                 content.value_or(summary.value_or(block->summary)));
        } catch (const std::exception&) {
            co_return Restore::failed;
        }
    }
    std::optional<Json> written(payload);
    co_await stories_.blocks().updateBlockRecord(targetId, written, sourceType, summary, title, &tx);
    // The nodes that show this block get the same old summary and title in the same transaction,
    // so graph and block don't drift apart.
    co_await stories_.graphs().mirrorBlockIntoNodes(targetId, summary, title, tx);
    if (worldRows != nullptr) co_await restoreWorldRows(*worldRows, tx);
    co_return Restore::reverted;
}

// Reads only and stops at the first mismatch, so restoreWorldRows starts after all recorded rows
// have passed. A row that no longer exists is no obstacle, since there is nothing left of it to
// undo.
QCoro::Task<bool> BookAnalysisAutoAdopter::worldRowsRestorable(const Json& rows, const QString& suggestionRef,
                                                               const QString& entryBlockId, Transaction& tx) {
    const Json* graph = json::presentMember(rows, "createdGraph");
    // Stays empty when the graph was there before the run. Created entries must then name the
    // suggestion in their source references, and the check for foreign nodes further down doesn't
    // apply.
    const QString graphId = graph != nullptr ? adoption::textOf(*graph, "id") : QString();
    QSet<QString> created;
    if (const Json* nodes = json::presentMember(rows, "createdNodes"); nodes != nullptr && nodes->is_array()) {
        for (const Json& row : *nodes) {
            const QString id = adoption::textOf(row, "id");
            // Collected for the graph check below, where a node that is neither in this set nor
            // the entry's own counts as added by someone else.
            created.insert(id);
            const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
                QStringLiteral("WHERE id = ?"), database::sqlArgs(id), &tx);
            if (!node) continue;
            if (node->label != adoption::textOf(row, "label") || node->payloadJson != adoption::textOf(row, "payloadJson")) {
                co_return false;
            }
            const Json* written = json::presentMember(row, "block");
            if (written == nullptr || !node->blockId) continue;
            const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(*node->blockId, &tx);
            if (!block) continue;
            // A created entry goes only while it holds the run's values and
            // names the run, or was seeded into the graph the run created.
            const bool names = adoption::sourceRefsOf(*block).contains(suggestionRef) ||
                               (!graphId.isEmpty() && node->graphId == graphId);
            if (!blocksEqual(*block, *written) || !names) co_return false;
        }
    }
    if (const Json* moved = json::presentMember(rows, "renumbered"); moved != nullptr && moved->is_array()) {
        for (const Json& row : *moved) {
            const QString id = adoption::textOf(row, "id");
            const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
                QStringLiteral("WHERE id = ?"), database::sqlArgs(id), &tx);
            // For a row recorded as moved from 2 to 3, a node still at 3 passes; one since moved
            // to 5 makes the whole entry stay as it is. A record without a readable "to" is
            // compared with -1.
            if (node && node->sortOrder != json::readInt(row, "to").value_or(-1)) co_return false;
        }
    }
    if (!graphId.isEmpty()) {
        const std::optional<database::StoryGraph> stored = co_await stories_.database().selectFirst<database::StoryGraph>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(graphId), &tx);
        if (stored) {
            if (stored->title != adoption::textOf(*graph, "title") ||
                stored->payloadJson != adoption::textOf(*graph, "payloadJson")) {
                co_return false;
            }
            // Nothing the author added since may go with it.
            const story::StoryGraphBundle bundle = co_await stories_.graphs().getGraphBundle(graphId, &tx);
            for (const StoryGraphNode& node : bundle.nodes) {
                // If the run made the graph with one entry and two seeded rules, those three nodes
                // pass, and a fourth added later refuses the rollback. A node without a block
                // never equals the entry's id, so it passes only by being in the created set.
                if (!created.contains(node.id) && node.blockId != entryBlockId) co_return false;
            }
        }
    }
    co_return true;
}

// Tests just whether each node still exists, not what it holds, so worldRowsRestorable must have
// returned true in the same transaction first. Nodes go first, then the old sort orders come back,
// and the graph row goes last, once its contents have been dealt with.
QCoro::Task<void> BookAnalysisAutoAdopter::restoreWorldRows(const Json& rows, Transaction& tx) {
    if (const Json* nodes = json::presentMember(rows, "createdNodes"); nodes != nullptr && nodes->is_array()) {
        for (const Json& row : *nodes) {
            const QString id = adoption::textOf(row, "id");
            const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
                QStringLiteral("WHERE id = ?"), database::sqlArgs(id), &tx);
            if (!node) continue;
            // A node that has a block is removed through that block, so the entry behind it
            // doesn't stay in the story without its node.
            if (node->blockId) {
                co_await stories_.blocks().deleteBlockCascade(*node->blockId, &tx);
            } else {
                co_await stories_.graphs().deleteGraphNode(node->id, &tx);
            }
        }
    }
    if (const Json* moved = json::presentMember(rows, "renumbered"); moved != nullptr && moved->is_array()) {
        for (const Json& row : *moved) {
            const std::optional<qint64> from = json::readInt(row, "from");
            // Without a recorded old position there is nothing to write, so the node keeps its
            // present one.
            if (!from) continue;
            const QString id = adoption::textOf(row, "id");
            const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
                QStringLiteral("WHERE id = ?"), database::sqlArgs(id), &tx);
            if (node) co_await stories_.graphs().updateGraphNode(id, std::nullopt, std::nullopt, from, &tx);
        }
    }
    if (const Json* graph = json::presentMember(rows, "createdGraph")) {
        const QString graphId = adoption::textOf(*graph, "id");
        // Edges are deleted before their graph, so none is left naming a graph that no longer
        // exists.
        co_await stories_.database().deleteWhere<database::StoryGraphEdge>(QStringLiteral("graph_id = ?"),
                                                                          database::sqlArgs(graphId), &tx);
        co_await stories_.database().deleteWhere<database::StoryGraph>(QStringLiteral("id = ?"),
                                                                      database::sqlArgs(graphId), &tx);
    }
}

// One item can cover a lane and an event, each with its own guards, so one part may be undone
// while another stays; a single success makes the item reverted. The three results are awaited
// separately because a chained || would stop at the first success. The event comes before
// removeCreatedLane, which refuses while an event still names the lane.
QCoro::Task<BookAnalysisAutoAdopter::Restore> BookAnalysisAutoAdopter::rollbackRelationship(const Json& before,
                                                                                            const Json& after,
                                                                                            Transaction& tx) {
    const bool lane = co_await restoreLane(before, after, tx);
    const bool event = co_await restoreEvent(before, after, tx);
    const bool created = co_await removeCreatedLane(after, tx);
    co_return lane || event || created ? Restore::reverted : Restore::skipped;
}

// Handles a lane that existed before the run, recognised by the same id in both states. A lane the
// run created is left to removeCreatedLane.
QCoro::Task<bool> BookAnalysisAutoAdopter::restoreLane(const Json& before, const Json& after, Transaction& tx) {
    const QString laneId = adoption::textOf(before, "id");
    if (laneId.isEmpty() || adoption::textOf(after, "id") != laneId) {
        co_return false;
    }
    const Json previous = decodeMap(presentText(before, "payloadJson").value_or(QStringLiteral("{}")));
    const QString type = adoption::trimmedOf(previous, "relationshipType");
    const QString state = adoption::trimmedOf(previous, "currentState");
    // Without both an old type and an old state there is no complete relationship to return to, so
    // the lane is left alone.
    if (type.isEmpty() || state.isEmpty()) {
        co_return false;
    }
    const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
        QStringLiteral("WHERE id = ?"), database::sqlArgs(laneId), &tx);
    if (!node || node->nodeType != adoption::kLaneType || !node->blockId) {
        co_return false;
    }
    const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(*node->blockId, &tx);
    const Json current = decodeMap(node->payloadJson);
    // If the run changed "rivals" to "allies", a lane still at "allies" is restored and one now at
    // "lovers" is kept. The last test covers an item that left the lane's values as they were:
    // there is nothing to restore, and the item shouldn't count as reverted for it.
    if (!block || block->kind != adoption::kLaneType || !laneHolds(current, decodeMap(adoption::textOf(after, "payloadJson"))) ||
        laneHolds(current, previous)) {
        co_return false;
    }
    const std::optional<QString> sourceChapter = presentText(previous, "stateSourceChapterId");
    co_await stories_.bonds().updateBondCharacter(laneId, type, state, adoption::trimmedOf(previous, "relationshipSummary"),
                                                  sourceChapter, &tx);
    co_return true;
}

// Works for both an event the run created and one it updated. Either way the node must still have
// the label and the four payload values from the after-state; otherwise it is left untouched.
QCoro::Task<bool> BookAnalysisAutoAdopter::restoreEvent(const Json& before, const Json& after, Transaction& tx) {
    const QString eventId = adoption::textOf(after, "eventNodeId");
    if (eventId.isEmpty()) {
        co_return false;
    }
    const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
        QStringLiteral("WHERE id = ?"), database::sqlArgs(eventId), &tx);
    if (!node || node->nodeType != adoption::kEventType || node->label != adoption::textOf(after, "eventLabel")) {
        co_return false;
    }
    const Json current = decodeMap(node->payloadJson);
    const Json written = decodeMap(adoption::textOf(after, "eventPayloadJson"));
    for (const char* key : {"description", "eventType", "impact", "relationshipChange"}) {
        if (adoption::textOf(current, key) != adoption::textOf(written, key)) co_return false;
    }
    // If the after-state names e7 and the before-state names no event, e7 came from the run and is
    // deleted. If both name e7, the event is older than the run and execution goes on to restore
    // its values.
    if (adoption::textOf(before, "eventNodeId") != eventId) {
        co_await stories_.graphs().deleteGraphNode(eventId, &tx);
        co_return true;
    }
    // An event that was there before the run gets its own values back.
    if (node->label == adoption::textOf(before, "eventLabel") && node->payloadJson == adoption::textOf(before, "eventPayloadJson")) {
        co_return false;
    }
    std::optional<QString> label(adoption::textOf(before, "eventLabel"));
    std::optional<Json> nodePayload(decodeMap(adoption::textOf(before, "eventPayloadJson")));
    co_await stories_.graphs().updateGraphNode(eventId, label, nodePayload, std::nullopt, &tx);
    const std::optional<QString> blockPayload = presentText(before, "eventBlockPayloadJson");
    // The event's block is written back only where the before-state recorded its payload; the
    // node's old label serves as the block's title as well.
    if (node->blockId && blockPayload) {
        const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(*node->blockId, &tx);
        if (block) {
            std::optional<Json> payload(decodeMap(*blockPayload));
            co_await stories_.blocks().updateBlockRecord(*node->blockId, payload, std::nullopt,
                                                         presentText(before, "eventBlockSummary"), label, &tx);
        }
    }
    co_return true;
}

// Acts only on an after-state flagged "laneCreated", and only while the lane's label and four
// relationship values are still the run's.
QCoro::Task<bool> BookAnalysisAutoAdopter::removeCreatedLane(const Json& after, Transaction& tx) {
    const QString laneId = adoption::textOf(after, "id");
    if (!adoption::isTrue(after, "laneCreated") || laneId.isEmpty()) {
        co_return false;
    }
    const std::optional<StoryGraphNode> node = co_await stories_.database().selectFirst<StoryGraphNode>(
        QStringLiteral("WHERE id = ?"), database::sqlArgs(laneId), &tx);
    if (!node || node->nodeType != adoption::kLaneType || node->label != adoption::textOf(after, "label") ||
        !laneHolds(decodeMap(node->payloadJson), decodeMap(adoption::textOf(after, "payloadJson")))) {
        co_return false;
    }
    const std::vector<StoryGraphNode> events = co_await stories_.database().selectRows<StoryGraphNode>(
        QStringLiteral("WHERE graph_id = ? AND node_type = ?"), database::sqlArgs(node->graphId, adoption::kEventType), &tx);
    // An event names its lane inside its payload, not in a column, so the graph's events are
    // decoded one by one. Events this run added later to the lane are normally gone by now, as
    // newer items are undone first; one the author added keeps the lane.
    for (const StoryGraphNode& event : events) {
        if (adoption::textOf(decodeMap(event.payloadJson), "characterGraphNodeId") == laneId) co_return false;
    }
    co_await stories_.graphs().deleteGraphNode(laneId, &tx);
    co_return true;
}

// A chapter that no longer exists counts as failed, while a summary that has changed since counts
// as skipped.
QCoro::Task<BookAnalysisAutoAdopter::Restore> BookAnalysisAutoAdopter::rollbackChapterSummary(
    const AiAnalysisRunItem& item, const Json& before, const Json& after, Transaction& tx) {
    const QString chapterId = item.chapterId.value_or(QString());
    if (chapterId.isEmpty()) {
        co_return Restore::skipped;
    }
    const std::optional<StoryChapter> chapter = co_await stories_.findChapter(chapterId, &tx);
    if (!chapter) {
        co_return Restore::failed;
    }
    const QString written = adoption::textOf(after, "summary");
    // Text and source must both match: the same words stored under a source other than "ai" are no
    // longer the run's and stay.
    if (chapter->summary != written || chapter->summarySource != u"ai") {
        co_return Restore::skipped;
    }
    // Guarded again by the write itself: an author's newer summary stays.
    const std::optional<story::ExpectedChapterSummary> expected(story::ExpectedChapterSummary{written, QStringLiteral("ai")});
    // The old text goes back together with its source and its old update time; a before-state
    // without a source is restored as "manual". A false result means the expected pair no longer
    // matched, so the item is skipped, not failed.
    const bool restored = co_await stories_.restoreChapterSummary(
        chapterId, presentText(before, "summarySource").value_or(QStringLiteral("manual")),
        adoption::textOf(before, "summary"), json::readInt(before, "summaryUpdatedAt"), expected, &tx);
    co_return restored ? Restore::reverted : Restore::skipped;
}

// Unlike rollbackBlock, this doesn't ask for an unchanged payload: the trimmed summary and the
// "ai" source decide. Payload keys edited since the run are therefore no reason to skip the item.
QCoro::Task<BookAnalysisAutoAdopter::Restore> BookAnalysisAutoAdopter::rollbackNodeSummary(
    const AiAnalysisRunItem& item, const Json& before, const Json& after, Transaction& tx) {
    const QString targetId = item.targetId.value_or(QString());
    if (targetId.isEmpty()) {
        co_return Restore::skipped;
    }
    const std::optional<StoryBlock> block = co_await stories_.blocks().getBlock(targetId, &tx);
    if (!block || text::trimmed(block->summary) != adoption::trimmedOf(after, "summary") || block->sourceType != u"ai") {
        co_return Restore::skipped;
    }
    // Starts from the present payload and takes back just the keys the run wrote, so later changes
    // to other keys survive.
    Json payload = decodeMap(block->payloadJson);
    const Json* patched = json::presentMember(before, "payloadKeys");
    if (patched != nullptr && patched->is_array()) {
        // Every key the run wrote gets its earlier value back, or goes.
        const Json* replacedMember = json::presentMember(before, "payloadReplaced");
        // Without a usable object of replaced values this is empty, and each listed key is then
        // removed.
        const Json replaced = replacedMember != nullptr && replacedMember->is_object() ? *replacedMember : Json::object();
        for (const Json& key : *patched) {
            // Reading a non-string entry as a string reference would throw and roll back the whole
            // run, so such an entry is passed over.
            if (!key.is_string()) continue;
            const std::string& name = key.get_ref<const std::string&>();
            // With keys ["summaryRunId", "summaryLevel"] and replaced values {"summaryRunId":
            // "r1"}, summaryRunId returns to "r1" and summaryLevel is erased, as it had no earlier
            // value.
            if (const auto previous = replaced.find(name); previous != replaced.end()) {
                payload[name] = *previous;
            } else {
                payload.erase(name);
            }
        }
    } else {
        // The before-state lists no keys here, so earlier values are unknown and the bookkeeping
        // keys are simply removed.
        for (const char* key : kNodeSummaryKeys) {
            payload.erase(key);
        }
    }
    const QString summary = adoption::textOf(before, "summary");
    if (block->kind == kRollbackWorldRule) {
        try {
            // Checks the payload as it will be written, using its content or else the old summary.
            // The title is the block's present one because this restore doesn't change it.
            stories_.blocks().validateWorldEntry(block->title, presentText(payload, "content").value_or(summary));
        } catch (const std::exception&) {
            co_return Restore::failed;
        }
    }
    const std::optional<QString> sourceType(presentText(before, "sourceType").value_or(QStringLiteral("manual")));
    // The title is passed as unset since a node summary run's before-state isn't consulted for
    // one. A missing old source becomes "manual", so the restored text isn't taken for the run's.
    co_await stories_.blocks().updateBlock(targetId, payload, std::nullopt, summary, sourceType, &tx);
    co_return Restore::reverted;
}

}  // namespace quillory::ai
