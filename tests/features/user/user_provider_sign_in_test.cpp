/*
 * Runs the account repository and the session controller against a local fake server and checks
 * the requests they send, the session state they leave and the errors they raise. Each test builds
 * a Rig, queues the answers it expects by method and path, and then runs the coroutine to its end.
 * The answers have to be queued before the operation starts. Social sign-in gets its code from the
 * Rig and not from a browser, and several refusals are proved by an empty request list on the
 * server.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"
#include "core/app_error.h"
#include "core/json.h"
#include "l10n/localized_text.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::user;
using quillory::json::Json;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace provider_sign_in_test {

const QString kPost = QStringLiteral("POST");

// The result of the parse is dereferenced at once, so the text has to be valid JSON. It is meant
// for literals written in the tests.
Json parsed(const char* text) { return *json::parse(QByteArrayView(text)); }

// The account client over the fake server, with the browser step replaced
// by a source that answers the code the test sets.
struct Rig {
    // Both base addresses point at the fake server, so requests stay local whichever of the two
    // the chosen environment selects. The callback captures this and the repository holds the
    // address of network, so a Rig must stay where it was built and outlive both users.
    Rig() {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        repository = std::make_shared<QuilloryUserAuthRepository>(
            config, std::make_shared<SecureUserTokenStore>(secure), &network,
            [this](QUrl, bool, QString provider) { return answerCode(std::move(provider)); });
        UserSessionControllerServices services;
        services.repository = repository;
        // The identity snapshots and the sign-out marker share one preference store, while the
        // tokens live in the separate secure store.
        services.snapshots = std::make_shared<SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        controller = std::make_unique<UserSessionController>(std::nullopt, std::move(services));
    }

    // Notes which provider was asked for and then hands out whatever code holds at that moment. A
    // test can therefore change code after the Rig is built, even to one from another provider,
    // and leave the mismatch for the repository to find.
    QCoro::Task<DesktopSocialCode> answerCode(QString provider) {
        requestedProviders.append(provider);
        DesktopSocialCode answer = code;
        co_return answer;
    }
    // Puts the controller into a signed-in state by way of a token refresh, without a request to
    // the server. Tests that check for an empty request list, or queue only their own answer, rely
    // on this.
    void signInController() {
        controller->applyTokenRefresh(QStringLiteral("j-signed"), parsed(R"({"id":"u1","nickname":"Mira"})"));
    }
    // A sign-in takes two requests: the POST that returns the tokens and a GET for the user
    // record. Both answers are queued together, as the sign-in needs the second one to finish.
    void scriptSignIn(const QString& path) {
        server.enqueue(kPost, path, FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(parsed(R"({"id":"u1","nickname":"Mira"})")));
    }

    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::shared_ptr<QuilloryUserAuthRepository> repository;
    std::unique_ptr<UserSessionController> controller;
    // The default is a QQ code without a redirect address, which is just what the "absent" row of
    // checksTheQqRedirect needs.
    DesktopSocialCode code{QStringLiteral("c1"), QStringLiteral("qq"), std::nullopt};
    QStringList requestedProviders;
};

// Turns the expected error into its text, so a test can compare it in one line. If nothing is
// thrown, the marker text makes the comparison fail with a readable message. Errors of other types
// are not caught and end the test.
template <class T>
QString stateFailure(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("<no state error>");
}

using Operation = std::function<QCoro::Task<void>(QuilloryUserAuthRepository&)>;

// Drops the result of a task, so that operations with different return types fit the one Operation
// signature. An error still passes through the co_await to the caller.
template <class T>
QCoro::Task<void> discarded(QCoro::Task<T> task) {
    co_await task;
}


}  // namespace provider_sign_in_test

// Lets Operation serve as a column type in the data tables. The macro has to stand at global
// scope, which is why the namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(provider_sign_in_test::Operation)

namespace provider_sign_in_test {

class UserProviderSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An accepted redirect is an https address with nothing beyond the host and the callback path.
    // The refused rows cover the scheme, a query, a fragment, user info, an additional path
    // segment and a missing address.
    void checksTheQqRedirect_data() {
        QTest::addColumn<QString>("redirect");  // "<none>" for absent
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://q.example/auth/qq/callback" << false;
        QTest::newRow("query") << "https://q.example/auth/qq/callback?x=1" << false;
        QTest::newRow("fragment") << "https://q.example/auth/qq/callback#x" << false;
        QTest::newRow("user info") << "https://u:p@q.example/auth/qq/callback" << false;
        QTest::newRow("wrong path") << "https://q.example/auth/qq/callback/x" << false;
        QTest::newRow("absent") << "<none>" << false;
        QTest::newRow("valid") << "https://q.example/api/auth/qq/callback" << true;
    }
    void checksTheQqRedirect() {
        QFETCH(QString, redirect);
        QFETCH(bool, accepted);
        Rig rig;
        // The marker stands for a redirect that was never set, which differs from an empty one. In
        // that case the Rig's default without a value is kept.
        if (redirect != u"<none>") {
            rig.code.redirectUri = redirect;
        }
        if (!accepted) {
            QCOMPARE(stateFailure(rig.repository->signInWithDesktopSocial(QStringLiteral("qq"), {})),
                     QStringLiteral("QQ 授权回调配置无效"));
            // The check comes before the network: a code with a bad redirect is never sent to the
            // login path.
            QVERIFY(rig.server.requests().isEmpty());
            return;
        }
        rig.scriptSignIn(QStringLiteral("/auth/qq/login"));
        QVERIFY(run(rig.repository->signInWithDesktopSocial(QStringLiteral("qq"), {})).isAuthenticated());
        // The body is compared byte for byte, so the redirect has to go out exactly as it came
        // with the code.
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/qq/login")).first().body,
                 QByteArray("{\"code\":\"c1\",\"redirectUri\":\"https://q.example/api/auth/qq/callback\"}"));
    }

    // The test asks for "wechat" and gets a code marked "google". The provider list shows that the
    // code step did run, and the empty request list shows that the foreign code was dropped before
    // it reached the server.
    void refusesACodeOfAnotherProvider() {
        Rig rig;
        rig.code = DesktopSocialCode{QStringLiteral("c1"), QStringLiteral("google"), std::nullopt};
        QCOMPARE(stateFailure(rig.repository->signInWithDesktopSocial(QStringLiteral("wechat"), {})),
                 QStringLiteral("授权来源不一致"));
        QCOMPARE(rig.requestedProviders, QStringList{QStringLiteral("wechat")});
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Only the two QQ rows carry a message key and expect a UserAuthError. The others leave the
    // key empty and expect a plain StateError with the given text.
    void refusesTheProviderSdkRoads_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("messageKey");  // empty for a state error
        QTest::addColumn<QString>("message");
        const QString qq = QStringLiteral(
            "当前环境暂不支持 QQ 登录：需要 iOS/Android 平台、已安装 QQ 客户端，且已完成 QQ 互联应用配置。QQ "
            "登录没有网页态兜底（后端未提供对应接口，见 docs/tasks/AU-USER-013.md），无法退回浏览器授权流程。");
        QTest::newRow("signInWithQQ") << Operation([](auto& r) { return discarded(r.signInWithQQ({})); })
                                      << "authErrorQqUnavailable" << qq;
        QTest::newRow("authorizeLegacyAmbrelQQ")
            << Operation([](auto& r) { return discarded(r.authorizeLegacyAmbrelQQ()); }) << "authErrorQqUnavailable"
            << qq;
        QTest::newRow("signInWithWechat")
            << Operation([](auto& r) { return discarded(r.signInWithWechat(UserAuthWebViewLauncher())); }) << ""
            << "当前平台不支持微信登录。";
        QTest::newRow("authorizeLegacyAmbrelWechat")
            << Operation([](auto& r) { return discarded(r.authorizeLegacyAmbrelWechat()); }) << ""
            << "当前环境无法验证旧Quillory微信账号。请安装微信后重试。";
        QTest::newRow("signInWithGoogle")
            << Operation([](auto& r) { return discarded(r.signInWithGoogle(UserAuthWebViewLauncher())); }) << ""
            << "当前平台不支持 Google 登录。";
        QTest::newRow("signInWithApple") << Operation([](auto& r) { return discarded(r.signInWithApple()); }) << ""
                                         << "当前平台不支持 Apple 登录。";
        QTest::newRow("signInWithHuawei")
            << Operation([](auto& r) { return discarded(r.signInWithHuawei()); }) << ""
            << "当前环境暂不支持华为登录：需要 Android 平台、设备已安装华为移动服务（HMS Core），且已完成 "
               "AppGallery Connect 应用配置。华为登录没有网页态兜底（后端未提供对应接口，见 "
               "docs/tasks/AU-USER-014.md），无法退回浏览器授权流程。";
    }
    void refusesTheProviderSdkRoads() {
        QFETCH(Operation, operation);
        QFETCH(QString, messageKey);
        QFETCH(QString, message);
        Rig rig;
        try {
            run(operation(*rig.repository));
            QFAIL("no refusal");
        } catch (const UserAuthError& error) {
            QCOMPARE(error.messageKey(), std::optional<QString>(messageKey));
            QCOMPARE(error.message(), message);
        } catch (const StateError& error) {
            // Ties the type of the error to the row: a QQ row that ends in a StateError fails here
            // even if its text is right. In the branch above, the comparison of the key does the
            // same for the other rows.
            QVERIFY(messageKey.isEmpty());
            QCOMPARE(error.message(), message);
        }
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The values are raw JSON, so a number and a string remain different cases. 1024 is accepted
    // in both forms, while 0, the string "007" with its leading zeros and a missing member are
    // refused.
    void needsTheLegacyUserId_data() {
        QTest::addColumn<QByteArray>("legacyUserId");  // JSON; empty for no member
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("\"007\"") << QByteArray("\"007\"") << false;
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("1024") << QByteArray("1024") << true;
        QTest::newRow("\"1024\"") << QByteArray("\"1024\"") << true;
    }
    void needsTheLegacyUserId() {
        QFETCH(QByteArray, legacyUserId);
        QFETCH(bool, accepted);
        Rig rig;
        // Without a value the plain token answer is used, as it has no legacy id. The tokens
        // themselves are the same in both branches, so only the id decides the outcome.
        if (legacyUserId.isEmpty()) {
            rig.server.enqueue(kPost, QStringLiteral("/migration/ambrel/upgrade"),
                               FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        } else {
            rig.server.enqueue(kPost, QStringLiteral("/migration/ambrel/upgrade"),
                               FakeQuilloryServer::legacyUpgradeAnswer(QStringLiteral("r1"), QStringLiteral("j1"),
                                                                       *json::parse(QByteArrayView(legacyUserId))));
        }
        // Queued for the refused rows too. There it has to stay unused, which the last check of
        // this test confirms.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(parsed(R"({"id":"u1","nickname":"Mira"})")));
        // The email is passed with blanks around it, and the request body below shows it trimmed.
        const bool signedIn = run(rig.controller->signInWithLegacyAmbrel(QStringLiteral(" a@b.example "),
                                                                         QStringLiteral("pw")));
        QCOMPARE(signedIn, accepted);
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/migration/ambrel/upgrade")).first().body,
                 QByteArray(R"({"email":"a@b.example","password":"pw"})"));
        if (accepted) {
            QVERIFY(rig.controller->isAuthenticated());
        } else {
            // A refused upgrade ends as a guest with an error message, although the server had
            // already returned tokens.
            QCOMPARE(rig.controller->state().status, UserSessionStatus::anonymous);
            QCOMPARE(rig.controller->state().errorMessage,
                     std::optional<QString>(
                         QStringLiteral("Legacy account verification did not return a valid legacy user id.")));
            QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).isEmpty());
        }
    }

    // Upgrades are sent without an authorization header, since nobody is signed in yet, while
    // links carry the token of the current account. The WeChat rows name their provider "weixin"
    // in the body, unlike the "wechat" used for desktop sign-in.
    void sendsTheLegacyBridgeBodies_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("social upgrade")
            << Operation([](auto& r) { return discarded(r.upgradeFromLegacyAmbrelSocial("at", "qq", "uid1", {})); })
            << "/migration/ambrel/upgrade" << "" << QByteArray(R"({"provider":"qq","uid":"uid1","accessToken":"at"})");
        QTest::newRow("wechat upgrade")
            << Operation([](auto& r) { return discarded(r.upgradeFromLegacyAmbrelWechatCode("wx", {})); })
            << "/migration/ambrel/upgrade" << "" << QByteArray(R"({"provider":"weixin","code":"wx"})");
        QTest::newRow("link") << Operation([](auto& r) { return r.linkLegacyAmbrel("t1", " a@b.example ", "pw"); })
                              << "/migration/ambrel/link" << "Bearer t1"
                              << QByteArray(R"({"email":"a@b.example","password":"pw"})");
        QTest::newRow("social link") << Operation([](auto& r) { return r.linkLegacyAmbrelSocial("t1", "at", "uid1"); })
                                     << "/migration/ambrel/link" << "Bearer t1"
                                     << QByteArray(R"({"provider":"qq","uid":"uid1","accessToken":"at"})");
        QTest::newRow("wechat link") << Operation([](auto& r) { return r.linkLegacyAmbrelWechatCode("t1", "wx"); })
                                     << "/migration/ambrel/link" << "Bearer t1"
                                     << QByteArray(R"({"provider":"weixin","code":"wx"})");
    }
    void sendsTheLegacyBridgeBodies() {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QString, authorization);
        QFETCH(QByteArray, body);
        Rig rig;
        // One script serves all rows. The legacy id of 7 is a whole number above zero, the kind
        // that needsTheLegacyUserId accepts, so an upgrade is not turned down for its id.
        rig.server.enqueue(kPost, path,
                           FakeQuilloryServer::legacyUpgradeAnswer(QStringLiteral("r1"), QStringLiteral("j1"), 7));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(parsed(R"({"id":"u1"})")));
        run(operation(*rig.repository));
        const FakeQuilloryServer::Request sent = rig.server.requestsTo(kPost, path).first();
        QCOMPARE(sent.body, body);
        // A header that was not sent reads as an empty string, which is what the empty
        // authorization column of the upgrade rows matches.
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), authorization);
    }

    void updatesTheLegacyCard() {
        Rig rig;
        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/migration/ambrel/user-card"),
                           FakeQuilloryServer::legacyCard(parsed(R"({"occupation":" Editor ","quilloryId":"88"})")));
        LegacyAmbrelUserCardUpdate update;
        update.occupation = QStringLiteral(" Editor ");
        // A field of blanks and a field that was never set go out alike, as null. The body
        // therefore names all eight fields, and only " Editor ", trimmed to "Editor", keeps a
        // value.
        update.location = QStringLiteral("  ");
        const LegacyAmbrelUserCard card = run(rig.repository->updateLegacyAmbrelUserCard(QStringLiteral("t1"), update));
        const FakeQuilloryServer::Request sent =
            rig.server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("/migration/ambrel/user-card")).first();
        QCOMPARE(sent.body, QByteArray(R"({"age":null,"occupation":"Editor","location":null,"writingPreference":null,)"
                                       R"("organization":null,"imageUrl":null,"genreLabel":null,"styleLabel":null})"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer t1"));
        LegacyAmbrelUserCard expected;
        // The answer is trimmed as well: the server sends " Editor " with blanks, and the card
        // that comes back holds "Editor".
        expected.occupation = QStringLiteral("Editor");
        expected.quilloryId = QStringLiteral("88");
        QCOMPARE(card, expected);
    }

    void readsTheLegacyCard() {
        Rig rig;
        // Two answers are queued for the same path and are used in order, one for each read below.
        // The first is a proper card and the second has a list where the card should be.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/migration/ambrel/user-card"),
                           FakeQuilloryServer::legacyCard(parsed(R"({"age":"31","styleLabel":"noir","imageUrl":""})")));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/migration/ambrel/user-card"),
                           FakeQuilloryServer::answerJson(200, parsed(R"({"card":[1]})")));
        // imageUrl is not set here although the answer contains it, because an empty text is read
        // as no value at all.
        LegacyAmbrelUserCard expected;
        expected.age = QStringLiteral("31");
        expected.styleLabel = QStringLiteral("noir");
        QCOMPARE(run(rig.repository->fetchLegacyAmbrelUserCard(QStringLiteral("t1"))), expected);
        QCOMPARE(stateFailure(rig.repository->fetchLegacyAmbrelUserCard(QStringLiteral("t1"))),
                 QStringLiteral("Expected map payload."));
    }

    // The repository's refusal does not escape the controller as an error. It comes back as false,
    // with a guest session and the translated text of the message key.
    void legacyQqSignInFallsBackToAGuest() {
        Rig rig;
        QCOMPARE(run(rig.controller->signInWithLegacyAmbrelQQ()), false);
        QCOMPARE(rig.controller->state().status, UserSessionStatus::anonymous);
        QCOMPARE(rig.controller->state().errorMessage,
                 std::optional<QString>(l10n::textOf(QStringLiteral("authErrorQqUnavailable"))));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Compare this with the failed sign-in above: someone who is already signed in keeps the
    // session. The status turns to failure and the message is set, but the token "j-signed"
    // remains.
    void legacyWechatLinkFailsInPlace() {
        Rig rig;
        rig.signInController();
        QCOMPARE(run(rig.controller->linkLegacyAmbrelWithWechat()), false);
        QCOMPARE(rig.controller->state().status, UserSessionStatus::failure);
        QCOMPARE(rig.controller->state().errorMessage,
                 std::optional<QString>(QStringLiteral("当前环境无法验证旧Quillory微信账号。请安装微信后重试。")));
        QCOMPARE(rig.controller->state().jwt, std::optional<QString>(QStringLiteral("j-signed")));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void ignoresTheLinkAnswer() {
        Rig rig;
        rig.signInController();
        // The state is copied before the call so that it can be compared as a whole afterwards.
        // The answer names a user "other", and a controller that took the account from it would
        // fail the comparison.
        const UserSessionState before = rig.controller->state();
        rig.server.enqueue(kPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, parsed(R"({"linked":true,"user":{"id":"other"}})")));
        QCOMPARE(run(rig.controller->linkLegacyAmbrel(QStringLiteral("a@b.example"), QStringLiteral("pw"))), true);
        QCOMPARE(rig.controller->state(), before);
        // The test passes only an email and a password, so the token in this header has to come
        // from the controller's own session.
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/migration/ambrel/link")).first().headers.value(
                     QStringLiteral("authorization")),
                 QStringLiteral("Bearer j-signed"));
    }

    void desktopSocialSignInThroughTheController() {
        Rig rig;
        // The provider of the code has to match the one asked for below; with the Rig's default of
        // "qq" the sign-in would be refused as in refusesACodeOfAnotherProvider.
        rig.code = DesktopSocialCode{QStringLiteral("c1"), QStringLiteral("wechat"), std::nullopt};
        rig.scriptSignIn(QStringLiteral("/auth/wechat/login"));
        QCOMPARE(run(rig.controller->signInWithDesktopSocial(QStringLiteral("wechat"))), true);
        QVERIFY(rig.controller->isAuthenticated());
        // Shows that the token from the scripted login answer, "j1", has reached the session state
        // and not just the repository.
        QCOMPARE(rig.controller->state().jwt, std::optional<QString>(QStringLiteral("j1")));
    }
};

}  // namespace provider_sign_in_test

using provider_sign_in_test::UserProviderSignInTest;
QUILLORY_TEST_CLASS(UserProviderSignInTest)
#include "user_provider_sign_in_test.moc"
