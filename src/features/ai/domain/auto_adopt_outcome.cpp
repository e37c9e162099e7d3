/*
 * Adds up adoption outcomes and words a failure for display. A default outcome adds nothing, so a
 * run can start from one and fold chapter after chapter into it.
 */
#include "features/ai/domain/auto_adopt_outcome.h"

namespace quillory::ai {

// Only an empty title drops the separator; nothing is trimmed here.
QString AutoAdoptFailure::label() const {
    return title.isEmpty() ? mode : mode + QStringLiteral(" \u00B7 ") + title;
}

// Every counter is listed by hand. A counter added to the struct but not here would stay 0 in each
// sum without any compile error.
AutoAdoptOutcome operator+(const AutoAdoptOutcome& a, const AutoAdoptOutcome& b) {
    AutoAdoptOutcome sum;
    sum.charactersCreated = a.charactersCreated + b.charactersCreated;
    sum.charactersUpdated = a.charactersUpdated + b.charactersUpdated;
    sum.eventsCreated = a.eventsCreated + b.eventsCreated;
    sum.relationshipsChanged = a.relationshipsChanged + b.relationshipsChanged;
    sum.worldFactsCreated = a.worldFactsCreated + b.worldFactsCreated;
    sum.worldFactsUpdated = a.worldFactsUpdated + b.worldFactsUpdated;
    sum.chapterFactsAdded = a.chapterFactsAdded + b.chapterFactsAdded;
    sum.chapterFactsChanged = a.chapterFactsChanged + b.chapterFactsChanged;
    sum.chapterFactsRemoved = a.chapterFactsRemoved + b.chapterFactsRemoved;
    sum.unchangedGraphSkipped = a.unchangedGraphSkipped + b.unchangedGraphSkipped;
    sum.identityConflicts = a.identityConflicts + b.identityConflicts;
    sum.duplicatesSkipped = a.duplicatesSkipped + b.duplicatesSkipped;
    sum.quotaSkipped = a.quotaSkipped + b.quotaSkipped;
    sum.skipped = a.skipped + b.skipped;
    sum.factsFailed = a.factsFailed + b.factsFailed;
    sum.needsReview = a.needsReview + b.needsReview;
    sum.factionsWritten = a.factionsWritten + b.factionsWritten;
    sum.powerStagesWritten = a.powerStagesWritten + b.powerStagesWritten;
    sum.foreshadowingsWritten = a.foreshadowingsWritten + b.foreshadowingsWritten;
    // Swapping the operands leaves the counters equal but reorders this list, so the sum must be
    // taken in the order the failures should appear.
    sum.failures = a.failures;
    sum.failures.insert(sum.failures.end(), b.failures.begin(), b.failures.end());
    return sum;
}

}  // namespace quillory::ai
