#pragma once
// When the academy page offers joining or leaving, what the button says,
// when the page joins by itself, and how a pasted invitation reads as a
// code (also used by the invitation entry of the academy home).
//
//     const QString code = normalizeInviteCodeInput(QStringLiteral("https://x/join?code=ab3k7mqz"));  //
//     "AB3K7MQZ"

#include "features/community/domain/community_list_item.h"
#include "features/social_core/domain/community_policy_snapshot.h"

#include <QString>

namespace quillory::community {

// The query's "code" (a blank one is passed over, "inviteCode" is then not
// read), else "inviteCode", else the first run of eight allowed characters,
// else the trimmed text; always in capitals.
QString normalizeInviteCodeInput(const QString& input);

bool shouldAutoJoinAcademy(bool signedIn, const QString& inviteCode, bool isMember, bool isPublic,
                           const QString& joinType);

// A member always sees the button; a global admin or elder who is not one does not.
bool membershipActionShown(const social::CommunityPolicySnapshot& snapshot, const CommunityListItem& academy);
// First match wins: busy, member, admin or elder, signed in (canJoin), signed out.
bool membershipActionEnabled(bool busy, bool signedIn, const social::CommunityPolicySnapshot& snapshot,
                             const CommunityListItem& academy);
// The localisation key of a non-member's tooltip.
QString joinActionLabelKey(const social::CommunityPolicySnapshot& snapshot, const CommunityListItem& academy);

}  // namespace quillory::community
