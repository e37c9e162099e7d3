/*
 * Converts submission statuses to and from their wire text with a single switch, which the parser
 * searches in reverse, and sorts them into two groups, awaiting review and closed.
 */
#include "features/submission/domain/submission_status.h"

#include <array>

namespace quillory::submission {
namespace {

// Parsing knows just the statuses listed here: one left out would still be written by wireValue
// but would read back as submitted.
constexpr std::array kSubmissionStatuses = {SubmissionStatus::draft,     SubmissionStatus::submitted,
                                            SubmissionStatus::reviewing, SubmissionStatus::revisionRequired,
                                            SubmissionStatus::approved,  SubmissionStatus::rejected,
                                            SubmissionStatus::withdrawn, SubmissionStatus::resubmitted};

}  // namespace

QString wireValue(SubmissionStatus status) {
    switch (status) {
        case SubmissionStatus::draft:
            return QStringLiteral("draft");
        case SubmissionStatus::submitted:
            return QStringLiteral("submitted");
        case SubmissionStatus::reviewing:
            return QStringLiteral("reviewing");
        case SubmissionStatus::revisionRequired:
            return QStringLiteral("revision_required");
        case SubmissionStatus::approved:
            return QStringLiteral("approved");
        case SubmissionStatus::rejected:
            return QStringLiteral("rejected");
        case SubmissionStatus::withdrawn:
            return QStringLiteral("withdrawn");
        case SubmissionStatus::resubmitted:
            return QStringLiteral("resubmitted");
    }
    // Reached when the value is no enumerator, such as an integer cast from outside the range. The
    // switch has no default, so compilers can warn about an unhandled status.
    return QStringLiteral("submitted");
}

SubmissionStatus submissionStatusFromValue(QStringView text) {
    for (const SubmissionStatus status : kSubmissionStatuses) {
        if (text == wireValue(status)) return status;
    }
    // Unrecognised text therefore also counts as awaiting review.
    return SubmissionStatus::submitted;
}

bool isAwaitingReview(SubmissionStatus status) {
    return status == SubmissionStatus::submitted || status == SubmissionStatus::reviewing ||
           status == SubmissionStatus::resubmitted;
}

// draft and revisionRequired belong to neither group, so a status that is not closed is not
// necessarily awaiting review.
bool isClosed(SubmissionStatus status) {
    return status == SubmissionStatus::approved || status == SubmissionStatus::rejected ||
           status == SubmissionStatus::withdrawn;
}

}  // namespace quillory::submission
