/*
 * Runs the growth repository through a real social client against a fake server, and checks both
 * what it returns and what it sends. GrowthRig answers the growth routes, signs a user in and then
 * empties the request log, so that each test sees only its own traffic. Later tests script
 * failures on top of those routes to tell a missing resource from a server error. The last test
 * uses no server and covers the provider function that hands out the shared repository.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/invite/data/quillory_growth_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::invite;
using test::FakeSocialServer;

namespace growth_repository_test {

json::Json meReply() {
    return json::Json{{"enabled", true},    {"level", 4},          {"levelTitleKey", "growth.level.b"},
                      {"xpTotal", 120},     {"currentLevelXpTotal", 100}, {"nextLevelXpTotal", 200},
                      {"xpIntoLevel", 20},  {"xpToNextLevel", 80}, {"recentSevenDaysXp", 10},
                      {"updatedAt", "2026-07-01T12:00:00Z"}};
}

// The members are initialized in the order they are declared: the session needs the server, the
// client needs the session, and the repository needs the client. Reordering the fields would build
// one from another that does not exist yet.
struct GrowthRig {
    GrowthRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(growthRepositoryFromClient(client)) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/growth/me"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(meReply()); },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/growth/me/ledger"),
                       [](const FakeSocialServer::Request&, int) {
                           // The page is empty but has a next cursor, because the ledger rows
                           // dereference nextCursor.
                           return FakeSocialServer::ok(json::Json{{"items", json::Json::array()}, {"nextCursor", "c2"}});
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/growth/rules"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok(json::Json{{"enabled", true}, {"rules", json::Json::array()}});
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/growth/users/:id/summary"),
                       [](const FakeSocialServer::Request& request, int) {
                           // Sends back the id as the server understood it. For the id "a/b c" the
                           // reply holds that same text although the path was escaped, which
                           // proves the escaping is undone correctly.
                           return FakeSocialServer::ok(json::Json{{"enabled", true},
                                                                  {"level", 9},
                                                                  {"userId", json::toUtf8(request.parameters["id"])},
                                                                  {"levelTitleKey", "growth.level.c"}});
                       });
        // Signing in comes after the routes are set up, and the log is cleared after that, so the
        // tests can demand exactly one request, or none.
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryGrowthRepository> repository;
};

// Renders a request as path, query and a " signed" mark. The mark only says that an authorization
// header is present, not what it holds. Query values are printed without escaping, so a cursor
// shows as "c 2".
QString sentLine(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return request.path + (pairs.isEmpty() ? QString() : u'?' + pairs.join(u'&')) +
           (request.headers.contains(QStringLiteral("authorization")) ? QStringLiteral(" signed") : QString());
}

}  // namespace growth_repository_test

using namespace growth_repository_test;

class GrowthRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachReadGoesToItsPath_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("result");
        QTest::newRow("me") << "me" << "/growth/me signed" << "level 4";
        QTest::newRow("first page") << "ledger" << "/growth/me/ledger?limit=20 signed" << "next c2";
        // An empty cursor must not be sent as "cursor="; the request equals the one for the first
        // page.
        QTest::newRow("empty cursor") << "ledger ''" << "/growth/me/ledger?limit=20 signed" << "next c2";
        QTest::newRow("a cursor") << "ledger c 2" << "/growth/me/ledger?limit=20&cursor=c 2 signed" << "next c2";
        // The rules route is registered without the signed-in requirement, yet the client still
        // signs the request.
        QTest::newRow("rules") << "rules" << "/growth/rules signed" << "0 rules";
        // Unescaped, the slash would split the id into two path segments and the route with a
        // single :id would not match.
        QTest::newRow("an id as one segment") << "public a/b c" << "/growth/users/a%2Fb%20c/summary signed"
                                              << "level 9 of a/b c";
    }
    void eachReadGoesToItsPath() {
        QFETCH(QString, operation);
        QFETCH(QString, sent);
        QFETCH(QString, result);
        GrowthRig rig;
        QString got;
        if (operation == u"me") {
            got = QStringLiteral("level %1").arg(test::run(rig.repository->fetchMe())->level);
        } else if (operation.startsWith(u"ledger")) {
            // Plain "ledger" leaves this unset, while "ledger ''" sets it to an empty string. Both
            // cases have to lead to the same request.
            std::optional<QString> cursor;
            if (operation == u"ledger ''") cursor = QString();
            if (operation == u"ledger c 2") cursor = QStringLiteral("c 2");
            got = QStringLiteral("next ") + *test::run(rig.repository->fetchLedger(cursor))->nextCursor;
        } else if (operation == u"rules") {
            got = QStringLiteral("%1 rules").arg(test::run(rig.repository->fetchRules())->size());
        } else {
            // mid(7) cuts off "public " including its space, so "public a/b c" becomes the id "a/b
            // c".
            const std::optional<GrowthPublicSummary> summary =
                test::run(rig.repository->fetchPublicSummary(operation.mid(7)));
            got = QStringLiteral("level %1 of %2").arg(summary->level).arg(summary->userId);
        }
        QCOMPARE(got, result);
        const QList<FakeSocialServer::Request> requests = rig.server.requests();
        // Checked before the first element is read, since a failed QCOMPARE leaves the function.
        // It also shows that a successful read is sent once.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(sentLine(requests[0]), sent);
    }

    void aNotFoundIsAbsent() {
        GrowthRig rig;
        // Fails the first call only. The 404 has to come back as an empty optional and not as an
        // exception.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/growth/me"), 1,
                          FakeSocialServer::error(404, "not_found", "none"));
        QVERIFY(!test::run(rig.repository->fetchMe()).has_value());
    }

    void aServerErrorFailsAfterTheRetries() {
        GrowthRig rig;
        // Every permitted attempt has to fail. If one were left out, the rig's normal reply would
        // answer it and the read would succeed.
        for (int n = 1; n <= social::QuillorySocialClient::kReadAttempts; ++n) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/growth/me"), n,
                              FakeSocialServer::error(500, "down", "down"));
        }
        // Stays 0 if nothing is thrown, so the comparison with 500 also catches a read that
        // wrongly succeeds.
        int status = 0;
        try {
            test::run(rig.repository->fetchMe());
        } catch (const social::SocialApiException& error) {
            status = error.statusCode().value_or(0);
        }
        QCOMPARE(status, 500);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/growth/me")).size(),
                 social::QuillorySocialClient::kReadAttempts);
    }

    void aBlankPublicIdSendsNothing() {
        GrowthRig rig;
        QVERIFY(!test::run(rig.repository->fetchPublicSummary(QStringLiteral("  \t"))).has_value());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void theProviderFailsWhileEmpty() {
        // Expects that no repository is set when the test starts. The message stays empty if the
        // call does not throw, which fails the comparison below.
        QString message;
        try {
            growthRepositoryProvider();
        } catch (const StateError& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("GrowthRepository must be provided"));
        // The reader passed in is empty, which is enough here because nothing is fetched and only
        // the pointer is compared.
        auto repository = std::make_shared<QuilloryGrowthRepository>(GrowthJsonRead{});
        setGrowthRepositoryProvider(repository);
        QCOMPARE(growthRepositoryProvider().get(), repository.get());
        // Dropping the test's own pointer makes the provider fail again, so setting a repository
        // does not keep it alive; the caller has to own it. It also leaves the provider empty once
        // more.
        repository.reset();
        QVERIFY_THROWS_EXCEPTION(StateError, growthRepositoryProvider());
    }
};

QUILLORY_TEST_CLASS(GrowthRepositoryTest)
#include "growth_repository_test.moc"
