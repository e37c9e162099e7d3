/*
 * Runs a community repository against an in-process fake server and checks what it sends, what it
 * reads from replies and how it fails. RepositoryRig wires server, session, client and repository
 * together and installs standing replies; its perform() turns an operation name into one call and
 * a text result, so tables of rows can drive many calls through one test body. The _data functions
 * supply those rows. A test signs in first when it needs a session, may queue a special reply,
 * then runs the operation and compares the result or the exception with the requests the server
 * recorded. Each test builds its own rig, so request counts and queued replies do not carry over.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/community/application/community_message_action_provider.h"
#include "features/community/data/community_join_request_decisions.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/domain/community_type_error.h"
#include "features/community/domain/community_state_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_repository_test {

// Takes the parsed value with no fallback, so the reply texts in the tables must be valid JSON. A
// malformed reply is expressed there as valid JSON of the wrong shape, such as an object where a
// list belongs.
json::Json parsedReply(const QString& text) { return json::parse(text).value(); }

// ids, then total/page/pageSize.
template <class Page>
QString pageText(const Page& page) {
    // The number markers are filled before the ids are joined on, so a percent sign in an id could
    // not be taken for a marker. An empty page gives a leading space, as in " 0/1/10".
    QStringList ids;
    for (const CommunityListItem& item : page.items) ids.append(item.id);
    return ids.join(u',') + QStringLiteral(" %1/%2/%3").arg(page.total).arg(page.page).arg(page.pageSize);
}

// Blanks around the name and description, which the body trims.
CommunityUpsertDraft upsertDraft() {
    // Leaves the id unset, which suits a create; an update has to add it first. The cover, join
    // type and visibility are untouched too, so the expected body shows what the repository sends
    // for a draft that does not mention them.
    CommunityUpsertDraft draft;
    draft.category = QStringLiteral("scifi");
    draft.name = QStringLiteral("  星河书院 ");
    draft.description = QStringLiteral(" 一起写长篇科幻的书院，欢迎加入 ");
    return draft;
}

// Compared as text with the compact dump of the sent body, so key order, the explicit nulls and
// the absence of spaces all count. The literals join into one string. Create and update share it:
// the id of an update travels in the path and does not appear here.
const char* const kUpsertBody =
    R"({"kind":"novel_circle","category":"scifi","name":"星河书院","description":"一起写长篇科幻的书院，欢迎加入",)"
    R"("avatarUrl":null,"coverId":null,"coverUrl":null,"coverSource":"default","joinType":"invite","isPublic":false})";

// Same layout as pageText, which cannot be reused because its loop is typed to CommunityListItem.
QString verificationPageText(const social::SocialPagedResponse<CommunityVerificationRequest>& page) {
    QStringList ids;
    for (const CommunityVerificationRequest& request : page.items) ids.append(request.id);
    return ids.join(u',') + QStringLiteral(" %1/%2/%3").arg(page.total).arg(page.page).arg(page.pageSize);
}

// The members are declared in the order they depend on each other: the session needs the server,
// the client needs the session's parts, and the repository needs the client. C++ initialises
// members in declaration order whatever the initialiser list says, so moving a declaration would
// hand an unbuilt object to the next one. The constructor also installs the replies that hold
// until a test queues its own.
struct RepositoryRig {
    RepositoryRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(QuilloryCommunityRepository::create(client)) {
        // One handler for most routes, choosing the reply by path. The tests on the path endings
        // come before the general reply at the end, which would otherwise answer member and role
        // calls with an academy. Operations whose reply content does not matter, such as leave or
        // mute, end up at that general reply.
        const auto answer = [](const FakeSocialServer::Request& request, int) {
            // Echoes the role from the request body, so the "role" row getting "editor" back shows
            // that the value went out and that the returned member was read.
            if (request.path.endsWith(u"/role")) {
                return FakeSocialServer::item({{"userId", "u2"}, {"role", request.body.value("role", "")}});
            }
            // One element serves two readers: academy lists show its id, x1, and member lists its
            // userId, u9. The numbers after it are the totals that the public rows expect back as
            // 1/1/20, whatever page size was requested.
            if (request.path.endsWith(u"/members") || request.path == u"/community/public") {
                return FakeSocialServer::items(json::Json::array({json::Json{{"id", "x1"}, {"userId", "u9"}}}), 1, 1, 20);
            }
            // The first entry has no status, so the rows expecting "pending" check the value used
            // when it is absent. The second entry is a plain text that must be passed over: the
            // "join requests" row expects just j1:Ann.
            if (request.path.endsWith(u"/join-requests")) {
                return FakeSocialServer::ok({{"items", json::Json::array({json::Json{{"id", "j1"}, {"applicantUserId", "u7"},
                                                                           {"applicant", {{"displayName", "Ann"}}}},
                                                                           "not a request"})}});
            }
            if (request.path == u"/community/verification/requests") {
                return FakeSocialServer::items(json::Json::array({json::Json{{"id", "v1"}}}), 1, 1, 20);
            }
            return FakeSocialServer::item({{"id", "c1"}, {"name", "书院"}});
        };
        // Registers each pattern for the four methods, so a call sent with the wrong method still
        // gets a reply and shows up as a mismatch in the request column. Fixed paths below fit
        // these patterns as well: /community/mine also matches /community/:id, while the "mine"
        // row relies on its own handler's list. Mind that overlap when adding or moving routes.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/:action"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/members/:userId"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/members/:userId/:action"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/owner/transfer"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/social/store/authors/:id/follow"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/join-requests/:requestId/:action"),
                           answer);
        }
        server.respond(QStringLiteral("POST"), QStringLiteral("/community"), answer);
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"), answer);
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/verification/:id/review"), answer);
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"), answer);
        // Six entries, of which five are objects. The leading text must be left out of the total
        // as well as the items: asking for 2 gives "m1,m2 5/1/2".
        json::Json five = json::Json::array({"not an academy"});
        for (const char* id : {"m1", "m2", "m3", "m4", "m5"}) five.push_back(json::Json{{"id", id}});
        // The list is captured by value because the handler runs after the constructor has
        // returned, when a reference to this local would dangle.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [five](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", five}});
        });
        // Covers the ways a count can arrive: whole, fractional, null, and absent for workCount.
        // The expected text 3/0/0/12 shows 12.7 cut to 12 rather than rounded, and null and absent
        // both read as 0.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public-overview"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"summary", {{"communityCount", 3}, {"memberCount", 12.7}, {"postCount", nullptr}}}});
        });
        // The pages carry no total, page or page size, so the expected values have to come from
        // elsewhere: one item gives total 1, the page is 1, and the sizes are the requested 6 and
        // 12. There is no "mine" list either, which must read as empty.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/home"), [](const FakeSocialServer::Request&, int) {
            const json::Json page = {{"items", json::Json::array({json::Json{{"id", "h1"}}})}};
            return FakeSocialServer::ok({{"summary", {{"workCount", 4}}}, {"recommended", page}, {"latest", page}});
        });
    }

    // Clears the record after signing in, so that whatever the sign-in sent is not counted. The
    // tests that expect exactly one request, or none, depend on this order.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Runs the operation by name; its result as text.
    QString perform(const QString& operation) {
        // Calls go through the interface, so default arguments are the ones declared on
        // CommunityRepository; C++ picks them by the static type. The rows that omit a limit or
        // page therefore pin the interface's defaults, such as take=50 for members.
        CommunityRepository& r = *repository;
        const QString id = QStringLiteral("c1");
        if (operation == u"getCommunity") return test::run(r.getCommunity(id)).name;
        // Returns the id, which the fixed reply makes c1 whatever was asked. The point of this
        // operation is the path: the slash and question mark must be encoded so that the id stays
        // one segment.
        if (operation == u"getCommunity a/b?c") return test::run(r.getCommunity(QStringLiteral("a/b?c"))).id;
        // The standing reply holds just an item, and the row expects an empty community id from
        // it. What this operation really pins is the path of the request.
        if (operation == u"policy") return test::run(r.getCommunityPolicySnapshot(id)).community.id;
        if (operation == u"search blank") return QString::number(test::run(r.searchCommunities(QStringLiteral("  "))).size());
        if (operation == u"search") return QString::number(test::run(r.searchCommunities(QStringLiteral("C++ 小说"))).size());
        // The inviter code is trimmed and put in capitals: "  ab12cd34 " goes out as AB12CD34. The
        // absent invite code is still sent, as null.
        if (operation == u"join inviter") {
            test::run(r.joinCommunity(id, std::nullopt, QStringLiteral("  ab12cd34 ")));
            return QStringLiteral("done");
        }
        // Unlike an absent invite code, which is sent as null, a blank inviter code drops its key
        // from the body altogether.
        if (operation == u"join blank inviter") {
            test::run(r.joinCommunity(id, QStringLiteral("INV12345"), QStringLiteral("   ")));
            return QStringLiteral("done");
        }
        if (operation == u"leave") {
            test::run(r.leaveCommunity(id));
            return QStringLiteral("done");
        }
        // value(0) yields a default-built element when the list is empty, so an unexpected empty
        // result fails the comparison instead of indexing out of range. The reply has no nickname
        // and the row expects u9, so the user id stands in for a missing one.
        if (operation == u"members") return test::run(r.listMembers(id)).value(0).nickname;
        if (operation == u"members 10") return test::run(r.listMembers(id, 10)).value(0).userId;
        if (operation == u"role") return test::run(r.setMemberRole(id, QStringLiteral("u2"), QStringLiteral("editor"))).role;
        // The five milliseconds check that the fraction is padded to three digits, .005, and the
        // UTC time carries a trailing Z.
        if (operation == u"mute utc") {
            test::run(r.muteMember(id, QStringLiteral("u2"), QDateTime(QDate(2026, 7, 8), QTime(10, 0, 0, 5), Qt::UTC)));
            return QStringLiteral("done");
        }
        // Without a time spec QDateTime means local time. The expected text keeps the 10:00 clock
        // reading and has no Z, so the result does not depend on the time zone of the machine.
        if (operation == u"mute local") {
            test::run(r.muteMember(id, QStringLiteral("u2"), QDateTime(QDate(2026, 7, 8), QTime(10, 0))));
            return QStringLiteral("done");
        }
        // An absent time lifts the mute: the key is sent with an explicit null rather than left
        // out.
        if (operation == u"unmute") {
            test::run(r.muteMember(id, QStringLiteral("u2"), std::nullopt));
            return QStringLiteral("done");
        }
        if (operation == u"remove") {
            test::run(r.removeMember(id, QStringLiteral("u 2")));
            return QStringLiteral("done");
        }
        if (operation == u"transfer") {
            test::run(r.transferPrimaryOwner(id, QStringLiteral("u2")));
            return QStringLiteral("done");
        }
        if (operation == u"cover") {
            return test::run(r.updateCommunityCover(id, QStringLiteral("k1"), QStringLiteral("custom"), std::nullopt)).id;
        }
        // The blanks are trimmed before encoding, so " a/1 " becomes the segment a%2F1 with no %20
        // around it.
        if (operation == u"follow") {
            test::run(r.followAuthor(QStringLiteral(" a/1 ")));
            return QStringLiteral("done");
        }
        // A blank author id completes normally without sending anything; it does not throw. The
        // same holds for "unfollow blank".
        if (operation == u"follow blank") {
            test::run(r.followAuthor(QStringLiteral("   ")));
            return QStringLiteral("done");
        }
        if (operation == u"mine 2") return pageText(test::run(r.listMineCommunities(2)));
        if (operation == u"public") {
            return pageText(test::run(r.listPublicCommunities(CommunityAllianceMode::recommended)));
        }
        if (operation == u"public hot 3") {
            return pageText(test::run(r.listPublicCommunities(CommunityAllianceMode::hot, 3, 10)));
        }
        if (operation == u"public latest") {
            return pageText(test::run(r.listPublicCommunities(CommunityAllianceMode::latest, 1, 5)));
        }
        // Printed as communities, works, posts, members, which is not the order of the keys in the
        // reply.
        if (operation == u"overview") {
            const CommunityPublicOverview overview = test::run(r.getPublicOverview());
            return QStringLiteral("%1/%2/%3/%4")
                .arg(overview.communityCount)
                .arg(overview.workCount)
                .arg(overview.postCount)
                .arg(overview.memberCount);
        }
        if (operation == u"home") {
            // An absent feed is a normal result, not an exception, so it gets a text of its own.
            const std::optional<CommunityHomeFeed> feed = test::run(r.findHomeFeed());
            if (!feed) return QStringLiteral("absent");
            // The two page texts go in through one two-argument arg call, which fills both markers
            // in a single pass, so a marker inside the first text would not be replaced by the
            // second.
            return QStringLiteral("%1 %2 %3 mine %4")
                .arg(feed->summary.workCount)
                .arg(pageText(feed->recommended), pageText(feed->latest))
                .arg(feed->mine.size());
        }
        if (operation == u"active") return test::run(r.listActiveMembers(id)).value(0).userId;
        // Trimmed, put in capitals, then encoded as one segment: "  ab/12cd " is requested as
        // AB%2F12CD.
        if (operation == u"invite") return test::run(r.resolveInviteCode(QStringLiteral("  ab/12cd "))).id;
        if (operation == u"create") return test::run(r.createCommunity(upsertDraft())).id;
        if (operation == u"update") {
            CommunityUpsertDraft draft = upsertDraft();
            // upsertDraft leaves the id empty, and an update without one fails before anything is
            // sent.
            draft.id = id;
            return test::run(r.updateCommunity(draft)).id;
        }
        if (operation == u"dissolve") {
            test::run(r.dissolveCommunity(id));
            return QStringLiteral("done");
        }
        if (operation == u"verifications pending") {
            return verificationPageText(test::run(r.listCommunityVerificationRequests(QStringLiteral("pending"))));
        }
        if (operation == u"verifications all") {
            return verificationPageText(test::run(r.listCommunityVerificationRequests(std::nullopt)));
        }
        // A note of blanks is sent as null. The slash in the request id checks that it is encoded,
        // v%2F1. The returned id is c1 because the general reply answers the review route, not
        // because the id sent was changed.
        if (operation == u"review blank note") {
            return test::run(r.reviewCommunityVerification(QStringLiteral("v/1"), QStringLiteral("approved"),
                                                           QStringLiteral("  ")))
                .id;
        }
        if (operation == u"review note") {
            return test::run(r.reviewCommunityVerification(QStringLiteral("v1"), QStringLiteral("rejected"),
                                                           QStringLiteral(" 材料不全 ")))
                .id;
        }
        if (operation == u"verification") {
            const std::optional<CommunityVerificationRequest> latest = test::run(r.getCommunityVerification(id));
            return latest ? latest->id + u'|' + latest->status : QStringLiteral("absent");
        }
        if (operation == u"submit") {
            // Filled by position: subject name, contact, plan, proof link. The first three go out
            // trimmed, and the blank last one becomes null.
            const CommunityVerificationDraft draft{QStringLiteral(" 星河工作室 "), QStringLiteral(" a@b.cn "),
                                                   QStringLiteral(" 每周共写 "), QStringLiteral("   ")};
            return test::run(r.submitCommunityVerification(id, draft)).id;
        }
        if (operation == u"join requests") {
            QStringList read;
            // A missing display name prints as "-", so it can be told apart from an empty one.
            for (const CommunityJoinRequest& request : test::run(r.listJoinRequests(id))) {
                read.append(request.id + u':' + request.displayName.value_or(QStringLiteral("-")));
            }
            return read.join(u',');
        }
        if (operation == u"approve") {
            test::run(r.approveJoinRequest(id, QStringLiteral("r 1")));
            return QStringLiteral("done");
        }
        if (operation == u"reject") {
            test::run(r.rejectJoinRequest(id, QStringLiteral("r1")));
            return QStringLiteral("done");
        }
        // The note keeps its blanks here, in contrast to the review note, which is trimmed. The
        // row "reject, note unchanged" pins that difference.
        if (operation == u"reject note") {
            test::run(r.rejectJoinRequest(id, QStringLiteral("r1"), QStringLiteral("  名额已满 ")));
            return QStringLiteral("done");
        }
        if (operation == u"public application") return json::dumpCompactText(test::run(r.getPublicApplication(id)));
        // Passes a join type although the academy is going private; the expected body must hold
        // isPublic alone.
        if (operation == u"go private") {
            test::run(r.setPublicApplication(id, false, QStringLiteral("review")));
            return QStringLiteral("done");
        }
        if (operation == u"go public") {
            test::run(r.setPublicApplication(id, true, QStringLiteral(" open ")));
            return QStringLiteral("done");
        }
        if (operation == u"go public blank type") {
            test::run(r.setPublicApplication(id, true, QStringLiteral("  ")));
            return QStringLiteral("done");
        }
        if (operation == u"unfollow") {
            test::run(r.unfollowAuthor(QStringLiteral(" a/1 ")));
            return QStringLiteral("done");
        }
        if (operation == u"unfollow blank") {
            test::run(r.unfollowAuthor(QStringLiteral("  ")));
            return QStringLiteral("done");
        }
        // Uses the second interface of the same object, the one the message actions work with. Its
        // entries come from the same request as listJoinRequests, and the printed status is
        // "pending" although the reply has none.
        if (operation == u"pending for messages") {
            CommunityJoinRequestDecisions& decisions = *repository;
            const QList<PendingJoinRequest> pending = test::run(decisions.pendingJoinRequests(id));
            return pending.value(0).id + u' ' + pending.value(0).applicantUserId + u' ' + pending.value(0).status;
        }
        // Through this interface a rejection takes no note, and the request must still carry an
        // explicit null for it, like the plain "reject" operation.
        if (operation == u"reject for messages") {
            CommunityJoinRequestDecisions& decisions = *repository;
            test::run(decisions.rejectJoinRequest(id, QStringLiteral("r1")));
            return QStringLiteral("done");
        }
        // Aborts the whole run, so a misspelt operation name in a table cannot pass as an empty
        // result. It does not return, which is why no return statement follows.
        qFatal("unknown operation");
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
};

// Keeps the pairs in the order the request holds them, so the tables also pin the parameter order,
// such as take before skip. Values appear decoded: the search row shows "C++ 小说" as typed.
QString queryText(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return pairs.join(u'&');
}

}  // namespace community_repository_test

using namespace community_repository_test;

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once per row, so the
// two must be renamed together. A slot without such a partner runs once. The column names given to
// addColumn must match the names and types in the QFETCH lines.
class CommunityRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");  // method path?decoded query, empty when nothing is sent
        // "null" stands for a request without a body, as with the GET and DELETE rows. It differs
        // from "{}", an empty object, which leave and approve send.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");
        QTest::newRow("getCommunity") << "getCommunity" << "GET /community/c1" << "null" << "书院";
        QTest::newRow("id as one segment") << "getCommunity a/b?c" << "GET /community/a%2Fb%3Fc" << "null" << "c1";
        QTest::newRow("policy snapshot") << "policy" << "GET /community/c1/policy-snapshot" << "null" << "";
        QTest::newRow("blank search") << "search blank" << "GET /community/public?kind=novel_circle&take=20&skip=0"
                                      << "null" << "1";
        QTest::newRow("search") << "search" << "GET /community/public?kind=novel_circle&search=C++ 小说&take=20&skip=0"
                                << "null" << "1";
        QTest::newRow("join, inviter normalised") << "join inviter" << "POST /community/c1/join"
                                                  << R"({"inviteCode":null,"inviterCode":"AB12CD34"})" << "done";
        QTest::newRow("join, blank inviter left out") << "join blank inviter" << "POST /community/c1/join"
                                                      << R"({"inviteCode":"INV12345"})" << "done";
        QTest::newRow("leave") << "leave" << "POST /community/c1/leave" << "{}" << "done";
        QTest::newRow("members, default page") << "members" << "GET /community/c1/members?take=50&skip=0" << "null"
                                               << "u9";
        QTest::newRow("members, page of 10") << "members 10" << "GET /community/c1/members?take=10&skip=0" << "null"
                                             << "u9";
        QTest::newRow("role") << "role" << "POST /community/c1/members/u2/role" << R"({"role":"editor"})" << "editor";
        QTest::newRow("mute until, UTC") << "mute utc" << "POST /community/c1/members/u2/mute"
                                         << R"({"until":"2026-07-08T10:00:00.005Z"})" << "done";
        QTest::newRow("mute until, local") << "mute local" << "POST /community/c1/members/u2/mute"
                                           << R"({"until":"2026-07-08T10:00:00.000"})" << "done";
        QTest::newRow("until null") << "unmute" << "POST /community/c1/members/u2/mute" << R"({"until":null})" << "done";
        QTest::newRow("remove, id encoded") << "remove" << "DELETE /community/c1/members/u%202" << "null" << "done";
        QTest::newRow("transfer") << "transfer" << "POST /community/c1/owner/transfer" << R"({"userId":"u2"})"
                                  << "done";
        QTest::newRow("cover") << "cover" << "PUT /community/c1"
                               << R"({"coverSource":"custom","coverId":"k1","coverUrl":null})" << "c1";
        QTest::newRow("follow, encoded") << "follow" << "PUT /social/store/authors/a%2F1/follow"
                                         << R"({"appId":"nouvra"})" << "done";
        QTest::newRow("follow, blank sends nothing") << "follow blank" << "" << "" << "done";
        QTest::newRow("mine, sliced") << "mine 2" << "GET /community/mine?kind=novel_circle" << "null"
                                      << "m1,m2 5/1/2";
        QTest::newRow("public, defaults") << "public"
                                          << "GET /community/public?kind=novel_circle&sort=recommended&take=10&skip=0"
                                          << "null" << "x1 1/1/20";
        // The skip is derived from the page: (3 - 1) * 10 = 20. The result still says page 1 of
        // size 20 because those numbers are taken from the reply, not from the request.
        QTest::newRow("hot page 3") << "public hot 3" << "GET /community/public?kind=novel_circle&sort=hot&take=10&skip=20"
                                    << "null" << "x1 1/1/20";
        QTest::newRow("latest") << "public latest" << "GET /community/public?kind=novel_circle&sort=latest&take=5&skip=0"
                                << "null" << "x1 1/1/20";
        QTest::newRow("overview, counts cut") << "overview" << "GET /community/public-overview" << "null" << "3/0/0/12";
        // The two sizes come from the repository, as findHomeFeed takes no arguments, and they
        // return as the page sizes in the result because the reply gives none.
        QTest::newRow("home feed, no mine") << "home" << "GET /community/home?recommendedSize=6&latestSize=12" << "null"
                                            << "4 h1 1/1/6 h1 1/1/12 mine 0";
        QTest::newRow("active members") << "active" << "GET /community/c1/members?take=12&skip=0&sort=active" << "null"
                                        << "u9";
        QTest::newRow("invite code trimmed in capitals") << "invite" << "GET /community/resolve-invite/AB%2F12CD"
                                                         << "null" << "c1";
        QTest::newRow("create") << "create" << "POST /community" << kUpsertBody << "c1";
        QTest::newRow("update, same body") << "update" << "PUT /community/c1" << kUpsertBody << "c1";
        QTest::newRow("dissolve") << "dissolve" << "DELETE /community/c1" << "null" << "done";
        QTest::newRow("verification requests, pending")
            << "verifications pending" << "GET /community/verification/requests?status=pending&take=20&skip=0"
            << "null" << "v1 1/1/20";
        QTest::newRow("verification requests, all") << "verifications all"
                                                    << "GET /community/verification/requests?take=20&skip=0" << "null"
                                                    << "v1 1/1/20";
        QTest::newRow("review, blank note null") << "review blank note" << "POST /community/verification/v%2F1/review"
                                                 << R"({"status":"approved","note":null})" << "c1";
        QTest::newRow("review, note trimmed") << "review note" << "POST /community/verification/v1/review"
                                              << R"({"status":"rejected","note":"材料不全"})" << "c1";
        // The general reply has an id and a name but no status, so "pending" is the reading of a
        // missing status.
        QTest::newRow("latest verification") << "verification" << "GET /community/c1/verification" << "null"
                                             << "c1|pending";
        QTest::newRow("submit, blank proof null")
            << "submit" << "POST /community/c1/verification"
            << R"({"subjectName":"星河工作室","contact":"a@b.cn","plan":"每周共写","proofUrl":null})" << "c1";
        QTest::newRow("join requests") << "join requests" << "GET /community/c1/join-requests?status=pending" << "null"
                                       << "j1:Ann";
        QTest::newRow("approve, id encoded") << "approve" << "POST /community/c1/join-requests/r%201/approve" << "{}"
                                             << "done";
        QTest::newRow("reject without note") << "reject" << "POST /community/c1/join-requests/r1/reject"
                                             << R"({"note":null})" << "done";
        QTest::newRow("reject, note unchanged") << "reject note" << "POST /community/c1/join-requests/r1/reject"
                                                << R"({"note":"  名额已满 "})" << "done";
        QTest::newRow("public application, as answered")
            << "public application" << "GET /community/c1/public-application" << "null"
            << R"({"item":{"id":"c1","name":"书院"}})";
        QTest::newRow("go private, no join type") << "go private" << "POST /community/c1/public-application"
                                                  << R"({"isPublic":false})" << "done";
        QTest::newRow("go public, type trimmed") << "go public" << "POST /community/c1/public-application"
                                                 << R"({"isPublic":true,"joinType":"open"})" << "done";
        QTest::newRow("go public, blank type left out") << "go public blank type"
                                                        << "POST /community/c1/public-application"
                                                        << R"({"isPublic":true})" << "done";
        // A DELETE has no body here, so the app id moves to the query; following sends the same
        // value in the body of a PUT.
        QTest::newRow("unfollow, encoded") << "unfollow" << "DELETE /social/store/authors/a%2F1/follow?appId=nouvra"
                                           << "null" << "done";
        QTest::newRow("unfollow, blank sends nothing") << "unfollow blank" << "" << "" << "done";
        QTest::newRow("message actions list pending") << "pending for messages"
                                                      << "GET /community/c1/join-requests?status=pending" << "null"
                                                      << "j1 u7 pending";
        QTest::newRow("message actions reject without note") << "reject for messages"
                                                             << "POST /community/c1/join-requests/r1/reject"
                                                             << R"({"note":null})" << "done";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, result);
        // A fresh rig for each row, signed in because most of the operations refuse to run without
        // a session.
        RepositoryRig rig;
        rig.signIn();
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        // For the rows that send nothing, the text result alone would not show that no request
        // went out.
        if (request.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        const QString query = queryText(sent[0]);
        // The path is compared in its encoded form and the query in decoded form. The question
        // mark is added just for a non-empty query, matching how the rows are written.
        QCOMPARE(sent[0].method + u' ' + sent[0].path + (query.isEmpty() ? QString() : u'?' + query), request);
        QCOMPARE(json::dumpCompactText(sent[0].body), body);
    }

    // Covers reads as well as writes: the verification and join request lists need a session too.
    // Those reads, and following or unfollowing, share one general message, while the other
    // operations name the action that was refused.
    void refusesSignedOutWritesWithTheirLabel_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("join") << "join inviter" << "加入书院需要先登录。";
        QTest::newRow("leave") << "leave" << "退出书院需要先登录。";
        QTest::newRow("role") << "role" << "管理书院成员需要先登录。";
        QTest::newRow("mute") << "unmute" << "禁言成员需要先登录。";
        QTest::newRow("remove") << "remove" << "移除成员需要先登录。";
        QTest::newRow("transfer") << "transfer" << "转移院长需要先登录。";
        QTest::newRow("cover") << "cover" << "更换书院封面需要先登录。";
        QTest::newRow("follow") << "follow" << "该操作需要先登录。";
        QTest::newRow("create") << "create" << "创建书院需要先登录。";
        QTest::newRow("update") << "update" << "编辑书院需要先登录。";
        QTest::newRow("dissolve") << "dissolve" << "解散书院需要先登录。";
        QTest::newRow("review") << "review note" << "审核书院认证需要先登录。";
        QTest::newRow("submit") << "submit" << "申请书院认证需要先登录。";
        QTest::newRow("approve") << "approve" << "通过加入申请需要先登录。";
        QTest::newRow("reject") << "reject note" << "拒绝加入申请需要先登录。";
        QTest::newRow("public application") << "go public" << "申请公开书院需要先登录。";
        QTest::newRow("verification requests") << "verifications all" << "该操作需要先登录。";
        QTest::newRow("latest verification") << "verification" << "该操作需要先登录。";
        QTest::newRow("join requests") << "join requests" << "该操作需要先登录。";
        QTest::newRow("unfollow") << "unfollow" << "该操作需要先登录。";
    }
    void refusesSignedOutWritesWithTheirLabel() {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        // No signIn here: the missing session is the condition under test.
        RepositoryRig rig;
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), message);
            // The code tells a sign-in refusal apart from other failures with a message, so both
            // are checked.
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("auth_required")));
        }
        // The refusal has to come from the client side; a request that went out and was rejected
        // by the server would fail here.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Kinds 0 to 2 have ids that cannot be used in a path, and kinds 3 to 5 have replies without
    // the expected payload. The order matters, because the request count at the end of the test
    // depends on kind < 3.
    void failsOnUnusableIdsAndMissingItems_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("blank academy id") << 0 << "Bad state: Missing community id.";
        // Percent-encoding leaves dots as they are, so "." or ".." as a segment would be read as a
        // step within the path and address another resource. Such ids are refused like blank ones.
        QTest::newRow("dot-dot academy id") << 1 << "Bad state: Missing community id.";
        QTest::newRow("dot member id") << 2 << "Bad state: Missing member user id.";
        QTest::newRow("no item") << 3 << "Bad state: Missing community item.";
        QTest::newRow("no members") << 4 << "Bad state: Missing community members.";
        QTest::newRow("no member item") << 5 << "Bad state: Missing community member item.";
    }
    void failsOnUnusableIdsAndMissingItems() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        RepositoryRig rig;
        rig.signIn();
        // The item is a number rather than an object, and the next two replies have no payload at
        // all. All three are queued for every row, and a row uses at most one of them; the c2
        // paths keep them apart from the ids used for kinds 0 to 2.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c2"), FakeSocialServer::ok({{"item", 1}}));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c2/members"), FakeSocialServer::ok());
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/community/c2/members/u2/role"), FakeSocialServer::ok());
        CommunityRepository& r = *rig.repository;
        try {
            switch (kind) {
            case 0:
                test::run(r.getCommunity(QStringLiteral("  ")));
                break;
            case 1:
                test::run(r.leaveCommunity(QStringLiteral("..")));
                break;
            case 2:
                test::run(r.removeMember(QStringLiteral("c1"), QStringLiteral(".")));
                break;
            case 3:
                test::run(r.getCommunity(QStringLiteral("c2")));
                break;
            case 4:
                test::run(r.listMembers(QStringLiteral("c2")));
                break;
            default:
                test::run(r.setMemberRole(QStringLiteral("c2"), QStringLiteral("u2"), QStringLiteral("member")));
            }
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            QCOMPARE(error.text(), text);
        }
        // An unusable id must fail before sending. A bad reply must fail after exactly one
        // request, so it is not retried.
        QCOMPARE(rig.server.requests().size(), kind < 3 ? 0 : 1);
    }

    // The rig is signed out on purpose. With a sign-in check first, the failure would be the
    // auth_required exception, which this catch does not take; getting the state error proves that
    // the id is checked earlier.
    void anUpdateWithoutIdFailsBeforeTheSignInCheck() {
        RepositoryRig rig;
        try {
            test::run(rig.repository->updateCommunity(upsertDraft()));
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: Missing community id for update."));
        }
        QVERIFY(rig.server.requests().isEmpty());
    }

    void failsOnManagementRepliesWithoutTheirPayload_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("route");  // method and path
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("verification item a text") << "verification" << "GET /community/c1/verification"
                                                  << R"({"item":"none"})"
                                                  << "Bad state: Missing community verification item.";
        QTest::newRow("no reviewed item") << "review note" << "POST /community/verification/v1/review" << "{}"
                                          << "Bad state: Missing community verification item.";
        QTest::newRow("no stored item") << "submit" << "POST /community/c1/verification" << R"({"item":[]})"
                                        << "Bad state: Missing community verification item.";
        QTest::newRow("no created item") << "create" << "POST /community" << R"({"item":null})"
                                         << "Bad state: Missing community item.";
        QTest::newRow("no updated item") << "update" << "PUT /community/c1" << "{}"
                                         << "Bad state: Missing community item.";
        QTest::newRow("join requests an object") << "join requests" << "GET /community/c1/join-requests"
                                                 << R"({"items":{}})" << "Bad state: Missing community join request items.";
        // An applicant of the wrong type fails the whole list, whereas an entry that is itself a
        // text, as in the standing reply, is skipped.
        QTest::newRow("applicant a text") << "join requests" << "GET /community/c1/join-requests"
                                          << R"({"items":[{"id":"j1","applicant":"Ann"}]})" << "type_error";
        QTest::newRow("verification page without items") << "verifications all"
                                                          << "GET /community/verification/requests" << "{}"
                                                          << "Bad state: Missing paged items: items";
    }
    void failsOnManagementRepliesWithoutTheirPayload() {
        QFETCH(QString, operation);
        QFETCH(QString, route);
        QFETCH(QString, reply);
        QFETCH(QString, text);
        RepositoryRig rig;
        rig.signIn();
        // Splits at the space into method and path, so a route in the table must hold exactly one
        // space and no query.
        const QStringList parts = route.split(u' ');
        // The queued reply is used ahead of the standing one for the same route, which would
        // otherwise give the operation a usable item.
        rig.server.enqueue(parts[0], parts[1], FakeSocialServer::ok(parsedReply(reply)));
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            // Three error types share one text column. This one already carries the "Bad state: "
            // prefix in its text, the paging error gets it added below, and a type error is
            // compared by its code alone.
            QCOMPARE(error.text(), text);
        } catch (const StateError& error) {
            QCOMPARE(QStringLiteral("Bad state: ") + error.message(), text);
        } catch (const CommunityTypeError& error) {
            QCOMPARE(error.code(), text);
        }
        QCOMPARE(rig.server.requests().size(), 1);
    }

    // A null item means that no verification was requested, which is a valid answer. A text in its
    // place is an error, as the "verification item a text" row shows.
    void aNullVerificationItemIsNoRequest() {
        RepositoryRig rig;
        rig.signIn();
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c1/verification"),
                           FakeSocialServer::ok({{"item", nullptr}}));
        QCOMPARE(rig.perform(QStringLiteral("verification")), QStringLiteral("absent"));
    }

    // Two calls that finish without the server when nobody is signed in: the own academies come
    // back as an empty page, and a blank invite code is refused locally. The page size is 10
    // although 50 was asked for.
    void signedOutReadsSendNothing() {
        RepositoryRig rig;
        const social::SocialPagedResponse<CommunityListItem> mine = test::run(rig.repository->listMineCommunities(50));
        QCOMPARE(pageText(mine), QStringLiteral(" 0/1/10"));
        try {
            test::run(rig.repository->resolveInviteCode(QStringLiteral("   ")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("invite_code_required")));
            // The status comes from the client side, since no request is made; callers see the
            // same kind of exception as for a refusal by the server.
            QCOMPARE(error.statusCode(), std::optional<int>(400));
            QCOMPARE(error.message(), QStringLiteral("Invite code is required."));
        }
        // Must stand before the public list below, which does send a request.
        QVERIFY(rig.server.requests().isEmpty());
        // A guest reads the public lists.
        QCOMPARE(pageText(test::run(static_cast<CommunityRepository&>(*rig.repository).listPublicCommunities(CommunityAllianceMode::latest))),
                 QStringLiteral("x1 1/1/20"));
    }

    void theHomeFeedIsAbsentOnAnyFailure_data() {
        QTest::addColumn<int>("serverErrors");
        QTest::addColumn<QString>("reply");
        // The count has to match the attempts the client makes on a 500. If it tried a fourth
        // time, the standing reply would answer and the feed would be present.
        QTest::newRow("500 three times") << 3 << "{}";
        QTest::newRow("no summary") << 0 << R"({"recommended":{"items":[]},"latest":{"items":[]}})";
        QTest::newRow("latest without items") << 0 << R"({"summary":{},"recommended":{"items":[]},"latest":{}})";
        QTest::newRow("a count as text") << 0 << R"({"summary":{"postCount":"3"},"recommended":{"items":[]},"latest":{"items":[]}})";
    }
    // With no connection the separate requests would fail as well, only
    // later: the home feed reports it, and nothing else is asked.
    void theHomeFeedReportsALostConnection() {
        RepositoryRig rig;
        const QString path = QStringLiteral("/community/home");
        // Drops each attempt by its number. If one were left out, the standing reply would answer
        // it, no exception would be thrown and offline would stay false.
        for (int n = 1; n <= social::QuillorySocialClient::kReadAttempts; ++n) {
            rig.server.failOn(QStringLiteral("GET"), path, n, FakeSocialServer::dropped());
        }
        bool offline = false;
        try {
            test::run(rig.repository->findHomeFeed());
        } catch (const social::SocialApiException& error) {
            offline = error.isNetworkError();
        }
        QVERIFY(offline);
        // Counts the requests to any path, so a fallback to the separate lists would be noticed as
        // well as an extra attempt.
        QCOMPARE(rig.server.requests().size(), social::QuillorySocialClient::kReadAttempts);
    }

    // Server errors and malformed replies give an empty optional rather than an exception; a lost
    // connection is the exception to that and has its own test. Runs signed out, as the feed needs
    // no session.
    void theHomeFeedIsAbsentOnAnyFailure() {
        QFETCH(int, serverErrors);
        QFETCH(QString, reply);
        RepositoryRig rig;
        const QString path = QStringLiteral("/community/home");
        for (int n = 1; n <= serverErrors; ++n) {
            rig.server.failOn(QStringLiteral("GET"), path, n, FakeSocialServer::error(500, "busy", "稍后再试"));
        }
        if (serverErrors == 0) rig.server.enqueue(QStringLiteral("GET"), path, FakeSocialServer::ok(parsedReply(reply)));
        QCOMPARE(test::run(rig.repository->findHomeFeed()), std::nullopt);
        // A reply of the wrong shape costs one request and is not retried, while the server errors
        // use up their attempts: max(3, 1) = 3 and max(0, 1) = 1.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), path).size(), std::max(serverErrors, 1));
    }

    void failsOnMissingListsAndStrictCounts_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("mine items an object") << "mine 2" << "/community/mine" << R"({"items":{}})"
                                              << "Bad state: Missing community items.";
        QTest::newRow("no active members") << "active" << "/community/c1/members" << "{}"
                                           << "Bad state: Missing active community members.";
        QTest::newRow("no overview") << "overview" << "/community/public-overview" << R"({"summary":[]})"
                                     << "Bad state: Missing public community overview.";
        // Counts are strict about type: a fraction is cut and null reads as 0, but a number
        // written as text is refused.
        QTest::newRow("overview count as text") << "overview" << "/community/public-overview"
                                                << R"({"summary":{"memberCount":"12"}})" << "type_error";
        // The path is given encoded, because that is the form in which the request reaches the
        // server.
        QTest::newRow("no invite academy") << "invite" << "/community/resolve-invite/AB%2F12CD" << R"({"item":null})"
                                           << "Bad state: Missing community item.";
        QTest::newRow("public without items") << "public" << "/community/public" << R"({"items":"none"})"
                                              << "Bad state: Missing paged items: items";
    }
    void failsOnMissingListsAndStrictCounts() {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, reply);
        QFETCH(QString, text);
        RepositoryRig rig;
        // Needed for the "mine" row: signed out, that list returns empty without sending, so the
        // queued reply would not be read.
        rig.signIn();
        rig.server.enqueue(QStringLiteral("GET"), path, FakeSocialServer::ok(parsedReply(reply)));
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const CommunityStateError& error) {
            QCOMPARE(error.text(), text);
        } catch (const StateError& error) {
            QCOMPARE(QStringLiteral("Bad state: ") + error.message(), text);
        } catch (const CommunityTypeError& error) {
            QCOMPARE(error.code(), text);
        }
        QCOMPARE(rig.server.requests().size(), 1);
    }

    void keepsTheCurrentRepositoryWeakly() {
        // Held by pointer so that the test can destroy the rig midway and look at what remains.
        auto rig = std::make_unique<RepositoryRig>();
        // Creating the repository is enough to make it the current one; the rig makes no further
        // call for it.
        QCOMPARE(QuilloryCommunityRepository::current(), std::shared_ptr<CommunityRepository>(rig->repository));
        // The message actions settle join requests through it.
        QCOMPARE(CommunityMessageActionProvider::currentRepositoryDecisions().get(),
                 static_cast<CommunityJoinRequestDecisions*>(rig->repository.get()));
        // Drops the last owner. The shared pointers in the checks above are temporaries and are
        // gone by now; keeping one in a local variable would hold the repository alive and make
        // the next check fail.
        rig.reset();
        QCOMPARE(QuilloryCommunityRepository::current(), nullptr);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// and it must come after the class, whose full definition the generated code uses.
QUILLORY_TEST_CLASS(CommunityRepositoryTest)
#include "community_repository_test.moc"
