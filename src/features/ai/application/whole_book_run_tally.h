#pragma once
// What a whole-book run has counted so far: its chapters, the facts its
// chapters wrote, tokens, cost, navigation calls and the numbers of the
// chapters it analysed. Every checkpoint stores it, so a continuation after
// a pause or a crash starts from what the run already counted.

#include "data/database/tables.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analysis_progress.h"

#include "core/json.h"

#include <QSet>
#include <QString>

#include <chrono>

namespace quillory::ai {

struct SummaryLadderOutcome;
struct WholeBookChapterUsage;
struct WholeBookChapterWriteResult;

struct WholeBookRunTally {
    qint64 analyzedChapters = 0;
    qint64 skippedChapters = 0;
    qint64 failedChapters = 0;
    qint64 charactersCreated = 0;
    qint64 charactersUpdated = 0;
    qint64 eventsCreated = 0;
    qint64 relationshipsChanged = 0;
    qint64 worldFactsCreated = 0;
    qint64 worldFactsUpdated = 0;
    qint64 factionsWritten = 0;
    qint64 powerStagesWritten = 0;
    qint64 foreshadowingsWritten = 0;
    qint64 duplicatesSkipped = 0;
    qint64 quotaSkipped = 0;
    qint64 factsFailed = 0;
    qint64 factsNeedsReview = 0;
    qint64 chapterFactsAdded = 0;
    qint64 chapterFactsChanged = 0;
    qint64 chapterFactsRemoved = 0;
    qint64 unchangedGraphSkipped = 0;
    qint64 identityConflicts = 0;
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    double cost = 0;
    qint64 navigationCalls = 0;
    // The time earlier calls of the run took.
    std::chrono::milliseconds earlierElapsed{0};
    // Sort order + 1 of every chapter the run analysed.
    QSet<int> analyzedNumbers;

    // The record's checkpoint counts, the counters of the metrics stored with
    // it and the analysed numbers of its last state; zero for a new run.
    static WholeBookRunTally continuing(const database::AiAnalysisRun& record);

    void add(const WholeBookChapterWriteResult& chapter);
    // A reply paid for before the checkpoint that would have counted it.
    void addUsage(const WholeBookChapterUsage& usage);

    // What every checkpoint stores: no ladder counts yet, tokens kept.
    WholeBookAnalysisMetrics checkpointMetrics(std::chrono::milliseconds callElapsed) const;
    // What a failed run stores: no evidence, foreshadowing, summary or token counts.
    WholeBookAnalysisMetrics failedMetrics(std::chrono::milliseconds callElapsed) const;
    WholeBookAnalysisMetrics finalMetrics(const SummaryLadderOutcome& ladder,
                                          std::chrono::milliseconds callElapsed) const;

    // The chapter-pass report; the estimate shares this call's time among
    // the chapters done and applies it to those left.
    WholeBookAnalysisProgress progress(WholeBookAnalysisPhase phase, qint64 index, qint64 total,
                                       std::chrono::milliseconds callElapsed, QString title,
                                       QString message) const;

    // "previousChapterId", "previousSortOrder", "previousSummary" and the
    // analysed numbers as [first, last] ranges.
    QString lastStateJson(const QString& chapterId, qint64 sortOrder, const QString& summary) const;

    static json::Json numberRanges(const QSet<int>& numbers);
    // Malformed ranges are left out.
    static QSet<int> numbersOfRanges(const json::Json& ranges);
};

// `elapsedMs / done * (total - done)`, rounded half away from zero; absent
// before the first step.
std::optional<std::chrono::milliseconds> wholeBookRemainingEstimate(std::chrono::milliseconds elapsed, qint64 done,
                                                                    qint64 total);

}  // namespace quillory::ai
