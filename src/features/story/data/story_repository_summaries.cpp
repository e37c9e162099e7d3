// The summary members of StoryRepository: reading a summary target, the
// guarded writes of prepared changes, the impact preview over the rhythm
// tree, and the two chapter-level writes of the chapter analysis.

#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/summary_tree_reading.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QHash>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraph;
using database::StoryGraphNode;
using database::Transaction;

// The last gate before a summary is written. Both accept methods call it inside their transaction
// and after the stale test, so a proposal that is both stale and blank is reported as stale.
void summaryRequireWritable(const SummaryChangeProposal& proposal) {
    if (text::isBlank(proposal.summary)) {
        throw StateError(kSummaryEmptyMessage);
    }
    // Approval is needed only when all three parts hold: the change crosses layers, it was
    // generated by the sync, and the author has not approved it. A generated change with direction
    // none passes, and so does a cross-layer one with syncGenerated false.
    if (proposal.direction != SummarySyncDirection::none && proposal.syncGenerated && !proposal.authorApproved) {
        throw StateError(kSummaryCrossLayerApprovalMessage);
    }
}

// Limits the impact plan to book, stage and beat nodes. Nodes of other types may hang in the same
// graph, and previewRhythmSummaryImpact leaves them out.
bool summaryIsRhythmLevel(const QString& nodeType) {
    return nodeType == kRhythmBookKind || nodeType == kRhythmStageKind || nodeType == kRhythmBeatKind;
}

}  // namespace

// Resolves an id that may name a chapter, a graph node or a block. The snapshot's revision and
// summary become the values that a later write is compared with, and its isChapter flag decides
// which accept method that write goes through.
QCoro::Task<SummaryTargetSnapshot> StoryRepository::readSummaryTarget(QString graphId, QString targetId,
                                                                      QString workId) {
    const std::optional<StoryChapter> chapter = co_await findChapter(targetId);
    // A chapter of another work is not an error at this point. The id is then tried as a node or
    // block of the graph, and fails there if nothing in this work matches.
    if (chapter && chapter->workId == workId) {
        co_return SummaryTargetSnapshot{chapter->id, chapter->summary, chapter->revision, true};
    }
    const StoryGraph graph = co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(graphId));
    summaryRequireRhythmTree(graph, workId);
    // The first in the graph's node order, as a walk over its bundle finds it.
    const std::optional<StoryGraphNode> node = co_await db_->selectFirst<StoryGraphNode>(
        QStringLiteral("WHERE graph_id = ? AND block_id IS NOT NULL AND (id = ? OR block_id = ?) "
                       "ORDER BY sort_order ASC, created_at ASC LIMIT 1"),
        sqlArgs(graphId, targetId, targetId));
    // The query also skips nodes without a block, so a node id that exists but has no block ends
    // here as not found. That is also why blockId can be dereferenced below.
    if (!node) {
        throw StateError(kSummaryTargetNotFoundMessage);
    }
    const std::optional<StoryBlock> block = co_await blocks_->getBlock(*node->blockId);
    // The graph was checked against the work, but a node's block carries its own workId, so that
    // is checked too. A block of another work gives the same message as a missing one.
    if (!block || block->workId != workId) {
        throw StateError(kSummaryTargetNotFoundMessage);
    }
    // Returns the block's id even when targetId was a node id. acceptRhythmSummaryChange looks its
    // target up with getBlock, so the proposal has to carry the block id.
    co_return SummaryTargetSnapshot{block->id, block->summary, block->revision, false};
}

// Writes a summary to a rhythm block only if the block is still as the proposal saw it. The read,
// the comparison and the write share one transaction, so an edit cannot slip in between the test
// and the update.
QCoro::Task<void> StoryRepository::acceptRhythmSummaryChange(SummaryChangeProposal proposal,
                                                             std::optional<json::Json> payloadPatch,
                                                             bool markAiSource, Transaction* outer) {
    StoryBlockStore& blocks = *blocks_;
    auto accept = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryBlock> block = co_await blocks.getBlock(proposal.targetId, &tx);
        if (!block) {
            throw StateError(kSummaryRhythmNodeMissingMessage);
        }
        // Both the revision and the text must match. With expectedRevision 4 and a block now at
        // revision 5, the change is refused even if the summary text is the same as before.
        if (block->revision != proposal.expectedRevision || block->summary != proposal.baseSummary) {
            throw StateError(kSummaryRhythmStaleMessage);
        }
        summaryRequireWritable(proposal);
        std::optional<json::Json> payload;
        // The patch is laid over the stored object key by key at the top level. A stored
        // {"a":1,"b":2} with the patch {"b":3} gives {"a":1,"b":3}; a nested object in the patch
        // replaces the stored one whole, and a null value is stored as null. Without a patch,
        // payload stays empty.
        if (payloadPatch) {
            payload = decodeStoredObject(block->payloadJson);
            for (const auto& [key, value] : payloadPatch->items()) {
                (*payload)[key] = value;
            }
        }
        std::optional<QString> sourceType;
        if (markAiSource) {
            sourceType = QStringLiteral("ai");
        }
        std::optional<QString> summary = text::trimmed(proposal.summary);
        const std::optional<QString> sameTitle;
        co_await blocks.updateBlockRecord(block->id, std::move(payload), std::move(sourceType), std::move(summary),
                                          sameTitle, &tx);
    };
    co_await db_->transaction(accept, outer);
}

// The chapter counterpart of acceptRhythmSummaryChange, with the same stale test inside the
// transaction. It has no payload to patch, and it marks the source as "ai" in every case, where
// the rhythm variant does so only on request.
QCoro::Task<void> StoryRepository::acceptChapterSummaryChange(SummaryChangeProposal proposal) {
    auto accept = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryChapter chapter = co_await getChapterOrThrow(proposal.targetId, &tx);
        if (chapter.revision != proposal.expectedRevision || chapter.summary != proposal.baseSummary) {
            throw StateError(kSummaryChapterStaleMessage);
        }
        summaryRequireWritable(proposal);
        const QString summary = text::trimmed(proposal.summary);
        const QString source = QStringLiteral("ai");
        // Passes the chapter's current title back, since updateChapterOutline takes title and
        // summary together and only the summary is meant to change. The title comes from the row
        // read in this transaction.
        co_await updateChapterOutline(chapter.id, summary, chapter.title, source, &tx);
    };
    co_await db_->transaction(accept);
}

// Takes only changes in the ready state; one that needs review has to come through
// approvePendingSummary. The snapshot serves just to match the target and to choose between
// chapter and block, since the accept methods read the current row again themselves.
QCoro::Task<void> StoryRepository::applySummaryProposal(SummaryPreparedChange change, SummaryTargetSnapshot snapshot) {
    if (change.proposal.targetId != snapshot.targetId) {
        throw StateError(kSummaryTargetMismatchMessage);
    }
    if (change.state != SummaryProposalState::ready) {
        throw StateError(kSummaryNotReadyMessage);
    }
    if (snapshot.isChapter) {
        co_await acceptChapterSummaryChange(std::move(change.proposal));
    } else {
        co_await acceptRhythmSummaryChange(std::move(change.proposal));
    }
}

// Turns a change awaiting review into a written one. It reads the target afresh, prepares the
// change again with approval set, and sends the result through applySummaryProposal like any
// other.
QCoro::Task<void> StoryRepository::approvePendingSummary(QString graphId, SummaryPreparedChange change,
                                                         QString workId) {
    if (change.state != SummaryProposalState::needsReview) {
        throw StateError(kSummaryNoReviewNeededMessage);
    }
    const SummaryChangeProposal& proposal = change.proposal;
    const SummaryTargetSnapshot fresh = co_await readSummaryTarget(graphId, proposal.targetId, workId);
    // Stops an approval given for a text that has since changed. This read lies outside the
    // write's transaction, so the accept method compares again, and an edit made between the two
    // is still refused.
    if (fresh.revision != proposal.expectedRevision || fresh.summary != proposal.baseSummary) {
        throw StateError(kSummaryChangedWhilePendingMessage);
    }
    // The final true is the author's approval. The change is rebuilt against the fresh snapshot,
    // and it must come back as ready or applySummaryProposal rejects it.
    SummaryPreparedChange approved = prepareSummaryChange(proposal.direction, proposal.summary, fresh, true);
    co_await applySummaryProposal(std::move(approved), fresh);
}

// Builds one flat list of nodes with their parents, rhythm levels first and then chapters under
// their beats, and lets planSummaryImpact work out what changedId touches. It only reads; the
// planning itself runs after the transaction has ended.
QCoro::Task<SummaryImpactPlan> StoryRepository::previewRhythmSummaryImpact(QString changedId, QString graphId,
                                                                           QString workId) {
    StoryGraphStore& graphs = *graphs_;
    std::vector<SummaryDependencyNode> nodes;
    // One transaction, so the tree and the chapters belong to the same moment.
    auto read = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryGraphBundle bundle = co_await graphs.getGraphBundle(graphId, &tx);
        summaryRequireRhythmTree(bundle.graph, workId);
        std::vector<StoryBlock> graphBlocks = co_await graphs.listGraphBlocks(graphId, &tx);
        // Holds only this work's blocks. Every later step looks blocks up here, so a node whose
        // block belongs to another work drops out of the tree, both as a node and as a parent.
        QHash<QString, StoryBlock> kept;
        for (StoryBlock& block : graphBlocks) {
            if (block.workId == workId) {
                kept.insert(block.id, std::move(block));
            }
        }
        // Blocks name their parent by block id, while the plan links nodes by node id, so this map
        // translates between them. It is filled completely before the next loop because a child
        // may come before its parent in bundle.nodes.
        QHash<QString, QString> nodeOfBlock;
        for (const StoryGraphNode& node : bundle.nodes) {
            if (node.blockId && kept.contains(*node.blockId)) {
                nodeOfBlock.insert(*node.blockId, node.id);
            }
        }
        struct BeatCover {
            QString nodeId;
            RhythmTreeChapterRange range;
        };
        std::vector<BeatCover> beats;
        for (const StoryGraphNode& node : bundle.nodes) {
            if (!node.blockId || !kept.contains(*node.blockId) || !summaryIsRhythmLevel(node.nodeType)) {
                continue;
            }
            const StoryBlock& block = *kept.constFind(*node.blockId);
            std::optional<QString> parent;
            // A parent block that is missing, or has no node in this graph, leaves parent empty,
            // and the node enters the plan as a root instead of failing the preview.
            if (const std::optional<QString> parentBlock = summaryParentBlockId(block)) {
                if (const auto found = nodeOfBlock.constFind(*parentBlock); found != nodeOfBlock.cend()) {
                    parent = *found;
                }
            }
            nodes.push_back({node.id, parent});
            if (node.nodeType == kRhythmBeatKind) {
                // A beat without a readable range stays in the plan as a node but covers no
                // chapter.
                if (const std::optional<RhythmTreeChapterRange> range = summaryBeatRange(block)) {
                    beats.push_back({node.id, *range});
                }
            }
        }
        const std::vector<RhythmRangeChapter> chapters = co_await listBodyChapterSlots(workId, &tx);
        for (const RhythmRangeChapter& chapter : chapters) {
            std::optional<QString> beat;
            for (const BeatCover& cover : beats) {
                // Both ends of a range are inclusive. With beats 1 to 3 and 4 to 6, chapter 3
                // falls to the first and chapter 4 to the second.
                if (chapter.storageNumber < cover.range.startChapter || chapter.storageNumber > cover.range.endChapter) {
                    continue;
                }
                // The loop runs on after a match to find overlaps: beats 1 to 3 and 3 to 5 both
                // claim chapter 3, and a chapter can have only one parent in the plan. A chapter
                // that no beat covers is listed without a parent.
                if (beat) {
                    throw StateError(kSummaryChapterInTwoBeatsMessage + chapter.chapterId);
                }
                beat = cover.nodeId;
            }
            nodes.push_back({chapter.chapterId, beat});
        }
    };
    co_await db_->transaction(read);
    co_return planSummaryImpact(changedId, nodes);
}

// Writes back a chapter's summary together with its source and time. The result is false only when
// expected is given and no longer matches; a missing row throws instead.
QCoro::Task<bool> StoryRepository::restoreChapterSummary(QString chapterId, QString summarySource, QString summary,
                                                         std::optional<qint64> summaryAt,
                                                         std::optional<ExpectedChapterSummary> expected,
                                                         Transaction* outer) {
    const qint64 now = clock_.nowMs();
    database::AppDatabase& db = *db_;
    auto restore = [&](Transaction& tx) -> QCoro::Task<bool> {
        const StoryChapter chapter = co_await getChapterOrThrow(chapterId, &tx);
        // Text and source must both match, so a summary with the same words but another source
        // counts as changed. Without expected, whatever is stored gets overwritten.
        if (expected && (chapter.summary != expected->summary || chapter.summarySource != expected->summarySource)) {
            co_return false;
        }
        const database::StoryChaptersCompanion values{.summary = summary,
                                                      .summarySource = summarySource,
                                                      .summaryUpdatedAt = summaryAt.value_or(now),
                                                      .updatedAt = now};
        if (co_await db.update(values, sql::kById, sqlArgs(chapterId), &tx) != 1) {
            throw database::RowNotFoundError(StoryChapter::table().name());
        }
        co_await refreshWorkStats(chapter.workId, now, tx);
        co_return true;
    };
    co_return co_await db.transaction(restore, outer);
}

// The entry for callers that hold no lock or transaction. The source is read before the
// transaction opens, so the chapter may change in between; the conditions on the update in
// fillSummaryFromAnalysis catch that.
QCoro::Task<bool> StoryRepository::fillMissingChapterSummaryFromAnalysis(QString chapterId, QString chapterFunction,
                                                                         QStringList openThreads,
                                                                         json::Json arcSignals,
                                                                         QString sourceContentHash, QString summary) {
    if (text::isBlank(summary) || sourceContentHash.isEmpty()) {
        co_return false;
    }
    const StoryChapterSourceSnapshot source = co_await readVerifiedChapterSource(chapterId);
    auto fill = [&](Transaction& tx) -> QCoro::Task<bool> {
        return fillSummaryFromAnalysis(source.chapter, chapterFunction, openThreads, arcSignals,
                                       sourceContentHash, summary, tx);
    };
    co_return co_await db_->transaction(fill);
}

// For a caller that already holds the chapter's lock and a transaction. The guard is checked
// before anything else, and it also supplies the chapter id, so the chapter written is the one
// that is locked.
QCoro::Task<bool> StoryRepository::fillMissingChapterSummaryFromAnalysis(
    const ChapterSourceLockGuard& guard, QString chapterFunction, QStringList openThreads,
    json::Json arcSignals, QString sourceContentHash, QString summary, Transaction& tx) {
    requireGuard(guard);
    if (text::isBlank(summary) || sourceContentHash.isEmpty()) {
        co_return false;
    }
    const StoryChapterSourceSnapshot source = co_await readVerifiedChapterSource(guard.chapterId(), tx);
    co_return co_await fillSummaryFromAnalysis(source.chapter, std::move(chapterFunction),
                                               std::move(openThreads), std::move(arcSignals),
                                               std::move(sourceContentHash), std::move(summary), tx);
}

// Shared by both overloads. False means that nothing was written, because the text has moved on
// from the analysed version or a summary already exists. True means that the summary, the chapter
// card and the work's stats were all written through tx.
QCoro::Task<bool> StoryRepository::fillSummaryFromAnalysis(const database::StoryChapter& chapter,
                                                           QString chapterFunction, QStringList openThreads,
                                                           json::Json arcSignals, QString sourceContentHash,
                                                           QString summary, Transaction& tx) {
    // An early way out on the row as it was read. A chapter without a content hash never equals
    // sourceContentHash, so it is refused as well.
    if (chapter.contentHash != sourceContentHash || !text::isBlank(chapter.summary)) {
        co_return false;
    }
    const qint64 now = clock_.nowMs();
    const QString chapterId = chapter.id;
    const QString workId = chapter.workId;
    // Only the version analysed, and only while nobody wrote a summary.
    const database::StoryChaptersCompanion values{.summary = text::trimmed(summary),
                                                  .summarySource = QStringLiteral("ai"),
                                                  .summaryUpdatedAt = now,
                                                  .updatedAt = now};
    const qint64 changed =
        co_await db_->update(values, QStringLiteral("id = ? AND content_hash = ? AND summary = ''"),
                             sqlArgs(chapterId, sourceContentHash), &tx);
    // No row changed means that the hash or the summary changed after the read. Returning before
    // the card is saved keeps a card of an outdated analysis from being stored without its
    // summary.
    if (changed != 1) {
        co_return false;
    }
    ChapterCardSave card{.workId = workId,
                         .chapterId = chapterId,
                         .contentHash = sourceContentHash,
                         .functionKind = text::trimmed(chapterFunction),
                         .signals = std::move(arcSignals),
                         .openThreads = std::move(openThreads)};
    co_await cards_->saveChapterCard(std::move(card), &tx);
    co_await refreshWorkStats(workId, now, tx);
    co_return true;
}

}  // namespace quillory::story
