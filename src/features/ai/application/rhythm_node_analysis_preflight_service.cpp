/*
 * Turns one loaded hierarchy into a run verdict for a single node. A beat is judged on its
 * chapters, while a stage or the book is judged on its direct children, whose states come from
 * rnpResolve. For the latter, RhythmCompletionPlanner also works out which incomplete descendants
 * would have to be summarised first, children before parents. The resulting flags decide the call
 * estimate, and that estimate decides whether a past run is read for a price. The node runner
 * shares the state rules through resolveNodeState, so both judge a stored summary the same way.
 */
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"

#include "core/text.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_inputs.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/story/data/story_repository.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace quillory::ai {

namespace {

using story::ChapterAnalysisState;
using story::RhythmNodeDetailStatus;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;
using Status = RhythmNodeAnalysisChildStatus;

// Inputs counted against a single call in the estimate; rnpCallsFor adds a further call once a
// node has more than this.
constexpr int kRnpFanIn = 10;

// A node as the report sees it.
struct ResolvedRhythmNode {
    // The value rnpResolve leaves in place for a placeholder or a node without a block, so a
    // default result counts as not summarisable.
    RhythmNodeDetailStatus status = RhythmNodeDetailStatus::blocked;
    bool authorWritten = false;
};

// Combines the outline node with its stored block: the payload gives the origin and the
// fingerprint saved with the summary, the input reader gives the fingerprint of the inputs as they
// are now, and the story domain turns these into one status. A node without a block returns the
// blocked default before any payload is decoded.
ResolvedRhythmNode rnpResolve(const RhythmHierarchy& hierarchy, const RhythmNodeInputReader& inputs,
                 const RhythmTreeOutlineNode& node) {
    const auto block = hierarchy.blocksByNodeId.constFind(node.id());
    if (node.isPlaceholder() || block == hierarchy.blocksByNodeId.cend()) return {};
    const json::Json payload = WholeBookAnalysisRepository::decodeJson(block->payloadJson);
    const QString origin = json::readTrimmedString(payload, "summaryOrigin").value_or(QString());
    const QString stored = json::readTrimmedString(payload, "summaryFingerprint").value_or(QString());
    // Either marker is enough: a block whose source type is manual counts as author-written even
    // when its payload names no origin, and the reverse holds too.
    const bool authorWritten = block->sourceType == u"manual" || origin == u"manual";
    const std::optional<QString> current = inputs.currentFingerprint(node);
    // Staleness needs proof. With no stored fingerprint, or when the current one cannot be
    // computed, the node is not called stale; only two known and different values make it so.
    const bool stale = !stored.isEmpty() && current && stored != *current;
    // Empty strings become nullopt here, so the resolver is told that a value is absent instead of
    // being handed an empty one.
    std::optional<QString> originValue;
    if (!origin.isEmpty()) originValue = origin;
    std::optional<QString> storedValue;
    if (!stored.isEmpty()) storedValue = stored;
    const story::RhythmNodeDetailStatusView view =
        story::resolveRhythmNodeDetailStatus(node, block->sourceType, storedValue, originValue, stale);
    return {view.status, authorWritten};
}

// Folds the detail status into the coarser child status used by the report. A fresh derived
// summary and a locked manual one are both ready, because either can serve as input to the parent.
Status rnpChildStatusOf(RhythmNodeDetailStatus status) {
    switch (status) {
    case RhythmNodeDetailStatus::missing:
        return Status::missing;
    case RhythmNodeDetailStatus::planned:
        return Status::planned;
    case RhythmNodeDetailStatus::derivedFresh:
    case RhythmNodeDetailStatus::manualLocked:
        return Status::ready;
    case RhythmNodeDetailStatus::derivedStale:
        return Status::stale;
    case RhythmNodeDetailStatus::blocked:
        return Status::blocked;
    }
    // Reached only by a value outside the cases above, which is then treated as blocked.
    return Status::blocked;
}

// Whatever is neither book nor stage is handled as a beat, meaning its inputs are chapters and not
// child nodes.
RhythmNodeAnalysisLevel rnpAnalysisLevelOf(RhythmTreeOutlineLevel level) {
    if (level == RhythmTreeOutlineLevel::book) return RhythmNodeAnalysisLevel::book;
    if (level == RhythmTreeOutlineLevel::stage) return RhythmNodeAnalysisLevel::stage;
    return RhythmNodeAnalysisLevel::beat;
}

// Estimates calls for one node: none without inputs, one up to the fan-in, otherwise one per
// started group plus one more. So 10 inputs give 1 call, 11 give 2 + 1 = 3, and 25 give 3 + 1 = 4.
int rnpCallsFor(int inputs) {
    if (inputs <= 0) return 0;
    if (inputs <= kRnpFanIn) return 1;
    return (inputs + kRnpFanIn - 1) / kRnpFanIn + 1;
}

// Both ends of the range count, so chapters 5 to 8 are 4 inputs. A range that ends before it
// starts is clamped to 0 instead of going negative.
int rnpBeatInputs(const RhythmTreeOutlineNode& beat) { return std::max(0, beat.endChapter - beat.startChapter + 1); }

// Appends the node and, first, its incomplete descendants to the plan;
// false with a problem when one of them cannot be summarised.
struct RhythmCompletionPlanner {
    const RhythmHierarchy& hierarchy;
    const RhythmNodeInputReader& inputs;
    // Points into the outline owned by the hierarchy, so the hierarchy must stay alive and
    // unchanged for as long as the plan is read.
    std::vector<const RhythmTreeOutlineNode*>& plan;
    // One entry for the first obstacle met in each failed walk. The build step tests only whether
    // the list is empty.
    QStringList& problems;

    // Walks depth first and stops at the first obstacle. Entries already pushed by finished
    // subtrees stay in the plan after a failure, which is why the caller must look at the problems
    // before relying on it.
    bool add(const RhythmTreeOutlineNode& node, QSet<QString>& visited) {
        if (visited.contains(node.id())) {
            problems << u"下级「"_qs + node.title + u"」存在循环依赖"_qs;
            return false;
        }
        // Ids are not removed when the call returns, so a second arrival at the same node within
        // one walk is refused and the recursion is certain to end.
        visited.insert(node.id());
        if (!hierarchy.blocksByNodeId.contains(node.id())) {
            problems << u"「"_qs + node.title + u"」缺少概要载体"_qs;
            return false;
        }
        if (rnpAnalysisLevelOf(node.level) == RhythmNodeAnalysisLevel::beat) {
            int present = 0;
            bool summarised = true;
            // A gap does not end the loop; it merely leaves the count short, and the check below
            // turns that into a failure.
            for (int number = node.startChapter; number <= node.endChapter; ++number) {
                const database::StoryChapter* chapter = inputs.chapterAt(number);
                if (chapter == nullptr) continue;
                ++present;
                summarised = summarised && !text::isBlank(chapter->summary);
            }
            // Demands a chapter for each number in the range: 4 to 6 with two chapters found gives
            // 2 against 3 and fails. The separate zero test catches an empty range such as 5 to 4,
            // where 0 would equal 0.
            if (present == 0 || present != node.endChapter - node.startChapter + 1) {
                problems << u"小节奏「"_qs + node.title + u"」范围内有章节缺失"_qs;
                return false;
            }
            if (!summarised) {
                problems << u"小节奏「"_qs + node.title + u"」有章节缺少概要"_qs;
                return false;
            }
            plan.push_back(&node);
            return true;
        }
        if (node.children.empty()) {
            problems << u"「"_qs + node.title + u"」没有下级内容"_qs;
            return false;
        }
        for (const RhythmTreeOutlineNode& child : node.children) {
            const Status status = rnpChildStatusOf(rnpResolve(hierarchy, inputs, child).status);
            // Ready and planned children already offer text to summarise from, so the walk does
            // not enter them. Stale ones are planned again along with the missing and blocked.
            if (status != Status::blocked && status != Status::missing && status != Status::stale) continue;
            if (!add(child, visited)) return false;
        }
        // Pushed only after the children, which keeps the plan in the order the summaries have to
        // be produced.
        plan.push_back(&node);
        return true;
    }
};

// Used when the node itself cannot be found: apart from the two ids and the message, the report
// keeps its default values.
RhythmNodeAnalysisPreflight rnpBlockedReport(QString workId, QString nodeId, QString message) {
    RhythmNodeAnalysisPreflight report;
    report.workId = std::move(workId);
    report.nodeId = std::move(nodeId);
    report.hardBlocks << message;
    return report;
}

}  // namespace

RhythmNodeAnalysisPreflightService::RhythmNodeAnalysisPreflightService(story::StoryRepository& stories,
                                                                       WholeBookAnalysisRepository& runs,
                                                                       RhythmHierarchyReader& reader,
                                                                       AnalysisStates states)
    : stories_(stories), runs_(runs), reader_(reader), states_(std::move(states)) {
    if (!states_) {
        // The fallback holds a reference to the repository and not a copy, so it depends on the
        // repository outliving the service.
        states_ = [&stories](QStringList ids) {
            return stories.analysisStatuses().getChapterAnalysisStatuses(std::move(ids));
        };
    }
}

RhythmNodeAnalysisNodeState RhythmNodeAnalysisPreflightService::resolveNodeState(const RhythmHierarchy& hierarchy,
                                                                                 const RhythmTreeOutlineNode& node) {
    const RhythmNodeInputReader inputs(hierarchy);
    const ResolvedRhythmNode resolved = rnpResolve(hierarchy, inputs, node);
    // Fresh means derived and matching its inputs. A locked manual summary is therefore not fresh,
    // and callers have to test authorWritten separately.
    return {resolved.status, resolved.authorWritten, resolved.status == RhythmNodeDetailStatus::derivedFresh};
}

// Takes its strings by value because the coroutine suspends while loading, and references to a
// caller's temporaries could be gone by the time it resumes.
QCoro::Task<RhythmNodeAnalysisPreflight> RhythmNodeAnalysisPreflightService::build(QString nodeId, QString workId,
                                                                                   bool allowManualOverwrite) {
    // The report reads no fact snapshots.
    const RhythmHierarchy hierarchy =
        co_await reader_.load(workId, RhythmHierarchyReader::CardSignals::omitted);
    // Points into the local hierarchy, which lives in the coroutine frame until the report is
    // returned.
    const RhythmTreeOutlineNode* found = hierarchy.outline ? hierarchy.outline->node(nodeId) : nullptr;
    if (found == nullptr) co_return rnpBlockedReport(workId, nodeId, kMissingTreeMessage);
    const RhythmTreeOutlineNode& node = *found;
    RhythmNodeAnalysisPreflight report;
    report.workId = workId;
    report.graphId = hierarchy.graphId.value_or(QString());
    report.nodeId = nodeId;
    report.level = rnpAnalysisLevelOf(node.level);
    report.title = node.title;
    const auto block = hierarchy.blocksByNodeId.constFind(node.id());
    if (node.isPlaceholder() || block == hierarchy.blocksByNodeId.cend()) {
        report.blockId = node.blockId.value_or(QString());
        report.hardBlocks << kPlaceholderMessage;
        co_return report;
    }
    report.blockId = block->id;
    const RhythmNodeInputReader inputs(hierarchy);
    const ResolvedRhythmNode target = rnpResolve(hierarchy, inputs, node);
    report.targetStatus = {target.status};
    report.targetIsManual = target.authorWritten;
    // Warnings that mention an overlap are raised to hard blocks; the remaining ones pass through
    // as plain warnings.
    for (const QString& warning : hierarchy.warnings) {
        (warning.contains(u"重叠"_qs) ? report.hardBlocks : report.warnings) << warning;
    }
    if (!hierarchy.uncoveredChapterIds.isEmpty()) {
        report.warnings << QString::number(hierarchy.uncoveredChapterIds.size()) + u" 章未被任何小节奏覆盖"_qs;
    }

    const bool beat = report.level == RhythmNodeAnalysisLevel::beat;
    if (beat) {
        // Only chapters that exist are asked about. Gaps in the range are found again in the
        // second loop, which gives each a child of its own.
        QStringList ids;
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            if (const database::StoryChapter* chapter = inputs.chapterAt(number)) ids << chapter->id;
        }
        const std::map<QString, story::ChapterAnalysisStatusSnapshot> states = co_await states_(ids);
        int unanalysed = 0;
        int tooShort = 0;
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const database::StoryChapter* chapter = inputs.chapterAt(number);
            if (chapter == nullptr) {
                // A gap has no chapter id, so one is made from its number: a missing chapter 7
                // becomes missing-chapter-7. It is blocked, which later stops the beat from
                // running.
                report.children.push_back({u"missing-chapter-"_qs + QString::number(number),
                                           u"第"_qs + QString::number(number) + u"章（缺失）"_qs, Status::blocked,
                                           number});
                continue;
            }
            // The number shown to the reader may differ from the position used for the range;
            // without a numbering, or an entry in it, the position is shown.
            const int shown = node.numbering ? node.numbering->displayNumberOfId(chapter->id).value_or(number) : number;
            const auto state = states.find(chapter->id);
            const ChapterAnalysisState analysis =
                state == states.end() ? ChapterAnalysisState::Unanalyzed : state->second.state();
            unanalysed += analysis == ChapterAnalysisState::Unanalyzed ? 1 : 0;
            tooShort += analysis == ChapterAnalysisState::Insufficient ? 1 : 0;
            Status status = Status::ready;
            // The order decides: a blank summary is missing whatever the analysis state, and only
            // then do stale and running analyses matter. An unanalysed or too short chapter that
            // has a summary stays ready and causes just a warning.
            if (text::isBlank(chapter->summary)) status = Status::missing;
            else if (analysis == ChapterAnalysisState::Stale) status = Status::stale;
            else if (analysis == ChapterAnalysisState::Analyzing) status = Status::blocked;
            report.children.push_back(
                {chapter->id, u"第"_qs + QString::number(shown) + u"章 "_qs + chapter->title, status, shown});
        }
        // Sorts by the shown number, which need not follow the range order. Being stable, it
        // leaves children with equal numbers in the order they were added.
        std::stable_sort(report.children.begin(), report.children.end(),
                         [](const RhythmNodeAnalysisChild& a, const RhythmNodeAnalysisChild& b) {
                             return a.chapterNumber.value_or(0) < b.chapterNumber.value_or(0);
                         });
        if (unanalysed > 0) {
            report.warnings << u"有 "_qs + QString::number(unanalysed) + u" 章尚未做完整分析，本次只使用已有章节概要"_qs;
        }
        if (tooShort > 0) {
            report.warnings << u"有 "_qs + QString::number(tooShort) + u" 章字数不足，本次只使用已有章节概要"_qs;
        }
    } else {
        // Keeps the order of node.children one to one, because the planning loop further down
        // looks up statuses by the same index.
        for (const RhythmTreeOutlineNode& child : node.children) {
            report.children.push_back(
                {child.id(), child.title, rnpChildStatusOf(rnpResolve(hierarchy, inputs, child).status), std::nullopt});
        }
    }

    // Marks faults in the node itself that finishing its descendants would not cure. It also turns
    // off the completion option at the end.
    bool structurallyBlocked = false;
    if (report.children.empty()) {
        report.hardBlocks << u"没有可用的下级内容，无法向上总结"_qs;
        structurallyBlocked = true;
    }
    if (target.status == RhythmNodeDetailStatus::blocked) {
        report.hardBlocks << u"当前节点结构不完整，无法总结"_qs;
        structurallyBlocked = true;
    }
    if (target.authorWritten && allowManualOverwrite) report.warnings << u"本次会用 AI 总结覆盖人工概要"_qs;
    bool runnable = !structurallyBlocked;
    std::vector<const RhythmTreeOutlineNode*> plan;
    QStringList problems;
    if (beat) {
        // For a beat, stale inputs stop the run, whereas a stage or the book only warns about
        // them. The order of the rules also orders the messages, and the runner reports the first
        // hard block when it refuses.
        const std::pair<Status, QString> rules[] = {
            {Status::missing, u" 章缺少概要，请先补齐章节概要"_qs},
            {Status::blocked, u" 章缺失或正在分析，请先处理"_qs},
            {Status::stale, u" 章的概要已过期，请先重新分析章节"_qs}};
        for (const auto& [status, text] : rules) {
            if (const int n = report.countChildren(status); n > 0) {
                report.hardBlocks << u"范围内有 "_qs + QString::number(n) + text;
                runnable = false;
            }
        }
    } else {
        RhythmCompletionPlanner planner{hierarchy, inputs, plan, problems};
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const Status status = report.children[i].status;
            if (status != Status::missing && status != Status::blocked) continue;
            runnable = false;
            // Each child starts with an empty set, so a node reached from two children is not
            // taken for a cycle; the resulting repeats in the plan are removed below.
            QSet<QString> visited;
            if (!planner.add(node.children[i], visited)) {
                report.hardBlocks << u"下级「"_qs + node.children[i].title + u"」缺少可用素材，无法先补齐"_qs;
            }
        }
        QSet<QString> seen;
        // Keeps the first occurrence of each node, so the children-first order survives the
        // removal.
        std::erase_if(plan, [&seen](const RhythmTreeOutlineNode* planned) {
            if (seen.contains(planned->id())) return true;
            seen.insert(planned->id());
            return false;
        });
        // All or nothing: a single problem withdraws the completion offer even if other children
        // could be planned.
        report.canCompleteDescendants = !plan.empty() && problems.isEmpty();
        if (report.canCompleteDescendants) {
            report.warnings << u"将先总结 "_qs + QString::number(plan.size()) + u" 个下级，再总结当前节点"_qs;
        }
        if (const int n = report.countChildren(Status::stale); n > 0) {
            report.warnings << u"有 "_qs + QString::number(n) + u" 个下级的概要已过期，本次结果可能基于旧概要"_qs;
        }
        if (const int n = report.countChildren(Status::planned); n > 0) {
            report.warnings << u"有 "_qs + QString::number(n) + u" 个下级是计划概要，尚未由下级总结"_qs;
        }
    }
    // Recorded before the manual check, so a caller can tell a node that needs only permission to
    // overwrite from one that could not run anyway.
    report.canRunDirectlyAfterManualOverride = runnable;
    report.canRunDirectly = runnable;
    if (target.authorWritten && !allowManualOverwrite) {
        report.canRunDirectly = false;
        report.hardBlocks << u"当前概要是人工撰写，AI 默认不覆盖；如需覆盖请显式开启"_qs;
    }
    if (structurallyBlocked || target.status == RhythmNodeDetailStatus::blocked) report.canCompleteDescendants = false;
    // Guarantees that a report allowing neither kind of run gives at least one reason.
    if (!report.canRunDirectly && !report.canCompleteDescendants && report.hardBlocks.isEmpty()) {
        report.hardBlocks << kNotRunnableMessage;
    }

    const int targetCalls = rnpCallsFor(int(report.children.size()));
    if (report.canRunDirectly) {
        report.estimatedCalls = targetCalls;
    } else if (report.canCompleteDescendants) {
        int calls = targetCalls;
        // Adds the calls of each planned descendant to those of the target. A stage with 3
        // children, two of them planned beats of 12 and 4 chapters, comes to 1 + 3 + 1 = 5.
        for (const RhythmTreeOutlineNode* planned : plan) {
            const bool plannedBeat = rnpAnalysisLevelOf(planned->level) == RhythmNodeAnalysisLevel::beat;
            calls += rnpCallsFor(plannedBeat ? rnpBeatInputs(*planned) : int(planned->children.size()));
        }
        report.estimatedCalls = calls;
    }
    for (const RhythmTreeOutlineNode* planned : plan) report.completePlanTitles << planned->title;

    // With no calls expected there is nothing to price, so the past run is not read.
    if (report.estimatedCalls > 0) {
        const std::optional<database::AiAnalysisRun> latest = co_await runs_.latestCompletedRun(workId);
        if (latest) {
            const WholeBookAnalysisMetrics metrics =
                WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(latest->metricsJson));
            // Chapters analysed and summaries written weigh the same here, giving a rough average
            // cost per unit of work.
            const qint64 units = metrics.analyzedChapters + metrics.beatSummariesWritten +
                                 metrics.stageSummariesWritten + metrics.bookSummaryWritten;
            const double cost = metrics.cost.is_number() ? metrics.cost.get<double>() : 0.0;
            if (units > 0 && cost > 0) {
                // Average unit cost times the estimated calls, rounded to two decimals: a past
                // cost of 1.5 over 40 units with 5 calls gives 0.1875, stored as 0.19. A past run
                // without units or without a positive cost leaves the estimate unset.
                report.estimatedCost = std::round(cost / double(units) * report.estimatedCalls * 100.0) / 100.0;
            }
        }
    }
    co_return report;
}

}  // namespace quillory::ai
