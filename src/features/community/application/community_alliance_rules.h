#pragma once
// The selection rules of the community home, free of widgets: the viewer's
// cache key, the recommended pair and its rotation, the further academies,
// the people to meet and the order of the hot topics.

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/domain/forum_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::community {

// "community-alliance:" + the trimmed user id, else ":auth" signed in, ":anon" signed out.
QString communityAllianceCacheKey(bool signedIn, const std::optional<QString>& userId);

// All of them up to 2, else the pair at (offset × 2 + i) mod n.
QList<CommunityListItem> visibleRecommendedAcademies(const QList<CommunityListItem>& recommended, int offset);
// The next pair; unchanged for 2 or fewer.
int nextRecommendedOffset(qsizetype count, int offset);
// latest without the ids of mine and recommended, each id once, in order.
QList<CommunityListItem> furtherAcademies(const QList<CommunityListItem>& latest,
                                          const QList<CommunityListItem>& mine,
                                          const QList<CommunityListItem>& recommended);

struct CommunityMeetPerson {
    CommunityMemberItem member;
    CommunityListItem academy;  // where the person was found
};

// The first limit academies, distinct by id, in first-seen order.
QList<CommunityListItem> distinctAcademies(const QList<CommunityListItem>& candidates, int limit = 4);
// Walks academies[i] with members[i]: no blank id, not the viewer, each user once, at most 12.
QList<CommunityMeetPerson> collectMeetPeople(const QList<CommunityListItem>& academies,
                                             const QList<QList<CommunityMemberItem>>& members,
                                             const std::optional<QString>& currentUserId);
// The positions shown: all up to 3, else (offset × 3 + i) mod n for i < 3.
QList<int> visiblePeoplePositions(qsizetype count, int offset);

struct CommunityHotTopic {
    ForumSummary forum;
    CommunityListItem academy;
    ForumArticleItem article;
};

// Pinned first, then viewCount + 4 × (top-level count, else commentCount) highest first, then newer first.
void sortHotTopics(QList<CommunityHotTopic>& topics);

}  // namespace quillory::community
