#include "test_registry.h"

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/application/legacy_file_migration_factories.h"
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "features/migration/data/legacy_migration_status_repository.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "legacy_local_migration_rig.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace legacy_direct_upgrade_test {

namespace files_fixtures = quillory::test::legacy_files;
using Progress = LegacyDirectUpgradeProgress;
using Stage = LegacyDirectUpgradeStage;
using ProbeState = LegacyAndroidMigrationProbeState;

const QString kDirectGet = QStringLiteral("GET");
const QString kDirectPost = QStringLiteral("POST");
const QString kDirectBackups = QStringLiteral("/migration/ambrel/cloud-backups");
const QString kDirectBindings = QStringLiteral("/auth/bindings");
const QString kDirectLinkStatus = QStringLiteral("/migration/ambrel/status");

// Refuses every write, as a full disk would.
class RefusingPreferenceStore final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    QStringList keys() const override { return {}; }
    void write(const QString&, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("disk full"));
    }
    void remove(const QString&) override {}
    void clear() override {}
};

json::Json directListing(int first, int count, const std::optional<QString>& next) {
    json::Json items = json::Json::array();
    for (int i = first; i < first + count; ++i) {
        const std::string id = "f" + std::to_string(i);
        items.push_back({{"id", id}, {"name", id + ".qdoc"}, {"source", "s1"}});
    }
    json::Json page{{"items", items}};
    if (next) page["nextCursor"] = json::toUtf8(*next);
    return page;
}

// The local migration of the phone rig, a session controller over the real
// account client and the local server, the bridge clients and the batch over
// the same server and database, and the coordinator over all of them.
struct DirectRig : quillory::test::local_migration::CoordinatorRig {
    explicit DirectRig(std::shared_ptr<platform::PreferenceStore> progressPreferences =
                           std::make_shared<platform::MemoryPreferenceStore>())
        : progressPreferences(std::move(progressPreferences)) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                                    settings, QStringLiteral("en"));
        user::UserSessionControllerServices services;
        services.repository = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(secure), &network);
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        run(session->bootstrap());
        bridge.apiBaseUrl = [this] { return server.apiBaseUrl(); };
        bridge.accessToken = [this] {
            return session->isAuthenticated() ? session->state().jwt : std::optional<QString>();
        };
        upgrade = std::make_shared<LegacyAmbrelAutoUpgradeCoordinator>(gateway, session, timers);
        probe = std::make_shared<LegacyAndroidMigrationProbe>([this] { return gateway->captureSnapshot(); },
                                                              coordinator->completedCheck(),
                                                              LegacyBackupSourcePlatform::android, timers);
        direct = makeDirect();
    }
    ~DirectRig() {
        direct->dispose();
        upgrade->dispose();
        probe->dispose();
    }

    std::shared_ptr<LegacyDirectUpgradeCoordinator> makeDirect() {
        auto made = std::make_shared<LegacyDirectUpgradeCoordinator>(LegacyDirectUpgradeServices{
            .probe = probe,
            .progress = progress,
            .local = coordinator,
            .upgrade = upgrade,
            .session = session,
            .cloudBackups = std::make_shared<LegacyCloudBackupRepository>(bridge),
            .linkStatus = std::make_shared<LegacyMigrationStatusRepository>(bridge),
            .batch = batch});
        QObject::connect(made.get(), &LegacyDirectUpgradeCoordinator::changed, made.get(),
                         [this, raw = made.get()] { stages.append(raw->state().stage); });
        return made;
    }
    void passwordEvidence() {
        gateway->evidence = std::make_shared<LegacyAmbrelPasswordIdentityEvidence>(
            QStringLiteral("old@ambrel.example"), QStringLiteral("fixture-Secret-7731"));
    }
    void upgradeAnswers(bool accepted) {
        if (accepted) {
            server.enqueue(
                kDirectPost, QStringLiteral("/migration/ambrel/upgrade"),
                FakeQuilloryServer::legacyUpgradeAnswer(QStringLiteral("r1"), QStringLiteral("j1"), 1024));
            server.enqueue(kDirectGet, QStringLiteral("/user/me"),
                           FakeQuilloryServer::userRecord(json::Json{{"id", "u1"}, {"nickname", "Mira"}}));
        } else {
            server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/upgrade"),
                           FakeQuilloryServer::answerJson(401, json::Json{{"message", "wrong password"}}));
        }
    }
    // Signed in through the upgrade; the link at the attempt is refused.
    void signedInUpgrade() {
        passwordEvidence();
        upgradeAnswers(true);
        server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                       FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
    }
    void boundMethod(bool bound) {
        server.enqueue(kDirectGet, kDirectBindings,
                       FakeQuilloryServer::answerJson(
                           200, json::Json{{"bindings", {{{"provider", "email"}, {"bound", bound}}}}}));
    }
    // Files f0… on one page, each served by its bytes; an empty entry answers 500.
    void serveCloud(const QList<QByteArray>& files) {
        server.enqueue(
            kDirectGet, kDirectBackups,
            FakeQuilloryServer::answerJson(200, directListing(0, int(files.size()), std::nullopt)));
        server.servePrefix(
            kDirectGet, kDirectBackups + u'/', [files](const FakeQuilloryServer::Request& request) {
                const QByteArray bytes = files.value(request.path.section(u'/', -1).mid(1).toInt());
                return bytes.isEmpty() ? FakeQuilloryServer::answerJson(500, json::Json{{"error", "broken"}})
                                       : FakeQuilloryServer::answer(200, bytes);
            });
    }
    Progress stored() const { return progress->progress(); }
    void store(Progress value) { run(progress->save(value)); }
    qint64 works() { return count(QStringLiteral("SELECT COUNT(*) FROM story_works")); }

    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<platform::PreferenceStore> progressPreferences;
    std::shared_ptr<LegacyDirectUpgradeProgressStore> progress =
        LegacyDirectUpgradeProgressStore::create(progressPreferences);
    QNetworkAccessManager network;
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<user::UserSessionController> session;
    LegacyBridgeServices bridge;
    LegacyFileMigrationFactories factories = legacyFileMigrationFactories(db, files, clock);
    std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch =
        std::make_shared<LegacyQdocCloudBatchMigrationCoordinator>(
            std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(factories));
    std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> upgrade;
    std::shared_ptr<LegacyAndroidMigrationProbe> probe;
    std::shared_ptr<LegacyDirectUpgradeCoordinator> direct;
    QList<Stage> stages;
};

QByteArray cloudQdoc(const char* id) {
    return fixtures::legacyBookQdoc(files_fixtures::book(id, 1, false, 0, 0));
}

class LegacyDirectUpgradeCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shouldStart_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<bool>("legacyData");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<bool>("starts");
        QTest::newRow("fresh phone with data") << QVariant() << true << false << true;
        QTest::newRow("fresh phone without data") << QVariant() << false << false << false;
        QTest::newRow("interrupted locally")
            << QVariant(QStringLiteral("localPending")) << false << false << true;
        QTest::newRow("account action")
            << QVariant(QStringLiteral("accountActionRequired")) << false << false << true;
        QTest::newRow("login setup") << QVariant(QStringLiteral("loginSetupRequired")) << false << false
                                     << true;
        QTest::newRow("cloud pending") << QVariant(QStringLiteral("cloudPending")) << false << false << true;
        QTest::newRow("completed with data")
            << QVariant(QStringLiteral("completed")) << true << false << false;
        QTest::newRow("skipped before with data")
            << QVariant(QStringLiteral("accountSkipped")) << true << false << false;
        QTest::newRow("skipped in this run")
            << QVariant(QStringLiteral("cloudPending")) << true << true << false;
        QTest::newRow("unknown text with data")
            << QVariant(QStringLiteral("finished")) << true << false << true;
    }
    void shouldStart() {
        QFETCH(QVariant, stored);
        QFETCH(bool, legacyData);
        QFETCH(bool, skipped);
        QFETCH(bool, starts);
        DirectRig rig;
        if (stored.isValid()) rig.progressPreferences->write(LegacyDirectUpgradeProgressStore::kKey, stored);
        if (!legacyData) {
            rig.gateway->snapshot =
                R"({"schemaVersion":1,"sourceUrl":"file:///android_asset/www/index.html","entries":{}})";
        }
        int notices = 0;
        QObject::connect(rig.direct.get(), &LegacyDirectUpgradeCoordinator::changed,
                         [&notices] { ++notices; });
        run(rig.probe->start());
        QCOMPARE(rig.probe->state(), legacyData ? ProbeState::legacyDataFound : ProbeState::noLegacyData);
        // Found data is announced, so the redirector asks again.
        QCOMPARE(notices, legacyData ? 1 : 0);
        if (skipped) run(rig.direct->skipAccountUpgrade());
        QCOMPARE(rig.direct->shouldStart(), starts);
    }

    void noEvidenceCompletesAfterTheLocalImport() {
        DirectRig rig;
        run(rig.direct->run());
        QCOMPARE(rig.stages, QList<Stage>({Stage::backingUpAndImportingLocal, Stage::upgradingAccount,
                                           Stage::completed}));
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.direct->state().localMigration->stage, LegacyMigrationFlowStage::completed);
        QCOMPARE(rig.works(), 2);
        QVERIFY(!rig.direct->state().code);
        QVERIFY(rig.server.requests().isEmpty());
        // Never again.
        run(rig.direct->run());
        QCOMPARE(rig.stages.size(), 3);
        QVERIFY(!rig.direct->shouldStart());
    }

    void aRefusedUpgradeAsksForTheAccount() {
        DirectRig rig;
        rig.passwordEvidence();
        rig.upgradeAnswers(false);
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::accountActionRequired);
        QVERIFY(rig.direct->state().hasLegacyAccountEvidence);
        QCOMPARE(rig.stored(), Progress::accountActionRequired);
        QVERIFY(rig.direct->shouldStart());
    }

    void aBoundMethodGoesOnToTheCloud() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        rig.serveCloud({cloudQdoc("c1"), cloudQdoc("c2")});
        run(rig.direct->run());
        QCOMPARE(rig.stages, QList<Stage>({Stage::backingUpAndImportingLocal, Stage::upgradingAccount,
                                           Stage::upgradingCloud, Stage::completed}));
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.cloudImportedCount, 2);
        QCOMPARE(state.cloudFailedCount, 0);
        QVERIFY(!state.code);
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.works(), 4);
        QVERIFY(rig.session->isAuthenticated());
    }

    void withoutAMethodTheLoginIsSetUp() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(false);
        rig.server.enqueue(
            kDirectGet, kDirectLinkStatus,
            FakeQuilloryServer::answerJson(200, json::Json{{"linked", true}, {"legacyUserId", "1024"}}));
        // The link after the upgrade is refused as well.
        rig.server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::settingUpLogin);
        QCOMPARE(rig.stored(), Progress::loginSetupRequired);
        // The password link lifts it: the user set a method up meanwhile.
        rig.boundMethod(true);
        rig.serveCloud({});
        run(rig.direct->continueAfterLoginSetup());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QCOMPARE(rig.direct->state().localMigration->stage, LegacyMigrationFlowStage::completed);
        QCOMPARE(rig.stored(), Progress::completed);
        // Once completed, it does nothing.
        run(rig.direct->continueAfterLoginSetup());
        QCOMPARE(rig.stages.count(Stage::completed), 1);
    }

    void theLinkAfterTheUpgradeLiftsTheSetUp() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(false);
        rig.server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}}));
        rig.boundMethod(true);
        rig.serveCloud({});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.stages.contains(Stage::settingUpLogin));
        QCOMPARE(rig.server.requestsTo(kDirectGet, kDirectBindings).size(), 2);
    }

    // A pending claim, or bindings that cannot be read, need no set-up.
    void noSetUp_data() {
        QTest::addColumn<bool>("claimPending");
        QTest::newRow("a pending claim") << true;
        QTest::newRow("bindings unreadable") << false;
    }
    void noSetUp() {
        QFETCH(bool, claimPending);
        DirectRig rig;
        rig.signedInUpgrade();
        if (claimPending) {
            rig.boundMethod(false);
            rig.server.enqueue(
                kDirectGet, kDirectLinkStatus,
                FakeQuilloryServer::answerJson(
                    200,
                    json::Json{{"linked", true}, {"legacyUserId", "1024"}, {"pendingProvider", "wechat"}}));
        }
        rig.serveCloud({});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.stages.contains(Stage::settingUpLogin));
        QCOMPARE(rig.server.requestsTo(kDirectPost, QStringLiteral("/migration/ambrel/link")).size(), 1);
    }

    // More than 500 files over two pages: completed all the same, with the code.
    void tooManyCloudFiles() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        rig.server.enqueue(kDirectGet, kDirectBackups,
                           FakeQuilloryServer::answerJson(200, directListing(0, 400, QStringLiteral("c2"))));
        rig.server.enqueue(kDirectGet, kDirectBackups,
                           FakeQuilloryServer::answerJson(200, directListing(400, 101, std::nullopt)));
        run(rig.direct->run());
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.stage, Stage::completed);
        QCOMPARE(state.code, std::optional<QString>(QStringLiteral("legacy_cloud_backup_too_many_files")));
        QCOMPARE(state.cloudImportedCount, 0);
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.server.requestsTo(kDirectGet, kDirectBackups).back().query, QStringLiteral("cursor=c2"));
    }

    void brokenFilesFailAlone() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        // Not UTF-8, a download that fails, and two good files.
        rig.serveCloud({cloudQdoc("c1"), QByteArray("{\"a\":\"\xff\"}"), QByteArray(), cloudQdoc("c4")});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().cloudImportedCount, 2);
        QCOMPARE(rig.direct->state().cloudFailedCount, 2);
        QCOMPARE(rig.works(), 4);
    }

    void aLocalFailureResumesAtTheNextStart() {
        DirectRig rig;
        rig.gateway->captureFailure = [] {
            throw LegacyMigrationExportException(QStringLiteral("capture broke"));
        };
        run(rig.direct->run());
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.stage, Stage::failed);
        QVERIFY(state.code && !state.code->isEmpty());
        QCOMPARE(state.code, rig.coordinator->state().lastErrorCode);
        QCOMPARE(rig.stored(), Progress::localPending);
        QVERIFY(!rig.direct->isRunning());
        // The next start: nothing probed yet, the stored progress redirects.
        rig.direct->dispose();
        rig.direct = rig.makeDirect();
        QVERIFY(rig.direct->shouldStart());
        rig.gateway->captureFailure = {};
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QCOMPARE(rig.works(), 2);
    }

    void aSecondRunWhileOneRunsReturns() {
        DirectRig rig;
        rig.gateway->holdCapture = std::make_shared<test::Latch>();
        QCoro::Task<void> first = rig.direct->run();
        QVERIFY(rig.direct->isRunning());
        run(rig.direct->run());
        rig.gateway->holdCapture->release();
        run(std::move(first));
        QCOMPARE(rig.stages.count(Stage::backingUpAndImportingLocal), 1);
        QCOMPARE(rig.gateway->captures, 1);
    }

    void aSkipThatCannotBeStoredStillHolds() {
        DirectRig rig(std::make_shared<RefusingPreferenceStore>());
        run(rig.probe->start());
        QVERIFY(rig.direct->shouldStart());
        run(rig.direct->skipAccountUpgrade());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.direct->shouldStart());
        QCOMPARE(rig.stored(), Progress::none);
    }
};

}  // namespace legacy_direct_upgrade_test

using legacy_direct_upgrade_test::LegacyDirectUpgradeCoordinatorTest;
QUILLORY_TEST_CLASS(LegacyDirectUpgradeCoordinatorTest)
#include "legacy_direct_upgrade_coordinator_test.moc"
