/*
 * Folds the results of analysed chapters into running totals and turns those totals into what a
 * run stores and reports. A run starts from a zeroed tally or from one rebuilt out of its stored
 * record, adds each chapter's counts, and reads metrics, progress and the last-state text off the
 * same fields. The metrics builders share one base: the checkpoint form is filled first, and the
 * failed and final forms adjust a copy. What a checkpoint writes is what a later continuation
 * reads back, so the two directions have to stay in step field by field.
 */
#include "features/ai/application/whole_book_run_tally.h"

#include "features/ai/application/whole_book_chapter_step.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/summary_ladder.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

// No book has more chapters; a stored range past it is damaged.
constexpr int kLargestChapterNumber = 1'000'000;

// The stored cost is held as raw JSON, so a null, text or otherwise non-numeric value counts as 0
// instead of raising in the conversion.
double costOf(const json::Json& cost) { return cost.is_number() ? cost.get<double>() : 0.0; }

}  // namespace

// Rebuilds the tally by reversing checkpointMetrics and lastStateJson. A counter added to the
// struct needs a line here as well as in add and checkpointMetrics, or its total restarts at zero
// after a pause.
WholeBookRunTally WholeBookRunTally::continuing(const database::AiAnalysisRun& record) {
    const WholeBookAnalysisMetrics stored =
        WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(record.metricsJson));
    WholeBookRunTally tally;
    // Completed and failed chapters come from the record's own columns; the other counts, skipped
    // chapters included, come from the metrics JSON.
    tally.analyzedChapters = record.completedChapters;
    tally.failedChapters = record.failedChapters;
    tally.skippedChapters = stored.skippedChapters;
    tally.charactersCreated = stored.charactersCreated;
    tally.charactersUpdated = stored.charactersUpdated;
    tally.eventsCreated = stored.eventsCreated;
    tally.relationshipsChanged = stored.relationshipsChanged;
    tally.worldFactsCreated = stored.worldFactsCreated;
    tally.worldFactsUpdated = stored.worldFactsUpdated;
    tally.factionsWritten = stored.factionsWritten;
    tally.powerStagesWritten = stored.powerStagesWritten;
    tally.foreshadowingsWritten = stored.foreshadowingsWritten;
    tally.duplicatesSkipped = stored.duplicatesSkipped;
    tally.quotaSkipped = stored.quotaSkipped;
    tally.factsFailed = stored.factsFailed;
    tally.factsNeedsReview = stored.factsNeedsReview;
    tally.chapterFactsAdded = stored.chapterFactsAdded;
    tally.chapterFactsChanged = stored.chapterFactsChanged;
    tally.chapterFactsRemoved = stored.chapterFactsRemoved;
    tally.unchangedGraphSkipped = stored.unchangedGraphSkipped;
    tally.identityConflicts = stored.identityConflicts;
    tally.inputTokens = stored.inputTokens;
    tally.outputTokens = stored.outputTokens;
    tally.cost = costOf(stored.cost);
    // A stored run never ran its ladder, so its calls beyond the chapters
    // were navigation windows, which a continuation reuses without a call.
    tally.navigationCalls = std::max<qint64>(0, stored.modelCalls - stored.analyzedChapters);
    // Kept apart from the time of the current call, which callers pass in separately;
    // checkpointMetrics adds the two, so storing several checkpoints in one call does not count
    // the earlier time twice.
    tally.earlierElapsed = stored.elapsed;
    const json::Json lastState = WholeBookAnalysisRepository::decodeJson(record.lastStateJson);
    // The lookup is on a const object and cannot create the key, so its presence is tested first.
    // A state without it leaves the set empty.
    if (lastState.contains("analyzedChapterNumbers")) {
        tally.analyzedNumbers = numbersOfRanges(lastState["analyzedChapterNumbers"]);
    }
    return tally;
}

// Adds counts, tokens and cost only. The chapter totals, the analysed numbers and the navigation
// calls stay untouched, so the caller has to advance them itself.
void WholeBookRunTally::add(const WholeBookChapterWriteResult& chapter) {
    charactersCreated += chapter.charactersCreated;
    charactersUpdated += chapter.charactersUpdated;
    eventsCreated += chapter.eventsCreated;
    relationshipsChanged += chapter.relationshipsChanged;
    worldFactsCreated += chapter.worldFactsCreated;
    worldFactsUpdated += chapter.worldFactsUpdated;
    factionsWritten += chapter.factionsWritten;
    powerStagesWritten += chapter.powerStagesWritten;
    foreshadowingsWritten += chapter.foreshadowingsWritten;
    duplicatesSkipped += chapter.duplicatesSkipped;
    quotaSkipped += chapter.quotaSkipped;
    factsFailed += chapter.factsFailed;
    factsNeedsReview += chapter.needsReview;
    chapterFactsAdded += chapter.chapterFactsAdded;
    chapterFactsChanged += chapter.chapterFactsChanged;
    chapterFactsRemoved += chapter.chapterFactsRemoved;
    unchangedGraphSkipped += chapter.unchangedGraphSkipped;
    identityConflicts += chapter.identityConflicts;
    inputTokens += chapter.inputTokens;
    outputTokens += chapter.outputTokens;
    cost += chapter.cost;
}

// Takes a reply's tokens and cost without any facts. It fits a result from
// wholeBookAdoptionResult, which carries no usage; using it beside an add that already holds the
// same usage would count the reply twice.
void WholeBookRunTally::addUsage(const WholeBookChapterUsage& usage) {
    inputTokens += usage.inputTokens;
    outputTokens += usage.outputTokens;
    cost += usage.cost;
}

WholeBookAnalysisMetrics WholeBookRunTally::checkpointMetrics(std::chrono::milliseconds callElapsed) const {
    WholeBookAnalysisMetrics metrics;
    metrics.analyzedChapters = analyzedChapters;
    metrics.skippedChapters = skippedChapters;
    metrics.failedChapters = failedChapters;
    // Sums newly created characters, events and world facts plus changed relationships; updated
    // entries are left out. With 2 characters, 5 events, 1 relationship and 3 world facts it is
    // 11.
    metrics.evidenceValid = charactersCreated + eventsCreated + relationshipsChanged + worldFactsCreated;
    metrics.charactersCreated = charactersCreated;
    metrics.charactersUpdated = charactersUpdated;
    metrics.eventsCreated = eventsCreated;
    metrics.relationshipsChanged = relationshipsChanged;
    metrics.worldFactsCreated = worldFactsCreated;
    metrics.worldFactsUpdated = worldFactsUpdated;
    metrics.factionsWritten = factionsWritten;
    metrics.powerStagesWritten = powerStagesWritten;
    metrics.foreshadowingsWritten = foreshadowingsWritten;
    metrics.duplicatesSkipped = duplicatesSkipped;
    metrics.quotaSkipped = quotaSkipped;
    metrics.factsFailed = factsFailed;
    metrics.factsNeedsReview = factsNeedsReview;
    metrics.chapterFactsAdded = chapterFactsAdded;
    metrics.chapterFactsChanged = chapterFactsChanged;
    metrics.chapterFactsRemoved = chapterFactsRemoved;
    metrics.unchangedGraphSkipped = unchangedGraphSkipped;
    metrics.identityConflicts = identityConflicts;
    metrics.inputTokens = inputTokens;
    metrics.outputTokens = outputTokens;
    // One call is counted for each analysed chapter, and retries add nothing. 40 chapters and 3
    // navigation calls store 43, from which continuing gets back 43 - 40 = 3.
    metrics.modelCalls = analyzedChapters + navigationCalls;
    metrics.cost = cost;
    metrics.elapsed = earlierElapsed + callElapsed;
    return metrics;
}

// Starts from the checkpoint form and clears four fields, so the chapter counts, the other fact
// counts, model calls, cost and elapsed time of a failed run are kept.
WholeBookAnalysisMetrics WholeBookRunTally::failedMetrics(std::chrono::milliseconds callElapsed) const {
    WholeBookAnalysisMetrics metrics = checkpointMetrics(callElapsed);
    metrics.evidenceValid = 0;
    metrics.foreshadowingsWritten = 0;
    metrics.inputTokens = 0;
    metrics.outputTokens = 0;
    return metrics;
}

WholeBookAnalysisMetrics WholeBookRunTally::finalMetrics(const SummaryLadderOutcome& ladder,
                                                         std::chrono::milliseconds callElapsed) const {
    WholeBookAnalysisMetrics metrics = checkpointMetrics(callElapsed);
    metrics.beatSummariesWritten = ladder.beatSummariesWritten;
    metrics.stageSummariesWritten = ladder.stageSummariesWritten;
    metrics.bookSummaryWritten = ladder.bookSummaryWritten;
    // Nodes left alone because nothing changed and nodes left alone because of a manual summary
    // are stored as one number: 7 unchanged and 2 manual give 9.
    metrics.nodeSummariesSkipped = ladder.nodesSkippedUnchanged + ladder.nodesSkippedManual;
    metrics.nodeSummariesBlocked = ladder.nodesBlocked;
    metrics.nodeSummariesFailed = ladder.nodesFailed;
    metrics.modelCalls += ladder.modelCalls;
    return metrics;
}

WholeBookAnalysisProgress WholeBookRunTally::progress(WholeBookAnalysisPhase phase, qint64 index, qint64 total,
                                                      std::chrono::milliseconds callElapsed, QString title,
                                                      QString message) const {
    WholeBookAnalysisProgress report;
    report.phase = phase;
    report.currentIndex = index;
    report.totalChapters = total;
    report.completedChapters = analyzedChapters;
    report.skippedChapters = skippedChapters;
    report.failedChapters = failedChapters;
    report.charactersWritten = charactersCreated;
    report.eventsWritten = eventsCreated;
    report.relationshipsWritten = relationshipsChanged;
    report.worldFactsWritten = worldFactsCreated;
    // Only the current call's time, unlike the stored metrics, which include the earlier calls.
    report.elapsed = callElapsed;
    report.currentChapterTitle = std::move(title);
    report.message = std::move(message);
    // The ladder's steps are no chapters: its reports carry no estimate.
    if (phase != WholeBookAnalysisPhase::summaryLadder) {
        report.estimatedRemaining =
            wholeBookRemainingEstimate(callElapsed, analyzedChapters + skippedChapters + failedChapters, total);
    }
    return report;
}

// The key for the analysed numbers must match the one continuing reads. The previous chapter's
// values are taken as passed, not from the tally.
QString WholeBookRunTally::lastStateJson(const QString& chapterId, qint64 sortOrder, const QString& summary) const {
    json::Json state = json::Json::object();
    state["previousChapterId"] = json::toUtf8(chapterId);
    state["previousSortOrder"] = sortOrder;
    state["previousSummary"] = json::toUtf8(summary);
    state["analyzedChapterNumbers"] = numberRanges(analyzedNumbers);
    return json::dumpCompactText(state);
}

// Sorts first because a QSet has no order, then extends each range while the next number is
// exactly one higher. {5, 1, 3, 2} becomes [[1,3],[5,5]]; a lone number is a range with equal
// ends, and an empty set gives an empty array.
json::Json WholeBookRunTally::numberRanges(const QSet<int>& numbers) {
    QList<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    json::Json ranges = json::Json::array();
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype last = i;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1) ++last;
        ranges.push_back(json::Json::array({sorted[i], sorted[last]}));
        i = last + 1;
    }
    return ranges;
}

QSet<int> WholeBookRunTally::numbersOfRanges(const json::Json& ranges) {
    QSet<int> numbers;
    if (!ranges.is_array()) return numbers;
    for (const json::Json& range : ranges) {
        // A bad entry is dropped on its own and the remaining ranges are still read. Overlapping
        // ranges do no harm, since the set keeps each number once.
        if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() || !range[1].is_number_integer()) {
            continue;
        }
        const qint64 first = range[0].get<qint64>();
        const qint64 last = range[1].get<qint64>();
        // Checked as 64-bit values before the loop, so the cast to int below cannot overflow and a
        // damaged range cannot fill the set with billions of entries. [3,5] yields 3, 4 and 5;
        // [5,3] and [0,2] yield nothing.
        if (first < 1 || last < first || last > kLargestChapterNumber) continue;
        for (qint64 n = first; n <= last; ++n) numbers.insert(int(n));
    }
    return numbers;
}

std::optional<std::chrono::milliseconds> wholeBookRemainingEstimate(std::chrono::milliseconds elapsed, qint64 done,
                                                                    qint64 total) {
    // Also keeps the division below from dividing by zero. With 3 of 10 chapters done in 60000 ms,
    // a step takes 20000 ms and the 7 left give 140000 ms.
    if (done < 1) return std::nullopt;
    const double perStep = double(elapsed.count()) / double(done);
    return std::chrono::milliseconds(std::llround(perStep * double(total - done)));
}

}  // namespace quillory::ai
