/*
 * Turns one changed summary into prepared changes for the summaries that depend on it.
 * synchronizeSummariesViaRelay reads the source and wraps the relay in a generator that keeps
 * rechecking it; synchronizeSummaries turns the impact preview into a batch and supplies the
 * reader for its targets. executeSummaryBatch then reads and generates one target at a time and
 * sorts the outcomes into unchanged, pending and failed. For upward work the generator takes its
 * input from readSummaryChildrenContext, so the parent's text rests on all its children and not
 * only on the one that changed.
 */
#include "features/story/data/summary_synchronisation.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/tables.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/summary_tree_reading.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/summary_prompt_relay.h"
#include "features/story/domain/summary_prompts.h"

#include <QHash>

#include <exception>
#include <memory>

namespace quillory::story {
namespace {

using database::StoryBlock;
using database::StoryChapter;
using database::StoryGraphNode;

// The children of a beat are chapters, found by number through the range in its payload and not
// through graph nodes. A beat without a readable range gives an empty string, which
// readSummaryChildrenContext turns into an error.
QCoro::Task<QString> summarySyncBeatContext(StoryRepository& repository, const StoryBlock& beat,
                                            const QString& workId) {
    const std::optional<RhythmTreeChapterRange> range = summaryBeatRange(beat);
    QStringList lines;
    if (range) {
        const std::vector<StoryChapter> chapters = co_await repository.listChapters(workId);
        for (const StoryChapter& chapter : chapters) {
            // sortOrder counts from zero and the range from one: sortOrder 4 is chapter 5, which a
            // range of 5 to 8 includes and a range of 1 to 4 skips.
            const qint64 number = chapter.sortOrder + 1;
            if (number < range->startChapter || number > range->endChapter) {
                continue;
            }
            const QString summary = text::trimmed(chapter.summary);
            if (summary.isEmpty()) {
                throw StateError(QStringLiteral("章节「") + chapter.title + QStringLiteral("」概要为空，无法完整归纳"));
            }
            lines << QStringLiteral("第%1章 ").arg(number) + chapter.title + QStringLiteral("：") + summary;
        }
    }
    co_return lines.join(u'\n');
}

QCoro::Task<QString> summarySyncNodeContext(StoryRepository& repository, const StoryGraphBundle& bundle,
                                            const StoryGraphNode& parent) {
    const database::StoryGraph& graph = bundle.graph;
    // Beats never come here, as readSummaryChildrenContext sends them to summarySyncBeatContext,
    // so a parent that is not the book is handled as a stage.
    const QString childType = parent.nodeType == kRhythmBookKind ? kRhythmStageKind : kRhythmBeatKind;
    const std::vector<StoryBlock> graphBlocks = co_await repository.graphs().listGraphBlocks(graph.id);
    // Holds pointers into graphBlocks, so that vector must stay alive and unchanged while the map
    // is in use.
    QHash<QString, const StoryBlock*> blocks;
    for (const StoryBlock& block : graphBlocks) {
        if (block.workId == graph.workId) {
            blocks.insert(block.id, &block);
        }
    }
    // The bundle lists the nodes by sort order; the stable sort keeps that.
    QStringList lines;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType != childType || !node.blockId) {
            continue;
        }
        const StoryBlock* block = blocks.value(*node.blockId);
        // A block id missing from the map, such as that of another work's block, gives null. The
        // caller has made sure that parent.blockId is set, so a block without a parent id cannot
        // match here.
        if (block == nullptr || summaryParentBlockId(*block) != parent.blockId) {
            continue;
        }
        const QString summary = text::trimmed(block->summary);
        if (summary.isEmpty()) {
            throw StateError(QStringLiteral("下级节奏「") + block->title + QStringLiteral("」概要为空，无法完整归纳"));
        }
        lines << block->title + QStringLiteral("：") + summary;
    }
    co_return lines.join(u'\n');
}

}  // namespace

QCoro::Task<SummaryBatchResult> executeSummaryBatch(SummarySyncBatch batch, SummaryTargetGenerator generate,
                                                    SummaryTargetReader readTarget) {
    const SummarySyncDirection direction = summarySyncDirectionOf(batch.intent);
    QStringList targets = batch.targetIds;
    // Upward work stops after one level. The relay's generator builds a parent from stored child
    // summaries, and the new text of this level is still only a pending change.
    if (batch.intent == SummaryPropagationIntent::summarizeUpward && targets.size() > 1) {
        targets = targets.mid(0, 1);
    }
    SummaryBatchResult result;
    for (const QString& targetId : targets) {
        std::exception_ptr failure;
        try {
            const SummaryTargetSnapshot snapshot = co_await readTarget(targetId);
            const QString text = co_await generate(snapshot);
            // Trimming both sides keeps a mere line break at the end from becoming a change. A
            // blank answer for a target with a blank summary also counts as unchanged.
            if (text::trimmed(text) == text::trimmed(snapshot.summary)) {
                result.unchanged.append(targetId);
            } else {
                result.pending.push_back(prepareSummaryChange(direction, text, snapshot));
            }
        } catch (...) {
            // Covers the read, the generation and prepareSummaryChange alike, so a pending entry
            // exists only when all three succeeded.
            failure = std::current_exception();
        }
        if (failure) {
            result.failed.emplace_back(targetId, failureText(failure));
        }
    }
    co_return result;
}

QCoro::Task<SummaryBatchResult> synchronizeSummaries(StoryRepository& repository, QString changedId,
                                                     SummaryTargetGenerator generate, QString graphId,
                                                     SummaryPropagationIntent intent, QString workId) {
    const SummaryImpactPlan impact = co_await repository.previewRhythmSummaryImpact(changedId, graphId, workId);
    const SummarySyncBatch batch = prepareSummarySync({impact, intent});
    // The reader copies the ids but refers to the repository, which must outlive the returned
    // task.
    SummaryTargetReader read = [&repository, graphId, workId](QString targetId) {
        return repository.readSummaryTarget(graphId, std::move(targetId), workId);
    };
    co_return co_await executeSummaryBatch(batch, std::move(generate), std::move(read));
}

QCoro::Task<SummaryBatchResult> synchronizeSummariesViaRelay(StoryRepository& repository, QString sourceId,
                                                             QString graphId, SummaryPropagationIntent intent,
                                                             SummaryPromptRelay& relay, QString workId) {
    const SummaryTargetSnapshot source = co_await repository.readSummaryTarget(graphId, sourceId, workId);
    if (text::isBlank(source.summary)) {
        throw StateError(kSummarySourceEmptyMessage);
    }
    auto verifySource = [&repository, source, graphId, workId, sourceId]() -> QCoro::Task<void> {
        const SummaryTargetSnapshot now = co_await repository.readSummaryTarget(graphId, sourceId, workId);
        // Either difference is enough: the same text under a new revision still counts as a
        // changed source.
        if (now.revision != source.revision || now.summary != source.summary) {
            throw StateError(kSummarySourceChangedMessage);
        }
    };
    const QString intentName = summaryPropagationIntentName(intent);
    // A coroutine lambda reads its captures from the closure and not from its own frame, so the
    // closure must outlive each task it starts. executeSummaryBatch owns the generator and awaits
    // each task before going on, which keeps this true.
    SummaryTargetGenerator generate = [&repository, &relay, verifySource, source, intent, intentName, graphId,
                                       workId](SummaryTargetSnapshot target) -> QCoro::Task<QString> {
        co_await verifySource();
        QString input = source.summary;
        if (intent == SummaryPropagationIntent::summarizeUpward) {
            input = co_await readSummaryChildrenContext(repository, graphId, target.targetId, workId);
        }
        const SummaryAiPrompt prompt = buildSummaryGenerationPrompt(intentName, input, target);
        const QString text = co_await relay.generate(prompt);
        // The check before the request saves a call for an outdated source; this one discards an
        // answer whose source changed while the AI was working.
        co_await verifySource();
        co_return text;
    };
    co_return co_await synchronizeSummaries(repository, sourceId, std::move(generate), graphId, intent, workId);
}

QCoro::Task<QString> readSummaryChildrenContext(StoryRepository& repository, QString graphId, QString parentId,
                                                QString workId) {
    const StoryGraphBundle bundle = co_await repository.graphs().getGraphBundle(graphId);
    summaryRequireRhythmTree(bundle.graph, workId);
    const StoryGraphNode* parent = nullptr;
    int matches = 0;
    for (const StoryGraphNode& node : bundle.nodes) {
        // Both kinds of id are accepted. Two nodes that share the block give two matches, which is
        // refused just like none, because nothing tells which one is meant.
        if (node.id == parentId || node.blockId == parentId) {
            parent = &node;
            ++matches;
        }
    }
    if (matches != 1 || !parent->blockId) {
        throw StateError(kSummaryParentNotFoundMessage);
    }
    QString context;
    if (parent->nodeType == kRhythmBeatKind) {
        const std::optional<StoryBlock> beat = co_await repository.blocks().getBlock(*parent->blockId);
        if (!beat) {
            throw StateError(kSummaryBeatBlockMissingMessage);
        }
        context = co_await summarySyncBeatContext(repository, *beat, workId);
    } else {
        context = co_await summarySyncNodeContext(repository, bundle, *parent);
    }
    // Every line holds a separator and a summary that is not blank, so an empty context means that
    // there was no child at all.
    if (context.isEmpty()) {
        throw StateError(kSummaryNoChildrenMessage);
    }
    co_return context;
}

}  // namespace quillory::story
