#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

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

json::Json parsedReply(const QString& text) { return json::parse(text).value(); }

// ids, then total/page/pageSize.
template <class Page>
QString pageText(const Page& page) {
    QStringList ids;
    for (const CommunityListItem& item : page.items) ids.append(item.id);
    return ids.join(u',') + QStringLiteral(" %1/%2/%3").arg(page.total).arg(page.page).arg(page.pageSize);
}

struct RepositoryRig {
    RepositoryRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(QuilloryCommunityRepository::create(client)) {
        const auto answer = [](const FakeSocialServer::Request& request, int) {
            if (request.path.endsWith(u"/role")) {
                return FakeSocialServer::item({{"userId", "u2"}, {"role", request.body.value("role", "")}});
            }
            if (request.path.endsWith(u"/members") || request.path == u"/community/public") {
                return FakeSocialServer::items(json::Json::array({json::Json{{"id", "x1"}, {"userId", "u9"}}}), 1, 1, 20);
            }
            return FakeSocialServer::item({{"id", "c1"}, {"name", "书院"}});
        };
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/:action"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/members/:userId"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/members/:userId/:action"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/community/:id/owner/transfer"), answer);
            server.respond(QString::fromLatin1(method), QStringLiteral("/social/store/authors/:id/follow"), answer);
        }
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public"), answer);
        json::Json five = json::Json::array({"not an academy"});
        for (const char* id : {"m1", "m2", "m3", "m4", "m5"}) five.push_back(json::Json{{"id", id}});
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [five](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", five}});
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/public-overview"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"summary", {{"communityCount", 3}, {"memberCount", 12.7}, {"postCount", nullptr}}}});
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/home"), [](const FakeSocialServer::Request&, int) {
            const json::Json page = {{"items", json::Json::array({json::Json{{"id", "h1"}}})}};
            return FakeSocialServer::ok({{"summary", {{"workCount", 4}}}, {"recommended", page}, {"latest", page}});
        });
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Runs the operation by name; its result as text.
    QString perform(const QString& operation) {
        CommunityRepository& r = *repository;
        const QString id = QStringLiteral("c1");
        if (operation == u"getCommunity") return test::run(r.getCommunity(id)).name;
        if (operation == u"getCommunity a/b?c") return test::run(r.getCommunity(QStringLiteral("a/b?c"))).id;
        if (operation == u"policy") return test::run(r.getCommunityPolicySnapshot(id)).community.id;
        if (operation == u"search blank") return QString::number(test::run(r.searchCommunities(QStringLiteral("  "))).size());
        if (operation == u"search") return QString::number(test::run(r.searchCommunities(QStringLiteral("C++ 小说"))).size());
        if (operation == u"join inviter") {
            test::run(r.joinCommunity(id, std::nullopt, QStringLiteral("  ab12cd34 ")));
            return QStringLiteral("done");
        }
        if (operation == u"join blank inviter") {
            test::run(r.joinCommunity(id, QStringLiteral("INV12345"), QStringLiteral("   ")));
            return QStringLiteral("done");
        }
        if (operation == u"leave") {
            test::run(r.leaveCommunity(id));
            return QStringLiteral("done");
        }
        if (operation == u"members") return test::run(r.listMembers(id)).value(0).nickname;
        if (operation == u"members 10") return test::run(r.listMembers(id, 10)).value(0).userId;
        if (operation == u"role") return test::run(r.setMemberRole(id, QStringLiteral("u2"), QStringLiteral("editor"))).role;
        if (operation == u"mute utc") {
            test::run(r.muteMember(id, QStringLiteral("u2"), QDateTime(QDate(2026, 7, 8), QTime(10, 0, 0, 5), Qt::UTC)));
            return QStringLiteral("done");
        }
        if (operation == u"mute local") {
            test::run(r.muteMember(id, QStringLiteral("u2"), QDateTime(QDate(2026, 7, 8), QTime(10, 0))));
            return QStringLiteral("done");
        }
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
        if (operation == u"follow") {
            test::run(r.followAuthor(QStringLiteral(" a/1 ")));
            return QStringLiteral("done");
        }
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
        if (operation == u"overview") {
            const CommunityPublicOverview overview = test::run(r.getPublicOverview());
            return QStringLiteral("%1/%2/%3/%4")
                .arg(overview.communityCount)
                .arg(overview.workCount)
                .arg(overview.postCount)
                .arg(overview.memberCount);
        }
        if (operation == u"home") {
            const std::optional<CommunityHomeFeed> feed = test::run(r.findHomeFeed());
            if (!feed) return QStringLiteral("absent");
            return QStringLiteral("%1 %2 %3 mine %4")
                .arg(feed->summary.workCount)
                .arg(pageText(feed->recommended), pageText(feed->latest))
                .arg(feed->mine.size());
        }
        if (operation == u"active") return test::run(r.listActiveMembers(id)).value(0).userId;
        if (operation == u"invite") return test::run(r.resolveInviteCode(QStringLiteral("  ab/12cd "))).id;
        qFatal("unknown operation");
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
};

QString queryText(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return pairs.join(u'&');
}

}  // namespace community_repository_test

using namespace community_repository_test;

class CommunityRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");  // method path?decoded query, empty when nothing is sent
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
        QTest::newRow("hot page 3") << "public hot 3" << "GET /community/public?kind=novel_circle&sort=hot&take=10&skip=20"
                                    << "null" << "x1 1/1/20";
        QTest::newRow("latest") << "public latest" << "GET /community/public?kind=novel_circle&sort=latest&take=5&skip=0"
                                << "null" << "x1 1/1/20";
        QTest::newRow("overview, counts cut") << "overview" << "GET /community/public-overview" << "null" << "3/0/0/12";
        QTest::newRow("home feed, no mine") << "home" << "GET /community/home?recommendedSize=6&latestSize=12" << "null"
                                            << "4 h1 1/1/6 h1 1/1/12 mine 0";
        QTest::newRow("active members") << "active" << "GET /community/c1/members?take=12&skip=0&sort=active" << "null"
                                        << "u9";
        QTest::newRow("invite code trimmed in capitals") << "invite" << "GET /community/resolve-invite/AB%2F12CD"
                                                         << "null" << "c1";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, result);
        RepositoryRig rig;
        rig.signIn();
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        if (request.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        const QString query = queryText(sent[0]);
        QCOMPARE(sent[0].method + u' ' + sent[0].path + (query.isEmpty() ? QString() : u'?' + query), request);
        QCOMPARE(json::dumpCompactText(sent[0].body), body);
    }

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
    }
    void refusesSignedOutWritesWithTheirLabel() {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        RepositoryRig rig;
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("auth_required")));
        }
        QVERIFY(rig.server.requests().isEmpty());
    }

    void failsOnUnusableIdsAndMissingItems_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("blank academy id") << 0 << "Bad state: Missing community id.";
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
        QCOMPARE(rig.server.requests().size(), kind < 3 ? 0 : 1);
    }

    void signedOutReadsSendNothing() {
        RepositoryRig rig;
        const social::SocialPagedResponse<CommunityListItem> mine = test::run(rig.repository->listMineCommunities(50));
        QCOMPARE(pageText(mine), QStringLiteral(" 0/1/10"));
        try {
            test::run(rig.repository->resolveInviteCode(QStringLiteral("   ")));
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("invite_code_required")));
            QCOMPARE(error.statusCode(), std::optional<int>(400));
            QCOMPARE(error.message(), QStringLiteral("Invite code is required."));
        }
        QVERIFY(rig.server.requests().isEmpty());
        // A guest reads the public lists.
        QCOMPARE(pageText(test::run(static_cast<CommunityRepository&>(*rig.repository).listPublicCommunities(CommunityAllianceMode::latest))),
                 QStringLiteral("x1 1/1/20"));
    }

    void theHomeFeedIsAbsentOnAnyFailure_data() {
        QTest::addColumn<int>("serverErrors");
        QTest::addColumn<QString>("reply");
        QTest::newRow("500 three times") << 3 << "{}";
        QTest::newRow("no summary") << 0 << R"({"recommended":{"items":[]},"latest":{"items":[]}})";
        QTest::newRow("latest without items") << 0 << R"({"summary":{},"recommended":{"items":[]},"latest":{}})";
        QTest::newRow("a count as text") << 0 << R"({"summary":{"postCount":"3"},"recommended":{"items":[]},"latest":{"items":[]}})";
    }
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
        QTest::newRow("overview count as text") << "overview" << "/community/public-overview"
                                                << R"({"summary":{"memberCount":"12"}})" << "type_error";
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
        auto rig = std::make_unique<RepositoryRig>();
        QCOMPARE(QuilloryCommunityRepository::current(), std::shared_ptr<CommunityRepository>(rig->repository));
        rig.reset();
        QCOMPARE(QuilloryCommunityRepository::current(), nullptr);
    }
};

QUILLORY_TEST_CLASS(CommunityRepositoryTest)
#include "community_repository_test.moc"
