/*
 * Pure functions over the lists passed in: they pick, deduplicate and order what the community
 * home shows, and keep no state between calls. The rotating selections take an offset that the
 * caller holds; nextRecommendedOffset advances the one visibleRecommendedAcademies reads, so both
 * must keep the same page size of 2. Academies are matched by id alone, and the first occurrence
 * wins.
 */
#include "features/community/application/community_alliance_rules.h"

#include "core/text.h"

#include <QSet>

#include <algorithm>

namespace quillory::community {

QString communityAllianceCacheKey(bool signedIn, const std::optional<QString>& userId) {
    const QString id = userId ? text::trimmed(*userId) : QString();
    // A non-blank id decides the key even when signedIn is false; a whitespace-only id falls
    // through to the two shared keys.
    if (!id.isEmpty()) return QStringLiteral("community-alliance:") + id;
    return signedIn ? QStringLiteral("community-alliance:auth") : QStringLiteral("community-alliance:anon");
}

QList<CommunityListItem> visibleRecommendedAcademies(const QList<CommunityListItem>& recommended,
                                                     int offset) {
    const qsizetype count = recommended.size();
    if (count <= 2) return recommended;
    QList<CommunityListItem> pair;
    // The index wraps, so an odd count still fills the pair: with 5 items, offset 2 gives
    // positions 4 and 5 % 5 = 0, the last item beside the first.
    for (int i = 0; i < 2; ++i) pair.append(recommended[(qsizetype(offset) * 2 + i) % count]);
    return pair;
}

int nextRecommendedOffset(qsizetype count, int offset) {
    if (count <= 2) return offset;
    // The modulus is the number of pairs rounded up: 5 items make 3, so the offset runs 0, 1, 2
    // and back to 0.
    return int((offset + 1) % ((count + 1) / 2));
}

QList<CommunityListItem> furtherAcademies(const QList<CommunityListItem>& latest,
                                          const QList<CommunityListItem>& mine,
                                          const QList<CommunityListItem>& recommended) {
    QSet<QString> taken;
    for (const CommunityListItem& item : mine) taken.insert(item.id);
    for (const CommunityListItem& item : recommended) taken.insert(item.id);
    QList<CommunityListItem> further;
    for (const CommunityListItem& item : latest) {
        if (taken.contains(item.id)) continue;
        // Recording the kept id as well drops repeats within latest itself.
        taken.insert(item.id);
        further.append(item);
    }
    return further;
}

QList<CommunityListItem> distinctAcademies(const QList<CommunityListItem>& candidates, int limit) {
    QSet<QString> seen;
    QList<CommunityListItem> distinct;
    for (const CommunityListItem& item : candidates) {
        if (distinct.size() >= limit) break;
        if (seen.contains(item.id)) continue;
        seen.insert(item.id);
        distinct.append(item);
    }
    return distinct;
}

QList<CommunityMeetPerson> collectMeetPeople(const QList<CommunityListItem>& academies,
                                             const QList<QList<CommunityMemberItem>>& members,
                                             const std::optional<QString>& currentUserId) {
    constexpr qsizetype kMost = 12;
    const QString viewer = currentUserId ? text::trimmed(*currentUserId) : QString();
    QSet<QString> seen;
    QList<CommunityMeetPerson> people;
    // The two lists are parallel and the shorter one ends the walk. Someone in several academies
    // is listed with the first of them.
    for (qsizetype a = 0; a < academies.size() && a < members.size(); ++a) {
        for (const CommunityMemberItem& member : members[a]) {
            const QString id = text::trimmed(member.userId);
            if (id.isEmpty() || (!viewer.isEmpty() && id == viewer) || seen.contains(id)) continue;
            seen.insert(id);
            people.append({member, academies[a]});
            if (people.size() >= kMost) return people;
        }
    }
    return people;
}

QList<int> visiblePeoplePositions(qsizetype count, int offset) {
    QList<int> positions;
    if (count <= 3) {
        for (int i = 0; i < count; ++i) positions.append(i);
        return positions;
    }
    // With 4 people and offset 1 this gives 3, 4 % 4 = 0 and 5 % 4 = 1. The count is above 3 here,
    // so the three positions differ.
    for (int i = 0; i < 3; ++i) positions.append(int((qsizetype(offset) * 3 + i) % count));
    return positions;
}

void sortHotTopics(QList<CommunityHotTopic>& topics) {
    const auto score = [](const ForumArticleItem& article) {
        // One comment weighs as much as four views: 10 views with 5 comments score 30 and rank
        // above 25 views with none.
        return article.viewCount + 4 * article.topLevelCommentCount.value_or(article.commentCount);
    };
    // Stable, so topics equal in pinning, score and creation time keep their incoming order.
    std::stable_sort(topics.begin(), topics.end(),
                     [&](const CommunityHotTopic& a, const CommunityHotTopic& b) {
                         if (a.article.isPinned != b.article.isPinned) return a.article.isPinned;
                         const qint64 left = score(a.article);
                         const qint64 right = score(b.article);
                         if (left != right) return left > right;
                         return a.article.createdAt > b.article.createdAt;
                     });
}

}  // namespace quillory::community
