#pragma once
// Brings the rhythm tree's summaries up to date from the bottom up after
// chapters were analysed: every beat from its chapters, then every stage
// from its beats, then the book from its stages, carrying the chapters'
// book facts along and, at the book, planning them into the book's story
// blocks. Only nodes whose range touches the given chapters and whose
// material changed are rewritten; author-written summaries never are. Each
// written summary and its "update" item of the calling run commit together,
// so the run can always restore what it wrote.
//
//     WholeBookSummaryLadderRunner ladder(stories, runs, ai);
//     const SummaryLadderOutcome outcome = co_await ladder.run({7}, run.id, workId);

#include "features/ai/domain/summary_ladder.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story {
class StoryRepository;
struct RhythmTreeOutlineNode;
}  // namespace quillory::story

namespace quillory::ai {

class BackendAiService;
class RhythmHierarchyReader;
class RhythmSummaryComposer;
class SummaryLadderMaterial;
class WholeBookAnalysisRepository;
struct BookGraphPlanEntry;
struct RhythmHierarchy;

using SummaryLadderProgressListener = std::function<void(const SummaryLadderProgress&)>;

class WholeBookSummaryLadderRunner {
public:
    static inline const QString kEditedDuringGenerationMessage = QStringLiteral("概要在生成期间被修改，已放弃写入");
    static inline const QString kEmptyGenerationMessage = QStringLiteral("模型未返回可用摘要");

    // Everything must outlive the runner; timers run the composer's retry
    // pause (Qt timers when null).
    WholeBookSummaryLadderRunner(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                 BackendAiService& ai, std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~WholeBookSummaryLadderRunner();

    // chapterScope holds storage numbers (sort order + 1). Ends with the
    // error on sign-in or credits failures and on failures outside a node's
    // generation and write; per-node failures are recorded and passed over.
    QCoro::Task<SummaryLadderOutcome> run(QSet<int> chapterScope, QString runId, QString workId,
                                          SummaryLadderProgressListener onProgress = {});

private:
    struct Pass;

    QCoro::Task<void> visitNode(Pass& pass, const story::RhythmTreeOutlineNode& node, int index, int total);
    QCoro::Task<void> generateAndWrite(Pass& pass, const story::RhythmTreeOutlineNode& node,
                                       std::vector<SummaryChildInput> children, int target, QString fingerprint,
                                       int index, int total);
    QCoro::Task<void> curateBook(Pass& pass, std::vector<BookGraphPlanEntry> plan, int candidateCount,
                                 QString blockId);
    QCoro::Task<void> restoreFreshBookCuration(Pass& pass, const story::RhythmTreeOutlineNode& node);
    QCoro::Task<void> recordSkip(QString reason, QString runId, QString blockId, QString title);
    RhythmSummaryComposer& composer();

    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    BackendAiService& ai_;
    std::shared_ptr<SingleShotTimer> timers_;
    std::unique_ptr<RhythmHierarchyReader> reader_;
    std::unique_ptr<RhythmSummaryComposer> composer_;
    int consecutiveFailures_ = 0;
};

}  // namespace quillory::ai
