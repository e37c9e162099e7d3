/*
 * Assembles a complete backup engine in which the surroundings a test needs to steer, such as
 * time, network, sign-in and server, are replaced by controllable ones. CoordinatorRig builds the
 * parts in order of dependence and passes them to the coordinator last. A test then changes the
 * work or the surroundings, runs an engine task through drive, which fires the engine's waits
 * instead of sitting them out, and checks the stored state or the server's log. Session, state
 * store, editors and preferences are shared, so a second coordinator from makeCoordinator carries
 * on from what the first one stored. The destructor lets outstanding work finish before the parts
 * go away.
 */
#pragma once
// The backup engine over a real database and work, the fake backup server,
// a signed-in session, a clock and timers of the test's own, and a platform
// adapter over scripted sources.

#include "cloud_backup_client_fixture.h"
#include "portable_backup_fixture.h"

#include "../user/fake_user_auth_repository.h"

#include "core/clock.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"
#include "platform/preferences/preference_store.h"

#include <QTest>
#include <QUuid>

namespace cloud_coordinator_fixture {

using namespace quillory;
using namespace quillory::cloud_backup;
using cloud_backup_client_fixture::TaskOutcome;
using quillory::test::FakeCloudBackupServer;
using quillory::test::run;
using Operation = quillory::test::FakeCloudBackupServer::Operation;

// Time moves only when a test advances it or sets now, so stored times and the spans between them
// are exact.
class SteppedClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    void advance(std::chrono::milliseconds by) { now += by.count(); }
    qint64 now = 1750000000000;
};

// Starts as online, unmetered wifi, the state in which network rules have least reason to hold a
// backup back.
class StepNetworkSource final : public platform::NetworkStatusSource {
public:
    platform::NetworkStatus current() const override { return status; }
    platform::NetworkStatus status{.backendLoaded = true,
                                   .reachability = platform::NetworkReachability::online,
                                   .transport = platform::NetworkTransport::wifi,
                                   .metered = false,
                                   .reportsMetering = true};
};

class StepLifecycleSource final : public platform::AppLifecycleSource {
public:
    platform::AppLifecycleState current() const override { return platform::AppLifecycleState::active; }
};

// Member order matters. The server comes before apiBase, which is initialised from its address,
// and the database and clock come before the stores that are built on them. Destruction runs in
// reverse, so the coordinator is released before what it works on.
struct CoordinatorRig {
    portable_backup_fixture::BackupFixture work;
    FakeCloudBackupServer cloud;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    // Kept apart from requestTimers so that drive fires and records only the engine's own waits.
    // With one shared timer it would also fire the timers of requests still in progress.
    std::shared_ptr<test::FakeSingleShotTimer> delays = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<test::FakeSingleShotTimer> requestTimers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferenceFile = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<StepNetworkSource> network = std::make_shared<StepNetworkSource>();
    std::shared_ptr<CloudBackupPlatformAdapter> adapter;
    std::shared_ptr<CloudBackupStateStore> states;
    std::shared_ptr<CloudBackupNetworkPreferences> cellular;
    std::shared_ptr<CloudBackupEditorRegistry> editors = std::make_shared<CloudBackupEditorRegistry>();
    std::shared_ptr<PortableWorkBackupRepository> backups;
    std::shared_ptr<CloudBackupCoordinator> coordinator;
    // A copy the client reads anew through a callback, so a test can change it after construction
    // to send later requests elsewhere.
    QString apiBase = cloud.apiBaseUrl();
    int uuids = 0;

    CoordinatorRig() {
        user::UserSessionControllerServices accounts;
        accounts.repository = std::make_shared<user::test::FakeUserAuthRepository>();
        accounts.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferenceFile);
        accounts.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferenceFile);
        accounts.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(accounts));
        // Signing in needs the session and comes before the coordinator is made, so the engine
        // finds an account from the start.
        signIn(QStringLiteral("u-1"));
        adapter = std::make_shared<CloudBackupPlatformAdapter>(network, std::make_shared<StepLifecycleSource>());
        states = std::make_shared<CloudBackupStateStore>(work.db, clock.get());
        cellular = std::make_shared<CloudBackupNetworkPreferences>(work.db, clock.get());
        backups = std::make_shared<PortableWorkBackupRepository>(work.stories, work.covers,
                                                                 [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); });
        coordinator = makeCoordinator();
    }

    ~CoordinatorRig() {
        // Holding has to be switched off before the held replies are released, or an upload
        // started in between could be held in its turn. An upload left waiting for its reply would
        // block the drain below.
        cloud.holdReplies(Operation::upload, false);
        cloud.releaseHeld();
        // A task queued last runs after every earlier one, the platform's rechecks included.
        if (session->isAuthenticated()) run(coordinator->markLocalEdit(QStringLiteral("drain")));
        // Comes last, once the queue is empty, and while the members the coordinator uses still
        // exist.
        run(coordinator->dispose());
    }

    // A chapter's new text written as a save reports it, so table watchers hear of it.
    void saveChapterText(const QString& chapterId, const QString& text) {
        work.setChapterText(chapterId, text);
        // The increment changes the row without needing a clock, and the table change passed along
        // is what names story_chapters to the watchers.
        run(work.db->execute(QStringLiteral("UPDATE story_chapters SET updated_at = updated_at + 1 WHERE id = ?"),
                             database::sqlArgs(chapterId),
                             database::TableChanges{{QStringLiteral("story_chapters"), database::ChangeKind::Update}}));
    }

    // Each call gives a fresh engine and client over the same stores and session, as after a
    // restart. The callbacks hold a plain pointer to the rig, so a coordinator made here must not
    // be used after the rig is gone.
    std::shared_ptr<CloudBackupCoordinator> makeCoordinator() {
        QuilloryCloudBackupRepositoryServices client;
        client.apiBaseUrl = [this] { return apiBase; };
        client.accessToken = [this]() -> std::optional<QString> {
            // Asked at call time, so signing out or changing the token affects clients that
            // already exist.
            if (!session->isAuthenticated()) return std::nullopt;
            return session->state().jwt;
        };
        client.timers = requestTimers;
        CloudBackupCoordinatorServices services;
        services.remote = std::make_shared<QuilloryCloudBackupRepository>(std::move(client));
        services.states = states;
        services.archives = std::make_shared<EditorGuardedCloudArchiveStore>(backups, editors);
        services.editors = editors;
        services.platform = adapter;
        services.session = session;
        services.allowsCellular = [cellular = cellular](QString accountId) { return cellular->allowsCellular(accountId); };
        CloudBackupCoordinatorSettings settings;
        settings.clock = clock;
        settings.delays = delays;
        // Numbers run on across coordinators of the same rig: the first request gets device-1, the
        // next device-2, whichever engine asks.
        settings.newUuid = [this] { return QStringLiteral("device-%1").arg(++uuids); };
        return std::make_shared<CloudBackupCoordinator>(std::move(services), std::move(settings));
    }

    // Signed in with the fake server's token, under the account id.
    void signIn(const QString& accountId, const QString& token = FakeCloudBackupServer::kToken) {
        json::Json record = json::Json::object();
        record["id"] = json::toUtf8(accountId);
        session->applyTokenRefresh(token, record);
    }

    // Goes straight to the adapter and leaves the network source's own status as it was.
    void setNetwork(CloudBackupNetworkAccess access) { adapter->updateNetworkAccess(access); }

    std::optional<CloudBackupWorkState> state(const QString& workId = portable_backup_fixture::kBackupWork,
                                              const QString& accountId = QStringLiteral("u-1")) {
        return run(states->read(accountId, workId));
    }

    // Runs the task, firing the engine's waits as they come; the waits in order.
    QList<qint64> drive(QCoro::Task<void> task) {
        // Shared with the observing coroutine, which writes to it when the task ends, possibly
        // after this function has given up waiting.
        auto outcome = std::make_shared<TaskOutcome>();
        QCoro::Task<void> observing = cloud_backup_client_fixture::observeTask(std::move(task), outcome);
        QList<qint64> waits;
        while (!outcome->finished) {
            // Waits in real time until the task ends or the engine asks for a delay. If neither
            // happens within 20 seconds the loop stops, and the waits gathered so far are
            // returned.
            if (!QTest::qWaitFor([&] { return outcome->finished || !delays->pending.empty(); }, 20000)) break;
            // Delays are noted before firing, because firing lets the engine go on and ask for its
            // next one. A task that waits 1000 ms and then 2000 ms thus yields 1000, 2000 with
            // neither time spent.
            for (const test::FakeSingleShotTimer::Pending& pending : delays->pending) waits.append(pending.delay.count());
            delays->fireAll();
        }
        // Overwritten on each drive, and empty after a task that succeeded, so it must be checked
        // before the next one.
        lastFailure = outcome->failure;
        return waits;
    }

    QString lastFailure;

    // Digests come in the order of the server's log, and one logged twice appears twice, so
    // repeated uploads stay visible.
    QStringList putDigests() const {
        QStringList digests;
        for (const FakeCloudBackupServer::LoggedRequest& request : cloud.logOf(Operation::upload)) {
            digests.append(request.digest);
        }
        return digests;
    }
};

}  // namespace cloud_coordinator_fixture
