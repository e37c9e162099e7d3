#pragma once
// What the unattended adoption of one chapter's suggestions did: counters
// that the whole-book run folds into its metrics, and the suggestions whose
// accept or apply failed.

#include <QString>

#include <vector>

namespace quillory::ai {

struct AutoAdoptFailure {
    QString mode;
    // The payload's trimmed title, possibly empty.
    QString title;
    QString message;

    // "mode · title", or the mode alone without a title.
    QString label() const;

    friend bool operator==(const AutoAdoptFailure&, const AutoAdoptFailure&) = default;
};

struct AutoAdoptOutcome {
    int charactersCreated = 0;
    int charactersUpdated = 0;
    int eventsCreated = 0;
    int relationshipsChanged = 0;
    int worldFactsCreated = 0;
    int worldFactsUpdated = 0;
    int chapterFactsAdded = 0;
    int chapterFactsChanged = 0;
    int chapterFactsRemoved = 0;
    int unchangedGraphSkipped = 0;
    int identityConflicts = 0;
    int duplicatesSkipped = 0;
    int quotaSkipped = 0;
    int skipped = 0;
    int factsFailed = 0;
    int needsReview = 0;
    int factionsWritten = 0;
    int powerStagesWritten = 0;
    int foreshadowingsWritten = 0;
    std::vector<AutoAdoptFailure> failures;

    // Counter by counter; a's failures, then b's.
    friend AutoAdoptOutcome operator+(const AutoAdoptOutcome& a, const AutoAdoptOutcome& b);
    friend bool operator==(const AutoAdoptOutcome&, const AutoAdoptOutcome&) = default;
};

}  // namespace quillory::ai
