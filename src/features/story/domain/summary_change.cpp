/*
 * Turns a generated summary text into a proposal against a snapshot and decides whether it may be
 * applied at once. It writes nothing; the revision and old summary it copies let a later write
 * notice that the target has changed.
 */
#include "features/story/domain/summary_change.h"

#include "core/app_error.h"
#include "core/text.h"

namespace quillory::story {

SummaryPreparedChange prepareSummaryChange(SummarySyncDirection direction, const QString& text,
                                           const SummaryTargetSnapshot& snapshot, bool authorApproved) {
    const QString summary = text::trimmed(text);
    if (summary.isEmpty()) {
        throw StateError(kSummaryEmptyAiTextMessage);
    }
    SummaryPreparedChange change{.proposal = {.targetId = snapshot.targetId,
                                              .expectedRevision = snapshot.revision,
                                              .summary = summary,
                                              .origin = SummaryChangeOrigin::ai,
                                              .direction = direction,
                                              .authorApproved = authorApproved,
                                              .syncGenerated = true,
                                              .baseSummary = snapshot.summary}};
    // Compared first, so a text that changes nothing is unchanged even when it crosses layers or
    // is approved. Both sides are trimmed: a stored " A " against a new "A" is unchanged, while
    // baseSummary keeps the spaces.
    if (summary == text::trimmed(snapshot.summary)) {
        change.state = SummaryProposalState::unchanged;
    } else if (direction == SummarySyncDirection::none || authorApproved) {
        change.state = SummaryProposalState::ready;
    } else {
        change.state = SummaryProposalState::needsReview;
    }
    return change;
}

}  // namespace quillory::story
