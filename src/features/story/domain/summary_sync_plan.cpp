/*
 * Translates a propagation intent into its prompt name, its sync direction and the list of targets
 * to update. The targets come from an impact plan computed beforehand, and nothing here calls the
 * AI or writes a summary.
 */
#include "features/story/domain/summary_sync_plan.h"

namespace quillory::story {

QString summaryPropagationIntentName(SummaryPropagationIntent intent) {
    switch (intent) {
    case SummaryPropagationIntent::summarizeUpward:
        return QStringLiteral("summarizeUpward");
    case SummaryPropagationIntent::reviseDownward:
        return QStringLiteral("reviseDownward");
    case SummaryPropagationIntent::none:
        break;
    }
    return QStringLiteral("none");
}

// Any direction other than none makes prepareSummaryChange hold a changed summary for review until
// the author approves.
SummarySyncDirection summarySyncDirectionOf(SummaryPropagationIntent intent) {
    switch (intent) {
    case SummaryPropagationIntent::summarizeUpward:
        return SummarySyncDirection::fromChapterToRhythm;
    case SummaryPropagationIntent::reviseDownward:
        return SummarySyncDirection::fromRhythmToChapter;
    case SummaryPropagationIntent::none:
        break;
    }
    return SummarySyncDirection::none;
}

// The order of the impact plan is kept. With chapter c under beat b under stage s, upward from c
// gives b, s and downward from s gives b, c.
SummaryPropagationPlan planSummaryPropagation(const SummaryImpactPlan& plan, SummaryPropagationIntent intent) {
    switch (intent) {
    case SummaryPropagationIntent::summarizeUpward:
        return {plan.ancestors};
    case SummaryPropagationIntent::reviseDownward:
        return {plan.descendants};
    case SummaryPropagationIntent::none:
        break;
    }
    return {};
}

SummarySyncBatch prepareSummarySync(const SummarySyncRequest& request) {
    return {request.intent, planSummaryPropagation(request.impactPlan, request.intent).targetIds};
}

}  // namespace quillory::story
