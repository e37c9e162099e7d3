/*
 * Turns academy and member ids into request paths; the public functions share one id check that
 * throws before any path text is returned.
 */
#include "features/community/data/community_paths.h"

#include "features/community/domain/community_state_error.h"
#include "features/social_core/data/social_request_url.h"
#include "core/text.h"

namespace quillory::community {
namespace {

// Percent-encoding leaves dots as they are, so "." and ".." would survive it and could be resolved
// as relative path steps.
bool communityUnusableId(const QString& id) { return text::isBlank(id) || id == u"." || id == u".."; }

}  // namespace

QString communityIdSegment(const QString& communityId) {
    if (communityUnusableId(communityId)) throw CommunityStateError(QStringLiteral("Missing community id."));
    return social::encodeSocialPathSegment(communityId);
}

QString communityPath(const QString& communityId) { return QStringLiteral("/community/") + communityIdSegment(communityId); }

void requireCommunityMemberId(const QString& userId) {
    if (communityUnusableId(userId)) throw CommunityStateError(QStringLiteral("Missing member user id."));
}

QString communityMemberPath(const QString& communityId, const QString& userId) {
    // Built first, so when both ids are unusable the error names the academy id.
    const QString academy = communityPath(communityId);
    requireCommunityMemberId(userId);
    return academy + QStringLiteral("/members/") + social::encodeSocialPathSegment(userId);
}

}  // namespace quillory::community
