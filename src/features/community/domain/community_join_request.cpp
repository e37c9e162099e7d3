/*
 * Reads one join request, with defaults for missing fields and the applicant's details taken from
 * a nested object.
 */
#include "features/community/domain/community_join_request.h"

#include "features/community/domain/community_json_readers.h"
#include "features/community/domain/community_type_error.h"

namespace quillory::community {

// A default QDateTime is invalid, so the epoch is set here; a fresh request then has the same
// creation time as one read without a date.
CommunityJoinRequest::CommunityJoinRequest() : createdAt(communityEpoch()) {}

CommunityJoinRequest CommunityJoinRequest::fromJson(const json::Json& object) {
    CommunityJoinRequest request;
    request.id = readCommunityString(object, "id").value_or(QString());
    request.groupId = readCommunityString(object, "groupId").value_or(QString());
    request.applicantUserId = readCommunityString(object, "applicantUserId").value_or(QString());
    request.reason = readCommunityString(object, "reason");
    // A request without a status counts as pending, the same default as the field's own.
    request.status = readCommunityString(object, "status").value_or(QStringLiteral("pending"));
    request.createdAt = readCommunityDateTime(object, "createdAt").value_or(communityEpoch());
    // An absent or null applicant is accepted and leaves name and avatar unset; only another kind
    // of value throws.
    if (const json::Json* applicant = json::presentMember(object, "applicant")) {
        if (!applicant->is_object()) throw CommunityTypeError(QStringLiteral("The join request's applicant is not an object."));
        request.displayName = readCommunityString(*applicant, "displayName");
        request.avatar = readCommunityString(*applicant, "avatar");
    }
    return request;
}

}  // namespace quillory::community
