#include "features/community/data/community_mock_state.h"

#include "features/community/domain/community_state_error.h"
#include "features/social_core/domain/community_mock_seed.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillory::community {
namespace {

CommunityListItem mockAcademyFromSeed(const social::CommunityMockSeed& seed) {
    CommunityListItem item;
    item.id = seed.id;
    item.category = seed.category;
    item.joinType = seed.joinType;
    item.isRecommend = seed.isRecommend;
    item.isHot = seed.isHot;
    item.sortOrder = seed.sortOrder;
    item.ownerId = seed.ownerId;
    item.name = seed.name;
    item.description = seed.description;
    item.inviteCode = seed.inviteCode;
    item.verificationStatus = seed.verificationStatus;
    item.isPublic = seed.isPublic;
    item.memberCount = seed.memberCount;
    item.articleCount = seed.articleCount;
    item.updatedAt = social::communityMockSeedBaseTime().addDays(-seed.updatedDaysAgo);
    return item;
}

const social::CommunityMockSeed* mockSeedOf(const QString& communityId) {
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (seed.id == communityId) return &seed;
    }
    return nullptr;
}

bool mockIsHot(const CommunityListItem& item) { return item.isHot || item.memberCount >= 300; }

// Local wall-clock milliseconds: the seed's times are local and at noon, never
// in a clock change, so they order as their instants do, without asking the
// C library's time zone (a check of the zone file) for every academy.
qint64 mockWallClockMs(const QDateTime& time) {
    const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
    return local.date().toJulianDay() * 86'400'000 + local.time().msecsSinceStartOfDay();
}

}  // namespace

void orderCommunityMockListing(QList<CommunityListItem>& listed, CommunityAllianceMode mode) {
    // Sorted on keys read once: comparing local date-times converts them on every call.
    struct MockListingKey {
        qint64 sortOrder;
        bool recommended;
        bool hot;
        qint64 updatedMs;
        qint64 members;
        qsizetype row;
    };
    std::vector<MockListingKey> keys;
    keys.reserve(size_t(listed.size()));
    for (qsizetype row = 0; row < listed.size(); ++row) {
        const CommunityListItem& item = listed[row];
        keys.push_back({item.sortOrder, item.isRecommend, mockIsHot(item), mockWallClockMs(item.updatedAt),
                        item.memberCount, row});
    }
    switch (mode) {
    case CommunityAllianceMode::recommended:
        std::stable_sort(keys.begin(), keys.end(), [](const MockListingKey& a, const MockListingKey& b) {
            if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
            if (a.recommended != b.recommended) return a.recommended;
            if (a.hot != b.hot) return a.hot;
            return a.updatedMs > b.updatedMs;
        });
        break;
    case CommunityAllianceMode::hot:
        std::stable_sort(keys.begin(), keys.end(),
                         [](const MockListingKey& a, const MockListingKey& b) { return a.members > b.members; });
        break;
    case CommunityAllianceMode::latest:
        std::stable_sort(keys.begin(), keys.end(),
                         [](const MockListingKey& a, const MockListingKey& b) { return a.updatedMs > b.updatedMs; });
        break;
    }
    QList<CommunityListItem> ordered;
    ordered.reserve(listed.size());
    for (const MockListingKey& key : keys) ordered.append(std::move(listed[key.row]));
    listed = std::move(ordered);
}

CommunityListItem CommunityMockState::academy(const QString& communityId) const {
    CommunityListItem item;
    if (const social::CommunityMockSeed* seed = mockSeedOf(communityId)) {
        item = mockAcademyFromSeed(*seed);
    } else {
        item.id = communityId;
        item.ownerId = QStringLiteral("seed-owner-unknown");
        item.name = QStringLiteral("未知书院");
        item.isPublic = true;
        item.updatedAt = social::communityMockSeedBaseTime();
        item.category = QStringLiteral("general");
        item.joinType = QStringLiteral("open");
    }
    if (const auto owner = owners_.constFind(communityId); owner != owners_.constEnd()) item.ownerId = *owner;
    item.isMember = joined_.contains(communityId);
    if (item.isMember) item.myRole = QStringLiteral("member");
    return item;
}

social::CommunityPolicySnapshot CommunityMockState::policySnapshot(const QString& communityId) const {
    const CommunityListItem item = academy(communityId);
    social::CommunityPolicySnapshot snapshot;
    snapshot.community = social::CommunitySummary{item.id, item.isMember};
    snapshot.actor.userId = QStringLiteral("mock-user-self");
    snapshot.actor.communityRole = item.myRole;
    snapshot.permissions.canView = true;
    snapshot.permissions.canComment = true;
    snapshot.permissions.canJoin = !item.isMember;
    snapshot.permissions.canPost = item.isMember;
    snapshot.permissions.canSubmitWork = item.isMember;
    return snapshot;
}

CommunityMockPage CommunityMockState::listing(CommunityAllianceMode mode, int page, int pageSize) const {
    QList<CommunityListItem> listed;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (!dissolved_.contains(seed.id)) listed.append(mockAcademyFromSeed(seed));
    }
    orderCommunityMockListing(listed, mode);
    CommunityMockPage result;
    result.total = listed.size();
    const qsizetype skip = qsizetype(std::max(page - 1, 0)) * pageSize;
    result.items = listed.mid(std::min(skip, listed.size()), pageSize);
    return result;
}

QList<CommunityListItem> CommunityMockState::search(const QString& query) const {
    const QString wanted = query.toLower();
    QList<CommunityListItem> found;
    for (const CommunityListItem& item : listing(CommunityAllianceMode::recommended, 1, 50).items) {
        if (item.name.toLower().contains(wanted) || item.description.toLower().contains(wanted)) found.append(item);
    }
    return found;
}

QList<CommunityMemberItem> CommunityMockState::members(const QString& communityId) const {
    struct MockPerson {
        QString userId;
        const char* name;
        QString role;
        int joinedDaysAgo;
        qint64 works;
        qint64 followers;
    };
    const social::CommunityMockSeed* seed = mockSeedOf(communityId);
    const QString seedOwner = seed != nullptr ? seed->ownerId : QStringLiteral("seed-owner-unknown");
    const std::array<MockPerson, 5> people{{
        {seedOwner, "院长·执笔人", QStringLiteral("owner"), 200, 24, 1280},
        {QStringLiteral("seed-editor-") + communityId, "执事·青竹", QStringLiteral("editor"), 150, 8, 346},
        {QStringLiteral("seed-member-a-") + communityId, "学子·听雨", QStringLiteral("member"), 90, 3, 82},
        {QStringLiteral("seed-member-b-") + communityId, "学子·南风", QStringLiteral("member"), 60, 1, 24},
        {QStringLiteral("seed-member-c-") + communityId, "学子·观澜", QStringLiteral("member"), 30, 0, 6},
    }};
    QList<CommunityMemberItem> members;
    for (const MockPerson& person : people) {
        const QString key = memberKey(communityId, person.userId);
        if (removed_.contains(key)) continue;
        CommunityMemberItem member;
        member.id = QStringLiteral("mock-member-") + person.userId;
        member.communityId = communityId;
        member.userId = person.userId;
        member.role = roles_.value(key, person.role);
        member.joinedAt = social::communityMockSeedBaseTime().addDays(-person.joinedDaysAgo);
        member.nickname = QString::fromUtf8(person.name);
        member.workCount = person.works;
        member.followerCount = person.followers;
        if (const auto mute = muted_.constFind(key); mute != muted_.constEnd()) {
            member.status = QStringLiteral("muted");
            member.muteEndAt = *mute;
        }
        members.append(member);
    }
    std::stable_sort(members.begin(), members.end(), [](const CommunityMemberItem& a, const CommunityMemberItem& b) {
        return a.workCount > b.workCount;
    });
    return members;
}

QList<CommunityListItem> CommunityMockState::mine() const {
    QList<CommunityListItem> joined;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (joined_.contains(seed.id) && !dissolved_.contains(seed.id)) joined.append(academy(seed.id));
    }
    return joined;
}

CommunityPublicOverview CommunityMockState::overview() const {
    CommunityPublicOverview totals;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (dissolved_.contains(seed.id)) continue;
        totals.communityCount += 1;
        totals.workCount += seed.works.size();
        totals.postCount += seed.articleCount;
        totals.memberCount += seed.memberCount;
    }
    return totals;
}

std::optional<CommunityListItem> CommunityMockState::academyWithInviteCode(const QString& code) const {
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (!dissolved_.contains(seed.id) && seed.inviteCode.compare(code, Qt::CaseInsensitive) == 0) {
            return academy(seed.id);
        }
    }
    return std::nullopt;
}

void CommunityMockState::mute(const QString& communityId, const QString& userId,
                              const std::optional<QDateTime>& until) {
    if (until) {
        muted_.insert(memberKey(communityId, userId), *until);
    } else {
        muted_.remove(memberKey(communityId, userId));
    }
}

CommunityMemberItem CommunityMockState::setRole(const QString& communityId, const QString& userId,
                                                const QString& role) {
    roles_.insert(memberKey(communityId, userId), role);
    for (const CommunityMemberItem& member : members(communityId)) {
        if (member.userId == userId) return member;
    }
    roles_.remove(memberKey(communityId, userId));
    throw CommunityStateError(QStringLiteral("Missing community member item."));
}

void CommunityMockState::transferOwner(const QString& communityId, const QString& userId) {
    const QString previous = academy(communityId).ownerId;
    setRole(communityId, userId, QStringLiteral("owner"));
    roles_.insert(memberKey(communityId, previous), QStringLiteral("member"));
    owners_.insert(communityId, userId);
}

}  // namespace quillory::community
