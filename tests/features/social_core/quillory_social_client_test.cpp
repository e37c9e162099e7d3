/*
 * Tests the social HTTP client together with a real session controller against the fake server. A
 * rig signs a user in, settles a client call into a value or an error, and notes the waits between
 * retries. The early tests cover retries, decoding and the sign-in rule of each call. The later
 * ones hold replies back on the server, so that refreshes, sign-outs and sign-ins overlap in a
 * chosen order, and then compare the request log, the stored token and the session. Some finish by
 * building a second controller over the same secure store.
 */
#include "test_registry.h"

#include "social_client_rig.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/data/user_token_store.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using namespace quillory::social;
using namespace social_client_rig;
using test::FakeSocialServer;
using test::run;

namespace quillory_social_client_test {

// "503,503,200" as replies: a status (200 answers {"n": its place}, others
// {"error": "e<place>"}), "drop" a broken connection, "never" no answer.
QList<FakeSocialServer::Reply> scriptedReplies(const QString& script) {
    QList<FakeSocialServer::Reply> replies;
    int place = 0;
    for (const QString& step : script.split(u',')) {
        // Counts failures as well as answers, so a result names the reply it came from: "drop,200"
        // yields {"n":2} and "500,500,500" ends with the code e3.
        ++place;
        if (step == u"drop") {
            replies.append(FakeSocialServer::dropped());
        } else if (step == u"never") {
            replies.append(FakeSocialServer::neverAnswered());
        } else if (step.toInt() == 200) {
            replies.append(FakeSocialServer::ok(json::Json{{"n", place}}));
        } else {
            replies.append(FakeSocialServer::error(step.toInt(), QStringLiteral("e%1").arg(place), QString()));
        }
    }
    return replies;
}

// Gives getBytes the same task type as the JSON calls, so one table can run them all.
QCoro::Task<json::Json> bytesAsJson(QCoro::Task<QByteArray> bytes) {
    const QByteArray raw = co_await bytes;
    co_return json::parse(QByteArrayView(raw)).value();
}

// Keeps the order of the requests, so a replay shows as a second entry behind the first attempt.
QStringList authorizations(const QList<FakeSocialServer::Request>& requests) {
    QStringList seen;
    for (const FakeSocialServer::Request& request : requests) {
        seen.append(request.headers.value(QStringLiteral("authorization")));
    }
    return seen;
}

// A session controller built again over the session's stores, as the next
// start builds it.
std::shared_ptr<user::UserSessionController> socialClientTestRestart(const test::SocialTestSession& session) {
    // The preferences start empty, so no identity snapshot or sign-out marker is carried over. Who
    // is signed in after the restart depends on the refresh token in the shared secure store.
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    user::UserSessionControllerServices services;
    services.repository = std::make_shared<user::QuilloryUserAuthRepository>(
        session.config, std::make_shared<user::SecureUserTokenStore>(session.secure));
    services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    services.timer = std::make_shared<test::FakeSingleShotTimer>();
    return std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
}

}  // namespace quillory_social_client_test

using namespace quillory_social_client_test;

class QuillorySocialClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void retriesReadsAndSendsWritesOnce_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("fireLimits");
        QTest::addColumn<QString>("outcome");  // the answer, or "code status" of the failure
        QTest::addColumn<int>("attempts");
        // The pauses before each new attempt, in milliseconds and in order. Three attempts have
        // two pauses, 300 and then 600, and a call that is sent once has none.
        QTest::addColumn<QList<int>>("waits");
        QTest::newRow("503, 503, 200") << "GET" << "503,503,200" << false << R"({"n":3})" << 3 << QList<int>{300, 600};
        QTest::newRow("500 three times") << "GET" << "500,500,500" << false << "e3 500" << 3
                                         << QList<int>{300, 600};
        QTest::newRow("dropped, then 200") << "GET" << "drop,200" << false << R"({"n":2})" << 2 << QList<int>{300};
        // The user already waited for the silent server; the page offers a retry.
        QTest::newRow("a read past its limit is not sent again")
            << "GET" << "never,200" << true << "network_timeout -" << 1 << QList<int>{};
        QTest::newRow("POST past its limit once") << "POST" << "never,200" << true << "network_timeout -" << 1
                                                  << QList<int>{};
        QTest::newRow("404 is not retried") << "GET" << "404,200" << false << "e1 404" << 1 << QList<int>{};
        // Writes are sent once even for a 503 or a broken connection, since the client cannot tell
        // whether the server has already carried them out.
        QTest::newRow("POST 503 once") << "POST" << "503,200" << false << "e1 503" << 1 << QList<int>{};
        QTest::newRow("PUT dropped once") << "PUT" << "drop,200" << false << "network_unavailable -" << 1
                                          << QList<int>{};
        // The error code has to be read from the JSON body of the failure, although the caller
        // asked for raw bytes.
        QTest::newRow("bytes 404 from its body") << "BYTES" << "404" << false << "e1 404" << 1 << QList<int>{};
        QTest::newRow("bytes 503, 200") << "BYTES" << "503,200" << false << R"({"n":2})" << 2 << QList<int>{300};
    }
    void retriesReadsAndSendsWritesOnce() {
        QFETCH(QString, method);
        QFETCH(QString, script);
        QFETCH(bool, fireLimits);
        QFETCH(QString, outcome);
        QFETCH(int, attempts);
        QFETCH(QList<int>, waits);
        SocialClientRig rig;
        rig.signIn();
        // BYTES names a client call and not an HTTP verb; on the wire it is a GET.
        const QString verb = method == u"BYTES" ? QStringLiteral("GET") : method;
        // The whole script is queued, including replies that must stay unused. An unwanted retry
        // would find an answer waiting and change both the outcome and the number of attempts.
        for (const FakeSocialServer::Reply& reply : scriptedReplies(script)) {
            rig.server.enqueue(verb, QStringLiteral("/community/c1"), reply);
        }
        const QString path = QStringLiteral("/community/c1");
        QString answer;
        std::optional<SocialApiException> failure;
        // The two kinds of call have different result types, so they are settled apart and then
        // reduced to one text that the table can compare.
        if (method == u"BYTES") {
            const auto result = rig.settle(rig.client->getBytes(path), fireLimits);
            failure = socialFailure(result);
            if (result.value) answer = QString::fromUtf8(*result.value);
        } else {
            QCoro::Task<json::Json> task = method == u"GET" ? rig.client->getJson(path)
                                         : method == u"POST" ? rig.client->postJson(path, json::Json::object())
                                                             : rig.client->putJson(path, json::Json::object());
            const auto result = rig.settle(std::move(task), fireLimits);
            failure = socialFailure(result);
            if (result.value) answer = json::dumpCompactText(*result.value);
        }
        if (failure) {
            // A failure becomes "code status" with a dash for a missing part: the third 500 reads
            // "e3 500", and a timeout, which has no HTTP status, reads "network_timeout -".
            answer = failure->code().value_or(QStringLiteral("-")) + u' ' +
                     (failure->statusCode() ? QString::number(*failure->statusCode()) : QStringLiteral("-"));
        }
        QCOMPARE(answer, outcome);
        QCOMPARE(rig.server.requestsTo(verb, path).size(), attempts);
        QCOMPARE(QList<int>(rig.waits.begin(), rig.waits.end()), waits);
    }

    void decodesAnswersOverTheWire_data() {
        // An index into the list of replies in the test body, so rows and list have to stay in the
        // same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("outcome");  // the answer, "format", or the failure's text form
        QTest::addColumn<int>("attempts");
        QTest::newRow("empty body") << 0 << "{}" << 1;
        QTest::newRow("array body") << 1 << R"({"raw":[1,2]})" << 1;
        QTest::newRow("html 404: a format error, not retried") << 2 << "format" << 1;
        // A 401 normally starts a refresh when a user is signed in. A page of HTML is not an
        // answer of the API, so it must end as a format error with no refresh behind it.
        QTest::newRow("html 401 signed in: not refreshed") << 3 << "format" << 1;
        QTest::newRow("blank message") << 4 << "SocialApiException (404) HTTP 404" << 1;
        QTest::newRow("retryAfterSec text") << 5 << "SocialApiException (429) [slow]wait retryAfter=30" << 1;
        QTest::newRow("retry-after header") << 6 << "SocialApiException (429) [slow]wait retryAfter=12" << 1;
        QTest::newRow("latin-1 body") << 7 << "SocialApiException (400) [bad]café" << 1;
        // The byte C3 opens a two-byte character in UTF-8, and 28 cannot continue it, so the text
        // has no valid reading.
        QTest::newRow("bad utf-8") << 8 << "format" << 1;
    }
    void decodesAnswersOverTheWire() {
        QFETCH(int, kind);
        QFETCH(QString, outcome);
        QFETCH(int, attempts);
        SocialClientRig rig;
        rig.signIn();
        const FakeSocialServer::Reply slow = FakeSocialServer::error(429, QStringLiteral("slow"), QStringLiteral("wait"));
        const QList<FakeSocialServer::Reply> replies{
            FakeSocialServer::empty(200),
            FakeSocialServer::raw(200, "[1,2]"),
            FakeSocialServer::html(404, "<html><body>Not Found</body></html>"),
            FakeSocialServer::html(401, "<html><body>Who?</body></html>"),
            FakeSocialServer::json(404, json::Json{{"message", "   "}}),
            FakeSocialServer::withRetryAfterSec(slow, "30"),
            FakeSocialServer::withHeader(slow, "Retry-After", "12"),
            FakeSocialServer::latin1(400, QStringLiteral(R"({"error":"bad","message":"café"})")),
            FakeSocialServer::raw(200, "{\"m\":\"\xC3\x28\"}"),
        };
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/x"), replies[kind]);
        // A spare good reply. If the client wrongly asked again, it would get this one and the
        // count of requests would be 2.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/x"), FakeSocialServer::ok());
        const auto result = rig.settle(rig.client->getJson(QStringLiteral("/x")));
        QString seen;
        if (result.value) {
            seen = json::dumpCompactText(*result.value);
        } else if (const std::optional<SocialApiException> failure = socialFailure(result)) {
            seen = failure->text();
        } else {
            // Neither a value nor a SocialApiException is left at this point, so the stored error
            // has to be a SocialFormatError. Another type fails the check.
            QVERIFY_THROWS_EXCEPTION(SocialFormatError, std::rethrow_exception(result.error));
            seen = QStringLiteral("format");
        }
        QCOMPARE(seen, outcome);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/x")).size(), attempts);
        QCOMPARE(rig.server.refreshCount(), 0);
    }

    void requiresSignInWhereTheTableSays_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("needsSignIn");
        QTest::newRow("getJson requiresAuth") << "getJson" << true;
        QTest::newRow("getBytes requiresAuth") << "getBytes" << true;
        QTest::newRow("postJson") << "postJson" << true;
        QTest::newRow("postJson open") << "postJson open" << false;
        QTest::newRow("putJson") << "putJson" << true;
        QTest::newRow("patchJson") << "patchJson" << true;
        QTest::newRow("deleteJson") << "deleteJson" << true;
        QTest::newRow("getJson open") << "getJson open" << false;
    }
    void requiresSignInWhereTheTableSays() {
        QFETCH(QString, method);
        QFETCH(bool, needsSignIn);
        // Each call runs once signed out and once signed in, with a new rig each time so that the
        // request logs stay apart.
        for (const bool signedIn : {false, true}) {
            SocialClientRig rig;
            if (signedIn) rig.signIn();
            const QString path = QStringLiteral("/p");
            // The path answers for each verb used here, so a failure cannot come from a missing
            // route.
            for (const char* verb : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
                rig.server.respond(QString::fromLatin1(verb), path, [](const FakeSocialServer::Request& request, int) {
                    return FakeSocialServer::ok(json::Json{{"method", json::toUtf8(request.method)}});
                });
            }
            social::QuillorySocialClient& client = *rig.client;
            const json::Json body{{"a", 1}};
            std::optional<QCoro::Task<json::Json>> task;
            if (method == u"getBytes") {
                // The last argument demands a sign-in for the two reads, which are open without
                // it. For postJson it works the other way round: a sign-in is required unless
                // false is passed.
                task.emplace(bytesAsJson(client.getBytes(path, true)));
            } else if (method == u"getJson") {
                task.emplace(client.getJson(path, {}, true));
            } else if (method == u"getJson open") {
                task.emplace(client.getJson(path));
            } else if (method == u"postJson") {
                task.emplace(client.postJson(path, body));
            } else if (method == u"postJson open") {
                task.emplace(client.postJson(path, body, false));
            } else if (method == u"putJson") {
                task.emplace(client.putJson(path, body));
            } else if (method == u"patchJson") {
                task.emplace(client.patchJson(path, body));
            } else {
                task.emplace(client.deleteJson(path));
            }
            const auto result = rig.settle(std::move(*task));
            // The client makes up this 401 itself. The empty request log shows that it refused
            // before sending anything.
            if (needsSignIn && !signedIn) {
                const std::optional<SocialApiException> failure = socialFailure(result);
                QVERIFY(failure);
                QCOMPARE(failure->code(), std::optional<QString>(QStringLiteral("auth_required")));
                QCOMPARE(failure->statusCode(), std::optional<int>(401));
                QCOMPARE(failure->message(), QStringLiteral("该操作需要先登录。"));
                QVERIFY(rig.server.requests().isEmpty());
                continue;
            }
            QVERIFY2(result.value, qPrintable(method));
            const QList<FakeSocialServer::Request> sent = rig.server.requests();
            QCOMPARE(sent.size(), 1);
            // Covers both postJson rows through the prefix. Calls without a body must not send a
            // content type either.
            const bool hasBody = method.startsWith(u"post") || method == u"putJson" || method == u"patchJson";
            QCOMPARE(sent[0].headers.value(QStringLiteral("content-type")),
                     hasBody ? QStringLiteral("application/json") : QString());
            if (hasBody) QCOMPARE(json::dumpCompactText(sent[0].body), QStringLiteral(R"({"a":1})"));
            // An open call still carries the token when a user is signed in; "open" just means
            // that it also works without one.
            QCOMPARE(sent[0].headers.contains(QStringLiteral("authorization")), signedIn);
            if (signedIn) {
                QCOMPARE(sent[0].headers.value(QStringLiteral("authorization")),
                         QStringLiteral("Bearer ") + rig.server.accessToken());
            }
        }
    }

    void requireAuthenticatedWriteNamesTheAction() {
        SocialClientRig rig;
        QVERIFY(!rig.client->isAuthenticated());
        QCOMPARE(rig.client->accessToken(), std::nullopt);
        try {
            // The text passed in becomes the start of the message, so the user reads which action
            // needs the sign-in. Once signed in, the same call returns without throwing.
            rig.client->requireAuthenticatedWrite(QStringLiteral("加入书院"));
            QFAIL("no failure");
        } catch (const SocialApiException& error) {
            QCOMPARE(error.message(), QStringLiteral("加入书院需要先登录。"));
        }
        rig.signIn();
        rig.client->requireAuthenticatedWrite(QStringLiteral("加入书院"));
        QVERIFY(rig.client->isAuthenticated());
        QCOMPARE(rig.client->accessToken(), std::optional<QString>(rig.server.accessToken()));
    }

    void twoUnauthorisedRequestsShareOneRefresh() {
        SocialClientRig rig;
        rig.signIn();
        // Kept before the expiry, because the log is later compared with the header that the first
        // attempts carried.
        const QString staleToken = QStringLiteral("Bearer ") + rig.server.accessToken();
        rig.server.expireAccessToken();
        // Keeps the refresh open until the second request has reached the server too. Without the
        // hold the first refresh could finish early, and the sharing would not be tested.
        rig.server.holdRefresh(true);
        for (const char* path : {"/a", "/b"}) {
            rig.server.respond(QStringLiteral("GET"), QString::fromLatin1(path),
                               [](const FakeSocialServer::Request& request, int) {
                                   return FakeSocialServer::ok(json::Json{{"path", json::toUtf8(request.path)}});
                               }, FakeSocialServer::Access::signedIn);
        }
        auto first = std::make_shared<Outcome<json::Json>>();
        auto second = std::make_shared<Outcome<json::Json>>();
        [[maybe_unused]] QCoro::Task<void> a = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/a")), first);
        [[maybe_unused]] QCoro::Task<void> b = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/b")), second);
        // One held reply means that one refresh is on its way, although two requests are going to
        // need it.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/b")).size(), 1);
        // Taken while the refresh is still running, to compare with the account after the tokens
        // have changed.
        const std::optional<user::UserSessionAccount> account = rig.session.controller->settledAccount();
        rig.server.releaseHeld();
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(json::dumpCompactText(first->value.value()), QStringLiteral(R"({"path":"/a"})"));
        QCOMPARE(json::dumpCompactText(second->value.value()), QStringLiteral(R"({"path":"/b"})"));
        QCOMPARE(rig.server.refreshCount(), 1);
        // The user record is read once for the shared refresh, not once for each request that
        // waited on it.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).size(), 1);
        const QString fresh = QStringLiteral("Bearer ") + rig.server.accessToken();
        QVERIFY(fresh != staleToken);
        for (const char* path : {"/a", "/b"}) {
            // Each path was asked twice: first with the expired token and then, after the refresh,
            // with the new one.
            QCOMPARE(authorizations(rig.server.requestsTo(QStringLiteral("GET"), QString::fromLatin1(path))),
                     (QStringList{staleToken, fresh}));
        }
        QCOMPARE(rig.session.controller->state().jwt, std::optional<QString>(rig.server.accessToken()));
        // The rotated refresh token must reach the store as well, or the next start would present
        // one that the server no longer accepts.
        QCOMPARE(run(rig.session.tokens->readRefreshToken()), std::optional<QString>(rig.server.refreshToken()));
        // A refresh is no change of account: work begun for it goes on.
        QVERIFY(account);
        QCOMPARE(rig.session.controller->settledAccount(), account);
    }

    void aRefusedRefreshDeletesTheStoredToken() {
        SocialClientRig rig;
        rig.signIn();
        const QString staleToken = QStringLiteral("Bearer ") + rig.server.accessToken();
        rig.server.expireAccessToken();
        rig.server.refuseRefresh(400);
        // Held so that the second request can join a refresh whose refusal has not arrived yet.
        rig.server.holdRefresh(true);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/b"), FakeSocialServer::Access::signedIn);
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/auth/logout"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); });
        auto first = std::make_shared<Outcome<json::Json>>();
        auto joiner = std::make_shared<Outcome<json::Json>>();
        [[maybe_unused]] QCoro::Task<void> a = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/a")), first);
        // The refresh must be under way before the second request starts, which fixes the roles:
        // the first request owns the refresh and the second joins it.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        [[maybe_unused]] QCoro::Task<void> b = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/b")), joiner);
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/b")).size(), 1);
        rig.server.releaseHeld();
        QTRY_VERIFY(first->done && joiner->done);
        const std::optional<SocialApiException> firstFailure = socialFailure(*first);
        QVERIFY(firstFailure);
        QCOMPARE(firstFailure->code(), std::optional<QString>(QStringLiteral("unauthorized")));
        QCOMPARE(firstFailure->statusCode(), std::optional<int>(401));
        // The owner of the refused refresh is not sent again. It fails with the 401 that it had
        // received in the first place.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/a")).size(), 1);
        // The joiner replays once, still with the old token, and gets that answer.
        QCOMPARE(authorizations(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/b"))),
                 (QStringList{staleToken, staleToken}));
        QVERIFY(socialFailure(*joiner));
        QCOMPARE(rig.server.refreshCount(), 1);
        // The server has turned the token down, so it is removed from the store. The running
        // session stays signed in all the same, as the next check shows.
        QCOMPARE(run(rig.session.tokens->readRefreshToken()), std::nullopt);
        QVERIFY(rig.session.controller->isAuthenticated());
    }

    void aServerErrorOnRefreshKeepsTheStoredToken_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("503 keeps it") << 503 << true;
        QTest::newRow("500 keeps it") << 500 << true;
        QTest::newRow("401 deletes it") << 401 << false;
        // The rows 499 and 500 mark the border: a refusal below 500 deletes the token, while from
        // 500 on the server is taken to be in trouble and the token is kept.
        QTest::newRow("499 deletes it") << 499 << false;
    }
    void aServerErrorOnRefreshKeepsTheStoredToken() {
        QFETCH(int, status);
        QFETCH(bool, kept);
        SocialClientRig rig;
        rig.signIn();
        const QString stored = rig.server.refreshToken();
        rig.server.expireAccessToken();
        rig.server.refuseRefresh(status);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        const auto result = rig.settle(rig.client->getJson(QStringLiteral("/a")));
        // The caller sees the 401 of its own request and not the status with which the refresh
        // failed.
        QCOMPARE(socialFailure(result)->statusCode(), std::optional<int>(401));
        QCOMPARE(rig.server.refreshCount(), 1);
        QCOMPARE(run(rig.session.tokens->readRefreshToken()), kept ? std::optional<QString>(stored) : std::nullopt);
        QVERIFY(rig.session.controller->isAuthenticated());
    }

    void aReplayAnswered401IsNotRefreshedAgain() {
        SocialClientRig rig;
        rig.signIn();
        const FakeSocialServer::Reply refused = FakeSocialServer::error(401, QStringLiteral("expired"), QStringLiteral("x"));
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/a"), refused);
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/a"), refused);
        // The third reply is there to be left over. The first 401 leads to a refresh and a replay,
        // and the replay's 401 is final, so two requests are logged and the caller gets the code
        // "expired".
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/a"), FakeSocialServer::ok());
        const auto result = rig.settle(rig.client->deleteJson(QStringLiteral("/a")));
        QCOMPARE(socialFailure(result)->code(), std::optional<QString>(QStringLiteral("expired")));
        QCOMPARE(rig.server.refreshCount(), 1);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/a")).size(), 2);
    }

    void noRefreshWithoutASessionOrAStoredToken() {
        {
            // Signed out, the request goes out without a token and its 401 is simply the answer,
            // as there is no session to refresh.
            SocialClientRig signedOut;
            signedOut.server.enqueue(QStringLiteral("GET"), QStringLiteral("/a"),
                                     FakeSocialServer::error(401, QStringLiteral("who"), QString()));
            const auto result = signedOut.settle(signedOut.client->getJson(QStringLiteral("/a")));
            QCOMPARE(socialFailure(result)->statusCode(), std::optional<int>(401));
            QCOMPARE(signedOut.server.refreshCount(), 0);
            QVERIFY(!signedOut.server.requests().first().headers.contains(QStringLiteral("authorization")));
        }
        SocialClientRig rig;
        rig.signIn();
        // The session stays signed in and loses just its stored refresh token. With nothing to
        // present, the client must pass on the 401 without calling the refresh route.
        run(rig.session.tokens->clearRefreshToken());
        rig.server.expireAccessToken();
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        const auto result = rig.settle(rig.client->getJson(QStringLiteral("/a")));
        QCOMPARE(socialFailure(result)->statusCode(), std::optional<int>(401));
        QCOMPARE(rig.server.refreshCount(), 0);
        QCOMPARE(rig.server.requests().size(), 1);
    }

    void fetchesTheActorContext() {
        SocialClientRig rig;
        // The first call is made signed out and must fail on the client's side, before the server
        // sees a request.
        const auto signedOut = rig.settle(rig.client->fetchActorContext());
        QCOMPARE(socialFailure(signedOut)->code(), std::optional<QString>(QStringLiteral("auth_required")));
        QVERIFY(rig.server.requests().isEmpty());
        rig.signIn();
        // The flag is sent as the text "true" and not as a JSON boolean, and it must still be read
        // as true.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/social/actor-context"),
                           FakeSocialServer::ok(json::Json{{"actor", {{"hasGlobalCommunityAccess", "true"}}}}),
                           FakeSocialServer::Access::signedIn);
        const auto context = rig.settle(rig.client->fetchActorContext());
        QVERIFY(context.value && context.value->hasGlobalCommunityAccess);
    }

    void neverFollowsARedirect() {
        SocialClientRig rig;
        rig.signIn();
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/moved"),
                           FakeSocialServer::withHeader(FakeSocialServer::empty(302), "Location",
                                                        (rig.server.apiBaseUrl() + QStringLiteral("/elsewhere")).toUtf8()));
        const auto result = rig.settle(rig.client->getJson(QStringLiteral("/moved")));
        // The 302 is handed to the caller as a failure. The single logged request shows that
        // /elsewhere was not asked.
        QCOMPARE(socialFailure(result)->statusCode(), std::optional<int>(302));
        QCOMPARE(rig.server.requests().size(), 1);
    }

    void cutsAReplyOverItsCap() {
        SocialClientRig rig;
        // 9 MiB of filler and 11 bytes of JSON around it, which is more than a JSON call accepts
        // but well below what getBytes takes.
        QByteArray huge = "{\"blob\":\"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}";
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/big"), FakeSocialServer::raw(200, huge));
        // Unused if all goes well: an answer that is too large must not be retried, since the same
        // read would only be cut again.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/big"), FakeSocialServer::ok());
        const auto result = rig.settle(rig.client->getJson(QStringLiteral("/big")));
        const std::optional<SocialApiException> failure = socialFailure(result);
        QVERIFY(failure);
        QCOMPARE(failure->code(), std::optional<QString>(QStringLiteral("response_too_large")));
        // The server did say 200, yet the failure carries no status, because the client gave the
        // answer up itself.
        QCOMPARE(failure->statusCode(), std::nullopt);
        QCOMPARE(rig.server.requests().size(), 1);
        // getBytes takes up to 32 MiB.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/package"), FakeSocialServer::raw(200, huge));
        const auto bytes = rig.settle(rig.client->getBytes(QStringLiteral("/package")));
        // The same body arrives whole through getBytes, so the limit depends on the kind of call.
        QCOMPARE(bytes.value.value().size(), huge.size());
    }

    void logsNoTokenThroughAWholeRefresh() {
        // Static because a message handler is a plain function pointer and its lambda can capture
        // nothing. The list is therefore emptied before use.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
        // Built after the handler is in place, so that messages from sign-in are collected too.
        SocialClientRig rig;
        rig.signIn();
        const QString firstAccess = rig.server.accessToken();
        const QString firstRefresh = rig.server.refreshToken();
        rig.server.expireAccessToken();
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/b"), FakeSocialServer::error(500, "down", "x"));
        // The three calls take different paths: a refresh that succeeds, a refresh refused with
        // 503, and a read that meets a server error.
        rig.settle(rig.client->getJson(QStringLiteral("/a")));
        rig.server.expireAccessToken();
        rig.server.refuseRefresh(503);
        rig.settle(rig.client->getJson(QStringLiteral("/a")));
        rig.settle(rig.client->getJson(QStringLiteral("/b")));
        // Put back before the checks, because a failing QVERIFY leaves the function at once and
        // the collecting handler would stay installed for later tests.
        qInstallMessageHandler(previous);
        // An empty log would pass the loop below without testing anything.
        QVERIFY(!logged.isEmpty());
        for (const QString& line : std::as_const(logged)) {
            // Covers the tokens from before and after the rotation, and the header's scheme word,
            // which would give away a logged Authorization header.
            for (const QString& secret : {firstAccess, firstRefresh, rig.server.accessToken(), rig.server.refreshToken(),
                                          QStringLiteral("Bearer")}) {
                QVERIFY2(!line.contains(secret), qPrintable(line));
            }
        }
    }

    // A refresh whose answer arrives after its session ended writes nothing,
    // replays nothing and fails its request as signed out.
    void aRefreshOutlivedByItsSessionIsDropped_data() {
        QTest::addColumn<bool>("switchAccount");
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("another account signed in meanwhile") << true;
    }
    void aRefreshOutlivedByItsSessionIsDropped() {
        QFETCH(bool, switchAccount);
        SocialClientRig rig;
        rig.signIn(QStringLiteral("u1"));
        rig.server.expireAccessToken();
        rig.server.holdRefresh(true);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        rig.server.route(QStringLiteral("GET"), QStringLiteral("/b"), FakeSocialServer::Access::signedIn);
        auto first = std::make_shared<Outcome<json::Json>>();
        auto joiner = std::make_shared<Outcome<json::Json>>();
        [[maybe_unused]] QCoro::Task<void> a = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/a")), first);
        QTRY_COMPARE(rig.server.heldCount(), 1);
        [[maybe_unused]] QCoro::Task<void> b = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/b")), joiner);
        // Waits until the second request is known to the server, so that both depend on the held
        // refresh when the session changes.
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/b")).size(), 1);
        std::optional<QString> owner;
        if (switchAccount) {
            // Lifts the hold for later refreshes, which the restart at the end needs. The refresh
            // of u1 that is already waiting stays held until releaseHeld.
            rig.server.holdRefresh(false);
            rig.server.signIn(*rig.session.controller, QStringLiteral("u2"), json::Json{{"nickname", "Bo"}});
            // The fake's refresh tokens contain the user id, so the text shows whose token is
            // stored. After a sign-out owner stays empty, and the store is then expected to be
            // empty too.
            owner = run(rig.session.tokens->readRefreshToken());
            QVERIFY(owner && owner->contains(u"u2"));
        } else {
            run(rig.session.controller->signOut());
        }
        // Counted after the switch, because the sign-in of u2 may read the user record itself;
        // only reads after the release matter.
        const qsizetype meBefore = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).size();
        rig.server.releaseHeld();
        QTRY_VERIFY(first->done && joiner->done);
        for (const auto& outcome : {first, joiner}) {
            const std::optional<SocialApiException> failure = socialFailure(*outcome);
            QVERIFY(failure);
            // The expired token had earned a 401, but both callers are told that a sign-in is
            // needed, since the session they belonged to is gone.
            QCOMPARE(failure->code(), std::optional<QString>(QStringLiteral("auth_required")));
        }
        // Not replayed for the session that came since, nor the user record read.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/a")).size(), 1);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/b")).size(), 1);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).size(), meBefore);
        // The store the next start restores from holds what the later session left.
        QCOMPARE(run(rig.session.tokens->readRefreshToken()), owner);
        if (switchAccount) {
            QVERIFY(rig.session.controller->isAuthenticated());
            QCOMPARE(rig.session.controller->state().identity->id, QStringLiteral("u2"));
        } else {
            QVERIFY(!rig.session.controller->isAuthenticated());
        }
        // The token the dropped refresh was issued is revoked, after the
        // sign-out's own revocation of the one it found stored.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/auth/logout"), switchAccount ? 1 : 2));
        // Signing out revokes the token it found stored, and the dropped refresh brings one more
        // to revoke, which makes two. When u2 signs in instead, only the dropped refresh's token
        // is revoked.
        const QList<FakeSocialServer::Request> logouts = rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/logout"));
        QCOMPARE(logouts.size(), switchAccount ? 1 : 2);
        // The last revocation names the token that the refresh of u1 was issued, not the one from
        // the sign-in and not that of u2.
        QCOMPARE(logouts.last().rawBody, QByteArray(R"({"refreshToken":"refresh-u1-2"})"));

        // The next start, over the same stores, brings u1 back in neither case.
        const int refreshesBefore = rig.server.refreshCount();
        const std::shared_ptr<user::UserSessionController> next = socialClientTestRestart(rig.session);
        QVERIFY(next->startBackgroundRestore());
        // The restore runs in the background, so the state means nothing until it has left
        // bootstrapping.
        QTRY_VERIFY(next->state().status != user::UserSessionStatus::bootstrapping);
        if (switchAccount) {
            QVERIFY(next->isAuthenticated());
            QCOMPARE(next->state().identity->id, QStringLiteral("u2"));
        } else {
            QVERIFY(next->isAnonymousGuest());
            // With no stored token there is nothing to restore from, so the guest session starts
            // without calling the refresh route.
            QCOMPARE(rig.server.refreshCount(), refreshesBefore);
        }
    }

    // A sign-in under way outranks the account it replaces: a 401 for u1
    // that arrives between the sign-in's start and its answer starts no
    // refresh, and a refresh of u1 already running is dropped, whichever
    // answers first. u2 ends signed in and stored, and is the next start's.
    void aSignInUnderWayOutranksTheOldAccountsRefresh_data() {
        QTest::addColumn<bool>("refreshRunning");  // a refresh of u1 began before the sign-in
        QTest::addColumn<bool>("refreshAnswersFirst");
        QTest::newRow("401 meanwhile, refresh released first") << false << true;
        QTest::newRow("401 meanwhile, sign-in answers first") << false << false;
        QTest::newRow("refresh running, its answer first") << true << true;
        QTest::newRow("refresh running, the sign-in's answer first") << true << false;
    }
    void aSignInUnderWayOutranksTheOldAccountsRefresh() {
        QFETCH(bool, refreshRunning);
        QFETCH(bool, refreshAnswersFirst);
        const QString get = QStringLiteral("GET");
        SocialClientRig rig;
        rig.signIn(QStringLiteral("u1"));
        // From here on a read of /a is refused with 401, which sets off the refresh in the rows
        // that need one running.
        rig.server.expireAccessToken();
        rig.server.holdRefresh(true);
        rig.server.route(get, QStringLiteral("/a"), FakeSocialServer::Access::signedIn);
        // The first read of /b gets a 401 that the server keeps back, so the test decides when it
        // reaches the client.
        rig.server.failOn(get, QStringLiteral("/b"), 1,
                          FakeSocialServer::held(FakeSocialServer::error(401, QStringLiteral("unauthorized"), {})));
        auto running = std::make_shared<Outcome<json::Json>>();
        // Optional because just two of the four rows start this request; it has to live until the
        // end of the test.
        std::optional<QCoro::Task<void>> a;
        if (refreshRunning) {
            a.emplace(collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/a")), running));
            QTRY_COMPARE(rig.server.heldCount(), 1);
        }
        auto late = std::make_shared<Outcome<json::Json>>();
        [[maybe_unused]] QCoro::Task<void> b = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/b")), late);
        // The held replies are counted at each step to fix the order: the refresh if one runs,
        // then the 401 for /b, and later the answer to the sign-in. That gives 1, 2, 3 with a
        // refresh and 1, 2 without.
        QTRY_COMPARE(rig.server.heldCount(), refreshRunning ? 2 : 1);

        rig.server.serveUser(QStringLiteral("u2"), json::Json{{"nickname", "Bo"}});
        rig.server.holdSignIn(true);
        auto signedIn = std::make_shared<Outcome<bool>>();
        [[maybe_unused]] QCoro::Task<void> signingIn = collectOutcome<bool>(
            rig.session.controller->signInWithPassword(QStringLiteral("u2@example.org"), QStringLiteral("password")),
            signedIn);
        QTRY_COMPARE(rig.server.heldCount(), refreshRunning ? 3 : 2);
        // The server has issued the token of u2 already, though its answer is still held, so the
        // test can note which token must end up in the store.
        const QString u2Refresh = rig.server.refreshToken();
        QVERIFY(u2Refresh.contains(u"u2"));

        // u1's 401 meets the session while u2's sign-in is under way.
        rig.server.releaseHeld(QStringLiteral("/b"));
        QTRY_VERIFY(late->done);
        // The late 401 has started nothing: the count is 1 where a refresh was already running and
        // 0 where none was.
        QCOMPARE(rig.server.refreshCount(), refreshRunning ? 1 : 0);
        // Called in each row. Where no refresh runs there is nothing to wait for, so the wait
        // depends on refreshRunning. A QTRY_VERIFY that fails in here leaves the lambda and not
        // the test function.
        const auto releaseRefresh = [&] {
            rig.server.releaseHeld(QStringLiteral("/auth/refresh"));
            if (refreshRunning) QTRY_VERIFY(running->done);
        };
        // Exactly one of the two calls to releaseRefresh is made, before or after the sign-in's
        // answer, which gives both orders from the table.
        if (refreshAnswersFirst) releaseRefresh();
        rig.server.releaseHeld(QStringLiteral("/auth/login"));
        QTRY_VERIFY(signedIn->done);
        if (!refreshAnswersFirst) releaseRefresh();

        QVERIFY(signedIn->value.value_or(false));
        QVERIFY(rig.session.controller->isAuthenticated());
        QCOMPARE(rig.session.controller->state().identity->id, QStringLiteral("u2"));
        // Whichever answer came last, the store must hold the token of u2. A late write by the old
        // refresh would show up here.
        QCOMPARE(run(rig.session.tokens->readRefreshToken()), std::optional<QString>(u2Refresh));
        for (const auto& outcome : refreshRunning ? QList{running, late} : QList{late}) {
            const std::optional<SocialApiException> failure = socialFailure(*outcome);
            QVERIFY(failure);
            QCOMPARE(failure->code(), std::optional<QString>(QStringLiteral("auth_required")));
        }
        // Nothing replayed, and no user record read but the sign-in's own.
        QCOMPARE(rig.server.requestsTo(get, QStringLiteral("/a")).size(), refreshRunning ? 1 : 0);
        // The 401 was planned for the first read alone, so a replay would have been possible; the
        // single request shows that none was tried.
        QCOMPARE(rig.server.requestsTo(get, QStringLiteral("/b")).size(), 1);
        QCOMPARE(rig.server.requestsTo(get, QStringLiteral("/user/me")).size(), 1);
        // The token issued to the dropped refresh is revoked; u2's is not.
        if (refreshRunning) {
            QVERIFY(rig.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/auth/logout"), 1));
        }
        // The bodies are gathered as text so that one comparison checks both how many tokens were
        // revoked and which ones.
        QStringList revoked;
        for (const FakeSocialServer::Request& logout :
             rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/logout"))) {
            revoked.append(QString::fromUtf8(logout.rawBody));
        }
        QCOMPARE(revoked, refreshRunning ? QStringList{QStringLiteral(R"({"refreshToken":"refresh-u1-2"})")}
                                         : QStringList{});

        // The new controller has to refresh in order to restore u2, and with the hold still on its
        // answer would not come.
        rig.server.holdRefresh(false);
        const std::shared_ptr<user::UserSessionController> next = socialClientTestRestart(rig.session);
        QVERIFY(next->startBackgroundRestore());
        QTRY_VERIFY(next->state().status != user::UserSessionStatus::bootstrapping);
        QVERIFY(next->isAuthenticated());
        QCOMPARE(next->state().identity->id, QStringLiteral("u2"));
    }

    // A 401 that arrives after its account signed out or another signed in
    // is neither refreshed nor replayed for whoever holds the session now.
    void aLateUnauthorizedAnswerStaysWithItsAccount_data() {
        QTest::addColumn<bool>("switchAccount");
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("another account signed in meanwhile") << true;
    }
    void aLateUnauthorizedAnswerStaysWithItsAccount() {
        QFETCH(bool, switchAccount);
        SocialClientRig rig;
        rig.signIn(QStringLiteral("u1"));
        // The token itself is still valid here. The 401 is scripted and held, so it can arrive
        // after the session has changed hands.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/c"), 1,
                          FakeSocialServer::held(FakeSocialServer::error(401, QStringLiteral("unauthorized"), {})));
        auto outcome = std::make_shared<Outcome<json::Json>>();
        [[maybe_unused]] QCoro::Task<void> c = collectOutcome<json::Json>(rig.client->getJson(QStringLiteral("/c")), outcome);
        QTRY_COMPARE(rig.server.heldCount(), 1);
        if (switchAccount) {
            rig.server.signIn(*rig.session.controller, QStringLiteral("u2"), json::Json{{"nickname", "Bo"}});
        } else {
            run(rig.session.controller->signOut());
        }
        // Counted after the switch and before the release, so that a refresh made by the sign-in
        // cannot be mistaken for one caused by the late 401.
        const int refreshesBefore = rig.server.refreshCount();
        rig.server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        const std::optional<SocialApiException> failure = socialFailure(*outcome);
        QVERIFY(failure);
        QCOMPARE(failure->code(), std::optional<QString>(QStringLiteral("auth_required")));
        QCOMPARE(rig.server.refreshCount(), refreshesBefore);
        // A second request would mean that the read had been replayed, in the second row with the
        // token of u2.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/c")).size(), 1);
    }

    // A 2xx whose body Qt could not read is no answer: a corrupt compressed
    // body, or an inflation stopped part-way by the decompression limit.
    void aTwoHundredWithAnUnreadableBodyFails_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asBytes");
        QTest::newRow("corrupt deflate, JSON") << QByteArray("not deflate at all") << false;
        QTest::newRow("corrupt deflate, bytes") << QByteArray("not deflate at all") << true;
        // 24 MiB of zeros inflate past the limit Qt puts on a compression ratio.
        QTest::newRow("inflation stopped, bytes") << qCompress(QByteArray(24 * 1024 * 1024, '\0')).mid(4) << true;
    }
    void aTwoHundredWithAnUnreadableBodyFails() {
        QFETCH(QByteArray, body);
        QFETCH(bool, asBytes);
        SocialClientRig rig;
        // The header makes Qt inflate the body by itself. In the table, mid(4) removes the length
        // that qCompress puts in front of its output, which leaves the plain zlib stream that this
        // encoding stands for.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/packed"),
                           FakeSocialServer::withHeader(FakeSocialServer::raw(200, body), "Content-Encoding", "deflate"));
        std::exception_ptr error;
        if (asBytes) {
            const auto result = rig.settle(rig.client->getBytes(QStringLiteral("/packed")));
            // The status is 200, so the client has to look at the reply's error as well; otherwise
            // the part inflated so far would pass for a complete download.
            QVERIFY2(!result.value, "a partial body was taken as the download");
            error = result.error;
        } else {
            const auto result = rig.settle(rig.client->getJson(QStringLiteral("/packed")));
            // Without that check a body that cannot be read might look empty, and the client turns
            // an empty body into {}.
            QVERIFY2(!result.value, "an unreadable body was taken as {}");
            error = result.error;
        }
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const SocialFormatError&) {
        } catch (...) {
            QFAIL("not a format error");
        }
        // The failure comes after a complete status line, and it is not treated as a dropped
        // connection: the read is not sent again.
        QCOMPARE(rig.server.requests().size(), 1);
    }

    // With the product's own timers: a server that takes the read and says
    // nothing costs the read's answer wait once, not three attempts' limits.
    void aSilentServerFailsTheReadAtItsAnswerWait() {
        FakeSocialServer server;
        test::SocialTestSession session(server);
        social::SocialClientLimits limits;
        // Shortened so that the test is over quickly; the other limits keep their defaults.
        limits.readAnswerWait = std::chrono::milliseconds(200);
        social::QuillorySocialClient client(session.config, session.socialSession, session.tokens, nullptr, limits);
        const QString path = QStringLiteral("/community/c1");
        server.enqueue(QStringLiteral("GET"), path, FakeSocialServer::neverAnswered());
        // Waits in the queue for the second call. Had the first call retried, it would have taken
        // this reply and returned {"n":2} with no error code.
        server.enqueue(QStringLiteral("GET"), path, FakeSocialServer::ok(json::Json{{"n", 2}}));
        std::optional<QString> code;
        try {
            // Waits for the real 200 ms to pass, where the rig's tests can fire the limits
            // themselves.
            run(client.getJson(path));
        } catch (const SocialApiException& error) {
            code = error.code();
        }
        QCOMPARE(code, std::optional<QString>(SocialApiException::kNetworkTimeout));
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), path).size(), 1);
        // Asked again, the server answers.
        QCOMPARE(json::dumpCompactText(run(client.getJson(path))), QStringLiteral(R"({"n":2})"));
    }

    void sendsNothingAfterClose() {
        SocialClientRig rig;
        rig.signIn();
        // Closing leaves the session signed in, so the failures below come from the closed client
        // and not from a missing sign-in.
        rig.client->close();
        QVERIFY(rig.client->isClosed());
        const auto written = rig.settle(rig.client->postJson(QStringLiteral("/x"), json::Json::object()));
        QCOMPARE(socialFailure(written)->code(), std::optional<QString>(QStringLiteral("network_unavailable")));
        const auto read = rig.settle(rig.client->getJson(QStringLiteral("/x")));
        // Reads are normally retried after a lost connection, but here nothing goes out at all, as
        // the empty request log shows.
        QCOMPARE(socialFailure(read)->code(), std::optional<QString>(QStringLiteral("network_unavailable")));
        QVERIFY(rig.server.requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(QuillorySocialClientTest)
#include "quillory_social_client_test.moc"
