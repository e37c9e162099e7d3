/*
 * Turns the policy answer into plain value types, one fromJson() per part.
 * CommunityPolicySnapshot::fromJson() checks the two top-level texts first and then passes each
 * nested object to its part's reader. snapshotPart() puts an empty object in place of a missing
 * one, so those readers need no case for absence.
 */
#include "features/social_core/domain/community_policy_snapshot.h"

#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_json_readers.h"

namespace quillory::social {
namespace {

// The fallback is static because a reference is returned. Otherwise the result points into object,
// which must outlive its use.
const json::Json& snapshotPart(const json::Json& object, std::string_view key) {
    static const json::Json kEmpty = json::Json::object();
    const json::Json* part = socialMember(object, key);
    return part != nullptr && part->is_object() ? *part : kEmpty;
}

// Text or absent (null counts as absent); another type fails the read.
std::optional<QString> snapshotTextOrNone(const json::Json& object, std::string_view key) {
    const json::Json* value = socialMember(object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        // The key is passed with its length, as a string_view need not end in a null character.
        throw SocialFormatError(QStringLiteral("The policy snapshot's \"%1\" is not text.")
                                    .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }
    return json::toQString(value->get<std::string>());
}

}  // namespace

CommunitySummary CommunitySummary::fromJson(const json::Json& object) {
    // A missing id becomes an empty string, not a failure.
    return CommunitySummary{socialText(object, "id").value_or(QString()), socialBool(object, "isMember")};
}

CommunityActorSnapshot CommunityActorSnapshot::fromJson(const json::Json& object) {
    // Filled by position, so these values must follow the order in which the struct declares its
    // fields. The user id and the role stay absent when missing, which keeps them distinct from an
    // empty text.
    return CommunityActorSnapshot{socialText(object, "userId"), socialBool(object, "isGlobalAdmin"),
                                  socialBool(object, "isElder"), socialText(object, "communityRole")};
}

// Each flag is read under its own name. A flag added to the struct but not here would stay false,
// whatever the server grants.
CommunityPermissionSet CommunityPermissionSet::fromJson(const json::Json& object) {
    CommunityPermissionSet set;
    set.canView = socialBool(object, "canView");
    set.canJoin = socialBool(object, "canJoin");
    set.canPost = socialBool(object, "canPost");
    set.canComment = socialBool(object, "canComment");
    set.canSubmitWork = socialBool(object, "canSubmitWork");
    set.canReviewSubmission = socialBool(object, "canReviewSubmission");
    set.canRecommendWork = socialBool(object, "canRecommendWork");
    set.canManageMembers = socialBool(object, "canManageMembers");
    set.canManageForum = socialBool(object, "canManageForum");
    set.canEditCommunity = socialBool(object, "canEditCommunity");
    set.canModerate = socialBool(object, "canModerate");
    set.canViewModerationQueue = socialBool(object, "canViewModerationQueue");
    return set;
}

CommunityPolicyBundle CommunityPolicyBundle::fromJson(const json::Json& object) {
    const json::Json* submission = socialMember(object, "submission");
    CommunityPolicyBundle bundle;
    // Copies the rules unread; a null or a list leaves the default {} in place.
    if (submission != nullptr && submission->is_object()) bundle.submission = *submission;
    return bundle;
}

CommunityPolicySnapshot CommunityPolicySnapshot::fromJson(const json::Json& object) {
    CommunityPolicySnapshot snapshot;
    snapshot.joinRequestStatus = snapshotTextOrNone(object, "joinRequestStatus");
    // Called only for its type check, and the text is dropped: a "joinMode" of 3 throws, while a
    // missing one passes.
    snapshotTextOrNone(object, "joinMode");
    snapshot.community = CommunitySummary::fromJson(snapshotPart(object, "community"));
    snapshot.actor = CommunityActorSnapshot::fromJson(snapshotPart(object, "actor"));
    snapshot.permissions = CommunityPermissionSet::fromJson(snapshotPart(object, "permissions"));
    snapshot.policies = CommunityPolicyBundle::fromJson(snapshotPart(object, "policies"));
    return snapshot;
}

}  // namespace quillory::social
