/*
 * Carries out an approved preflight: it opens a run record, loads the hierarchy afresh, lists the
 * nodes to write and summarises them one after another, ending with the target. The state of one
 * run sits in a Pass that the helper coroutines share by reference, so a summary written for a
 * child reaches its parent later in the same run. Each node is reread before its turn and checked
 * again before the write, so an edit made meanwhile is not overwritten. An ordinary failure costs
 * one node and the loop goes on, while a fatal one marks the run as failed and is thrown to the
 * caller.
 */
#include "features/ai/application/rhythm_node_analysis_runner.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"
#include "features/ai/application/rhythm_node_inputs.h"
#include "features/ai/application/whole_book_summary_ladder_runner.h"
#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"

#include <QSet>

namespace quillory::ai {

namespace {

using database::StoryBlock;
using database::Transaction;
using json::Json;
using story::RhythmNodeDetailStatus;
using story::RhythmTreeOutlineNode;

// The kind given to run items written here, for updates and skips alike.
const QString kRnrNodeSummaryKind = QStringLiteral("node_summary");

// Levels other than book and stage are reported as beats, the same rule the preflight applies.
RhythmNodeAnalysisLevel rnrAnalysisLevelOf(const RhythmTreeOutlineNode& node) {
    if (node.level == story::RhythmTreeOutlineLevel::book) return RhythmNodeAnalysisLevel::book;
    if (node.level == story::RhythmTreeOutlineLevel::stage) return RhythmNodeAnalysisLevel::stage;
    return RhythmNodeAnalysisLevel::beat;
}

// Children before their parents.
void rnrCollectPostOrder(const RhythmHierarchy& hierarchy, const RhythmTreeOutlineNode& node,
                      std::vector<RhythmTreeOutlineNode>& into) {
    // Descends into each child whatever its own status, so a stale node below a fresh one is still
    // found. The starting node is not added; the caller appends it last.
    for (const RhythmTreeOutlineNode& child : node.children) {
        rnrCollectPostOrder(hierarchy, child, into);
        const RhythmNodeDetailStatus status = RhythmNodeAnalysisPreflightService::resolveNodeState(hierarchy, child).status;
        // Planned, blocked, manual and fresh nodes are left out. Of the derived summaries, only
        // those whose inputs have changed are made again.
        if (status == RhythmNodeDetailStatus::missing || status == RhythmNodeDetailStatus::derivedStale) {
            into.push_back(child);
        }
    }
}

}  // namespace

// Lives in the coroutine frame of run, which awaits each helper, so the references handed to the
// helpers stay valid across their suspensions.
struct RhythmNodeAnalysisRunner::Pass {
    RhythmNodeAnalysisPreflight preflight;
    bool allowManualOverwrite = false;
    // May be empty, in which case the run cannot be cancelled. It is asked between nodes only.
    std::function<bool()> isCancelled;
    std::function<void(const RhythmNodeAnalysisProgress&)> onProgress;
    QString runId;
    // Created anew for each run, so the billed units it adds up belong to this run alone.
    std::unique_ptr<RhythmSummaryComposer> composer;
    RhythmNodeAnalysisOutcome outcome;
    // Loaded once; each write updates it in place rather than loading the
    // whole tree again.
    RhythmHierarchy hierarchy;
    // The summaries this run wrote, by node id: the outline keeps the ones it was loaded with.
    QHash<QString, QString> written;
    // Copies in working order, children first and the target last. They are snapshots from the
    // load, so runNodes looks each node up again before using it.
    std::vector<RhythmTreeOutlineNode> nodes;

    // Does nothing without a listener. The index counts from 1, so it can be shown directly
    // against the total.
    void report(const RhythmTreeOutlineNode& node, int index, const QString& message) const {
        if (!onProgress) return;
        onProgress(RhythmNodeAnalysisProgress{rnrAnalysisLevelOf(node), index, int(nodes.size()), node.title, message,
                                              outcome.calls, composer->totalBilledUnits()});
    }
};

RhythmNodeAnalysisRunner::RhythmNodeAnalysisRunner(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                                   BackendAiService& ai, RhythmHierarchyReader& reader,
                                                   const Clock& clock, std::shared_ptr<SingleShotTimer> timers)
    : stories_(stories), runs_(runs), ai_(ai), reader_(reader), clock_(clock), timers_(std::move(timers)) {}

RhythmNodeAnalysisRunner::~RhythmNodeAnalysisRunner() = default;

// Callbacks and preflight are taken by value because the coroutine uses them long after its first
// suspension.
QCoro::Task<RhythmNodeAnalysisOutcome> RhythmNodeAnalysisRunner::run(
    bool allowManualOverwrite, bool completeDescendants, std::function<bool()> isCancelled,
    std::function<void(const RhythmNodeAnalysisProgress&)> onProgress, RhythmNodeAnalysisPreflight preflight) {
    // Runs only what the preflight allowed: either directly, or through the descendants when the
    // caller asked for that too. A refusal is thrown before a run record exists, so it leaves
    // nothing behind.
    if (!preflight.canRunDirectly && !(completeDescendants && preflight.canCompleteDescendants)) {
        throw StateError(preflight.hardBlocks.isEmpty() ? RhythmNodeAnalysisPreflightService::kNotRunnableMessage
                                                        : preflight.hardBlocks.front());
    }
    const QString level = rhythmNodeAnalysisLevelName(preflight.level);
    const Json options{{"completeDescendants", completeDescendants},
                       {"allowManualOverwrite", allowManualOverwrite},
                       {"nodeId", json::toUtf8(preflight.nodeId)},
                       {"level", json::toUtf8(level)}};
    // Must be serialised here, since the preflight is moved into the pass a few statements later.
    const Json report = preflight.toJson();
    const database::AiAnalysisRun record =
        co_await runs_.createNodeRun(level, preflight.nodeId, options, report, preflight.workId);
    const qint64 startedAt = clock_.nowMs();
    Pass pass{.preflight = std::move(preflight),
              .allowManualOverwrite = allowManualOverwrite,
              .isCancelled = std::move(isCancelled),
              .onProgress = std::move(onProgress),
              .runId = record.id,
              .composer = std::make_unique<RhythmSummaryComposer>(ai_, timers_)};
    pass.outcome.runId = record.id;
    pass.outcome.warnings = pass.preflight.warnings;

    // A coroutine may not await inside a catch handler, so the exception is kept here and the
    // failed status is written after the block.
    std::exception_ptr failure;
    try {
        // A new load and not the state the preflight saw: the node may have been deleted or edited
        // since the report was made.
        pass.hierarchy =
            co_await reader_.load(pass.preflight.workId, RhythmHierarchyReader::CardSignals::omitted);
        const RhythmTreeOutlineNode* target =
            pass.hierarchy.outline ? pass.hierarchy.outline->node(pass.preflight.nodeId) : nullptr;
        if (target == nullptr) throw StateError(kTargetGoneMessage);
        // The target pointer leads into the hierarchy held by the pass. The outline is not
        // replaced during the run, so it holds until the copy is taken below.
        if (completeDescendants) rnrCollectPostOrder(pass.hierarchy, *target, pass.nodes);
        pass.nodes.push_back(*target);
        QSet<QString> listed;
        // Lists each id once and keeps the first entry, so no node is generated twice in a run.
        std::erase_if(pass.nodes, [&listed](const RhythmTreeOutlineNode& node) {
            if (listed.contains(node.id())) return true;
            listed.insert(node.id());
            return false;
        });
        co_await runNodes(pass);

        RhythmNodeAnalysisOutcome& outcome = pass.outcome;
        // Read from the block map, which summarise refreshes after each write, and not from the
        // outline, whose summaries date from the load.
        const StoryBlock targetBlock = pass.hierarchy.blocksByNodeId.value(pass.preflight.nodeId);
        const Json payload = WholeBookAnalysisRepository::decodeJson(targetBlock.payloadJson);
        // The target counts as written only if its payload carries the id of this run, so a
        // summary left by an earlier run does not pass for a new one.
        outcome.targetWritten = json::readString(payload, "summaryRunId") == std::optional(pass.runId);
        outcome.targetSummary = targetBlock.summary;
        if (!outcome.targetWritten && outcome.written > 0) outcome.warnings << kTargetNotWrittenWarning;
        outcome.cost = pass.composer->totalBilledUnits();

        WholeBookAnalysisMetrics metrics;
        // The whole count goes under the level of the target, including summaries of descendants:
        // a stage run that wrote 3 beats and the stage records 4 stage summaries. The preflight
        // adds the three fields together, so its unit total is unaffected.
        switch (pass.preflight.level) {
        case RhythmNodeAnalysisLevel::beat:
            metrics.beatSummariesWritten = outcome.written;
            break;
        case RhythmNodeAnalysisLevel::stage:
            metrics.stageSummariesWritten = outcome.written;
            break;
        case RhythmNodeAnalysisLevel::book:
            metrics.bookSummaryWritten = outcome.written;
            break;
        }
        metrics.nodeSummariesSkipped = outcome.skipped;
        metrics.nodeSummariesFailed = outcome.failed;
        metrics.cost = outcome.cost;
        metrics.elapsed = std::chrono::milliseconds(clock_.nowMs() - startedAt);
        // A cancelled run still closes with its metrics, because the summaries written before the
        // stop remain in place.
        const WholeBookAnalysisRunStatus status =
            outcome.cancelled ? WholeBookAnalysisRunStatus::cancelled : WholeBookAnalysisRunStatus::completed;
        const std::optional<WholeBookAnalysisMetrics> closing = metrics;
        co_await runs_.markStatus(pass.runId, status, std::nullopt, closing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Marks the run as failed before passing the exception on, so the record does not stay
        // open. Node summaries committed before the failure are not rolled back.
        const std::optional<QString> error = describeAnalysisError(failure);
        co_await runs_.markStatus(pass.runId, WholeBookAnalysisRunStatus::failed, error);
        std::rethrow_exception(failure);
    }
    RhythmNodeAnalysisOutcome outcome = pass.outcome;
    co_return outcome;
}

// Nodes are handled strictly in turn because a parent is built from the summaries of its children.
// Cancellation is tested before each node; one that has started is carried through to its end.
QCoro::Task<void> RhythmNodeAnalysisRunner::runNodes(Pass& pass) {
    for (std::size_t i = 0; i < pass.nodes.size(); ++i) {
        if (pass.isCancelled && pass.isCancelled()) {
            pass.outcome.warnings << kCancelledWarning;
            pass.outcome.cancelled = true;
            co_return;
        }
        const RhythmTreeOutlineNode* latest =
            pass.hierarchy.outline ? pass.hierarchy.outline->node(pass.nodes[i].id()) : nullptr;
        // A private copy, so that refreshTurn can put newer summaries into it without touching the
        // shared outline.
        RhythmTreeOutlineNode node = latest != nullptr ? *latest : pass.nodes[i];
        // Has to come before summarise, which reads the child summaries from the node and the
        // stored block from the hierarchy.
        co_await refreshTurn(pass, node);
        co_await summarise(pass, node, int(i) + 1);
    }
}

// Brings the node up to date in two steps: children written earlier in this run get their new
// text, then the node's own block is read again from storage.
QCoro::Task<void> RhythmNodeAnalysisRunner::refreshTurn(Pass& pass, RhythmTreeOutlineNode& node) {
    for (RhythmTreeOutlineNode& child : node.children) {
        if (const auto written = pass.written.constFind(child.id()); written != pass.written.cend()) {
            child.summary = *written;
        }
    }
    const auto found = pass.hierarchy.blocksByNodeId.constFind(node.id());
    // Nothing to reread; summarise meets the same gap and records it as a skip.
    if (found == pass.hierarchy.blocksByNodeId.cend()) co_return;
    // Someone else may have written it since the load; a block gone since
    // is left to the write's own check.
    QCoro::Task<std::optional<StoryBlock>> reading = stories_.blocks().getBlock(found->id);
    const std::optional<StoryBlock> stored = co_await reading;
    if (!stored) co_return;
    // The shared map has to change as well, since resolveNodeState and the later check for edits
    // work from the block and not from the node.
    pass.hierarchy.blocksByNodeId.insert(node.id(), *stored);
    node.summary = stored->summary;
}

// Takes one node from its checks through generation to the stored summary. It ends in one of three
// counts: written, skipped or failed; only a fatal error leaves it as an exception.
QCoro::Task<void> RhythmNodeAnalysisRunner::summarise(Pass& pass, const RhythmTreeOutlineNode& node, int index) {
    RhythmNodeAnalysisOutcome& outcome = pass.outcome;
    pass.report(node, index, u"正在总结「"_qs + node.title + u"」"_qs);
    const auto found = pass.hierarchy.blocksByNodeId.constFind(node.id());
    if (found == pass.hierarchy.blocksByNodeId.cend()) {
        const QString reason = QStringLiteral("missing_block");
        // There is no block id to name here, so the item refers to the node id instead.
        co_await skip(pass, node.id(), node.title, reason);
        co_return;
    }
    // Copied because the awaits below give other work a chance to run, and because its summary is
    // the baseline against which a later edit is detected.
    const StoryBlock block = *found;
    const RhythmNodeAnalysisNodeState state = RhythmNodeAnalysisPreflightService::resolveNodeState(pass.hierarchy, node);
    // Checked again here although the preflight did so too: descendants are not covered by the
    // target's check, and an author may have written a summary since the load.
    if (state.authorWritten && !pass.allowManualOverwrite) {
        const QString reason = QStringLiteral("manual_summary");
        co_await skip(pass, block.id, node.title, reason);
        co_return;
    }
    // A descendant that has become fresh since the list was made needs no new call. The target is
    // exempt, so asking for it regenerates it even when nothing has changed. This skip is counted
    // but leaves no run item.
    if (node.id() != pass.preflight.nodeId && state.fresh) {
        ++outcome.skipped;
        co_return;
    }
    const RhythmNodeInputs inputs = RhythmNodeInputReader(pass.hierarchy).collect(node);
    if (!inputs.problem.isEmpty()) {
        co_await skip(pass, block.id, node.title, inputs.problem);
        co_return;
    }
    if (inputs.inputs.empty()) {
        const QString reason = QStringLiteral("no_children");
        co_await skip(pass, block.id, node.title, reason);
        co_return;
    }
    // A node level without a matching summary level is handled with the beat settings.
    const SummaryLadderLevel level = rhythmSummaryLevelOf(node.level).value_or(SummaryLadderLevel::beat);
    const SummaryLevelSpec& spec = summaryLevelSpecs(level);
    const int target = effectiveSummaryTarget(inputs.inputs, spec);
    // Taken from the same inputs, level and target that go to the composer. It is stored with the
    // summary, and a later mismatch with the current fingerprint is what makes the node stale.
    const QString fingerprint = computeSummaryFingerprint(inputs.inputs, level, target);

    // Held outside the try for the same reason as in run: the skip item has to be awaited, which a
    // handler does not permit.
    std::exception_ptr failure;
    int length = 0;
    QString summary;
    try {
        // Counts calls as they happen, so those made before a failure still show in the outcome.
        // The captured outcome belongs to the pass and outlives the generation.
        std::function<void()> countCall = [&outcome] { ++outcome.calls; };
        const SummaryLadderGeneration generation =
            co_await pass.composer->generate(inputs.inputs, level, std::move(countCall), target, node.title);
        // Raised before anything is stored, so a blank answer becomes a failure of this node and
        // the existing summary stays.
        if (text::isBlank(generation.summary)) throw StateError(WholeBookSummaryLadderRunner::kEmptyGenerationMessage);
        summary = trimSummaryToBudget(generation.summary, spec.budgetChars).text;
        // Measured after trimming, in QString units, so it matches the text that is stored and not
        // the raw answer.
        length = int(summary.size());
        // Generation can take a while, so the stored target is read again afterwards. A summary
        // that differs from the one held before the call means somebody edited it, and the new
        // text is dropped instead of replacing that edit.
        const story::SummaryTargetSnapshot fresh =
            co_await stories_.readSummaryTarget(pass.preflight.graphId, block.id, pass.preflight.workId);
        if (fresh.summary != block.summary) throw StateError(WholeBookSummaryLadderRunner::kEditedDuringGenerationMessage);
        // These payload fields are read back elsewhere: the origin and fingerprint decide the
        // node's status in the preflight, and the run id tells run whether the target was written.
        const Json patch{{"summaryOrigin", "aiDerived"},
                         {"summaryFingerprint", json::toUtf8(fingerprint)},
                         {"summaryRunId", json::toUtf8(pass.runId)},
                         {"summaryLevel", json::toUtf8(levelName(level))},
                         {"summaryWordCount", length},
                         {"summaryUpdatedAt", clock_.nowMs()}};
        // Carries the revision and text just read, tying the proposal to the state that was
        // checked and not to the one from before generation.
        const story::SummaryChangeProposal proposal{.targetId = block.id,
                                                    .expectedRevision = fresh.revision,
                                                    .summary = summary,
                                                    .origin = story::SummaryChangeOrigin::ai,
                                                    .direction = story::SummarySyncDirection::none,
                                                    .authorApproved = false,
                                                    .syncGenerated = false,
                                                    .baseSummary = fresh.summary};
        // Keeps both sides of the change: the earlier summary and source type go under before, the
        // new text and its fingerprint under after.
        const AnalysisRunItemDraft update{.runId = pass.runId,
                                          .chapterId = QString(),
                                          .kind = kRnrNodeSummaryKind,
                                          .action = QStringLiteral("update"),
                                          .after = {{"summary", json::toUtf8(summary)},
                                                    {"fingerprint", json::toUtf8(fingerprint)},
                                                    {"runId", json::toUtf8(pass.runId)},
                                                    {"wordCount", length}},
                                          .before = {{"summary", json::toUtf8(block.summary)},
                                                     {"sourceType", json::toUtf8(block.sourceType)},
                                                     {"level", json::toUtf8(levelName(level))},
                                                     {"title", json::toUtf8(node.title)}},
                                          .targetId = block.id};
        // The summary and its record commit together, so the run can undo it.
        auto write = [&](Transaction& tx) -> QCoro::Task<void> {
            // Both calls receive the same transaction; without it the item could be stored apart
            // from the summary it describes.
            co_await stories_.acceptRhythmSummaryChange(proposal, patch, true, &tx);
            co_await runs_.addItem(update, &tx);
        };
        co_await stories_.database().transaction(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Fatal errors end the whole run, since run catches them and marks it as failed. Others
        // are charged to this node, and the loop moves on to the next.
        if (isSummaryRunFatalError(failure)) std::rethrow_exception(failure);
        const QString reason = summaryFailureMessage(failure);
        outcome.failures << node.title + u"："_qs + reason;
        ++outcome.failed;
        // The item's action is skip, as for a node passed over, but its reason starts with failed
        // and the outcome counts it under failed, not skipped.
        const AnalysisRunItemDraft skipped{.runId = pass.runId,
                                           .chapterId = QString(),
                                           .kind = kRnrNodeSummaryKind,
                                           .action = QStringLiteral("skip"),
                                           .after = {{"title", json::toUtf8(node.title)},
                                                     {"reason", json::toUtf8(u"failed: "_qs + reason)}},
                                           .targetId = block.id};
        co_await runs_.addItem(skipped);
        co_return;
    }
    // The written row as stored, so later nodes see its summary and fingerprint.
    QCoro::Task<std::optional<StoryBlock>> reading = stories_.blocks().getBlock(block.id);
    const std::optional<StoryBlock> stored = co_await reading;
    // If the row cannot be read back, the earlier block stays in the map; the parent still gets
    // the new text through the written map below.
    if (stored) pass.hierarchy.blocksByNodeId.insert(node.id(), *stored);
    // Read by refreshTurn when the parent has its turn, since the outline keeps the child's text
    // from the load.
    pass.written.insert(node.id(), summary);
    ++outcome.written;
    pass.report(node, index, u"已写入「"_qs + node.title + u"」（"_qs + QString::number(length) + u" 字）"_qs);
}

// Counts the node as skipped and records why. The strings are taken by value, so they remain valid
// while the item is being stored.
QCoro::Task<void> RhythmNodeAnalysisRunner::skip(Pass& pass, QString targetId, QString title, QString reason) {
    ++pass.outcome.skipped;
    const AnalysisRunItemDraft item{.runId = pass.runId,
                                    .chapterId = QString(),
                                    .kind = kRnrNodeSummaryKind,
                                    .action = QStringLiteral("skip"),
                                    .after = {{"title", json::toUtf8(title)}, {"reason", json::toUtf8(reason)}},
                                    .targetId = std::move(targetId)};
    co_await runs_.addItem(item);
}

}  // namespace quillory::ai
