#pragma once
// Summarises one rhythm node on demand, as the author confirmed it on its
// preflight report: optionally first the descendants that lack a usable
// summary (children before parents), then the node. Recorded as a
// "node_summary" run with one item per node, each written summary
// committing together with its item so the run can always be undone.
// Cancelling takes effect between nodes.
//
//     RhythmNodeAnalysisRunner runner(stories, runs, ai, reader, clock);
//     const RhythmNodeAnalysisOutcome outcome = co_await runner.run(false, true, isCancelled, onProgress, report);

#include "features/ai/application/rhythm_node_analysis.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::story {
class StoryRepository;
struct RhythmTreeOutlineNode;
}  // namespace quillory::story

namespace quillory::ai {

class BackendAiService;
class RhythmHierarchyReader;
class RhythmSummaryComposer;
class WholeBookAnalysisRepository;
struct RhythmHierarchy;

class RhythmNodeAnalysisRunner {
public:
    static inline const QString kTargetGoneMessage = QStringLiteral("目标节点已不存在");
    static inline const QString kCancelledWarning = QStringLiteral("已取消剩余节点");
    static inline const QString kTargetNotWrittenWarning = QStringLiteral("目标节点未写入，本次只补写了部分下级");

    // Everything must outlive the runner; timers run the composer's retry
    // pause (Qt timers when null).
    RhythmNodeAnalysisRunner(story::StoryRepository& stories, WholeBookAnalysisRepository& runs, BackendAiService& ai,
                             RhythmHierarchyReader& reader, const Clock& clock,
                             std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~RhythmNodeAnalysisRunner();

    // A report that allows neither mode: StateError with its first hard
    // block, and no run is recorded. Credits and sign-in failures, and any
    // failure outside a node's generation and write, mark the run failed
    // and reach the caller.
    QCoro::Task<RhythmNodeAnalysisOutcome> run(bool allowManualOverwrite, bool completeDescendants,
                                               std::function<bool()> isCancelled,
                                               std::function<void(const RhythmNodeAnalysisProgress&)> onProgress,
                                               RhythmNodeAnalysisPreflight preflight);

private:
    struct Pass;

    QCoro::Task<void> runNodes(Pass& pass);
    // The node as it stands when its turn comes: its block read again, its
    // children with the summaries this run wrote.
    QCoro::Task<void> refreshTurn(Pass& pass, story::RhythmTreeOutlineNode& node);
    QCoro::Task<void> summarise(Pass& pass, const story::RhythmTreeOutlineNode& node, int index);
    QCoro::Task<void> skip(Pass& pass, QString targetId, QString title, QString reason);

    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    BackendAiService& ai_;
    RhythmHierarchyReader& reader_;
    const Clock& clock_;
    std::shared_ptr<SingleShotTimer> timers_;
};

}  // namespace quillory::ai
