#pragma once
// One chapter of a whole-book run: its analysis prompt assembled from the
// story data, a JSON analysis asked of the gateway with up to two retries
// for transient failures, the reply turned into proposed suggestions
// labelled with the current analyser, the suggestions in scope adopted, and
// a changed chapter summary recorded as a reversible run item. A chapter
// whose earlier run was cut off inside its adoption is finished from its
// stored analysis instead, without asking the gateway again.
//
//     WholeBookChapterStep step(stories, runs, settings, gateway, timers, mapper, adopter);
//     const WholeBookChapterWriteResult counts = co_await step.analyzeWithRetry(request);

#include "core/json.h"
#include "data/database/tables.h"
#include "features/ai/domain/prompt_composer.h"
#include "features/ai/domain/whole_book_analysis_status.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class AiPromptConfigStore;
class AiSuggestionMapper;
class BackendAiService;
class BookAnalysisAutoAdopter;
class WholeBookAnalysisRepository;
struct AutoAdoptOutcome;

// The counts of one analysed chapter, as the run folds them into its metrics.
struct WholeBookChapterWriteResult {
    qint64 charactersCreated = 0;
    qint64 charactersUpdated = 0;
    qint64 eventsCreated = 0;
    qint64 relationshipsChanged = 0;
    qint64 worldFactsCreated = 0;
    qint64 worldFactsUpdated = 0;
    qint64 factionsWritten = 0;
    qint64 powerStagesWritten = 0;
    qint64 foreshadowingsWritten = 0;
    qint64 quotaSkipped = 0;
    qint64 duplicatesSkipped = 0;
    qint64 factsFailed = 0;
    qint64 needsReview = 0;
    qint64 chapterFactsAdded = 0;
    qint64 chapterFactsChanged = 0;
    qint64 chapterFactsRemoved = 0;
    qint64 unchangedGraphSkipped = 0;
    qint64 identityConflicts = 0;
    qint64 inputTokens = 0;   // 0 without usage
    qint64 outputTokens = 0;
    double cost = 0;          // billed units; 0 without billing
    std::vector<WholeBookAnalysisFailure> failures;  // kind fact, one per failed adoption
};

// What one chapter's reply cost, kept as a run item ("chapter_usage") the
// moment the reply arrives: a run cut off before that chapter's checkpoint
// lost the figures from its metrics, and its continuation takes them from here.
struct WholeBookChapterUsage {
    static QString itemKind() { return QStringLiteral("chapter_usage"); }

    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    double cost = 0;

    json::Json toJson() const;
    // Missing or unreadable figures read as 0.
    static WholeBookChapterUsage fromJson(const json::Json& stored);
};

struct WholeBookChapterRequest {
    database::StoryChapter chapter;  // as the run listed it
    int position = 0;                // in the run's chapter list
    QString previousSummary;         // only names the prompt label
    QString qualityTier;
    QString runId;
    QString workId;
    // A retry about to wait, with its message; the run reports it.
    std::function<void(const QString& message)> reportRetry;
    // The run's pause or cancel request: a failed attempt is not retried then.
    std::function<bool()> stopRequested;
};

// The chapter step as the runner sees it; the benchmark puts an instant
// stand-in in its place.
class WholeBookChapterAnalysis {
public:
    virtual ~WholeBookChapterAnalysis() = default;
    // Raises the last failure; a request that got no answer as a gateway
    // error with "ai_network_error" or "upstream_timeout".
    virtual QCoro::Task<WholeBookChapterWriteResult> analyzeWithRetry(WholeBookChapterRequest request) = 0;
};

class WholeBookChapterStep final : public WholeBookChapterAnalysis {
public:
    // A silent gateway fails the attempt here, as "upstream_timeout".
    static constexpr std::chrono::seconds kRequestTimeLimit{300};

    WholeBookChapterStep(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                         AiPromptConfigStore& settings, BackendAiService& gateway,
                         std::shared_ptr<SingleShotTimer> timers, AiSuggestionMapper& mapper,
                         BookAnalysisAutoAdopter& adopter,
                         std::chrono::milliseconds requestTimeLimit = kRequestTimeLimit);

    // Finishes an interrupted chapter first; only a chapter without one is analysed.
    QCoro::Task<WholeBookChapterWriteResult> analyzeWithRetry(WholeBookChapterRequest request) override;
    // One attempt.
    QCoro::Task<WholeBookChapterWriteResult> analyze(const WholeBookChapterRequest& request);

    // The marker, then "整书增量分析：第N章；" and whether a previous summary came along.
    static QString promptLabel(int sortOrder, const QString& previousSummary);

private:
    // Nothing when the chapter's stored analysis was fully adopted.
    QCoro::Task<std::optional<WholeBookChapterWriteResult>> finishInterrupted(const WholeBookChapterRequest& request);
    QCoro::Task<void> recordSummaryChange(const WholeBookChapterRequest& request, const database::StoryChapter& before);
    QCoro::Task<void> recordUsage(const WholeBookChapterRequest& request, WholeBookChapterUsage usage);

    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    AiPromptConfigStore& settings_;
    BackendAiService& gateway_;
    std::shared_ptr<SingleShotTimer> timers_;
    AiSuggestionMapper& mapper_;
    BookAnalysisAutoAdopter& adopter_;
    std::chrono::milliseconds requestTimeLimit_;
    PromptComposer composer_;
};

// The counts of a chapter's adoption alone, without its reply's usage.
WholeBookChapterWriteResult wholeBookAdoptionResult(const AutoAdoptOutcome& outcome, const QString& chapterTitle);

// The chapter's current summary, trimmed.
QCoro::Task<QString> readWholeBookChapterSummary(story::StoryRepository& stories, QString chapterId);

}  // namespace quillory::ai
