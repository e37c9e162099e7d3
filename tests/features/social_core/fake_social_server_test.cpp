/*
 * Checks the fake social server itself, because other tests rely on how it picks and logs its
 * answers. Requests go over real HTTP through a small coroutine that returns the status and body.
 * The first test covers the choice between patterns, queued replies, planned failures and mounted
 * handlers, then reads the request log. The second signs a user in and follows the access and
 * refresh tokens through expiry and rotation.
 */
#include "test_registry.h"

#include "fake_quillory_server.h"
#include "fake_social_server.h"
#include "task_runner.h"

#include "features/user/application/user_session_controller.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace quillory;
using test::FakeSocialServer;

namespace fake_social_server_test {

struct Seen {
    int status = 0;
    QByteArray body;
};

// The strings are taken by value because the coroutine goes on after the calling expression has
// ended. The network manager is a reference and has to outlive the task. An error status such as
// 404 comes back in Seen like any other and is not thrown.
QCoro::Task<Seen> send(QNetworkAccessManager& network, QString method, QString url, QByteArray token = {},
                       QByteArray body = {}) {
    QNetworkRequest request{QUrl(url)};
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = network.sendCustomRequest(request, method.toLatin1(), body);
    co_await reply;
    // Status and body are copied out before the reply is handed to deleteLater.
    Seen seen{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    co_return seen;
}

}  // namespace fake_social_server_test

using namespace fake_social_server_test;

class FakeSocialServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routesPatternsFailuresAndMounts() {
        FakeSocialServer server;
        QNetworkAccessManager network;
        // The handler receives the path parameters by name and a call number, which the first
        // request below shows as 1.
        server.respond(QStringLiteral("PUT"), QStringLiteral("/community/:id/members/:userId/role"),
                       [](const FakeSocialServer::Request& request, int call) {
                           return FakeSocialServer::item({{"id", json::toUtf8(request.parameters.value("id"))},
                                                          {"userId", json::toUtf8(request.parameters.value("userId"))},
                                                          {"call", call}});
                       });
        // This path also fits the pattern above. The queued reply for the exact path is the one
        // expected to answer, so the body tells which of the two was chosen.
        server.enqueue(QStringLiteral("PUT"), QStringLiteral("/community/fixed/members/m/role"),
                       FakeSocialServer::ok(json::Json{{"exact", true}}));
        // The number picks the call that fails: the first request to the pattern is answered
        // normally and the second gets the 503.
        server.failOn(QStringLiteral("PUT"), QStringLiteral("/community/:id/members/:userId/role"), 2,
                      FakeSocialServer::error(503, QStringLiteral("busy"), QStringLiteral("later")));
        server.mount(QStringLiteral("/forum/"), [](const FakeSocialServer::Request& request)
                         -> std::optional<FakeSocialServer::Reply> {
            // Returning nothing declines the path. No other route takes /forum/other, so the
            // request further down ends as 404.
            if (request.path != u"/forum/articles") return std::nullopt;
            return FakeSocialServer::items(json::Json::array({json::Json{{"id", "f1"}}}), 1, 1, 10);
        });
        const QString base = server.apiBaseUrl();
        const auto put = [&](const QString& path) {
            return test::run(send(network, QStringLiteral("PUT"), base + path, {}, R"({"role":"editor"})"));
        };
        // The escaped slash does not split the segment: "a%2Fb" fills :id as a whole and reaches
        // the handler decoded as "a/b", while the log keeps the path in its escaped form.
        QCOMPARE(put(QStringLiteral("/community/a%2Fb/members/u1/role")).body,
                 QByteArray(R"({"item":{"id":"a/b","userId":"u1","call":1}})"));
        QCOMPARE(put(QStringLiteral("/community/c/members/u2/role")).status, 503);
        QCOMPARE(put(QStringLiteral("/community/fixed/members/m/role")).body, QByteArray(R"({"exact":true})"));
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), base + QStringLiteral("/forum/articles?take=10&q=C%2B%2B+x")))
                     .body,
                 QByteArray(R"({"items":[{"id":"f1"}],"total":1,"page":1,"pageSize":10})"));
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), base + QStringLiteral("/forum/other"))).status, 404);

        const QList<FakeSocialServer::Request> log = server.requests();
        // Refused and unmatched requests are logged as well: three PUT and two GET requests make
        // five.
        QCOMPARE(log.size(), 5);
        QCOMPARE(log[0].path, QStringLiteral("/community/a%2Fb/members/u1/role"));
        QCOMPARE(json::dumpCompactText(log[0].body), QStringLiteral(R"({"role":"editor"})"));
        // Entry 3 is the first GET. In its query %2B stands for a plus sign and a bare plus for a
        // blank, so "C%2B%2B+x" is read as "C++ x", and the pairs keep their order.
        QCOMPARE(log[3].query, (QList<std::pair<QString, QString>>{{"take", "10"}, {"q", "C++ x"}}));
        QCOMPARE(log[3].queryValue(QStringLiteral("q")), std::optional<QString>(QStringLiteral("C++ x")));
    }

    void signsInAndGuardsRoutesByToken() {
        test::FakeQuilloryServer accounts;
        FakeSocialServer server(accounts);
        // Built over an existing account server, the social server shares its address, so sign-in
        // and social routes are reached through one base URL.
        QCOMPARE(server.apiBaseUrl(), accounts.apiBaseUrl());
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u7"), json::Json{{"nickname", "七"}});
        QVERIFY(session.controller->isAuthenticated());
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("u7"));
        QCOMPARE(session.controller->state().jwt, std::optional<QString>(server.accessToken()));

        QNetworkAccessManager network;
        server.respond(QStringLiteral("GET"), QStringLiteral("/mine"), [](const FakeSocialServer::Request& request, int) {
            return FakeSocialServer::ok(json::Json{{"user", json::toUtf8(request.userId.value_or(QString()))}});
        }, FakeSocialServer::Access::signedIn);
        const QString url = server.apiBaseUrl() + QStringLiteral("/mine");
        // Copied now, because the test needs the old token again after expiry and for the
        // comparison after the refresh.
        const QByteArray token = server.accessToken().toUtf8();
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), url, token)).body, QByteArray(R"({"user":"u7"})"));
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), url)).status, 401);
        server.expireAccessToken();
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), url, token)).status, 401);

        // Also built before the rotation. Sending the same body a second time therefore presents
        // the used refresh token, which must get 401.
        const QByteArray refresh = json::dumpCompact(json::Json{{"refreshToken", json::toUtf8(server.refreshToken())}});
        const Seen rotated = test::run(send(network, QStringLiteral("POST"),
                                            server.apiBaseUrl() + QStringLiteral("/auth/refresh"), {}, refresh));
        QCOMPARE(rotated.status, 200);
        QVERIFY(server.accessToken().toUtf8() != token);
        QCOMPARE(server.refreshCount(), 1);
        // The old refresh token was rotated away.
        QCOMPARE(test::run(send(network, QStringLiteral("POST"), server.apiBaseUrl() + QStringLiteral("/auth/refresh"),
                                {}, refresh))
                     .status,
                 401);
        // The rotated access token opens the guarded route again, so the 401 answers above came
        // from the token and not from the route.
        QCOMPARE(test::run(send(network, QStringLiteral("GET"), url, server.accessToken().toUtf8())).status, 200);
    }
};

QUILLORY_TEST_CLASS(FakeSocialServerTest)
#include "fake_social_server_test.moc"
