/*
 * Tests the coordinator that turns evidence of an old account into a signed-in session. The
 * session controller and account client are real and talk to a local fake server, while a scripted
 * gateway supplies the evidence and a fake timer holds the coordinator's waits. Most tests queue
 * the server's answers, let bootstrap settle the session, then await the coordinator and count
 * upgrades, links and evidence reads. Debug output from the whole suite collects in one list,
 * which is searched for the secrets at the end.
 */
#include "test_registry.h"

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "scripted_legacy_gateway.h"
#include "shell/app_secure_store.h"
#include "task_runner.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace legacy_auto_upgrade_test {

// Also written out in the expected link body further down, so the two have to change together.
const QString kUpgradePassword = QStringLiteral("fixture-Secret-7731");
const QString kUpgradeToken = QStringLiteral("fixture-token-5512");
// Global because a Qt message handler is a plain function and can't carry state of its own.
QStringList upgradeCapturedDebug;

// Keeps the message and doesn't pass it on, so debug output stays off the console while this
// handler is installed.
void captureUpgradeDebug(QtMsgType, const QMessageLogContext&, const QString& message) {
    upgradeCapturedDebug.append(message);
}

// A session controller over the real account client and the local server,
// and the coordinator over a scripted gateway.
struct UpgradeRig {
    // The members' own initialisers have run before this body, so the server, stores, gateway and
    // timers already exist here.
    explicit UpgradeRig(bool signedOutBefore = false) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses point to the local server, so the choice of environment can't send a
        // request elsewhere.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                                    settings, QStringLiteral("en"));
        // Written before the controller exists, as if an earlier run of the app had left the mark
        // behind.
        if (signedOutBefore) preferences->write(user::ExplicitSignOutMarker::preferenceKey(), true);
        user::UserSessionControllerServices services;
        services.repository = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(secure), &network);
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        // A timer of its own, apart from the rig's timers, so the waits counted there are the
        // coordinator's alone.
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        controller = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        coordinator = std::make_shared<LegacyAmbrelAutoUpgradeCoordinator>(gateway, controller, timers);
    }
    // Runs while all members are still alive, so the coordinator can let go of the controller and
    // timers before they are destroyed.
    ~UpgradeRig() { coordinator->dispose(); }

    void passwordEvidence() {
        gateway->evidence = std::make_shared<LegacyAmbrelPasswordIdentityEvidence>(
            QStringLiteral("old@ambrel.example"), kUpgradePassword);
    }
    // An accepted upgrade needs two answers, since the client reads the user record after it. A
    // refused one ends at the 401. The link has its own answer, which tests queue themselves.
    void upgradeAnswers(bool accepted) {
        if (accepted) {
            server.enqueue(
                QStringLiteral("POST"), QStringLiteral("/migration/ambrel/upgrade"),
                FakeQuilloryServer::legacyUpgradeAnswer(QStringLiteral("r1"), QStringLiteral("j1"), 1024));
            server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(json::Json{{"id", "u1"}, {"nickname", "Mira"}}));
        } else {
            server.enqueue(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/upgrade"),
                           FakeQuilloryServer::answerJson(401, json::Json{{"message", "wrong password"}}));
        }
    }
    // Counts requests that reached the server, refused ones included.
    int upgrades() const {
        return int(
            server.requestsTo(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/upgrade")).size());
    }
    int links() const {
        return int(
            server.requestsTo(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/link")).size());
    }

    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    QNetworkAccessManager network;
    std::shared_ptr<user::UserSessionController> controller;
    std::shared_ptr<test::legacy_gateway::ScriptedGateway> gateway =
        std::make_shared<test::legacy_gateway::ScriptedGateway>();
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> coordinator;
};

}  // namespace legacy_auto_upgrade_test

using namespace legacy_auto_upgrade_test;

class LegacyAmbrelAutoUpgradeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stays installed for the whole suite, so the check at the end covers the output of all tests.
    void initTestCase() { previousHandler_ = qInstallMessageHandler(captureUpgradeDebug); }
    void cleanupTestCase() {
        // Restored before the search: a message logged during it would otherwise be appended to
        // the list being walked.
        qInstallMessageHandler(previousHandler_);
        // Nothing the suite wrote to the debug console quotes the evidence's secrets.
        for (const QString& line : upgradeCapturedDebug) {
            QVERIFY2(!line.contains(kUpgradePassword) && !line.contains(kUpgradeToken), qPrintable(line));
        }
    }

    void startUpgradesAGuestAndLinksThePassword() {
        UpgradeRig rig;
        rig.passwordEvidence();
        rig.upgradeAnswers(true);
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}}));
        // Settles the session as a guest, which is the state that start needs to begin an attempt.
        run(rig.controller->bootstrap());
        // Begins the attempt without being awaited. The call below joins it and doesn't begin
        // another, which the single upgrade counted at the end confirms.
        rig.coordinator->start();
        // The attempt, its link included, is the one this call waits for.
        QVERIFY(run(rig.coordinator->upgradeAfterLocalMigration()));
        QVERIFY(rig.controller->isAuthenticated());
        QCOMPARE(rig.links(), 1);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/link"))
                     .front()
                     .body,
                 QByteArray(R"({"email":"old@ambrel.example","password":"fixture-Secret-7731"})"));
        // The account evidence is still reported after a successful link, although the held
        // secrets are gone.
        QVERIFY(rig.coordinator->hasLegacyAccountEvidence());
        // The held values went with the link: a second link reads the evidence again.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}}));
        // Only the difference matters, so the test doesn't depend on how often the first attempt
        // read the evidence.
        const int reads = rig.gateway->evidenceReads;
        const bool again = run(rig.coordinator->linkPasswordIdentityAfterUpgrade());
        QVERIFY(again);
        QCOMPARE(rig.gateway->evidenceReads, reads + 1);
        QCOMPARE(rig.links(), 2);
        QCOMPARE(rig.upgrades(), 1);
    }

    // An explicit sign-out holds back the automatic start but not the upgrade that follows a local
    // migration. The evidence must stay unread until that second call.
    void anExplicitlySignedOutGuest() {
        UpgradeRig rig(true);
        rig.passwordEvidence();
        run(rig.controller->bootstrap());
        QVERIFY(rig.controller->explicitlySignedOut());
        rig.coordinator->start();
        QCOMPARE(rig.gateway->evidenceReads, 0);
        // Queued after the check on start, just ahead of the call that is meant to use the
        // answers.
        rig.upgradeAnswers(true);
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}}));
        QVERIFY(run(rig.coordinator->upgradeAfterLocalMigration()));
        QCOMPARE(rig.upgrades(), 1);
    }

    void aSessionThatNeverSettles() {
        UpgradeRig rig;
        rig.passwordEvidence();
        // Begun before bootstrap, so the session is still unsettled. A QCoro task runs up to its
        // first suspension when called, so its time limit is already pending on the next line.
        QCoro::Task<bool> upgrading = rig.coordinator->upgradeAfterLocalMigration();
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(8000));
        // Lets the 8000 ms limit expire at once, without real waiting.
        rig.timers->fireAll();
        QVERIFY(!run(std::move(upgrading)));
        QCOMPARE(rig.gateway->evidenceReads, 0);
        // The listener went with the limit: a later guest session is not taken for an answer.
        run(rig.controller->bootstrap());
        // Still 0 after the session did settle, so the expired attempt was dropped and not merely
        // delayed.
        QCOMPARE(rig.gateway->evidenceReads, 0);
    }

    // The flag is what hasLegacyAccountEvidence should say afterwards. Evidence that can't be read
    // counts as none: no flag and no request. A refusal keeps the flag, because the old account
    // was found even though the server turned it down.
    void evidenceAndRefusals_data() {
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("upgrades");
        QTest::newRow("no evidence") << "none" << false << 0;
        QTest::newRow("unreadable evidence") << "throws" << false << 0;
        QTest::newRow("a refused password") << "password" << true << 1;
        QTest::newRow("a refused social sign-in") << "social" << true << 1;
        QTest::newRow("a refused Apple id") << "apple" << true << 1;
    }
    void evidenceAndRefusals() {
        QFETCH(QString, evidence);
        QFETCH(bool, flag);
        QFETCH(int, upgrades);
        UpgradeRig rig;
        if (evidence == u"throws")
            rig.gateway->evidenceFailure = [] { throw std::runtime_error("container unreadable"); };
        if (evidence == u"password") rig.passwordEvidence();
        if (evidence == u"social") {
            rig.gateway->evidence = std::make_shared<LegacyAmbrelSocialIdentityEvidence>(
                QStringLiteral("qq"), QStringLiteral("uid-9"), kUpgradeToken);
        }
        if (evidence == u"apple")
            rig.gateway->evidence =
                std::make_shared<LegacyAmbrelAppleIdentityEvidence>(QStringLiteral("apple-uid"));
        // Queued for all rows. Where there is no usable evidence it stays unused, which the
        // expected 0 upgrades shows.
        rig.upgradeAnswers(false);
        run(rig.controller->bootstrap());
        QVERIFY(!run(rig.coordinator->upgradeAfterLocalMigration()));
        QCOMPARE(rig.coordinator->hasLegacyAccountEvidence(), flag);
        QCOMPARE(rig.upgrades(), upgrades);
        if (evidence == u"apple") {
            const QByteArray body =
                rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/migration/ambrel/upgrade"))
                    .front()
                    .body;
            // Checks that the kind of evidence and its id both reach the server, without fixing
            // the layout of the body.
            QVERIFY2(body.contains("apple") && body.contains("apple-uid"), body.constData());
        }
        // One attempt per lifetime: the second call answers from the session.
        QVERIFY(!run(rig.coordinator->upgradeAfterLocalMigration()));
        // The same number as before the second call, so a refused attempt isn't repeated by asking
        // again.
        QCOMPARE(rig.upgrades(), upgrades);
        QVERIFY(!rig.controller->isAuthenticated());
    }

private:
    QtMessageHandler previousHandler_ = nullptr;
};

QUILLORY_TEST_CLASS(LegacyAmbrelAutoUpgradeTest)
#include "legacy_ambrel_auto_upgrade_test.moc"
