#pragma once
// Where a submission stands on the server. The enumerators' order is the one
// the status visuals follow.

#include <QString>
#include <QStringView>

namespace quillory::submission {

enum class SubmissionStatus {
    draft,
    submitted,
    reviewing,
    revisionRequired,
    approved,
    rejected,
    withdrawn,
    resubmitted
};

// "draft", "submitted", "reviewing", "revision_required", "approved",
// "rejected", "withdrawn", "resubmitted".
QString wireValue(SubmissionStatus status);
// The status whose wire value equals the text exactly (case-sensitive);
// `submitted` for any other text and for none.
SubmissionStatus submissionStatusFromValue(QStringView text);

// submitted, reviewing and resubmitted.
bool isAwaitingReview(SubmissionStatus status);
// approved, rejected and withdrawn.
bool isClosed(SubmissionStatus status);

}  // namespace quillory::submission
