/*
 * Builds the services of a direct upgrade around one fake server, one database and in-memory
 * stores, so tests can run the whole flow without a network or a device. A test first queues
 * server answers and sets the gateway's evidence, then drives a coordinator from makeDirect().
 * Requests from the session and the bridge clients reach the same server, and progress goes to its
 * own preference store. Each change of a coordinator adds its stage to one shared list, which
 * tests can compare along with the stored progress and the number of imported works.
 */
#pragma once
// The direct upgrade over the phone's local migration rig, a session
// controller over the real account client and the local server, the bridge
// clients and the cloud batch over the same server and database.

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

namespace legacy_direct_upgrade_test {

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace files_fixtures = quillory::test::legacy_files;
using Progress = LegacyDirectUpgradeProgress;
using Stage = LegacyDirectUpgradeStage;
using ProbeState = LegacyAndroidMigrationProbeState;

inline const QString kDirectGet = QStringLiteral("GET");
inline const QString kDirectPost = QStringLiteral("POST");
inline const QString kDirectBackups = QStringLiteral("/migration/ambrel/cloud-backups");
inline const QString kDirectBindings = QStringLiteral("/auth/bindings");
inline const QString kDirectLinkStatus = QStringLiteral("/migration/ambrel/status");

// Refuses every write, as a full disk would.
class RefusingPreferenceStore final : public platform::PreferenceStore {
public:
    // Reads find nothing, so a progress store over this one starts from none, and its first save
    // already throws.
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    QStringList keys() const override { return {}; }
    void write(const QString&, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("disk full"));
    }
    void remove(const QString&) override {}
    void clear() override {}
};

// Builds one listing page whose ids count up from first: first 2 and count 2 give f2 and f3, named
// f2.qdoc and f3.qdoc. The nextCursor key is left out entirely when next is empty.
inline json::Json directListing(int first, int count, const std::optional<QString>& next) {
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
    // The progress store can be swapped, for example for RefusingPreferenceStore, while the
    // session keeps its own preferences. Inside this constructor the name progressPreferences
    // means the parameter, which is empty once moved into the member.
    explicit DirectRig(std::shared_ptr<platform::PreferenceStore> progressPreferences =
                           std::make_shared<platform::MemoryPreferenceStore>())
        : progressPreferences(std::move(progressPreferences)) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses point at the local server, so requests stay there whichever environment
        // the config picks.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd,
                                                                    settings, QStringLiteral("en"));
        user::UserSessionControllerServices services;
        services.repository = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(secure), &network);
        // The snapshots and the sign-out marker share preferences, not progressPreferences, so
        // refused progress writes do not disturb the session.
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        // Run to its end before the upgrade coordinator receives the session, so that one starts
        // from a settled session state.
        run(session->bootstrap());
        bridge.apiBaseUrl = [this] { return server.apiBaseUrl(); };
        // Asked for the token at call time, not now: the session may sign in halfway through an
        // upgrade, and later bridge calls then carry the new token. While signed out there is
        // none.
        bridge.accessToken = [this] {
            return session->isAuthenticated() ? session->state().jwt : std::optional<QString>();
        };
        upgrade = std::make_shared<LegacyAmbrelAutoUpgradeCoordinator>(gateway, session, timers);
        probe = std::make_shared<LegacyAndroidMigrationProbe>([this] { return gateway->captureSnapshot(); },
                                                              coordinator->completedCheck(),
                                                              LegacyBackupSourcePlatform::android, timers);
        // Comes last because makeDirect() hands over session, bridge, upgrade and probe, which are
        // filled in above; earlier they would be null or empty.
        direct = makeDirect();
    }
    ~DirectRig() {
        // The direct coordinator goes first because it works through the other two. Coordinators
        // from further makeDirect() calls are not disposed here.
        direct->dispose();
        upgrade->dispose();
        probe->dispose();
    }

    // Makes a coordinator over the shared probe, progress, session and batch, with new bridge
    // repositories. Calling it again puts a second coordinator over the same stored progress, much
    // as a next start would.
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
        // Captures the raw pointer because a shared one held in the object's own connection would
        // keep it alive forever. The coordinator is also the context object, so the connection
        // ends with it. The lambda writes to the rig, which therefore must outlive the
        // coordinator.
        QObject::connect(made.get(), &LegacyDirectUpgradeCoordinator::changed, made.get(),
                         [this, raw = made.get()] { stages.append(raw->state().stage); });
        return made;
    }
    void passwordEvidence() {
        gateway->evidence = std::make_shared<LegacyAmbrelPasswordIdentityEvidence>(
            QStringLiteral("old@ambrel.example"), QStringLiteral("fixture-Secret-7731"));
    }
    // An accepted upgrade needs two answers, the upgrade itself and the user record read after it;
    // a refused one gets a single 401.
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
        // The start test reaches completed with this 500 queued, so a refused link is not meant to
        // stop the upgrade.
        server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                       FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
    }
    void boundMethod(bool bound) {
        // The nested braces matter: the inner pair makes one object and the outer pair wraps it in
        // an array of one binding. Without the outer pair, bindings would be a plain object.
        server.enqueue(kDirectGet, kDirectBindings,
                       FakeQuilloryServer::answerJson(
                           200, json::Json{{"bindings", {{{"provider", "email"}, {"bound", bound}}}}}));
    }
    // Files f0… on one page, each served by its bytes; an empty entry answers 500.
    void serveCloud(const QList<QByteArray>& files) {
        server.enqueue(
            kDirectGet, kDirectBackups,
            FakeQuilloryServer::answerJson(200, directListing(0, int(files.size()), std::nullopt)));
        // The trailing slash keeps the listing path itself out of this handler. The files are
        // captured by value, since the handler runs after this method has returned.
        server.servePrefix(
            kDirectGet, kDirectBackups + u'/', [files](const FakeQuilloryServer::Request& request) {
                // A path ending in /f1 gives "f1", then "1", then files[1]. An index past the end
                // yields empty bytes from value(), so it answers 500 just like an empty entry.
                const QByteArray bytes = files.value(request.path.section(u'/', -1).mid(1).toInt());
                return bytes.isEmpty() ? FakeQuilloryServer::answerJson(500, json::Json{{"error", "broken"}})
                                       : FakeQuilloryServer::answer(200, bytes);
            });
    }
    Progress stored() const { return progress->progress(); }
    // Waits for the save to finish, and throws if the progress preferences refuse the write.
    void store(Progress value) { run(progress->save(value)); }
    // Counts all works in the database, whether they came from the phone's local data or from the
    // cloud.
    qint64 works() { return count(QStringLiteral("SELECT COUNT(*) FROM story_works")); }

    FakeQuilloryServer server;
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<platform::PreferenceStore> progressPreferences;
    // Built from the member declared just above; members initialize in declaration order, so the
    // two must not be swapped. The same holds for factories and batch below.
    std::shared_ptr<LegacyDirectUpgradeProgressStore> progress =
        LegacyDirectUpgradeProgressStore::create(progressPreferences);
    // The session's repository holds a plain pointer to this, so it is declared before session and
    // destroyed after it.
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
    // One entry for each changed signal, so a stage can appear twice in a row, and coordinators
    // from several makeDirect() calls share the list.
    QList<Stage> stages;
};

// The smallest book: one section, no idea, no characters. Each document brings one work; give each
// a different id.
inline QByteArray cloudQdoc(const char* id) {
    return fixtures::legacyBookQdoc(files_fixtures::book(id, 1, false, 0, 0));
}

}  // namespace legacy_direct_upgrade_test
