/*
 * Weighs an academy's policy against the author's membership, cover, word count and earlier
 * submissions, and returns the findings as plain data. The policy readers answer none for a
 * missing setting, and buildSubmissionPrecheck turns that into a default: cover required, 500
 * words, membership required, no pending limit. One pass over the earlier submissions finds both
 * the duplicate and the number awaiting review.
 */
#include "features/submission/domain/submission_precheck.h"

#include "features/social_core/domain/social_json_readers.h"

namespace quillory::submission {
namespace {

// The order of the keys is their precedence. A value of 0 is still a value and ends the search.
std::optional<qint64> firstInt(const json::Json& policy, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        // Text that is no integer is absent, so the next key is read.
        if (const std::optional<qint64> value = social::socialInt(policy, key)) return value;
    }
    return std::nullopt;
}

}  // namespace

bool SubmissionPrecheckResult::checklistPassed() const {
    // An empty memberOk does not equal true, so unknown membership fails. The pending limit and
    // canSubmitWork are not part of this answer, and callers must look at them separately.
    return coverOk && wordCountOk && memberOk == true && !hasActiveDuplicate;
}

std::optional<bool> submissionPolicyFlag(const json::Json& policy, std::string_view key) {
    const json::Json* value = social::socialMember(policy, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        const QString text = json::toQString(value->get<std::string>());
        // Other text is a definite false, not none, so it overrides the caller's default:
        // "requireCover": "no" turns the cover check off.
        return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1";
    }
    return std::nullopt;
}

SubmissionPrecheckResult buildSubmissionPrecheck(const SubmissionPrecheckInput& input) {
    const json::Json& policy = input.policy;
    const bool requireCover = submissionPolicyFlag(policy, "requireCover")
                                  .value_or(submissionPolicyFlag(policy, "coverRequired").value_or(true));
    const qint64 minWords = firstInt(policy, {"minWordCount", "minWords"}).value_or(500);
    const bool requireMember = submissionPolicyFlag(policy, "requireCommunityMember").value_or(true);
    const std::optional<qint64> pendingLimit =
        firstInt(policy, {"pendingReviewLimitPerUser", "pendingSubmissionLimitPerUser", "pendingLimitPerUser"});
    qint64 awaiting = 0;
    bool duplicate = false;
    for (const SubmissionItem& item : input.submissions) {
        if (item.communityId != input.communityId) continue;
        if (isAwaitingReview(item.status)) ++awaiting;
        // Both ids must match, so another revision of the same work is no duplicate, and a closed
        // submission does not block sending the same revision again.
        if (item.work.id == input.workId && item.work.revisionId == input.revisionId && !isClosed(item.status)) {
            duplicate = true;
        }
    }
    SubmissionPrecheckResult result;
    result.coverOk = requireCover ? input.hasCover : true;
    result.totalWords = input.totalWords;
    result.minWords = minWords;
    result.wordCountOk = input.totalWords >= minWords;
    // When membership is not required the line passes even if isMember is none; otherwise none is
    // carried through as unknown.
    result.memberOk = requireMember ? input.isMember : std::optional<bool>(true);
    result.hasActiveDuplicate = duplicate;
    // A limit below 1 means no limit. With a limit of 3, two awaiting submissions leave room and
    // three reach it.
    result.pendingLimitReached = pendingLimit && *pendingLimit >= 1 && awaiting >= *pendingLimit;
    result.canSubmitWork = input.canSubmitWork;
    return result;
}

}  // namespace quillory::submission
