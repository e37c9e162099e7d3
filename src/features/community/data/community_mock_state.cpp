/*
 * Plays the academy server in memory, starting from a set of seeds. The seeds are not changed: an
 * edited or created academy is kept as a whole copy in edited_, while owners, membership, roles,
 * mutes and removals sit in collections of their own. academy() and members() lay these over the
 * base data on every read, so a change shows at the next call. An edit takes the academy from
 * academy(), alters it and hands it to storeEdited().
 */
#include "features/community/data/community_mock_state.h"

#include "features/community/domain/community_state_error.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_api_exception.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillory::community {
namespace {

// Membership and the viewer's role are not set here, since academy() adds them. Dates count back
// from one base time: updatedDaysAgo 3 gives three days before it.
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
    // The first academies show a built-in picture and a gradient header, the others the theme's art.
    if (seed.id == u"seed-comm-1") {
        item.coverSource = QStringLiteral("custom");
        item.coverId = QStringLiteral("preset:image:1");
    } else if (seed.id == u"seed-comm-2") {
        item.coverSource = QStringLiteral("custom");
        item.coverId = QStringLiteral("preset:gradient:gradient5");
    }
    return item;
}

// Null for an id outside the seeds, such as a created academy's, so callers must test the result
// before reading a seed's fields.
const social::CommunityMockSeed* mockSeedOf(const QString& communityId) {
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (seed.id == communityId) return &seed;
    }
    return nullptr;
}

// The request id is built from academy and applicant, so the same two people can wait at several
// academies without their ids clashing: mock-comm-1 and the first applicant give
// mock-join-mock-comm-1-seed-member-a-seed-comm-1.
QList<CommunityJoinRequest> mockPendingRequests(const QString& communityId) {
    struct MockApplicant {
        const char* userId;
        const char* name;
        const char* reason;
        int daysAgo;
    };
    const std::array<MockApplicant, 2> applicants{{
        {"seed-member-a-seed-comm-1", "学子·听雨", "想和大家一起写长篇，每周更新两章。", 1},
        {"seed-member-c-seed-comm-4", "学子·观澜", nullptr, 2},
    }};
    QList<CommunityJoinRequest> requests;
    for (const MockApplicant& applicant : applicants) {
        CommunityJoinRequest request;
        request.applicantUserId = QString::fromLatin1(applicant.userId);
        request.id = QStringLiteral("mock-join-") + communityId + u'-' + request.applicantUserId;
        request.groupId = communityId;
        // A null reason leaves the field unset, which is how an applicant who wrote nothing
        // appears.
        if (applicant.reason != nullptr) request.reason = QString::fromUtf8(applicant.reason);
        request.displayName = QString::fromUtf8(applicant.name);
        request.createdAt = social::communityMockSeedBaseTime().addDays(-applicant.daysAgo);
        requests.append(request);
    }
    return requests;
}

// The flag or the size suffices: 300 members make an unflagged academy hot, 299 do not.
bool mockIsHot(const CommunityListItem& item) { return item.isHot || item.memberCount >= 300; }

// Local wall-clock milliseconds: the seed's times are local and at noon, never
// in a clock change, so they order as their instants do, without asking the
// C library's time zone (a check of the zone file) for every academy.
qint64 mockWallClockMs(const QDateTime& time) {
    const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
    // The day number times a day's milliseconds, plus the time of day: noon on two successive days
    // differs by exactly 86'400'000. The result is not an epoch time and is only good for
    // comparing with others of its kind.
    return local.date().toJulianDay() * 86'400'000 + local.time().msecsSinceStartOfDay();
}

}  // namespace

// Sorts small keys, each with the row it came from, and then moves the academies into that order.
// The sorts are stable, so academies that tie keep their order from the list passed in.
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
            // Each rule is asked only when the ones before it tie: sortOrder 5 beats 3 whatever
            // the flags, then a recommended academy goes before others, then a hot one, then the
            // later update.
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
    // Every row occurs in exactly one key, so no academy is moved from twice.
    for (const MockListingKey& key : keys) ordered.append(std::move(listed[key.row]));
    listed = std::move(ordered);
}

CommunityMockState::CommunityMockState() {
    const QString owned = ownedSeedAcademyId();
    joinRequests_.insert(owned, mockPendingRequests(owned));
    // The development user heads the reviewed academy, so its console, join
    // requests, verification and review queue can be walked.
    owners_.insert(owned, actorId());
    // The owner must be joined as well: academy() gives a role only to members, so without this
    // line the user would own the academy but have no myRole.
    joined_.insert(owned);
}

// An edited copy wins over the seed, and an id known to neither gets a placeholder instead of a
// failure, so a caller cannot tell a wrong id by an error.
CommunityListItem CommunityMockState::academy(const QString& communityId) const {
    CommunityListItem item;
    if (const auto edited = edited_.constFind(communityId); edited != edited_.constEnd()) {
        item = *edited;
    } else if (const social::CommunityMockSeed* seed = mockSeedOf(communityId)) {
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
    // The owner is laid on first because the role below is found by comparing ownerId with the
    // actor.
    if (const auto owner = owners_.constFind(communityId); owner != owners_.constEnd()) item.ownerId = *owner;
    item.isMember = joined_.contains(communityId);
    if (item.isMember) item.myRole = item.ownerId == actorId() ? QStringLiteral("owner") : QStringLiteral("member");
    return item;
}

social::CommunityPolicySnapshot CommunityMockState::policySnapshot(const QString& communityId) const {
    const CommunityListItem item = academy(communityId);
    social::CommunityPolicySnapshot snapshot;
    snapshot.community = social::CommunitySummary{item.id, item.isMember};
    snapshot.actor.userId = QStringLiteral("mock-user-self");
    snapshot.actor.communityRole = item.myRole;
    // Viewing and commenting are open to everyone, joining to those outside, and posting and
    // submitting works to members; the owner's further rights are added afterwards.
    snapshot.permissions.canView = true;
    snapshot.permissions.canComment = true;
    snapshot.permissions.canJoin = !item.isMember;
    snapshot.permissions.canPost = item.isMember;
    snapshot.permissions.canSubmitWork = item.isMember;
    if (item.myRole == u"owner") {
        social::CommunityPermissionSet& can = snapshot.permissions;
        can.canJoin = can.canReviewSubmission = can.canRecommendWork = can.canManageMembers = can.canManageForum =
            can.canEditCommunity = can.canModerate = can.canViewModerationQueue = true;
    }
    return snapshot;
}

// Rows come straight from the edited copy or the seed, without the membership that academy() adds.
// Created academies are listed only while public.
CommunityMockPage CommunityMockState::listing(CommunityAllianceMode mode, int page, int pageSize) const {
    QList<CommunityListItem> listed;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (dissolved_.contains(seed.id)) continue;
        listed.append(edited_.value(seed.id, mockAcademyFromSeed(seed)));
    }
    for (const QString& id : createdIds_) {
        if (!dissolved_.contains(id) && edited_.value(id).isPublic) listed.append(edited_.value(id));
    }
    orderCommunityMockListing(listed, mode);
    CommunityMockPage result;
    // Taken before paging, so it counts the whole listing and not the page.
    result.total = listed.size();
    // Pages count from 1, and anything lower is read as 1. With 45 academies and a page size of
    // 20, page 3 skips 40 and returns 5; page 4 would skip 60, is held to 45 and returns nothing.
    const qsizetype skip = qsizetype(std::max(page - 1, 0)) * pageSize;
    result.items = listed.mid(std::min(skip, listed.size()), pageSize);
    return result;
}

// Matches name or description without regard to case, within the first 50 academies of the
// recommended order, which the results keep. An empty query is contained in every text and so
// returns all of those.
QList<CommunityListItem> CommunityMockState::search(const QString& query) const {
    const QString wanted = query.toLower();
    QList<CommunityListItem> found;
    for (const CommunityListItem& item : listing(CommunityAllianceMode::recommended, 1, 50).items) {
        if (item.name.toLower().contains(wanted) || item.description.toLower().contains(wanted)) found.append(item);
    }
    return found;
}

// Builds five stock people for whatever academy is asked for, lays removals, changed roles and
// mutes over them, and adds those admitted through join requests. Apart from the owner's, the
// stock user ids end in the academy's id: the editor of seed-comm-1 is seed-editor-seed-comm-1.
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
    QString seedOwner = seed != nullptr ? seed->ownerId : QStringLiteral("seed-owner-unknown");
    // The constructor makes the current user the head of this academy, so the list must show the
    // same person as its owner.
    if (communityId == ownedSeedAcademyId()) seedOwner = actorId();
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
        // A role written by setRole() or transferOwner() replaces the stock one.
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
    for (const CommunityMemberItem& admitted : admitted_.value(communityId)) {
        if (!removed_.contains(memberKey(communityId, admitted.userId))) {
            CommunityMemberItem member = admitted;
            member.role = roles_.value(memberKey(communityId, admitted.userId), admitted.role);
            members.append(member);
        }
    }
    // More works first. Being stable, the sort leaves people with equal counts as they were added,
    // the stock people ahead of the admitted ones.
    std::stable_sort(members.begin(), members.end(), [](const CommunityMemberItem& a, const CommunityMemberItem& b) {
        return a.workCount > b.workCount;
    });
    return members;
}

// Walks the seeds and then the created ids, which fixes the order; a dissolved academy is left out
// even while still marked as joined.
QList<CommunityListItem> CommunityMockState::mine() const {
    QList<CommunityListItem> joined;
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (joined_.contains(seed.id) && !dissolved_.contains(seed.id)) joined.append(academy(seed.id));
    }
    for (const QString& id : createdIds_) {
        if (joined_.contains(id) && !dissolved_.contains(id)) joined.append(academy(id));
    }
    return joined;
}

// Sums the figures written in the seeds; created academies and edited copies do not enter these
// totals.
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

// Case does not matter: mk000001 finds the academy created with MK000001. Whether it is public is
// not asked, so a code also finds an academy kept out of the listing.
std::optional<CommunityListItem> CommunityMockState::academyWithInviteCode(const QString& code) const {
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        if (!dissolved_.contains(seed.id) && seed.inviteCode.compare(code, Qt::CaseInsensitive) == 0) {
            return academy(seed.id);
        }
    }
    for (const QString& id : createdIds_) {
        const CommunityListItem created = academy(id);
        if (!dissolved_.contains(id) && created.inviteCode && created.inviteCode->compare(code, Qt::CaseInsensitive) == 0) {
            return created;
        }
    }
    return std::nullopt;
}

// A date mutes, or replaces the earlier end; no date lifts the mute, and lifting one that does not
// exist changes nothing.
void CommunityMockState::mute(const QString& communityId, const QString& userId,
                              const std::optional<QDateTime>& until) {
    if (until) {
        muted_.insert(memberKey(communityId, userId), *until);
    } else {
        muted_.remove(memberKey(communityId, userId));
    }
}

// The role is written before the search because members() applies it, so the returned item already
// carries it. If no such member turns up, the entry is taken back and the call throws, leaving no
// role behind for a stranger.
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
    // Read before owners_ changes, since that entry decides which owner academy() reports.
    const QString previous = academy(communityId).ownerId;
    // This throws when the new owner is not among the members, so it must come before the other
    // two writes: a failed transfer then leaves the old owner in place.
    setRole(communityId, userId, QStringLiteral("owner"));
    roles_.insert(memberKey(communityId, previous), QStringLiteral("member"));
    owners_.insert(communityId, userId);
}

void CommunityMockState::storeEdited(CommunityListItem item) {
    // Membership is the viewer's, added by academy() on every read.
    item.isMember = false;
    item.myRole.reset();
    // Copied out because item is moved from in the next statement.
    const QString id = item.id;
    edited_.insert(id, std::move(item));
}

// Supplies what the draft does not: id, owner, invite code and date, and lets update() fill in the
// rest. The first academy becomes mock-comm-1 with the code MK000001.
CommunityListItem CommunityMockState::create(const CommunityUpsertDraft& draft) {
    ++created_;
    CommunityListItem item;
    item.id = QStringLiteral("mock-comm-%1").arg(created_);
    item.ownerId = actorId();
    item.inviteCode = QStringLiteral("MK%1").arg(created_, 6, 10, QLatin1Char('0'));
    item.updatedAt = QDateTime::currentDateTime();
    // Stored before update(), which reads the academy back by its id; without this entry it would
    // start from the unknown placeholder and lose owner and invite code.
    edited_.insert(item.id, item);
    createdIds_.append(item.id);
    joined_.insert(item.id);
    joinRequests_.insert(item.id, mockPendingRequests(item.id));
    CommunityUpsertDraft saved = draft;
    saved.id = item.id;
    return update(saved);
}

// All three cover fields are replaced together, so an absent id or URL clears the old one.
CommunityListItem CommunityMockState::setCover(const QString& communityId, const std::optional<QString>& coverId,
                                               const QString& coverSource, const std::optional<QString>& coverUrl) {
    CommunityListItem item = academy(communityId);
    item.coverId = coverId;
    item.coverSource = coverSource;
    item.coverUrl = coverUrl;
    storeEdited(item);
    return academy(communityId);
}

// Starts from the present academy so that what is not assigned below, such as owner, invite code,
// member count and date, survives the edit.
CommunityListItem CommunityMockState::update(const CommunityUpsertDraft& draft) {
    const QString id = draft.id.value_or(QString());
    CommunityListItem item = academy(id);
    item.kind = draft.kind;
    item.category = draft.category;
    item.name = text::trimmed(draft.name);
    item.description = text::trimmed(draft.description);
    item.avatarUrl = draft.avatarUrl;
    item.coverId = draft.coverId;
    item.coverUrl = draft.coverUrl;
    item.coverSource = draft.coverSource;
    item.joinType = draft.joinType;
    item.isPublic = draft.isPublic;
    storeEdited(item);
    return academy(id);
}

void CommunityMockState::approveJoinRequest(const QString& communityId, const QString& requestId) {
    QList<CommunityJoinRequest>& requests = joinRequests_[communityId];
    for (qsizetype row = 0; row < requests.size(); ++row) {
        if (requests[row].id != requestId) continue;
        // Taken out by value, since the row is gone from the list afterwards; approving the same
        // id again therefore fails with join_request_not_found.
        const CommunityJoinRequest request = requests.takeAt(row);
        CommunityMemberItem member;
        member.id = QStringLiteral("mock-member-") + request.applicantUserId;
        member.communityId = communityId;
        member.userId = request.applicantUserId;
        member.joinedAt = QDateTime::currentDateTime();
        member.nickname = request.displayName.value_or(request.applicantUserId);
        // The user's own membership lives in joined_, which academy() reads; other people go to
        // admitted_, which members() reads.
        if (request.applicantUserId == actorId()) {
            joined_.insert(communityId);
        } else {
            admitted_[communityId].append(member);
        }
        return;
    }
    throw social::SocialApiException(QStringLiteral("加入申请不存在或已处理。"), QStringLiteral("join_request_not_found"),
                                     404);
}

// Joining twice does nothing. An open academy admits at once, an invite academy after a matching
// code, trimmed and compared without case, and a review academy only records a request.
void CommunityMockState::join(const QString& communityId, const std::optional<QString>& inviteCode) {
    if (joined_.contains(communityId)) return;
    const CommunityListItem item = academy(communityId);
    if (item.joinType == u"invite") {
        const QString given = inviteCode ? inviteCode->trimmed() : QString();
        if (given.isEmpty() || !item.inviteCode || given.compare(*item.inviteCode, Qt::CaseInsensitive) != 0) {
            throw social::SocialApiException(QStringLiteral("邀请码无效或已过期。"),
                                             QStringLiteral("invite_code_not_found"), 404);
        }
    } else if (item.joinType == u"review") {
        QList<CommunityJoinRequest>& requests = joinRequests_[communityId];
        // One waiting request per person: a second is refused with 409 until the first is approved
        // or rejected, which also keeps the id built below unique within the academy.
        for (const CommunityJoinRequest& waiting : requests) {
            if (waiting.applicantUserId == actorId()) {
                throw social::SocialApiException(QStringLiteral("加入申请正在审核中。"),
                                                 QStringLiteral("join_request_pending"), 409);
            }
        }
        CommunityJoinRequest request;
        request.applicantUserId = actorId();
        request.id = QStringLiteral("mock-join-") + communityId + u'-' + actorId();
        request.groupId = communityId;
        request.createdAt = QDateTime::currentDateTime();
        requests.append(request);
        // Leaves without touching joined_; membership has to wait for approveJoinRequest().
        return;
    }
    joined_.insert(communityId);
}

void CommunityMockState::rejectJoinRequest(const QString& communityId, const QString& requestId) {
    QList<CommunityJoinRequest>& requests = joinRequests_[communityId];
    const qsizetype before = requests.size();
    requests.removeIf([&requestId](const CommunityJoinRequest& request) { return request.id == requestId; });
    // Removing nothing is no error for removeIf, so an unchanged size is the sign that the request
    // was unknown or already settled.
    if (requests.size() == before) {
        throw social::SocialApiException(QStringLiteral("加入申请不存在或已处理。"),
                                         QStringLiteral("join_request_not_found"), 404);
    }
}

// The latest submission wins and shows its verdict once reviewed. Without one, a seed marked
// verified gets a made-up approved request, so that its mark has a record behind it; any other
// academy has none.
std::optional<CommunityVerificationRequest> CommunityMockState::verification(const QString& communityId) const {
    if (const auto latest = verificationOf_.constFind(communityId); latest != verificationOf_.constEnd()) {
        for (const auto& [academyId, request] : verifications_) {
            if (request.id == *latest) return request;
        }
    }
    const social::CommunityMockSeed* seed = mockSeedOf(communityId);
    if (seed == nullptr || seed->verificationStatus != u"verified") return std::nullopt;
    CommunityVerificationRequest approved;
    approved.id = QStringLiteral("mock-verification-") + seed->id;
    approved.subjectName = seed->name;
    approved.contact = QStringLiteral("owner@") + seed->id + QStringLiteral(".example");
    approved.plan = QStringLiteral("每月组织一次主题共写，持续连载原创长篇。");
    approved.status = QStringLiteral("approved");
    // Dates the request halfway through the academy's age, in whole days: ageDays 15 gives 7 days
    // before the base time.
    approved.createdAt = social::communityMockSeedBaseTime().addDays(-seed->ageDays / 2);
    return approved;
}

CommunityVerificationRequest CommunityMockState::submitVerification(const QString& communityId,
                                                                    const CommunityVerificationDraft& draft) {
    const json::Json form = draft.toRequestJson();
    // The request is read from the JSON the draft turns into, and then given the id, status and
    // date that a server would assign.
    CommunityVerificationRequest request = CommunityVerificationRequest::fromJson(form);
    // Entries are appended here and not removed, so the count plus one is a fresh number: with two
    // stored, the next is mock-verification-3.
    request.id = QStringLiteral("mock-verification-%1").arg(verifications_.size() + 1);
    request.status = QStringLiteral("pending");
    request.createdAt = QDateTime::currentDateTime();
    verifications_.append({communityId, request});
    verificationOf_.insert(communityId, request.id);
    // The academy carries the state too, so it is marked pending as well, overwriting an earlier
    // verdict there.
    CommunityListItem item = academy(communityId);
    item.verificationStatus = QStringLiteral("pending");
    storeEdited(item);
    return request;
}

QList<CommunityVerificationRequest> CommunityMockState::verificationRequests(
    const std::optional<QString>& status) const {
    QList<CommunityVerificationRequest> listed;
    // Walks backwards to give the newest first; without a status every request is listed.
    for (auto it = verifications_.crbegin(); it != verifications_.crend(); ++it) {
        if (!status || it->second.status == *status) listed.append(it->second);
    }
    return listed;
}

CommunityVerificationRequest CommunityMockState::reviewVerification(const QString& requestId, const QString& decision,
                                                                    const std::optional<QString>& note) {
    // Bound by reference, so the verdict lands in the stored request that verification() returns
    // later.
    for (auto& [communityId, request] : verifications_) {
        if (request.id != requestId) continue;
        request.status = decision;
        request.note = note;
        CommunityListItem item = academy(communityId);
        // The two sides name success differently: approved on the request is verified on the
        // academy. Any other decision is copied as given.
        item.verificationStatus = decision == u"approved" ? QStringLiteral("verified") : decision;
        storeEdited(item);
        return request;
    }
    throw social::SocialApiException(QStringLiteral("认证申请不存在。"), QStringLiteral("verification_not_found"), 404);
}

json::Json CommunityMockState::publicApplication(const QString& communityId) const {
    const CommunityListItem item = academy(communityId);
    const social::CommunityMockSeed* seed = mockSeedOf(communityId);
    // An academy outside the seeds counts 0 works and so cannot meet the works condition; its age
    // runs from updatedAt instead of a seed's ageDays.
    const qint64 works = seed != nullptr ? seed->works.size() : 0;
    const qint64 ageDays = seed != nullptr ? seed->ageDays : item.updatedAt.daysTo(QDateTime::currentDateTime());
    qint64 stewards = 0;
    for (const CommunityMemberItem& member : members(communityId)) stewards += member.role == u"editor";
    struct Condition {
        const char* key;
        qint64 current;
        qint64 required;
        bool met;
    };
    // Members and works must exceed their number, so 100 members fail and 101 pass, while stewards
    // and age pass on reaching theirs: 2 editors or 7 days are enough.
    const std::array<Condition, 4> conditions{{
        {"members", item.memberCount, 100, item.memberCount > 100},
        {"works", works, 50, works > 50},
        {"stewards", stewards, 2, stewards >= 2},
        {"age", ageDays, 7, ageDays >= 7},
    }};
    json::Json listed = json::Json::array();
    bool eligible = true;
    for (const Condition& condition : conditions) {
        listed.push_back({{"key", condition.key},
                          {"met", condition.met},
                          {"current", condition.current},
                          {"required", condition.required}});
        eligible = eligible && condition.met;
    }
    return json::Json{{"isPublic", item.isPublic},
                      {"joinType", json::toUtf8(item.joinType)},
                      {"eligible", eligible},
                      {"conditions", std::move(listed)}};
}

json::Json CommunityMockState::setPublicApplication(const QString& communityId, bool wish,
                                                    const std::optional<QString>& joinType) {
    CommunityListItem item = academy(communityId);
    // Only the step from private to public is tested; an academy that is already public may change
    // its join type without meeting the conditions again.
    if (wish && !item.isPublic && !publicApplication(communityId).value("eligible", false)) {
        throw social::SocialApiException(QStringLiteral("书院尚未满足公开条件。"), QStringLiteral("public_not_eligible"),
                                         403);
    }
    item.isPublic = wish;
    // Going private forces joining by invitation and ignores joinType. Going public takes the
    // given type, or turns invite into open when none is given; open and review then stay as they
    // are.
    if (!wish) {
        item.joinType = QStringLiteral("invite");
    } else if (joinType) {
        item.joinType = *joinType;
    } else if (item.joinType == u"invite") {
        item.joinType = QStringLiteral("open");
    }
    storeEdited(item);
    return publicApplication(communityId);
}

}  // namespace quillory::community
