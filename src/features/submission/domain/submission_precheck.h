#pragma once
// What the submit page checks before a work goes to an academy: the
// academy's submission policy, the author's membership and right to submit,
// and the author's earlier submissions there. Pure; the page shows it as its
// checklist.

#include "core/json.h"
#include "features/submission/domain/submission_item.h"

#include <QList>

#include <optional>

namespace quillory::social {
struct CommunityPolicySnapshot;
}

namespace quillory::submission {

struct SubmissionPrecheckResult {
    bool hasPublishedRevision = true;
    bool coverOk = false;
    bool wordCountOk = false;
    // None when the server did not say.
    std::optional<bool> memberOk;
    bool hasActiveDuplicate = false;
    bool pendingLimitReached = false;
    // None when the server did not say; counts as not granted.
    std::optional<bool> canSubmitWork;
    qint64 totalWords = 0;
    qint64 minWords = 0;

    // Every line of the checklist passes: cover, word count, membership, no duplicate.
    bool checklistPassed() const;
};

struct SubmissionPrecheckInput {
    // The academy's "submission" policy; {} when absent.
    json::Json policy = json::Json::object();
    QString communityId;
    std::optional<bool> isMember;
    std::optional<bool> canSubmitWork;
    QString workId;
    QString revisionId;
    // The work's cover URI or remote cover URL is not blank.
    bool hasCover = false;
    qint64 totalWords = 0;
    // The author's own submissions.
    QList<SubmissionItem> submissions;
};

SubmissionPrecheckResult buildSubmissionPrecheck(const SubmissionPrecheckInput& input);

// A JSON boolean as it is; a number is true unless 0; text is true for
// "true" in any letter case or exactly "1", false otherwise; anything else
// none.
std::optional<bool> submissionPolicyFlag(const json::Json& policy, std::string_view key);

}  // namespace quillory::submission
