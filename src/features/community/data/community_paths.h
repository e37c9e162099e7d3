#pragma once
// Paths of the academy endpoints with each id as one percent-encoded
// segment, so an id holding "/" or "?" never reaches another endpoint. A
// blank, "." or ".." id fails with CommunityStateError before anything is sent.

#include <QString>

namespace quillory::community {

// The academy id as one encoded segment; "Missing community id." for an unusable id.
QString communityIdSegment(const QString& communityId);
// "/community/<id>"; "Missing community id." for an unusable id.
QString communityPath(const QString& communityId);
// "/community/<id>/members/<user id>"; "Missing member user id." for an unusable user id.
QString communityMemberPath(const QString& communityId, const QString& userId);
// Throws "Missing member user id." for an unusable user id.
void requireCommunityMemberId(const QString& userId);

}  // namespace quillory::community
