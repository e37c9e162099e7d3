/*
 * Builds the summaries of a book's outline from the bottom up: beats first, then stages, then the
 * book, each level reading what the one below has just written. Every node passes through a chain
 * of checks that can skip or block it before a summary is generated, and a written summary is
 * committed together with a run item that can undo it. One Pass object carries the hierarchy,
 * caches and gathered outcome through the whole run, while the composer and the count of
 * consecutive failures belong to the runner, so a runner handles one run at a time. A failed node
 * is recorded and the run goes on, unless the error is fatal or failures pile up. The book level
 * additionally turns chapter facts into suggestions for the book graph.
 */
#include "features/ai/application/whole_book_summary_ladder_runner.h"

#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/summary_ladder_material.h"
#include "features/ai/data/book_graph_curation.h"
#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/book_entity_evolution.h"
#include "features/ai/domain/book_graph_plan.h"
#include "features/story/data/story_repository.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quillory::ai {

namespace {

using database::StoryBlock;
using database::Transaction;
using json::Json;
using story::RhythmTreeOutlineNode;

// Failures in a row, counted across levels. A written summary sets the count back to zero; a
// skipped or blocked node leaves it as it is.
constexpr int kWslFailureLimit = 3;
// The order matters, since a level summarises the one before it, and run ends its loop at the last
// entry.
constexpr std::array kWslLevels{SummaryLadderLevel::beat, SummaryLadderLevel::stage, SummaryLadderLevel::book};

// These kinds are stored with the run items. Written, skipped and failed nodes share the first one
// and differ in their action and reason.
const QString kWslNodeSummaryKind = QStringLiteral("node_summary");
const QString kWslProposalKind = QStringLiteral("book_graph_proposal");
const QString kWslCurationKind = QStringLiteral("book_graph_curation");

Json wslTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& item : texts) list.push_back(json::toUtf8(item));
    return list;
}

// Adds up the trimmed lengths, so padding around a summary does not count: "ab " and " c" give 3.
// The total is only shown in the warning about a summary that came out short.
int wslMaterialLength(const std::vector<SummaryChildInput>& children) {
    int length = 0;
    for (const SummaryChildInput& child : children) length += int(child.summary.trimmed().size());
    return length;
}

Json wslCandidatesJson(const std::vector<BookFactCandidate>& candidates) {
    Json list = Json::array();
    for (const BookFactCandidate& candidate : candidates) list.push_back(BookFactCandidateCodec::toJson(candidate));
    return list;
}

// The result points at the caller's nodes and owns nothing, so it is valid only while the outline
// it came from is unchanged. It narrows what is prepared ahead; the visiting loop still walks
// every node of the level.
std::vector<const RhythmTreeOutlineNode*> wslNodesInScope(const std::vector<const RhythmTreeOutlineNode*>& nodes,
                                                          const QSet<int>& scope) {
    std::vector<const RhythmTreeOutlineNode*> visited;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(visited), [&](const RhythmTreeOutlineNode* node) {
        return shouldVisitSummaryRange(scope, node->startChapter, node->endChapter);
    });
    return visited;
}

int wslCountPlanned(const std::vector<BookGraphPlanEntry>& plan, BookGraphPlanAction action) {
    return int(std::count_if(plan.begin(), plan.end(),
                             [action](const BookGraphPlanEntry& entry) { return entry.action == action; }));
}


}  // namespace

// One run's moving state: the hierarchy of the current level and what the
// outcome has gathered so far.
struct WholeBookSummaryLadderRunner::Pass {
    // An outline node is visited only if its chapter range passes shouldVisitSummaryRange against
    // this set.
    QSet<int> scope;
    QString runId;
    QString workId;
    SummaryLadderProgressListener onProgress;
    SummaryLadderOutcome outcome;
    RhythmHierarchy hierarchy;
    // This cache and the payload cache below outlive a level: the same placements go to each load
    // of the hierarchy and the same payloads to each level's material.
    story::RhythmPlacementCache placements;
    SummaryPayloadCache payloads;
    // Rebuilt for each level from the current hierarchy and dropped before that hierarchy is
    // replaced.
    std::unique_ptr<SummaryLadderMaterial> material;
    SummaryLadderLevel level = SummaryLadderLevel::beat;
    // Set once the level's stop warning was given.
    bool levelStopped = false;

    void report(int index, int total, const QString& title, const QString& message) const {
        if (onProgress) onProgress(SummaryLadderProgress{level, index, total, title, message});
    }
    // Returns a reference into the outcome, so the caller increments the counter of the current
    // level directly. The return after the switch is there for the compiler; the three levels are
    // handled above it.
    int& writtenCount() {
        switch (level) {
        case SummaryLadderLevel::beat:
            return outcome.beatSummariesWritten;
        case SummaryLadderLevel::stage:
            return outcome.stageSummariesWritten;
        case SummaryLadderLevel::book:
            return outcome.bookSummaryWritten;
        }
        return outcome.beatSummariesWritten;
    }
};

WholeBookSummaryLadderRunner::WholeBookSummaryLadderRunner(story::StoryRepository& stories,
                                                           WholeBookAnalysisRepository& runs, BackendAiService& ai,
                                                           std::shared_ptr<SingleShotTimer> timers)
    : stories_(stories),
      runs_(runs),
      ai_(ai),
      timers_(std::move(timers)),
      reader_(std::make_unique<RhythmHierarchyReader>(stories)) {}

// Defined here because the unique_ptr members need the complete types they point to when they are
// destroyed.
WholeBookSummaryLadderRunner::~WholeBookSummaryLadderRunner() = default;

// Creates the composer on first use and keeps it for later runs, which is why run resets its
// billed units.
RhythmSummaryComposer& WholeBookSummaryLadderRunner::composer() {
    if (!composer_) composer_ = std::make_unique<RhythmSummaryComposer>(ai_, timers_);
    return *composer_;
}

// Aligns the stored ranges, loads the hierarchy, then walks the three levels in order. Ordinary
// node failures end up in the outcome, while a fatal error leaves through the exception and no
// outcome is returned.
QCoro::Task<SummaryLadderOutcome> WholeBookSummaryLadderRunner::run(QSet<int> chapterScope, QString runId,
                                                                    QString workId,
                                                                    SummaryLadderProgressListener onProgress) {
    // Both values survive from an earlier run of the same object. Without the reset the cost would
    // include old calls, and a run that ended on three failures would stop the next one at its
    // first node.
    composer().resetBilledUnits();
    consecutiveFailures_ = 0;
    Pass pass{.scope = std::move(chapterScope),
              .runId = std::move(runId),
              .workId = workId,
              .onProgress = std::move(onProgress)};
    // Runs before the load, so the scope checks below see the aligned ranges and not the stale
    // ones.
    const int widened = co_await stories_.reconcileRhythmRanges(workId);
    pass.hierarchy = co_await reader_->load(workId, RhythmHierarchyReader::CardSignals::included, &pass.placements);
    pass.outcome.warnings = pass.hierarchy.warnings;
    if (widened >= 1) {
        pass.outcome.warnings << aiBuiltinText("已将 %1 个阶段/书节点的章节范围对齐到其子级实际覆盖的章节"
                                               "（此前范围停留在自动整理时的旧值）。",
                                               "Stage and book nodes aligned to the chapters their children cover "
                                               "(their ranges were left from an earlier tidy-up): %1.")
                                     .arg(widened);
    }
    // Without an outline there are no nodes to visit. The flag lets the caller tell this from a
    // ladder that found nothing to do; the warnings gathered so far go along.
    if (!pass.hierarchy.outline) {
        pass.outcome.warnings << aiBuiltinText("作品尚未建立正式大纲；章节事实已保留，暂无法向上归纳。",
                                               "The work has no outline yet; the chapter facts are kept, but nothing "
                                               "can be summarized above them.");
        SummaryLadderOutcome empty;
        empty.outlineMissing = true;
        empty.warnings = pass.outcome.warnings;
        co_return empty;
    }
    if (!pass.hierarchy.uncoveredChapterIds.isEmpty()) {
        pass.outcome.warnings << aiBuiltinText("%1 章未被任何小节奏覆盖，这些章节不参与层级摘要",
                                               "Chapters outside every beat: %1; they take no part in the ladder "
                                               "summaries")
                                     .arg(pass.hierarchy.uncoveredChapterIds.size());
    }
    for (const SummaryLadderLevel level : kWslLevels) {
        pass.level = level;
        // Only the flag is cleared for a new level, not the failure count. If beats 4, 5 and 6 of
        // 20 fail, beat 7 gives the warning and beats 7 to 20 are left; the stage and book levels
        // then each stop at their first node with their own warning.
        pass.levelStopped = false;
        pass.material = std::make_unique<SummaryLadderMaterial>(pass.hierarchy, pass.payloads);
        const std::vector<const RhythmTreeOutlineNode*> nodes =
            SummaryLadderMaterial::nodesAtLevel(*pass.hierarchy.outline, level);
        // The level's nodes all read the hierarchy as loaded, so what they
        // read is decoded side by side before the first.
        pass.material->prepare(level, wslNodesInScope(nodes, pass.scope));
        // Counts every node of the level, including those out of scope, so progress positions
        // refer to the whole level.
        const int total = int(nodes.size());
        for (int i = 0; i < total && !pass.levelStopped; ++i) {
            co_await visitNode(pass, *nodes[std::size_t(i)], i + 1, total);
        }
        // The next level reads the summaries and payloads just written.
        pass.material.reset();
        // Nothing reads the hierarchy after the book level, so the reload is saved.
        if (level == kWslLevels.back()) break;
        // Only beats read the chapters' fact snapshots.
        pass.hierarchy = co_await reader_->load(workId, RhythmHierarchyReader::CardSignals::omitted, &pass.placements);
        // The outline can disappear while summaries are being generated. The run then ends
        // normally with what was gathered up to here.
        if (!pass.hierarchy.outline) break;
    }
    // Read once at the end from the composer's running total, so it includes calls for nodes that
    // failed later on.
    pass.outcome.cost = composer().totalBilledUnits();
    SummaryLadderOutcome outcome = pass.outcome;
    co_return outcome;
}

// Decides whether a node is generated. The checks go from cheap to costly, and each early return
// adds the node to one outcome count, except the stop check, whose nodes are counted nowhere.
QCoro::Task<void> WholeBookSummaryLadderRunner::visitNode(Pass& pass, const RhythmTreeOutlineNode& node, int index,
                                                          int total) {
    SummaryLadderOutcome& outcome = pass.outcome;
    if (consecutiveFailures_ >= kWslFailureLimit) {
        outcome.warnings << aiBuiltinText("逐级摘要连续失败 %1 次，已中止剩余节点（避免继续消耗羽点）；"
                                          "请在 AI Inbox 与运行历史里确认原因后重跑。",
                                          "Ladder summaries failed %1 times in a row; the remaining nodes were "
                                          "stopped to save feather points. Check AI Inbox and Analysis history, "
                                          "then run again.")
                                .arg(consecutiveFailures_);
        pass.levelStopped = true;
        co_return;
    }
    // A node out of scope is counted as unchanged without reading its children or adding a run
    // item.
    if (!shouldVisitSummaryRange(pass.scope, node.startChapter, node.endChapter)) {
        ++outcome.nodesSkippedUnchanged;
        co_return;
    }
    std::vector<SummaryChildInput> children = pass.material->childrenOf(pass.level, node);
    pass.report(index, total, node.title, aiBuiltinText("检查「%1」", "Checking “%1”").arg(node.title));
    const auto block = pass.hierarchy.blocksByNodeId.constFind(node.id());
    // Blocked without a run item, because the item's target would be the id of the very block that
    // is absent.
    if (block == pass.hierarchy.blocksByNodeId.cend()) {
        ++outcome.nodesBlocked;
        co_return;
    }
    // Has to come before the blank test below: all_of is true for an empty list, so a node without
    // children would otherwise be recorded as missing their summaries.
    if (children.empty()) {
        ++outcome.nodesBlocked;
        const QString reason = QStringLiteral("no_children");
        co_await recordSkip(reason, pass.runId, block->id, node.title);
        co_return;
    }
    // One child with text is enough to go on; only a node whose children are all blank is blocked.
    if (std::all_of(children.begin(), children.end(),
                    [](const SummaryChildInput& child) { return text::isBlank(child.summary); })) {
        ++outcome.nodesBlocked;
        const QString reason = QStringLiteral("missing_children_summary");
        co_await recordSkip(reason, pass.runId, block->id, node.title);
        co_return;
    }
    const SummaryLevelSpec& spec = summaryLevelSpecs(pass.level);
    const int target = effectiveSummaryTarget(children, spec);
    // Derived from the children, the level and the target length, so a change in any of them can
    // make the stored summary stale. The same value is written with the summary and compared on
    // the next run.
    const QString fingerprint = computeSummaryFingerprint(children, pass.level, target);
    bool storesFactCandidates = false;
    const SummaryNodeState state = pass.material->classify(*block, fingerprint, &storesFactCandidates);
    // A matching fingerprint alone is not enough. A fresh node for which classify reports no
    // stored fact candidates falls through and is generated again, which writes them into its
    // payload.
    if (state == SummaryNodeState::fresh && storesFactCandidates) {
        // The summary stays as it is, but the graph suggestions are still planned again from the
        // current facts.
        if (pass.level == SummaryLadderLevel::book) co_await restoreFreshBookCuration(pass, node);
        ++outcome.nodesSkippedUnchanged;
        co_return;
    }
    if (state == SummaryNodeState::manualLocked) {
        ++outcome.nodesSkippedManual;
        co_return;
    }
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and recording the failure below needs one.
    std::exception_ptr failure;
    try {
        co_await generateAndWrite(pass, node, std::move(children), target, fingerprint, index, total);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // A fatal error ends the whole run and is neither counted as a node failure nor recorded as a
    // skip. Other errors cost only this node.
    if (isSummaryRunFatalError(failure)) std::rethrow_exception(failure);
    ++outcome.nodesFailed;
    ++consecutiveFailures_;
    const QString message = summaryFailureMessage(failure);
    outcome.failures.push_back({node.title, message, WholeBookAnalysisFailureKind::summary});
    const QString reason = u"failed: "_qs + message;
    co_await recordSkip(reason, pass.runId, block->id, node.title);
}

// Generates one node's summary, makes sure the stored text did not change meanwhile, and writes it
// with its payload and undo record in one transaction. Failures are thrown for visitNode to count;
// a throw before the commit leaves the node's stored summary as it was.
QCoro::Task<void> WholeBookSummaryLadderRunner::generateAndWrite(Pass& pass, const RhythmTreeOutlineNode& node,
                                                                 std::vector<SummaryChildInput> children, int target,
                                                                 QString fingerprint, int index, int total) {
    // The block as it was when the level was loaded. It is the baseline for the edit check below
    // and for the undo record.
    const StoryBlock block = pass.hierarchy.blocksByNodeId.value(node.id());
    const SummaryLevelSpec& spec = summaryLevelSpecs(pass.level);
    pass.report(index, total, node.title, aiBuiltinText("正在生成「%1」", "Writing “%1”").arg(node.title));
    RhythmSummaryComposer& writer = composer();
    // The composer adds up the whole run, so this node's cost is the difference: 12.5 before and
    // 14 after make 1.5.
    const double startingCost = writer.totalBilledUnits();
    SummaryLadderOutcome& outcome = pass.outcome;
    // Counting through a callback keeps the calls already reported when a generation throws. The
    // captured outcome lives in run's frame, which outlasts this call.
    std::function<void()> countCall = [&outcome] { ++outcome.modelCalls; };
    const SummaryLadderGeneration generation =
        co_await writer.generate(children, pass.level, std::move(countCall), target, node.title);
    if (text::isBlank(generation.summary)) throw StateError(kEmptyGenerationMessage);
    const TrimmedSummary cut = trimSummaryToBudget(generation.summary, spec.budgetChars);
    const int length = int(cut.text.size());
    // Measured after trimming to the budget. With a target of 200 the limit is 160: 159 characters
    // give the warning, 160 do not. A short summary is still written.
    if (length < roundHalfAway(0.8 * target)) {
        outcome.warnings << aiBuiltinText("%1「%2」只有 %3 字，低于目标 %4 字（素材合计 %5 字）；"
                                          "多为模型过度压缩，可补章后再跑一次",
                                          "%1 “%2” has %3 characters, below its target of %4 (material: %5 "
                                          "characters); the model most likely over-compressed it, so add chapters "
                                          "and run again")
                                .arg(levelLabel(pass.level), node.title, QString::number(length),
                                     QString::number(target), QString::number(wslMaterialLength(children)));
    }
    const QString graphId = pass.hierarchy.graphId.value_or(QString());
    const story::SummaryTargetSnapshot snapshot = co_await stories_.readSummaryTarget(graphId, block.id, pass.workId);
    // Generation takes time, and the author may have edited the summary during it. Any difference
    // from the loaded text gives up this node, so the edit is not overwritten; the revision just
    // read goes into the proposal.
    if (snapshot.summary != block.summary) throw StateError(kEditedDuringGenerationMessage);

    const std::vector<BookFactCandidate> candidates = pass.material->nodeFactCandidates(pass.level, node);
    std::vector<BookEntityEvolution> evolutions;
    std::vector<BookGraphPlanEntry> plan;
    // Evolutions and the graph plan exist only at the book level; for beats and stages both lists
    // stay empty and their keys are left out of the patch.
    if (pass.level == SummaryLadderLevel::book) {
        evolutions = prepareBookEntityEvolutions(candidates, pass.material->chapterNumbers());
        plan = co_await buildBookGraphCurationPlan(evolutions, stories_, pass.workId);
    }
    Json patch{{"summaryFingerprint", json::toUtf8(fingerprint)},
               {"summaryRunId", json::toUtf8(pass.runId)},
               {"summaryWordCount", length},
               {"summaryLevel", json::toUtf8(levelName(pass.level))},
               {"arcTurn", json::toUtf8(generation.arcTurn)},
               {"arcOpenThreads", wslTextList(generation.arcOpenThreads.mid(0, 3))},
               {"bookEntityChanges", wslTextList(generation.bookEntityChanges.mid(0, 3))},
               {"bookEntityChangeEvidence", linkBookSemanticChanges(candidates, generation.bookEntityChanges)},
               {"bookFactCandidates", wslCandidatesJson(candidates)}};
    if (pass.level == SummaryLadderLevel::book) {
        Json evolutionList = Json::array();
        for (const BookEntityEvolution& evolution : evolutions) evolutionList.push_back(evolution.toJson());
        Json planList = Json::array();
        for (const BookGraphPlanEntry& entry : plan) {
            planList.push_back({{"identityKey", json::toUtf8(entry.evolution.candidate.identityKey)},
                                {"action", json::toUtf8(bookGraphPlanActionName(entry.action))},
                                {"reason", json::toUtf8(entry.reason)}});
        }
        patch["bookEntityEvolutions"] = std::move(evolutionList);
        patch["bookGraphPlan"] = std::move(planList);
    }
    // What the patch replaces, so a roll-back puts the payload back as it was.
    Json patchKeys = Json::array();
    Json replaced = Json::object();
    const std::optional<Json> storedPayload = json::parse(block.payloadJson);
    // Every patched key is listed, but an old value is kept only where there was one, which tells
    // added keys from overwritten ones. If a beat's payload held only "arcTurn", nine keys are
    // listed and "replaced" has that one. A payload that is missing or no object leaves "replaced"
    // empty.
    for (const auto& [key, value] : patch.items()) {
        patchKeys.push_back(key);
        if (storedPayload && storedPayload->is_object()) {
            if (const auto previous = storedPayload->find(key); previous != storedPayload->end()) replaced[key] = *previous;
        }
    }
    const story::SummaryChangeProposal proposal{.targetId = block.id,
                                                .expectedRevision = snapshot.revision,
                                                .summary = cut.text,
                                                .origin = story::SummaryChangeOrigin::ai,
                                                .direction = story::SummarySyncDirection::none,
                                                .authorApproved = false,
                                                .syncGenerated = false,
                                                .baseSummary = snapshot.summary};
    AnalysisRunItemDraft update{
        .runId = pass.runId,
        .chapterId = QString(),
        .kind = kWslNodeSummaryKind,
        .action = QStringLiteral("update"),
        .after = {{"summary", json::toUtf8(cut.text)},
                  {"fingerprint", json::toUtf8(fingerprint)},
                  {"runId", json::toUtf8(pass.runId)},
                  {"wordCount", length},
                  {"cost", writer.totalBilledUnits() - startingCost}},
        .before = {{"summary", json::toUtf8(block.summary)},
                   {"sourceType", json::toUtf8(block.sourceType)},
                   {"level", json::toUtf8(levelName(pass.level))},
                   {"title", json::toUtf8(node.title)},
                   {"payloadKeys", std::move(patchKeys)},
                   {"payloadReplaced", std::move(replaced)}},
        .targetId = block.id};
    // The summary and its record commit together: a written summary can
    // always be restored from the run.
    auto write = [&](Transaction& tx) -> QCoro::Task<void> {
        // Both writes use the same transaction, so a failure in the second also takes back the
        // summary.
        co_await stories_.acceptRhythmSummaryChange(proposal, patch, true, &tx);
        co_await runs_.addItem(update, &tx);
    };
    // The closure borrows the proposal, patch and update from this frame, so it is awaited here
    // while they are alive.
    co_await stories_.database().transaction(write);
    // Reached only after the commit. If the transaction throws, the failure count keeps growing
    // and the node is not counted as written.
    consecutiveFailures_ = 0;
    ++pass.writtenCount();
    // Comes after the commit on purpose of order: the summary is already stored, and trouble with
    // the suggestions becomes a warning instead of failing the node.
    if (pass.level == SummaryLadderLevel::book) {
        co_await curateBook(pass, std::move(plan), int(candidates.size()), block.id);
    }
    pass.report(index, total, node.title,
                aiBuiltinText("已写入「%1」（%2 字）", "Wrote “%1” (%2 characters)").arg(node.title, QString::number(length)));
}

// Stores the suggestions, applies the stable ones and leaves two run items: one with the
// suggestion ids and the number applied, one with the plan's counts. The steps share no
// transaction, so those finished before an error remain.
QCoro::Task<void> WholeBookSummaryLadderRunner::curateBook(Pass& pass, std::vector<BookGraphPlanEntry> plan,
                                                           int candidateCount, QString blockId) {
    std::exception_ptr failure;
    try {
        // Suggestions are proposed first because the automatic step works on the ids this returns.
        const QStringList ids = co_await proposeBookGraphUpdates(plan, stories_, pass.workId);
        const int applied = co_await autoApplyStableBookGraphUpdates(plan, stories_, ids);
        AnalysisRunItemDraft proposal{.runId = pass.runId,
                                      .chapterId = QString(),
                                      .kind = kWslProposalKind,
                                      .action = QStringLiteral("propose"),
                                      .after = {{"suggestionIds", wslTextList(ids)}, {"autoApplied", applied}},
                                      .targetId = blockId};
        co_await runs_.addItem(std::move(proposal));
        AnalysisRunItemDraft curation{
            .runId = pass.runId,
            .chapterId = QString(),
            .kind = kWslCurationKind,
            .action = QStringLiteral("plan"),
            .after = {{"candidateCount", candidateCount},
                      {"updateCandidates", wslCountPlanned(plan, BookGraphPlanAction::updateExisting)},
                      {"reviewCandidates", wslCountPlanned(plan, BookGraphPlanAction::review)},
                      {"chapterOnlyCandidates", wslCountPlanned(plan, BookGraphPlanAction::keepChapterOnly)}},
            .targetId = blockId};
        co_await runs_.addItem(std::move(curation));
    } catch (...) {
        failure = std::current_exception();
    }
    // The composed message ends up among the outcome's warnings; the node still counts as written
    // and the failure count is not touched.
    if (failure) pass.outcome.warnings << aiBuiltinText("全书图谱建议生成失败，可重新运行：",
                                                     "The book graph suggestions failed; run again: ") + summaryFailureMessage(failure);
}

// Rebuilds evolutions and plan from the facts at hand, without the composer and so without
// generating text. Unlike curateBook it only proposes: nothing is applied automatically and no run
// item is added. An error becomes a warning and the node still counts as unchanged.
QCoro::Task<void> WholeBookSummaryLadderRunner::restoreFreshBookCuration(Pass& pass, const RhythmTreeOutlineNode& node) {
    std::exception_ptr failure;
    try {
        const std::vector<BookFactCandidate> candidates =
            pass.material->nodeFactCandidates(SummaryLadderLevel::book, node);
        std::vector<BookEntityEvolution> evolutions =
            prepareBookEntityEvolutions(candidates, pass.material->chapterNumbers());
        std::vector<BookGraphPlanEntry> plan =
            co_await buildBookGraphCurationPlan(std::move(evolutions), stories_, pass.workId);
        co_await proposeBookGraphUpdates(std::move(plan), stories_, pass.workId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) pass.outcome.warnings << aiBuiltinText("全书图谱建议恢复失败：", "The book graph suggestions could not be restored: ") + summaryFailureMessage(failure);
}

// Adds a run item for a node that got no summary, under the same kind as a written one but with
// the action "skip". The reason is a fixed word for blocked nodes or "failed: " followed by the
// error message.
QCoro::Task<void> WholeBookSummaryLadderRunner::recordSkip(QString reason, QString runId, QString blockId,
                                                           QString title) {
    AnalysisRunItemDraft skip{.runId = std::move(runId),
                              .chapterId = QString(),
                              .kind = kWslNodeSummaryKind,
                              .action = QStringLiteral("skip"),
                              .after = {{"title", json::toUtf8(title)}, {"reason", json::toUtf8(reason)}},
                              .targetId = std::move(blockId)};
    co_await runs_.addItem(std::move(skip));
}

}  // namespace quillory::ai
