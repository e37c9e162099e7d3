/*
 * Runs the session controller with its real client against a fake account server that can hold an
 * answer back until the test releases it. The usual pattern is to start a request, wait until the
 * server holds its answer, change the session by a sign-out or another sign-in, then release the
 * answer and check who owns the stored token. Rig owns the server and the stores, while
 * ServerSession is the replaceable part, so a new one over the same stores plays the next start of
 * the program. The later tests apply the same approach to the default avatar, which is fetched in
 * the background after a sign-in.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "features/user/application/online_avatar_picker.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"
#include "core/json.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::user;
using quillory::json::Json;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

const QString kPost = QStringLiteral("POST");
const QString kGet = QStringLiteral("GET");

// One run of the product's session over the account server: a controller,
// its client and the stores that outlive it (the next start reuses them).
struct ServerSession {
    // The stores are passed in as shared pointers, so what one session wrote is there for the
    // next. preferences is copied into both of its users, as the identity snapshot and the
    // sign-out marker live in the same store.
    ServerSession(FakeQuilloryServer& server, std::shared_ptr<app::AppSecureStore> secure,
                  std::shared_ptr<platform::PreferenceStore> preferences) {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        // The client gets a plain pointer to network, which is declared before repository and so
        // is destroyed after it.
        repository = std::make_shared<QuilloryUserAuthRepository>(
            config, std::make_shared<SecureUserTokenStore>(std::move(secure)), &network);
        UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
        // The test keeps hold of this timer to fire the restore limit itself instead of waiting
        // for six real seconds.
        services.timer = timer;
        // The picker uses the same repository, so its catalogue requests reach the same server and
        // can be counted there.
        services.defaultAvatars = std::make_shared<CatalogueDefaultAvatarPicker>(repository);
        controller = std::make_unique<UserSessionController>(std::nullopt, std::move(services));
    }

    std::shared_ptr<UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::shared_ptr<QuilloryUserAuthRepository> repository;
    std::shared_ptr<quillory::test::FakeSingleShotTimer> timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    std::unique_ptr<UserSessionController> controller;
};

// A null avatarUrl leaves the key out altogether, which makes an account without a picture and so
// one that is given a default avatar.
Json sessionServerUser(const char* id, const char* avatarUrl = "https://a.example/me.png") {
    Json user = Json::object();
    user["id"] = id;
    user["nickname"] = "Mira";
    if (avatarUrl != nullptr) {
        user["avatarUrl"] = avatarUrl;
    }
    return user;
}

// The exact body of a refresh or logout request: refreshBody("r1") is {"refreshToken":"r1"}. Tests
// compare whole bodies, so the spacing counts as well.
QByteArray refreshBody(const char* token) { return QByteArray(R"({"refreshToken":")") + token + "\"}"; }

// The server and stores come before session, so they outlive it and stay as they are when a test
// puts a new session in its place.
struct Rig {
    FakeQuilloryServer server;
    std::shared_ptr<app::AppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::unique_ptr<ServerSession> session = std::make_unique<ServerSession>(server, secure, preferences);

    // Reads the secure store directly, not through the session, so it shows what the next start
    // would find. Empty means no refresh token is kept.
    std::optional<QString> stored() { return run(secure->read(SecureUserTokenStore::refreshTokenKey())); }
    UserSessionController& controller() { return *session->controller; }

    // A restore whose refresh answer (rotating r1 to r2) waits for the test,
    // after its 6-second limit made the session a guest.
    void restorePastItsLimit() {
        run(secure->write(SecureUserTokenStore::refreshTokenKey(), QStringLiteral("r1")));
        server.enqueue(kPost, QStringLiteral("/auth/refresh"),
                       FakeQuilloryServer::held(FakeQuilloryServer::authAnswer(QStringLiteral("r2"), QStringLiteral("j2"))));
        QVERIFY(controller().startBackgroundRestore());
        // The limit may be fired only once the server holds the refresh request. Fired sooner, it
        // could end the restore before r1 was sent, and no late answer would exist.
        QTRY_COMPARE(server.heldCount(), 1);
        session->timer->fireAll();
        QTRY_COMPARE(controller().state().status, UserSessionStatus::anonymous);
    }

    // Queues the token answer and the profile, then signs in. The access token is made from the
    // id, so u1 gets j-u1, which lets a test tell whose session sent a request. It can be called
    // again on the same rig to switch accounts.
    bool signIn(const char* id, const char* refreshToken, const char* avatarUrl = "https://a.example/me.png") {
        server.enqueue(kPost, QStringLiteral("/auth/login"),
                       FakeQuilloryServer::authAnswer(QString::fromUtf8(refreshToken), QStringLiteral("j-") + id));
        server.enqueue(kGet, QStringLiteral("/user/me"), FakeQuilloryServer::userRecord(sessionServerUser(id, avatarUrl)));
        return run(controller().signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw")));
    }

    // Lets the event loop run until the server has seen count requests to path.
    bool waitForRequests(const QString& method, const QString& path, int count) {
        // Waits up to five seconds for at least count requests, then requires exactly that number,
        // so a surplus request fails as well. One that comes later is not noticed here; tests call
        // settle and count again where that matters.
        return QTest::qWaitFor([&] { return server.requestsTo(method, path).size() >= count; }, 5000) &&
               server.requestsTo(method, path).size() == count;
    }
};

// Starts a sign-in road of the controller; its result is read from the session.
using SignInRoad = std::function<QCoro::Task<void>(UserSessionController&)>;

// The roads return tasks of different result types; awaiting them here and dropping the result
// gives them one signature. The task is taken by value, so it lives in this coroutine's frame
// until it has finished.
template <class T>
QCoro::Task<void> sessionServerDiscarded(QCoro::Task<T> task) {
    co_await task;
}

// Gives pending work about 100 ms, 20 turns of 5 ms, to show itself. It is meant for checks that
// something did not happen, where there is no event to wait for.
void settle() {
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

}  // namespace

// Needed to pass the roads through the test table, since QVariant does not know this function type
// by itself.
Q_DECLARE_METATYPE(SignInRoad)

// The session against the account server, where answers arrive late.
class UserSessionServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLateRestoreAfterSignOutRevokesItsToken() {
        Rig rig;
        rig.restorePastItsLimit();
        // Two revocations are expected: the sign-out's own for r1, then one for the late r2. The
        // second is answered with 500 to show that the token stays out of the store even when the
        // server fails to revoke it.
        rig.server.enqueue(kPost, QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(200, "{}"));
        rig.server.enqueue(kPost, QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(500, "{}"));
        run(rig.controller().signOut());
        QVERIFY(!rig.stored());

        rig.server.releaseHeld();
        QVERIFY(rig.waitForRequests(kPost, QStringLiteral("/auth/logout"), 2));
        settle();
        QVERIFY(!rig.stored());
        const QList<FakeQuilloryServer::Request> logouts = rig.server.requestsTo(kPost, QStringLiteral("/auth/logout"));
        // The order shows who sent what: r1 was still stored when the user signed out, and r2
        // became known only when the held answer was released.
        QCOMPARE(logouts[0].body, refreshBody("r1"));
        QCOMPARE(logouts[1].body, refreshBody("r2"));
        // The late token must not be used to load a profile either.
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/user/me")).size(), 0);
        QVERIFY(rig.controller().isAnonymousGuest());
    }

    void aLateRestoreAfterAnotherSignInKeepsThatAccount() {
        Rig rig;
        rig.restorePastItsLimit();
        QVERIFY(rig.signIn("u2", "r9"));
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r9")));
        // One logout answer is enough here, because only the late r2 is to be revoked. The r9 of
        // the new account must be neither revoked nor overwritten.
        rig.server.enqueue(kPost, QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(200, "{}"));

        rig.server.releaseHeld();
        QVERIFY(rig.waitForRequests(kPost, QStringLiteral("/auth/logout"), 1));
        settle();
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r9")));
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/logout"))[0].body, refreshBody("r2"));
        QCOMPARE(rig.controller().state().identity->id, QStringLiteral("u2"));
        QVERIFY(rig.controller().isAuthenticated());
    }

    // With nothing in between, the late token carries the account to the next start.
    void aLateRestoreWithNothingInBetweenIsKeptForTheNextStart() {
        Rig rig;
        rig.restorePastItsLimit();
        rig.server.enqueue(kGet, QStringLiteral("/user/me"), FakeQuilloryServer::userRecord(sessionServerUser("u1")));
        rig.server.releaseHeld();
        // The server has already rotated r1 to r2, so r2 has to replace it in the store or the
        // account would be lost at the next start.
        QTRY_COMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r2")));
        settle();
        // Storing the token does not sign the running session in: it became a guest at the limit
        // and stays one until the next start.
        QVERIFY(rig.controller().isAnonymousGuest());
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/logout")).size(), 0);

        // A new session over the same stores stands for that next start. It sends the kept r2 and
        // receives r3, which ends up in the store.
        rig.session = std::make_unique<ServerSession>(rig.server, rig.secure, rig.preferences);
        rig.server.enqueue(kPost, QStringLiteral("/auth/refresh"),
                           FakeQuilloryServer::authAnswer(QStringLiteral("r3"), QStringLiteral("j3")));
        rig.server.enqueue(kGet, QStringLiteral("/user/me"), FakeQuilloryServer::userRecord(sessionServerUser("u1")));
        QVERIFY(rig.controller().startBackgroundRestore());
        QTRY_VERIFY(rig.controller().isAuthenticated());
        QCOMPARE(rig.controller().state().identity->id, QStringLiteral("u1"));
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/refresh")).last().body, refreshBody("r2"));
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r3")));
    }

    // A sign-in whose answer comes after a sign-out or another account's
    // sign-in stores nothing: its token is revoked, and the next start
    // restores nobody (or the account that came since).
    void anOvertakenSignInLeavesNoToken_data() {
        // Seven roads, each overtaken in two ways, give 14 rows. The legacy flag picks the shape
        // of the late answer, as the migration path replies differently from the other sign-in
        // paths.
        QTest::addColumn<SignInRoad>("road");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("switchAccount");
        struct Road {
            const char* name;
            const char* path;
            bool legacy;
            SignInRoad start;
        };
        const QList<Road> roads{
            {"password", "/auth/login", false,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw")));
             }},
            {"phone", "/auth/phone/login", false,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.signInWithPhone(QStringLiteral("1234"), QStringLiteral("13800000000")));
             }},
            {"register", "/auth/register", false,
             [](UserSessionController& c) {
                 UserRegistrationRequest request;
                 request.email = QStringLiteral("m@x.org");
                 request.password = QStringLiteral("pw-long-enough");
                 return sessionServerDiscarded(c.registerWithPassword(request));
             }},
            {"e-mail verification", "/auth/verify-code", false,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.verifyEmailCode(QStringLiteral("123456"), QStringLiteral("m@x.org")));
             }},
            {"legacy sign-in", "/migration/ambrel/upgrade", true,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.signInWithLegacyAmbrel(QStringLiteral("m@x.org"), QStringLiteral("pw")));
             }},
            {"legacy upgrade", "/migration/ambrel/upgrade", true,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.tryUpgradeFromLegacyAmbrel(QStringLiteral("m@x.org"), QStringLiteral("pw")));
             }},
            {"legacy social upgrade", "/migration/ambrel/upgrade", true,
             [](UserSessionController& c) {
                 return sessionServerDiscarded(c.tryUpgradeFromLegacyAmbrelSocial(
                     QStringLiteral("qq"), QStringLiteral("uid1"), QStringLiteral("qq-token")));
             }},
        };
        for (const Road& road : roads) {
            for (const bool switchAccount : {false, true}) {
                // The row name joins both parts, for example "password, then sign-out", so a
                // failure tells which pair broke.
                QTest::addRow("%s, then %s", road.name, switchAccount ? "another account" : "sign-out")
                    << road.start << QString::fromUtf8(road.path) << road.legacy << switchAccount;
            }
        }
    }

    void anOvertakenSignInLeavesNoToken() {
        QFETCH(SignInRoad, road);
        QFETCH(QString, path);
        QFETCH(bool, legacy);
        QFETCH(bool, switchAccount);
        Rig rig;
        // Starts from a settled guest with an empty store, so a token found later can come only
        // from the sign-ins below.
        run(rig.controller().bootstrap());
        QVERIFY(rig.controller().isAnonymousGuest());
        FakeQuilloryServer::Reply late = legacy
            ? FakeQuilloryServer::legacyUpgradeAnswer(QStringLiteral("r-late"), QStringLiteral("j-late"), 7)
            : FakeQuilloryServer::authAnswer(QStringLiteral("r-late"), QStringLiteral("j-late"));
        rig.server.enqueue(kPost, path, FakeQuilloryServer::held(late));
        rig.server.enqueue(kPost, QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(200, "{}"));
        // The task begins to run at once and is kept without being awaited; the wait below lets it
        // get as far as the held answer.
        QCoro::Task<void> signingIn = road(rig.controller());
        // This wait also keeps the queued answers apart. In the password row both accounts use
        // /auth/login, so the late answer has to be taken by the first request before signIn
        // queues the one for u2.
        QTRY_COMPARE(rig.server.heldCount(), 1);

        if (switchAccount) {
            QVERIFY(rig.signIn("u2", "r9"));
        } else {
            run(rig.controller().signOut());
        }
        rig.server.releaseHeld();
        // Awaits the overtaken sign-in to its end, so its handling of the late answer is complete
        // before the store is read.
        run(std::move(signingIn));
        const std::optional<QString> owner =
            switchAccount ? std::optional<QString>(QStringLiteral("r9")) : std::optional<QString>();
        QCOMPARE(rig.stored(), owner);
        // Exactly one revocation, for r-late. The guest had no token of its own, so the sign-out
        // in between adds none.
        QVERIFY(rig.waitForRequests(kPost, QStringLiteral("/auth/logout"), 1));
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/logout"))[0].body, refreshBody("r-late"));
        // The single profile request belongs to the sign-in of u2; the overtaken sign-in must not
        // load one.
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/user/me")).size(), switchAccount ? 1 : 0);
        if (switchAccount) {
            QCOMPARE(rig.controller().state().identity->id, QStringLiteral("u2"));
            return;
        }
        QVERIFY(rig.controller().isAnonymousGuest());

        rig.session = std::make_unique<ServerSession>(rig.server, rig.secure, rig.preferences);
        QVERIFY(rig.controller().startBackgroundRestore());
        QTRY_VERIFY(rig.controller().isAnonymousGuest());
        // With nothing stored, the next start ends as a guest without asking the server for a
        // refresh.
        QCOMPARE(rig.server.requestsTo(kPost, QStringLiteral("/auth/refresh")).size(), 0);
    }

    void aDeletionOvertakenBySignInKeepsThatAccountsToken() {
        Rig rig;
        QVERIFY(rig.signIn("u1", "r1"));
        // The deletion of u1 is accepted but its answer is held, so u2 signs in while it is still
        // open. The clean-up after the answer must then leave r9 and the identity of u2 alone.
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/user/account"),
                           FakeQuilloryServer::held(FakeQuilloryServer::answer(204, "")));
        QCoro::Task<void> deleting = rig.controller().deleteAccount();
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(rig.signIn("u2", "r9"));
        rig.server.releaseHeld();
        run(std::move(deleting));
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r9")));
        QCOMPARE(rig.controller().state().identity->id, QStringLiteral("u2"));
        QVERIFY(rig.controller().isAuthenticated());
    }

    void theDefaultAvatarSendsNameAndPictureOnce() {
        Rig rig;
        rig.server.enqueue(kGet, QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":9,"title":"C","titleEn":"Cartoon"}])"))));
        rig.server.enqueue(kGet, QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":1,"picture":"c1.png"}])"))));
        // The catalogue names its picture by a relative path. The profile is expected to get the
        // full address: c1.png becomes the server's base address followed by /c1.png.
        const QString picture = rig.server.apiBaseUrl() + QStringLiteral("/c1.png");
        const Json updated = sessionServerUser("u1", json::toUtf8(picture).c_str());
        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/user/profile"), FakeQuilloryServer::userRecord(updated));
        QVERIFY(rig.signIn("u1", "r1", nullptr));
        // signIn returns before the picture is known, because the pick goes on in the background;
        // the new address appears once the PATCH has been answered.
        QTRY_COMPARE(rig.controller().state().identity->avatarUrl, std::optional<QString>(picture));
        // value(0) gives an empty request when none was sent, so the comparisons below fail
        // instead of reading past the end of the list.
        const FakeQuilloryServer::Request patch = rig.server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("/user/profile")).value(0);
        Json expected = Json::object();
        expected["nickname"] = "Mira";
        expected["avatarUrl"] = json::toUtf8(picture);
        // The body is compared as a whole: the nickname goes along with the picture, and no other
        // field is sent.
        QCOMPARE(patch.body, json::dumpCompact(expected));
        QCOMPARE(patch.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer j-u1"));

        // A second account without a picture, on the same controller, must not start another pick:
        // the catalogue count stays at one.
        QVERIFY(rig.signIn("u2", "r2", nullptr));
        settle();
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/term")).size(), 1);
    }

    void aFailedDefaultAvatarIsNotTriedAgain() {
        Rig rig;
        rig.server.enqueue(kGet, QStringLiteral("/term"), FakeQuilloryServer::answer(500, "{}"));
        QVERIFY(rig.signIn("u1", "r1", nullptr));
        // The first attempt must have reached the server before the second sign-in; otherwise the
        // single request counted at the end could be from either account.
        QVERIFY(rig.waitForRequests(kGet, QStringLiteral("/term"), 1));
        QVERIFY(rig.signIn("u2", "r2", nullptr));
        settle();
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/term")).size(), 1);
        // A failure at the first catalogue step ends the pick, so the avatar list is not
        // requested. The sign-in itself still stands, just without a picture.
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/avatar")).size(), 0);
        QVERIFY(rig.controller().isAuthenticated());
        QVERIFY(!rig.controller().state().identity->avatarUrl.has_value());
    }

    void anAccountWithAnAvatarGetsNone() {
        Rig rig;
        // The default argument gives this account a picture, so the picker has no reason to ask
        // for the catalogue. settle leaves time for an unwanted request to show up before the
        // count.
        QVERIFY(rig.signIn("u1", "r1"));
        settle();
        QCOMPARE(rig.server.requestsTo(kGet, QStringLiteral("/term")).size(), 0);
    }

    void aLateDefaultAvatarAfterSignOutLeavesTheGuest() {
        Rig rig;
        rig.server.enqueue(kGet, QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":9,"title":"C","titleEn":"Cartoon"}])"))));
        rig.server.enqueue(kGet, QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":1,"picture":"c1.png"}])"))));
        rig.server.enqueue(QStringLiteral("PATCH"), QStringLiteral("/user/profile"),
                           FakeQuilloryServer::held(FakeQuilloryServer::userRecord(sessionServerUser("u1", "c1.png"))));
        // The pick runs through both lists up to the PATCH, whose answer is held. The sign-out
        // therefore falls between sending the new picture and learning that it was accepted.
        QVERIFY(rig.signIn("u1", "r1", nullptr));
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.server.enqueue(kPost, QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(200, "{}"));
        run(rig.controller().signOut());
        QVERIFY(rig.controller().isAnonymousGuest());

        rig.server.releaseHeld();
        // A held count of zero says only that the answer has been let go; settle then gives the
        // client time to receive and handle it.
        QTRY_COMPARE(rig.server.heldCount(), 0);
        settle();
        QVERIFY(rig.controller().isAnonymousGuest());
        QCOMPARE(rig.controller().state().status, UserSessionStatus::anonymous);
        // The late profile must not be saved either, or the preferences would again hold the
        // identity of the account that signed out.
        QVERIFY(!rig.preferences->value(SharedPreferencesUserIdentitySnapshotStore::preferenceKey()).has_value());
    }
};

QUILLORY_TEST_CLASS(UserSessionServerTest)
#include "user_session_server_test.moc"
