/*
 * Runs the community repository in mock mode and checks that it answers as a server would, but
 * from memory. A typical test builds a MockRig, signs in on the fake server, clears the request
 * log, then reads, changes and reads again through the CommunityRepository interface. It ends on
 * an empty log, which shows that nothing was sent. Changes live in the state of one repository, so
 * each rig starts from the same five seeded academies. Some tests go to the seed data or
 * CommunityMockState directly, and the last ones cover comment counts, the sign-in rule and the
 * environment switch.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/comments/data/mock_social_comment_repository.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "features/community/data/community_mock_state.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/data/quillory_forum_repository.h"
#include "features/online_store/data/online_store_demo_data.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_mock_test {

// Cuts seeded ids down to their number and keeps others whole, so a listing compares as
// "2,mock-comm-1". An empty list gives an empty string, which is what the page past the end
// expects.
QString ids(const QList<CommunityListItem>& items) {
    QStringList seen;
    for (const CommunityListItem& item : items) {
        seen.append(item.id.startsWith(u"seed-comm-") ? item.id.mid(QStringLiteral("seed-comm-").size()) : item.id);
    }
    return seen.join(u',');
}

struct MockRig {
    // Members are initialised in the order they are declared, and each needs the one before: the
    // session takes the server, the client the session, the repository the client. Reordering the
    // fields below would hand over a member that is not built yet.
    MockRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{true})),
          academies(*repository) {}

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    // Refers to the object held by repository, so the tests call through the interface. It stays
    // valid as long as repository keeps that object.
    CommunityRepository& academies;
};

}  // namespace community_mock_test

using namespace community_mock_test;

class CommunityMockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Other tests lean on these figures: academy 2 admits by review, academy 3 by invite, and five
    // academies with three works each make up the 15 works of the public overview.
    void seedsFiveAcademiesWithThreeWorksEach() {
        const QList<social::CommunityMockSeed>& seeds = social::communityMockSeeds();
        QCOMPARE(seeds.size(), 5);
        QStringList categories, joinTypes, verified;
        for (const social::CommunityMockSeed& seed : seeds) {
            categories.append(seed.category);
            joinTypes.append(seed.joinType);
            verified.append(seed.verificationStatus);
            QCOMPARE(seed.inviteCode.size(), 8);
            int featured = 0, pinned = 0;
            for (const social::CommunityMockWorkSeed& work : seed.works) {
                // The flags count as 0 or 1, so the sums say that each academy has exactly one
                // featured and one pinned work. They may be the same work.
                featured += work.featured;
                pinned += work.pinned;
                QCOMPARE(work.communityId, seed.id);
            }
            QCOMPARE(featured, 1);
            QCOMPARE(pinned, 1);
        }
        QCOMPARE(categories, (QStringList{"scifi", "martial", "literary", "essay", "healing"}));
        QCOMPARE(joinTypes, (QStringList{"open", "review", "invite", "open", "open"}));
        QCOMPARE(verified, (QStringList{"verified", "unverified", "verified", "unverified", "unverified"}));
        // Index 2 is the academy joined by invite. Its code is bounded twice, by five uses and by
        // a date 45 days after the seed's base time.
        QCOMPARE(seeds[2].inviteUseLimit, std::optional<int>(5));
        QCOMPARE(seeds[2].inviteExpireAt, std::optional<QDateTime>(social::communityMockSeedBaseTime().addDays(45)));
        const QList<social::CommunityMockWorkSeed> works = social::communityMockSeedWorks();
        QCOMPARE(works.size(), 15);
        // The flat list runs academy by academy. Index 4 with three works each is 4 / 3 = 1,
        // remainder 1: the second work of the second academy, hence "2-2" at the end of all three
        // ids.
        QCOMPARE(works[4].workId, QStringLiteral("seed-work-2-2"));
        QCOMPARE(works[4].storeItemId, QStringLiteral("seed-store-2-2"));
        QCOMPARE(works[4].revisionId, QStringLiteral("seed-rev-2-2"));
    }

    void listsInEachModeWithTies_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("order");
        // Sort order 100 and 50 first; then recommended; then hot (2 marked, 5 by its
        // 410 members), the tie broken by the later update (2 before 5).
        QTest::newRow("recommended") << int(CommunityAllianceMode::recommended) << 1 << 10 << "1,4,3,2,5";
        // Pages count from 1. At size 2 the recommended order splits into 1,4 then 3,2 then 5.
        QTest::newRow("recommended, page 2") << int(CommunityAllianceMode::recommended) << 2 << 2 << "3,2";
        QTest::newRow("hot") << int(CommunityAllianceMode::hot) << 1 << 10 << "1,5,2,3,4";
        QTest::newRow("latest") << int(CommunityAllianceMode::latest) << 1 << 10 << "1,4,2,5,3";
        // Page 4 at size 2 would begin at offset (4 - 1) * 2 = 6, beyond the five academies. The
        // page is empty, but the total still has to say 5.
        QTest::newRow("past the end") << int(CommunityAllianceMode::latest) << 4 << 2 << "";
    }
    void listsInEachModeWithTies() {
        QFETCH(int, mode);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(QString, order);
        const CommunityMockPage listed = CommunityMockState().listing(CommunityAllianceMode(mode), page, pageSize);
        QCOMPARE(ids(listed.items), order);
        QCOMPARE(listed.total, 5);
    }

    // This rig stays signed out throughout, so these reads must work without a session.
    void answersReadsFromTheSeed() {
        MockRig rig;
        QCOMPARE(ids(test::run(rig.academies.searchCommunities(QStringLiteral("SCI-FI")))), QStringLiteral("1"));
        QCOMPARE(ids(test::run(rig.academies.searchCommunities(QStringLiteral("书院")))), QStringLiteral("1"));
        // An empty search text matches every academy and keeps the recommended order.
        QCOMPARE(ids(test::run(rig.academies.searchCommunities(QString()))), QStringLiteral("1,4,3,2,5"));
        // An unknown id is not an error here. It yields a placeholder with fixed defaults, dated
        // at the seed's base time, so the result does not depend on the clock.
        const CommunityListItem placeholder = test::run(rig.academies.getCommunity(QStringLiteral("elsewhere")));
        QCOMPARE(placeholder.name, QStringLiteral("未知书院"));
        QCOMPARE(placeholder.ownerId, QStringLiteral("seed-owner-unknown"));
        QCOMPARE(placeholder.category, QStringLiteral("general"));
        QCOMPARE(placeholder.joinType, QStringLiteral("open"));
        QCOMPARE(placeholder.updatedAt, social::communityMockSeedBaseTime());
        const CommunityListItem first = test::run(rig.academies.getCommunity(QStringLiteral("seed-comm-1")));
        QCOMPARE(first.updatedAt, social::communityMockSeedBaseTime().addDays(-1));
        QVERIFY(!first.isMember);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void answersTheHomeReadsFromTheSeed() {
        MockRig rig;
        // Signed out, the own list is an empty page instead of a failure, and it reports a page
        // size of 10 although 50 were asked for.
        const social::SocialPagedResponse<CommunityListItem> signedOut = test::run(rig.academies.listMineCommunities(50));
        QVERIFY(signedOut.items.isEmpty());
        QCOMPARE(signedOut.pageSize, 10);
        const social::SocialPagedResponse<CommunityListItem> hot =
            test::run(rig.academies.listPublicCommunities(CommunityAllianceMode::hot, 1, 2));
        QCOMPARE(ids(hot.items), QStringLiteral("1,5"));
        QCOMPARE(hot.total, 5);
        // The seeded code is written STAR2026, so the lookup has to ignore letter case and the
        // blanks around the input.
        QCOMPARE(test::run(rig.academies.resolveInviteCode(QStringLiteral(" star2026 "))).id, QStringLiteral("seed-comm-1"));
        try {
            // If the call succeeds, QFAIL records the failure and leaves the test. The catch block
            // pins both the code and the status, so a failure for some other reason does not pass.
            test::run(rig.academies.resolveInviteCode(QStringLiteral("NOSUCH00")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("invite_code_not_found")));
            QCOMPARE(error.statusCode(), std::optional<int>(404));
        }
        const QList<CommunityMemberItem> active = test::run(rig.academies.listActiveMembers(QStringLiteral("seed-comm-1"), 2));
        QCOMPARE(active.size(), 2);
        QCOMPARE(active[0].workCount, 24);
        QCOMPARE(active[1].workCount, 8);
        // Summed from the seed instead of written as a number, so the expected total follows the
        // seed when its figures change.
        qint64 members = 0;
        for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) members += seed.memberCount;
        const CommunityPublicOverview overview = test::run(rig.academies.getPublicOverview());
        QCOMPARE(overview.communityCount, 5);
        QCOMPARE(overview.workCount, 15);
        QCOMPARE(overview.memberCount, members);

        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        // Clearing the log after the sign-in lets the closing check speak for the repository calls
        // alone.
        rig.server.clearRequests();
        test::run(rig.academies.joinCommunity(QStringLiteral("seed-comm-4")));
        // The mock user already heads academy 2, so this join has to pass without listing the
        // academy twice. Academy 2 also comes before 4 in the results, although 4 was joined
        // first.
        test::run(rig.academies.joinCommunity(QStringLiteral("seed-comm-2")));
        // A limit of 1 cuts the page to one academy while the total still counts both.
        const social::SocialPagedResponse<CommunityListItem> mine = test::run(rig.academies.listMineCommunities(1));
        QCOMPARE(ids(mine.items), QStringLiteral("2"));
        QCOMPARE(mine.total, 2);
        QCOMPARE(mine.pageSize, 1);
        QVERIFY(mine.items[0].isMember);
        const std::optional<CommunityHomeFeed> feed = test::run(rig.academies.findHomeFeed());
        QVERIFY(feed);
        QCOMPARE(ids(feed->recommended.items), QStringLiteral("1,4,3,2,5"));
        QCOMPARE(ids(feed->latest.items), QStringLiteral("1,4,2,5,3"));
        QCOMPARE(feed->latest.pageSize, 12);
        QCOMPARE(ids(feed->mine), QStringLiteral("2,4"));
        // The overview was read before the two joins, so this comparison also expects them to
        // leave the summary unchanged.
        QCOMPARE(feed->summary, overview);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Takes the policy snapshot of an open academy before and after joining. Membership trades
    // canJoin for canPost and canSubmitWork, but grants no member management. Viewing and
    // commenting are allowed to an outsider as well.
    void snapshotsGrantByMembership() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        const QString id = QStringLiteral("seed-comm-4");
        social::CommunityPolicySnapshot outside = test::run(rig.academies.getCommunityPolicySnapshot(id));
        QVERIFY(outside.permissions.canView && outside.permissions.canComment && outside.permissions.canJoin);
        QVERIFY(!outside.permissions.canPost && !outside.permissions.canSubmitWork && !outside.permissions.canModerate);
        // The mock state acts as one fixed user, "mock-user-self", even though the session was
        // signed in as u1. Comparisons with the acting user have to use that id and not the
        // session's.
        QCOMPARE(outside.actor.userId, std::optional<QString>(QStringLiteral("mock-user-self")));
        test::run(rig.academies.joinCommunity(id));
        const social::CommunityPolicySnapshot inside = test::run(rig.academies.getCommunityPolicySnapshot(id));
        QVERIFY(inside.community.isMember && inside.permissions.canPost && inside.permissions.canSubmitWork);
        QVERIFY(!inside.permissions.canJoin && !inside.permissions.canManageMembers);
        QCOMPARE(inside.actor.communityRole, std::optional<QString>(QStringLiteral("member")));
        test::run(rig.academies.leaveCommunity(id));
        QVERIFY(!test::run(rig.academies.getCommunity(id)).isMember);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Applies several member changes in a row and reads the list once, so the expected lines also
    // show that a later change does not undo an earlier one.
    void changesMembersInMemory() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        const QString id = QStringLiteral("seed-comm-3");
        const QString memberA = QStringLiteral("seed-member-a-") + id;
        const QString memberB = QStringLiteral("seed-member-b-") + id;
        const QString editor = QStringLiteral("seed-editor-") + id;
        QList<CommunityMemberItem> members = test::run(rig.academies.listMembers(id));
        QCOMPARE(members.size(), 5);
        QCOMPARE(members[0].role, QStringLiteral("owner"));
        QCOMPARE(members[0].userId, QStringLiteral("seed-owner-3"));
        QCOMPARE(members[0].nickname, QStringLiteral("院长·执笔人"));
        const QDateTime end = social::communityMockSeedBaseTime().addDays(7);
        test::run(rig.academies.removeMember(id, memberB));
        // The mute comes before the change of role, so the expected "editor muted" shows that a
        // new role keeps the mute and its end date.
        test::run(rig.academies.muteMember(id, memberA, end));
        QCOMPARE(test::run(rig.academies.setMemberRole(id, memberA, QStringLiteral("editor"))).role,
                 QStringLiteral("editor"));
        // The transfer changes two members at once: the editor becomes owner and the former owner
        // drops to plain member. The academy's ownerId has to follow, which is checked separately
        // below.
        test::run(rig.academies.transferPrimaryOwner(id, editor));
        members = test::run(rig.academies.listMembers(id));
        QStringList lines;
        for (const CommunityMemberItem& member : members) lines.append(member.userId + u' ' + member.role + u' ' + member.status);
        // The new owner stands second and the former one still first: changing roles does not sort
        // the list again. That is why index 2 keeps meaning member A in the checks below.
        QCOMPARE(lines, (QStringList{"seed-owner-3 member active", editor + " owner active", memberA + " editor muted",
                                     "seed-member-c-seed-comm-3 member active"}));
        QCOMPARE(members[2].muteEndAt, std::optional<QDateTime>(end));
        QCOMPARE(test::run(rig.academies.getCommunity(id)).ownerId, editor);
        // No end date means the mute is lifted, not that it lasts forever: the status goes back to
        // "active".
        test::run(rig.academies.muteMember(id, memberA, std::nullopt));
        QCOMPARE(test::run(rig.academies.listMembers(id, 3)).size(), 3);
        QCOMPARE(test::run(rig.academies.listMembers(id))[2].status, QStringLiteral("active"));
        // The repository's state is its own.
        QCOMPARE(test::run(QuilloryCommunityRepository(rig.client, social::SocialMockMode{true}).listMembers(id, 50)).size(),
                 5);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Deciding a request takes it off the waiting list. Approval also makes the applicant a
    // member, rejection does not. The requests list here is a copy taken beforehand, so its ids
    // remain at hand after the state has dropped the entries.
    void decidesTheReviewAcademysJoinRequests() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        const QString id = QStringLiteral("seed-comm-2");
        QList<CommunityJoinRequest> requests = test::run(rig.academies.listJoinRequests(id));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].status, QStringLiteral("pending"));
        QCOMPARE(requests[0].displayName, std::optional<QString>(QStringLiteral("学子·听雨")));
        // The two seeded requests differ in this on purpose of coverage: one carries a reason, the
        // other leaves it unset.
        QVERIFY(requests[0].reason);
        QVERIFY(!requests[1].reason);
        test::run(rig.academies.approveJoinRequest(id, requests[0].id));
        test::run(rig.academies.rejectJoinRequest(id, requests[1].id));
        QVERIFY(test::run(rig.academies.listJoinRequests(id)).isEmpty());
        QStringList members;
        for (const CommunityMemberItem& member : test::run(rig.academies.listMembers(id))) members.append(member.userId);
        QVERIFY(members.contains(requests[0].applicantUserId));
        QVERIFY(!members.contains(requests[1].applicantUserId));
        QCOMPARE(members.size(), 6);
        // A decided request is gone.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(rig.academies.approveJoinRequest(id, requests[1].id)));
        // An open academy admits directly, so it starts with nobody waiting.
        QVERIFY(test::run(rig.academies.listJoinRequests(QStringLiteral("seed-comm-1"))).isEmpty());
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Takes one academy from creation through an edit to its end, and dissolves a seeded one along
    // the way, checking after each stage that the listings agree with the change.
    void createsEditsAndDissolvesAcademies() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        CommunityUpsertDraft draft;
        draft.category = QStringLiteral("urban");
        // The blanks around the name have to be gone in the created academy.
        draft.name = QStringLiteral(" 城南书院 ");
        draft.description = QStringLiteral("写城市里的人和事，每周一次共写");
        const CommunityListItem created = test::run(rig.academies.createCommunity(draft));
        QCOMPARE(created.id, QStringLiteral("mock-comm-1"));
        QCOMPARE(created.name, QStringLiteral("城南书院"));
        QCOMPARE(created.ownerId, QStringLiteral("mock-user-self"));
        QCOMPARE(created.myRole, std::optional<QString>(QStringLiteral("owner")));
        // A missing code becomes an empty string of size 0, so the comparison reports a failure
        // instead of throwing.
        QCOMPARE(created.inviteCode.value_or(QString()).size(), 8);
        QVERIFY(created.isMember && !created.isPublic);
        // Academy 2 is in the list without any join, because the mock user heads it from the seed.
        // The new academy follows it.
        QCOMPARE(ids(test::run(rig.academies.listMineCommunities(50)).items), QStringLiteral("2,mock-comm-1"));
        // A new academy comes with two waiting join requests of its own, so a test that creates
        // one must not expect an empty list.
        QCOMPARE(test::run(rig.academies.listJoinRequests(created.id)).size(), 2);
        const social::CommunityPolicySnapshot snapshot = test::run(rig.academies.getCommunityPolicySnapshot(created.id));
        QCOMPARE(snapshot.actor.communityRole, std::optional<QString>(QStringLiteral("owner")));
        QVERIFY(snapshot.permissions.canEditCommunity && snapshot.permissions.canManageMembers &&
                snapshot.permissions.canViewModerationQueue && snapshot.permissions.canJoin);

        // The draft starts from the created item, so the edit has to land on that same academy.
        // The read by created.id below confirms it, instead of trusting the returned item alone.
        const CommunityListItem edited = test::run(rig.academies.updateCommunity(
            CommunityUpsertDraft::fromItem(created).copyWith(QStringLiteral("essay"), QStringLiteral("城北书院"),
                                                              created.description)));
        QCOMPARE(edited.name, QStringLiteral("城北书院"));
        QCOMPARE(test::run(rig.academies.getCommunity(created.id)).category, QStringLiteral("essay"));

        // Joining first gives the next check its meaning: academy 1 was in the own list, so its
        // absence afterwards shows that dissolving also ends the membership.
        test::run(rig.academies.joinCommunity(QStringLiteral("seed-comm-1")));
        test::run(rig.academies.dissolveCommunity(QStringLiteral("seed-comm-1")));
        test::run(rig.academies.dissolveCommunity(created.id));
        QCOMPARE(ids(test::run(rig.academies.listMineCommunities(50)).items), QStringLiteral("2"));
        QCOMPARE(ids(test::run(rig.academies.listPublicCommunities(CommunityAllianceMode::latest, 1, 10)).items),
                 QStringLiteral("4,2,5,3"));
        QCOMPARE(ids(test::run(rig.academies.searchCommunities(QString()))), QStringLiteral("4,3,2,5"));
        // Five seeded and one created, less the two dissolved, leaves 5 + 1 - 2 = 4.
        QCOMPARE(test::run(rig.academies.getPublicOverview()).communityCount, 4);
        // The invite code goes with its academy: STAR2026 resolves to academy 1 as long as that
        // exists.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(rig.academies.resolveInviteCode(QStringLiteral("STAR2026"))));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Two sets of status words meet here. A verification request goes from "pending" to
    // "approved", while the academy's own verificationStatus goes from "unverified" through
    // "pending" to "verified". Mixing them up would break the filters and the checks below.
    void verifiesAndReviewsInMemory() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        QCOMPARE(test::run(rig.academies.getCommunityVerification(QStringLiteral("seed-comm-1"))).value().status,
                 QStringLiteral("approved"));
        const QString id = QStringLiteral("seed-comm-2");
        QCOMPARE(test::run(rig.academies.getCommunityVerification(id)), std::nullopt);
        // The last field, the proof link, is a single blank and has to be stored as absent. The
        // blank note given with the decision further down is treated alike.
        const CommunityVerificationDraft draft{QStringLiteral("南风工作室"), QStringLiteral("nanfeng@example.cn"),
                                               QStringLiteral("每月一次共写"), QStringLiteral(" ")};
        const CommunityVerificationRequest submitted = test::run(rig.academies.submitCommunityVerification(id, draft));
        QCOMPARE(submitted.status, QStringLiteral("pending"));
        QCOMPARE(submitted.proofUrl, std::nullopt);
        // Compares the whole request, so reading it back must return exactly what the submission
        // answered.
        QCOMPARE(test::run(rig.academies.getCommunityVerification(id)), std::optional(submitted));
        QCOMPARE(test::run(rig.academies.getCommunity(id)).verificationStatus, QStringLiteral("pending"));
        QCOMPARE(test::run(rig.academies.listCommunityVerificationRequests(QStringLiteral("pending"))).items.size(), 1);
        const CommunityVerificationRequest reviewed = test::run(
            rig.academies.reviewCommunityVerification(submitted.id, QStringLiteral("approved"), QStringLiteral("  ")));
        QCOMPARE(reviewed.status, QStringLiteral("approved"));
        QCOMPARE(reviewed.note, std::nullopt);
        QCOMPARE(test::run(rig.academies.getCommunity(id)).verificationStatus, QStringLiteral("verified"));
        QVERIFY(test::run(rig.academies.listCommunityVerificationRequests(QStringLiteral("pending"))).items.isEmpty());
        // Without a filter the decided request is still listed, so a decision does not delete it.
        // The approval that academy 1 reports from the start is not counted here, which keeps the
        // size at 1.
        QCOMPARE(test::run(rig.academies.listCommunityVerificationRequests(std::nullopt)).items.size(), 1);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void answersThePublicApplicationFromTheAcademysFigures() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        const QString id = QStringLiteral("seed-comm-1");
        const json::Json application = test::run(rig.academies.getPublicApplication(id));
        // The fallback given to value() differs from the expected answer in each of these checks,
        // so a missing key fails the test instead of passing through its default.
        QCOMPARE(application.value("isPublic", false), true);
        QCOMPARE(application.value("joinType", std::string()), std::string("open"));
        QStringList keys;
        for (const json::Json& condition : application["conditions"]) keys.append(json::textForm(condition["key"]));
        QCOMPARE(keys, (QStringList{"members", "works", "stewards", "age"}));
        // The academy is public and yet not eligible: the conditions guard the step into public,
        // they do not end a public state that already exists. Going private below therefore works,
        // while the way back does not.
        QCOMPARE(application.value("eligible", true), false);
        const json::Json privateAgain = test::run(rig.academies.setPublicApplication(id, false));
        QCOMPARE(privateAgain.value("isPublic", true), false);
        QVERIFY(!test::run(rig.academies.getCommunity(id)).isPublic);
        // Not eligible: the way back to public is refused.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(rig.academies.setPublicApplication(id, true, QStringLiteral("review"))));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The mock user is owner here without having created or joined anything, which gives the
    // owner's views an academy to show from the start. Role, permissions and member list all have
    // to agree on it.
    void theSeedUserHeadsTheReviewedAcademy() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        const QString owned = CommunityMockState::ownedSeedAcademyId();
        const CommunityListItem academy = test::run(rig.academies.getCommunity(owned));
        QCOMPARE(academy.joinType, QStringLiteral("review"));
        QCOMPARE(academy.ownerId, CommunityMockState::actorId());
        QCOMPARE(academy.myRole, std::optional<QString>(QStringLiteral("owner")));
        const social::CommunityPolicySnapshot snapshot = test::run(rig.academies.getCommunityPolicySnapshot(owned));
        QVERIFY(snapshot.permissions.canEditCommunity && snapshot.permissions.canManageMembers &&
                snapshot.permissions.canViewModerationQueue);
        const QList<CommunityMemberItem> members = test::run(rig.academies.listMembers(owned));
        QCOMPARE(members[0].userId, CommunityMockState::actorId());
        QCOMPARE(members[0].role, QStringLiteral("owner"));
        QCOMPARE(test::run(rig.academies.listJoinRequests(owned)).size(), 2);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void joinsAsAServerWould() {
        MockRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        rig.server.clearRequests();
        // The invite-only academy refuses a wrong code and takes its own in any letter case.
        const QString inviteOnly = QStringLiteral("seed-comm-3");
        const QString code = test::run(rig.academies.getCommunity(inviteOnly)).inviteCode.value();
        // Giving no code at all counts as a wrong code, so both rounds expect the same error.
        for (const std::optional<QString>& wrong : {std::optional<QString>(QStringLiteral("WRONG123")),
                                                   std::optional<QString>()}) {
            try {
                test::run(rig.academies.joinCommunity(inviteOnly, wrong));
                QFAIL("a wrong code joined");
            } catch (const social::SocialApiException& error) {
                QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("invite_code_not_found")));
            }
        }
        // A refused attempt must leave no membership behind.
        QVERIFY(!test::run(rig.academies.getCommunity(inviteOnly)).isMember);
        test::run(rig.academies.joinCommunity(inviteOnly, code.toLower()));
        QVERIFY(test::run(rig.academies.getCommunity(inviteOnly)).isMember);

        // A reviewed academy takes a request, not a member; a second waits on the first.
        const QString reviewed = QStringLiteral("seed-comm-2");
        // Uses a state of its own in place of the rig's, so no session takes part and the rig's
        // academies stay as they are.
        CommunityMockState state;
        QCOMPARE(state.joinRequests(reviewed).size(), 2);
        // The mock user heads this academy from the seed and has to leave it before a join can
        // produce a request.
        state.leave(reviewed);
        state.join(reviewed, std::nullopt);
        QVERIFY(!state.academy(reviewed).isMember);
        const QList<CommunityJoinRequest> waiting = state.joinRequests(reviewed);
        // Two seeded requests and the new one make 3. The new one is appended, so last() is the
        // mock user's.
        QCOMPARE(waiting.size(), 3);
        QCOMPARE(waiting.last().applicantUserId, CommunityMockState::actorId());
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException, state.join(reviewed, std::nullopt));
        // Approval is what turns the waiting request into a membership; until then isMember stays
        // false.
        state.approveJoinRequest(reviewed, waiting.last().id);
        QVERIFY(state.academy(reviewed).isMember);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // A count on a card is the number of top-level comments its thread
    // shows, and the seed's targets do not all have the same thread.
    void theSeedsCommentCountsAreTheThreadsShown() {
        MockRig rig;
        QuilloryForumRepository forums(rig.client, social::SocialMockMode{true});
        comments::MockSocialCommentRepository comments;
        // Fetches a target's thread and counts it with the thread model's topLevelCount. The
        // number on the card comes from the forum or store data instead, so each comparison below
        // sets two independent sources side by side.
        const auto shown = [&comments](const comments::CommentTarget& target) {
            return qint64(comments::CommentThreadModel::topLevelCount(test::run(comments.listComments(target))));
        };
        // Gathers the distinct counts met below, for the check that the threads differ at all.
        QSet<qint64> counts;
        int articles = 0;
        for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
            for (const ForumSummary& forum : test::run(forums.listForums(seed.id))) {
                for (const ForumArticleItem& article : test::run(forums.listArticles(forum.id))) {
                    ++articles;
                    QCOMPARE(article.commentCount,
                             shown(comments::CommentTarget::forumArticle(article.id, seed.id, article.userId)));
                    counts.insert(article.commentCount);
                }
            }
        }
        // Guards the loops above: with no forums or articles they would run zero comparisons and
        // still pass.
        QCOMPARE(articles, 3);
        QList<QString> stores;
        for (const social::CommunityMockWorkSeed& work : social::communityMockSeedWorks()) stores.append(work.storeItemId);
        // Four demo novels join the 15 seeded works, 19 store items in all. value() throws if a
        // demo work has no store id, which ends the test instead of comparing an empty target.
        for (int index = 0; index < 4; ++index) {
            stores.append(online_store::demo::work(online_store::OnlineStoreGenre::longNovel, index).storeItemId.value());
        }
        for (const QString& store : stores) {
            // The card's count and the data for the comment target come from the same surface. A
            // missing ownerId is passed on as an empty string.
            const online_store::OnlineStoreReadSurface surface = online_store::demo::readSurface(store);
            QCOMPARE(surface.commentCount,
                     shown(comments::CommentTarget::storeItem(surface.work.ownerId.value_or(QString()), store,
                                                              surface.work.title)));
            counts.insert(surface.commentCount);
        }
        // If every thread had the same length, one fixed number on all cards would satisfy the
        // comparisons above.
        QVERIFY2(counts.size() > 1, "every target has the same thread");

        // An article posted now has no comments yet, on its card or in its thread.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        ForumArticleDraft draft;
        // value(0) gives a default item when the list is empty, so a missing forum would show up
        // as an empty forumId and not as an access past the end.
        draft.forumId = test::run(forums.listForums(QStringLiteral("seed-comm-1"))).value(0).id;
        draft.communityId = QStringLiteral("seed-comm-1");
        draft.title = QStringLiteral("新帖");
        draft.content = QStringLiteral("正文");
        const ForumArticleItem posted = test::run(forums.createArticle(draft));
        QCOMPARE(posted.commentCount, qint64(0));
        QCOMPARE(shown(comments::CommentTarget::forumArticle(posted.id, QStringLiteral("seed-comm-1"), posted.userId)),
                 qint64(0));
    }

    // Mock mode replaces the server but not the sign-in rule, and this rig is never signed in. The
    // exact message shows that the transfer was refused for the missing sign-in and not for the
    // made-up user "x".
    void mockWritesStillNeedSignIn() {
        MockRig rig;
        try {
            test::run(rig.academies.transferPrimaryOwner(QStringLiteral("seed-comm-1"), QStringLiteral("x")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), QStringLiteral("转移院长需要先登录。"));
        }
        // Academy 1 is open and asks for no code, so the missing sign-in is what refuses this
        // join.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException,
                                 test::run(rig.academies.joinCommunity(QStringLiteral("seed-comm-1"))));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Only the exact text "1" turns mock mode on. Words such as "true" do not count, and blanks
    // are not trimmed, so a near miss leaves it off.
    void theSwitchIsExactlyOne_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("one with a space") << QByteArray(" 1") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void theSwitchIsExactlyOne() {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        // The environment belongs to the whole process, so the old value is kept and put back for
        // tests that run later. An unset variable reads as an empty array, which the last row
        // above pins as off.
        const QByteArray previous = qgetenv("QUILLORY_COMMUNITY_MOCK");
        qputenv("QUILLORY_COMMUNITY_MOCK", value);
        QCOMPARE(social::SocialMockMode::fromEnvironment().enabled, enabled);
        qputenv("QUILLORY_COMMUNITY_MOCK", previous);
    }
};

QUILLORY_TEST_CLASS(CommunityMockTest)
#include "community_mock_test.moc"
