/*
 * Runs the user repository's sign-in, restore, sign-out and account deletion against a scripted
 * local server, then checks the returned state, the requests that arrived and the token left in
 * storage. SessionTestRig wires server, storage, config and repository together; replies are
 * queued before the call that uses them, and run() waits for the coroutine's result. The tests
 * hold one rule about the stored refresh token: it goes when the server rejects it, at sign-out
 * and after an agreed deletion, but outlasts server errors and lost connections. The last test
 * sends marker secrets through a session and searches messages and files for them.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_secure_storage.h"
#include "task_runner.h"

#include "app/diagnostics/diagnostics_log.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "shell/app_secure_store.h"
#include "core/json.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::user;
using quillory::json::Json;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// An address where nothing listens: a server's port just after it stopped.
QString sessionTestClosedBase() {
    QString base;
    {
        // The inner block ends the server's life before the address is returned. The address is
        // copied out first, as it can't be asked for afterwards.
        const FakeQuilloryServer gone;
        base = gone.apiBaseUrl();
    }
    return base;
}

// The order of the members matters. tokens is built from secure and so must follow it; repository
// holds a pointer to network and so comes after it, to be destroyed first. The server is declared
// first and outlives them all.
struct SessionTestRig {
    // The default argument is evaluated at each call, so each rig gets an empty store of its own.
    // An empty base means the rig's own server.
    explicit SessionTestRig(std::shared_ptr<app::AppSecureStore> store = std::make_shared<app::MemoryAppSecureStore>(),
                            const QString& base = {})
        : secure(std::move(store)) {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = base.isEmpty() ? server.apiBaseUrl() : base;
        // Both environments lead to the same address, so no request can leave for a shipped host
        // whichever one is active.
        settings.productionApiBaseUrl = settings.developmentApiBaseUrl;
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        repository = std::make_unique<QuilloryUserAuthRepository>(config, tokens, &network);
    }

    // Reads and writes the storage below the token store, so a test sees what was really kept and
    // not a value the token store might hold in memory.
    std::optional<QString> stored() { return run(secure->read(SecureUserTokenStore::refreshTokenKey())); }
    void store(const QString& token) { run(secure->write(SecureUserTokenStore::refreshTokenKey(), token)); }

    FakeQuilloryServer server;
    std::shared_ptr<app::AppSecureStore> secure;
    std::shared_ptr<SecureUserTokenStore> tokens = std::make_shared<SecureUserTokenStore>(secure);
    std::shared_ptr<UserAuthFeatureConfig> config;
    QNetworkAccessManager network;
    std::unique_ptr<QuilloryUserAuthRepository> repository;
};

// The record has no nickname, so the display name must come from the short id: ABCDEFGH is cut to
// ABCDEF.
FakeQuilloryServer::Reply sessionTestMe() {
    return FakeQuilloryServer::userRecord(*json::parse(QByteArrayView(R"({"id":"u1","shortId":"ABCDEFGH"})")));
}

// Every Qt message of the test, also written to a diagnostics log.
QStringList* sessionTestMessages = nullptr;
// A Qt message handler is a plain function without a context argument, so the test hands it the
// list and the log through these two pointers. Null means that target is not in use.
app::DiagnosticsLog* sessionTestLog = nullptr;

void sessionTestCapture(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (sessionTestMessages != nullptr) {
        sessionTestMessages->append(message);
    }
    if (sessionTestLog != nullptr) {
        sessionTestLog->write(app::LogLevel::Info, message);
    }
}

// Searches the folder and its subfolders, hidden files included, and gives one entry for each pair
// of file and marker found. An empty list therefore means no hit, and a failed comparison prints
// where the hit was.
QStringList sessionTestFilesHolding(const QString& folder, const QStringList& markers) {
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray content = file.readAll();
        for (const QString& marker : markers) {
            // The search works on raw bytes, so it also finds a marker inside a binary file, as
            // long as it is stored as UTF-8.
            if (content.contains(marker.toUtf8())) {
                holding.append(file.fileName() + u' ' + marker);
            }
        }
    }
    return holding;
}

}  // namespace

class UserAuthSessionRequestsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guestIsStableAndSendsNothing() {
        SessionTestRig rig;
        const UserSessionState first = run(rig.repository->signInAnonymously());
        // There is no refresh token, so restoring leads to the guest again. It must be the same
        // one: a new id at each start would make the guest lose what is tied to it.
        const UserSessionState second = run(rig.repository->restoreSession({}));
        QCOMPARE(first.status, UserSessionStatus::anonymous);
        QVERIFY(!first.jwt);
        QCOMPARE(first.identity->kind, UserIdentityKind::anonymous);
        QCOMPARE(first.identity->displayName, QStringLiteral("anonymous"));
        // The shape of a random (version 4) UUID: the third group begins with 4 and the fourth
        // with 8, 9, a or b.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(first.identity->id)
                    .hasMatch());
        QCOMPARE(second, first);
        // The id is stored under its own key, which is what makes the second call return an equal
        // state.
        QCOMPARE(run(rig.secure->read(SecureUserTokenStore::anonymousIdKey())), std::optional<QString>(first.identity->id));
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void restoresTheSession_data() {
        QTest::addColumn<QString>("refreshKind");
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QByteArray>("refreshBody");
        QTest::addColumn<int>("meStatus");  // 0: not asked
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("storedAfter");  // empty: deleted
        const QByteArray rotated(R"({"refreshToken":"r2","jwt":"j2"})");
        const QByteArray page("<html><body>Bad gateway</body></html>");
        // The normal course: r1 is exchanged for r2 and j2, the user is looked up, and r2 replaces
        // r1 in storage.
        QTest::newRow("rotated") << "json" << 200 << rotated << 200 << true << "r2";
        // A 401 is a verdict on the token itself, so it is deleted; keeping it would repeat the
        // same refusal at each start.
        QTest::newRow("401") << "json" << 401 << QByteArray("{}") << 0 << false << "";
        // A 400 deletes the token here as well, with the code in the body saying that it has
        // expired.
        QTest::newRow("400 expired") << "json" << 400 << QByteArray(R"({"code":"refresh_token_expired"})") << 0 << false
                                     << "";
        // This row and the next three are failures that say nothing about the token. The user is a
        // guest for now, and r1 stays for a later try.
        QTest::newRow("500") << "json" << 500 << QByteArray("{}") << 0 << false << "r1";
        QTest::newRow("502 page") << "page" << 502 << page << 0 << false << "r1";
        QTest::newRow("dropped") << "drop" << 0 << QByteArray() << 0 << false << "r1";
        QTest::newRow("refused") << "refused" << 0 << QByteArray() << 0 << false << "r1";
        // The refresh succeeded and only the lookup failed. The state is a guest, but r2 must
        // already be stored, since the server has replaced r1.
        QTest::newRow("user lookup fails") << "json" << 200 << rotated << 500 << false << "r2";
        // Without a jwt the answer is unusable as a whole: r2 is not stored, r1 stays and no
        // lookup is made.
        QTest::newRow("no jwt") << "json" << 200 << QByteArray(R"({"refreshToken":"r2"})") << 0 << false << "r1";
    }
    void restoresTheSession() {
        QFETCH(QString, refreshKind);
        QFETCH(int, refreshStatus);
        QFETCH(QByteArray, refreshBody);
        QFETCH(int, meStatus);
        QFETCH(bool, signedIn);
        QFETCH(QString, storedAfter);
        // For a refused connection the config points at the closed address. The rig's own server
        // still runs but gets no traffic.
        SessionTestRig rig(std::make_shared<app::MemoryAppSecureStore>(),
                           refreshKind == u"refused" ? sessionTestClosedBase() : QString());
        rig.store(QStringLiteral("r1"));
        if (refreshKind == u"drop") {
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"), FakeQuilloryServer::dropped());
        } else if (refreshKind != u"refused") {
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"),
                               refreshKind == u"page" ? FakeQuilloryServer::page(refreshStatus, refreshBody)
                                                      : FakeQuilloryServer::answer(refreshStatus, refreshBody));
        }
        if (meStatus == 200) {
            // Queued only when a lookup is expected. With meStatus 0 the request count at the end
            // must be 0.
            rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), sessionTestMe());
        } else if (meStatus != 0) {
            rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), FakeQuilloryServer::answer(meStatus, "{}"));
        }

        const UserSessionState state = run(rig.repository->restoreSession({}));
        QCOMPARE(state.status, signedIn ? UserSessionStatus::authenticated : UserSessionStatus::anonymous);
        if (signedIn) {
            QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("j2")));
            QCOMPARE(state.identity->displayName, QStringLiteral("文友_ABCDEF"));
        } else {
            QVERIFY(state.isAnonymousGuest());
        }
        // A deleted token reads as no value, which becomes the empty text that the table uses for
        // "deleted".
        QCOMPARE(rig.stored().value_or(QString()), storedAfter);
        // In the refused case no request can reach the rig's server, so there is nothing to
        // inspect.
        if (refreshKind != u"refused") {
            const FakeQuilloryServer::Request refresh = rig.server.requests().value(0);
            QCOMPARE(refresh.path, QStringLiteral("/auth/refresh"));
            QCOMPARE(refresh.body, QByteArray(R"({"refreshToken":"r1"})"));
            // The refresh token travels in the body alone; no access token is sent along with it.
            QVERIFY(!refresh.headers.contains(QStringLiteral("authorization")));
            QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/user/me")).size(), meStatus != 0 ? 1 : 0);
        }
    }

    void signOutForgetsTheTokenEvenWithTheServerDown() {
        SessionTestRig down(std::make_shared<app::MemoryAppSecureStore>(), sessionTestClosedBase());
        down.store(QStringLiteral("r1"));
        // Must neither throw nor keep the token when nothing listens: signing out is a local
        // promise, and telling the server comes second.
        run(down.repository->signOut());
        QVERIFY(!down.stored());

        SessionTestRig rig;
        // With no stored token there is nothing to revoke, so no request goes out.
        run(rig.repository->signOut());
        QCOMPARE(rig.server.requests().size(), 0);
        rig.store(QStringLiteral("r1"));
        // An error answer to the logout must not keep the token either. The single request counted
        // below also shows that it isn't sent again.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/logout"), FakeQuilloryServer::answer(500, "{}"));
        run(rig.repository->signOut());
        QVERIFY(!rig.stored());
        const QList<FakeQuilloryServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, QByteArray(R"({"refreshToken":"r1"})"));
        QVERIFY(!sent[0].headers.contains(QStringLiteral("authorization")));
    }

    void deletionClearsTheTokenAfterTheServerAgreed() {
        SessionTestRig rig;
        rig.store(QStringLiteral("r1"));
        // The two replies to the same path are used in the order they were queued: first 500, then
        // 204.
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/user/account"), FakeQuilloryServer::answer(500, "{}"));
        rig.server.enqueue(QStringLiteral("DELETE"), QStringLiteral("/user/account"), FakeQuilloryServer::answer(204, ""));
        // Unlike sign-out, deletion reports the failure and keeps r1, because the account still
        // exists and the user must be able to try again.
        QVERIFY_THROWS_EXCEPTION(UserAuthError, run(rig.repository->deleteAccount(QStringLiteral("j1"), {})));
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r1")));
        run(rig.repository->deleteAccount(QStringLiteral("j1"), {}));
        QVERIFY(!rig.stored());
        const QList<FakeQuilloryServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 2);
        // Deletion acts for a signed-in user, so the given jwt goes into the header.
        QCOMPARE(sent[1].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer j1"));
    }

    void aHeldReplyEndsWhenTheServerStops() {
        // Held by pointer so that it can be stopped in the middle of the test; the rig's own
        // server lives as long as the rig. The config points at this one.
        auto server = std::make_unique<FakeQuilloryServer>();
        SessionTestRig rig(std::make_shared<app::MemoryAppSecureStore>(), server->apiBaseUrl());
        rig.store(QStringLiteral("r1"));
        server->enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"), FakeQuilloryServer::neverAnswered());
        QCoro::Task<UserSessionState> pending = rig.repository->restoreSession({});
        // Lets the event loop run until the request has arrived. Stopping the server earlier would
        // test a refused connection, not a reply that is cut off.
        QTRY_COMPARE(server->requests().size(), 1);
        // The short wait shows that the task is really held by the missing reply and isn't merely
        // about to finish.
        QTest::qWait(50);
        QVERIFY(!pending.isReady());
        // Destroying the server must end the wait. As with other lost connections, the result is a
        // guest and r1 is kept.
        server.reset();
        QVERIFY(run(std::move(pending)).isAnonymousGuest());
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r1")));
    }

    void aDelayedReplyStillArrives() {
        SessionTestRig rig;
        rig.store(QStringLiteral("r1"));
        FakeQuilloryServer::Reply slow = FakeQuilloryServer::authAnswer(QStringLiteral("r2"), QStringLiteral("j2"));
        // The delay must only slow the restore down, not turn it into a failure.
        slow.delay = std::chrono::milliseconds(150);
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"), slow);
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), sessionTestMe());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(run(rig.repository->restoreSession({})).status, UserSessionStatus::authenticated);
        // Ten milliseconds below the delay, as timers may fire slightly early. It proves that the
        // reply was waited for.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(rig.stored(), std::optional<QString>(QStringLiteral("r2")));
    }

    void noSecretReachesALogOrAFile() {
        // Index 0 is the password, 1 and 2 are the refresh and access tokens of the login, 3 and 4
        // those of the later refresh. Each is unique, so a hit tells which secret got out.
        const QStringList markers{QStringLiteral("PASSWORD-MARKER-31a7"), QStringLiteral("REFRESH-MARKER-5c2e"),
                                  QStringLiteral("ACCESS-MARKER-9d04"), QStringLiteral("REFRESH-MARKER-77b1"),
                                  QStringLiteral("ACCESS-MARKER-e6f3")};
        // Declared before the log, so the folder is removed after the log object is gone.
        const QTemporaryDir logFolder;
        app::DiagnosticsLog log(logFolder.path());
        QVERIFY(log.open());
        QStringList messages;
        // Both targets are set before the handler is installed, so the first message captured
        // already reaches the list and the log.
        sessionTestMessages = &messages;
        sessionTestLog = &log;
        const QtMessageHandler previous = qInstallMessageHandler(sessionTestCapture);
        {
            // The rig lives in this inner block, so messages from its destruction are captured
            // too, before the previous handler comes back.
            auto keyring = std::make_shared<quillory::test::FakeSecureStorage>(false);
            SessionTestRig rig(std::make_shared<app::PlatformAppSecureStore>(keyring));
            // The script covers failures as well as success, since error paths are where a request
            // or answer is likely to be logged: a refused login, a good one, a refresh whose
            // lookup fails, and a logout with a dropped reply.
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"), FakeQuilloryServer::answer(401, "{}"));
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                               FakeQuilloryServer::authAnswer(markers[1], markers[2]));
            rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), sessionTestMe());
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"),
                               FakeQuilloryServer::authAnswer(markers[3], markers[4]));
            rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), FakeQuilloryServer::answer(500, "{}"));
            rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/logout"), FakeQuilloryServer::dropped());

            try {
                // Uses up the queued 401. The exception's text could reach a user or a log, so it
                // must not repeat the password.
                run(rig.repository->signInWithPassword(QStringLiteral("a@b.c"), markers[0], {}));
            } catch (const UserAuthError& error) {
                QVERIFY(!error.message().contains(markers[0]));
            }
            const UserSessionState signedIn = run(rig.repository->signInWithPassword(QStringLiteral("a@b.c"), markers[0], {}));
            QCOMPARE(signedIn.jwt, std::optional<QString>(markers[2]));
            QCOMPARE(rig.stored(), std::optional<QString>(markers[1]));
            // The refresh gives the new tokens, then the lookup fails with 500. The result is a
            // guest, yet the rotated token, marker 3, is now the stored one.
            QVERIFY(run(rig.repository->restoreSession({})).isAnonymousGuest());
            QCOMPARE(rig.stored(), std::optional<QString>(markers[3]));
            run(rig.repository->signOut());
            QVERIFY(!rig.stored());
            // The call count shows that the keyring was really used; without it, an empty keyring
            // would also fit a store that had kept the token elsewhere.
            QVERIFY(keyring->calls > 0);
            QVERIFY(keyring->values.isEmpty());
        }
        // The handler is put back before the pointers are cleared, and the search starts after
        // that, so the failure texts below, which contain markers, aren't captured.
        qInstallMessageHandler(previous);
        sessionTestMessages = nullptr;
        sessionTestLog = nullptr;

        for (const QString& marker : markers) {
            QVERIFY2(!messages.join(u'\n').contains(marker), qPrintable(marker));
        }
        QCOMPARE(sessionTestFilesHolding(logFolder.path(), markers), QStringList());
        // The application's own configuration folder is searched as well, in case a secret was
        // written to a settings file and not to the keyring.
        const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QCOMPARE(sessionTestFilesHolding(configFolder, markers), QStringList());
    }
};

QUILLORY_TEST_CLASS(UserAuthSessionRequestsTest)
#include "user_auth_session_requests_test.moc"
