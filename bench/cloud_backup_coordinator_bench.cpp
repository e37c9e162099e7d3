// The backup engine's local work on the one-million-word book against the
// local fake backup server with instant replies: an incremental backup after
// one chapter edit, a due check that finds the work unchanged, and the
// background runtime's recheck over 50 works with 50 state rows.

#include "bench_cloud_backup_book.h"
#include "fake_cloud_backup_server.h"
#include "fake_single_shot_timer.h"
#include "manual_interval_timers.h"
#include "task_runner.h"

#include "../tests/features/user/fake_user_auth_repository.h"

#include "core/clock.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/application/cloud_backup_runtime.h"
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"
#include "platform/preferences/preference_store.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace quillory;
using namespace quillory::cloud_backup;
using Operation = test::FakeCloudBackupServer::Operation;

// The session's signed-in record and the state rows must carry the same account id, or bookState()
// would look for a row that the coordinator never wrote.
const QString kCoordinatorBenchAccount = QStringLiteral("u-1");

// Moved by the benchmark, so each edit is quiet long enough and each work due.
class CoordinatorBenchClock final : public Clock {
public:
    // Time stands still until becomeDue() adds to it, so two reads within one timed run agree
    // exactly, and the incremental benchmark can compare timestamps for equality.
    qint64 nowMs() const override { return now; }
    qint64 now = 1750000000000;
};

class CoordinatorBenchNetwork final : public platform::NetworkStatusSource {
public:
    platform::NetworkStatus current() const override {
        // A fixed online, unmetered wifi answer keeps the machine's real network out of the
        // results.
        return {.backendLoaded = true,
                .reachability = platform::NetworkReachability::online,
                .transport = platform::NetworkTransport::wifi,
                .metered = false,
                .reportsMetering = true};
    }
};

class CoordinatorBenchLifecycle final : public platform::AppLifecycleSource {
public:
    platform::AppLifecycleState current() const override { return platform::AppLifecycleState::active; }
};

// The book's engine as the product wires it, signed in on the fake server,
// with one clean chapter editor open on the book.
struct CoordinatorBench {
    // The members below are initialized before this body runs. It fills the two that start null:
    // the session first, because the client's callbacks and the coordinator's services use it, and
    // then the coordinator.
    explicit CoordinatorBench(const QString& folderName) : book(folderName) {
        user::UserSessionControllerServices accounts;
        accounts.repository = std::make_shared<user::test::FakeUserAuthRepository>();
        // The identity snapshots and the sign-out marker share one in-memory preference store, so
        // the session reads nothing left behind by an earlier run.
        accounts.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        accounts.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        accounts.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(accounts));
        json::Json record = json::Json::object();
        record["id"] = json::toUtf8(kCoordinatorBenchAccount);
        // The session starts with no identity, and this call gives it the token and account that
        // accessToken hands out later. It has to come before the first backup, because a
        // signed-out session yields no token.
        session->applyTokenRefresh(test::FakeCloudBackupServer::kToken, record);

        QuilloryCloudBackupRepositoryServices client;
        // These callbacks capture this and read the server and the session when they are called,
        // so a CoordinatorBench must stay at one address for as long as its coordinator lives.
        client.apiBaseUrl = [this] { return cloud.apiBaseUrl(); };
        client.accessToken = [this]() -> std::optional<QString> {
            if (!session->isAuthenticated()) return std::nullopt;
            return session->state().jwt;
        };
        CloudBackupCoordinatorServices services;
        services.remote = std::make_shared<QuilloryCloudBackupRepository>(std::move(client));
        services.states = states;
        // The same registry goes to the guarded store, to the coordinator and to the registration
        // below. With separate registries, the registered editor would be unknown to one of them.
        services.archives = std::make_shared<EditorGuardedCloudArchiveStore>(book.backups, editors);
        services.editors = editors;
        services.platform = std::make_shared<CloudBackupPlatformAdapter>(std::make_shared<CoordinatorBenchNetwork>(),
                                                                         std::make_shared<CoordinatorBenchLifecycle>());
        services.session = session;
        // Captures the shared pointer itself and not this, so the callback keeps the preferences
        // alive for as long as the coordinator holds it.
        services.allowsCellular = [cellular = cellular](QString accountId) {
            return cellular->allowsCellular(accountId);
        };
        CloudBackupCoordinatorSettings settings;
        settings.clock = clock;
        coordinator = std::make_shared<CloudBackupCoordinator>(std::move(services), std::move(settings));
        // The callbacks answer at once: the coroutine returns without waiting, the flag is false,
        // the optional is empty and the status is clean. The editor therefore adds no saving work
        // to the timed checks.
        editors->registerEditor(
            book.kWork, []() -> QCoro::Task<void> { co_return; }, [] { return false; },
            [] { return std::optional<QString>(); }, [] { return CloudBackupEditorSaveStatus::clean; });
    }
    // A destructor body runs before the members are destroyed, so dispose() finishes while the
    // database, the server and the session still exist.
    ~CoordinatorBench() { test::run(coordinator->dispose()); }

    // Past the quiet minute after an edit and the due interval after the last backup.
    void becomeDue() { clock->now += std::chrono::milliseconds(std::chrono::seconds(1801)).count(); }

    // Reads the stored row, so the benchmarks judge what was persisted. It is nullopt when the
    // book has no row for this account.
    std::optional<CloudBackupWorkState> bookState() { return test::run(states->read(kCoordinatorBenchAccount, book.kWork)); }

    // Declaration order matters here: the stores below are initialized from the book's database
    // and the clock, so both must come before them.
    bench::CloudBackupBook book;
    test::FakeCloudBackupServer cloud;
    std::shared_ptr<CoordinatorBenchClock> clock = std::make_shared<CoordinatorBenchClock>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<CloudBackupEditorRegistry> editors = std::make_shared<CloudBackupEditorRegistry>();
    // The store receives a plain pointer to the clock. The clock is declared earlier, so it exists
    // by now and is released after this member.
    std::shared_ptr<CloudBackupStateStore> states = std::make_shared<CloudBackupStateStore>(book.db, clock.get());
    std::shared_ptr<CloudBackupNetworkPreferences> cellular =
        std::make_shared<CloudBackupNetworkPreferences>(book.db, clock.get());
    // Declared last, so this reference is the first to be released.
    std::shared_ptr<CloudBackupCoordinator> coordinator;
};

// The first backup of the whole book, before anything is timed.
bool backUpWholeBook(CoordinatorBench& bench, benchmark::State& state) {
    // Enabling has to leave a row with a revision token and no pause reason. Without that starting
    // point, the later rounds would time a full upload or a paused work.
    test::run(bench.coordinator->enable(bench.book.kWork));
    const std::optional<CloudBackupWorkState> written = bench.bookState();
    if (!written || !written->revisionToken || written->pausedReason) {
        state.SkipWithError("the first backup of the book did not complete");
        return false;
    }
    return true;
}

// Each round edits a chapter, marks the edit, moves the clock and times one recheck. Manual timing
// leaves the edit, the mark and the checks out of the result.
void BM_IncrementalBackupAfterOneChapterEdit(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    CoordinatorBench bench(QStringLiteral("cloud-backup-coordinator"));
    if (!backUpWholeBook(bench, state)) return;
    int edits = 0;
    qsizetype uploads = 0;
    for (auto _ : state) {
        ++edits;
        // The suffix is added to the chapter's original text, so round 3 ends in 改3 and not in
        // 改1改2改3. Each round's content is new while its length stays almost the same.
        bench.book.editChapter(1000, bench::CloudBackupBook::chapterText(1000) + QStringLiteral("改%1").arg(edits));
        // The mark has to come before the clock moves. It is then 1,801,000 ms old at the recheck;
        // in the opposite order the edit would be brand new and not yet quiet.
        test::run(bench.coordinator->markLocalEdit(bench.book.kWork));
        bench.becomeDue();
        // The server's log keeps growing and already holds the first backup's uploads, so only the
        // difference over this round counts.
        const qsizetype before = bench.cloud.logOf(Operation::upload).size();
        QElapsedTimer timer;
        timer.start();
        test::run(bench.coordinator->recheckDueWork(QStringList{bench.book.kWork}));
        // Manual time is given in seconds, hence the division by 1e9: 150,000,000 ns becomes 0.15
        // s, reported as 150 ms.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        const qsizetype uploaded = bench.cloud.logOf(Operation::upload).size() - before;
        const std::optional<CloudBackupWorkState> written = bench.bookState();
        // The clock moved before the recheck, so a success time equal to now can only come from
        // this round. A row left by the previous round would be 1,801 seconds behind.
        if (uploaded != 2 || !written || written->pausedReason ||
            written->lastSuccessfulAt != QDateTime::fromMSecsSinceEpoch(bench.clock->now, Qt::UTC)) {
            state.SkipWithError("the edit was not backed up with exactly the chapter and the manifest");
            break;
        }
        uploads += uploaded;
    }
    // kAvgIterations divides the sum by the iteration count, so 20 uploads over 10 rounds show as
    // 2.
    state.counters["objects_uploaded"] = benchmark::Counter(double(uploads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IncrementalBackupAfterOneChapterEdit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DueCheckOfUnchangedWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    CoordinatorBench bench(QStringLiteral("cloud-backup-coordinator"));
    if (!backUpWholeBook(bench, state)) return;
    double captureMs = 0;
    double snapshotMs = 0;
    for (auto _ : state) {
        // An edit mark without a change: due again, and the same content.
        test::run(bench.coordinator->markLocalEdit(bench.book.kWork));
        bench.becomeDue();
        // The whole log is copied, untimed, so the check below can compare the length and also see
        // which operation came last.
        const QList<test::FakeCloudBackupServer::LoggedRequest> before = bench.cloud.log();
        QElapsedTimer timer;
        timer.start();
        test::run(bench.coordinator->recheckDueWork(QStringList{bench.book.kWork}));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        const QList<test::FakeCloudBackupServer::LoggedRequest> after = bench.cloud.log();
        // The check asks the server for its record, and sends nothing.
        if (after.size() != before.size() + 1 || after.last().operation != Operation::get) {
            state.SkipWithError("the due check did not end at the server's record");
            break;
        }
        // Where the check's time goes: the capture, then the snapshot's hashes.
        timer.restart();
        // Does the capture and the hashing a second time, after the iteration time was set. The
        // two figures explain the reported time but are not part of it.
        PortableWorkBackupArchive archive = test::run(bench.book.backups->createBackup(bench.book.kWork));
        captureMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // The archive is moved in because nothing needs it afterwards.
        const CloudBackupSnapshot snapshot(std::move(archive));
        snapshotMs += double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(snapshot.contentHash());
    }
    state.counters["capture_ms"] = benchmark::Counter(captureMs, benchmark::Counter::kAvgIterations);
    state.counters["snapshot_ms"] = benchmark::Counter(snapshotMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DueCheckOfUnchangedWork)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Until the database has run no statement for a while.
void waitUntilDatabaseIdle(database::AppDatabase& db) {
    // No count equals -1, so there is always at least one wait of 300 ms. With a count of 40 that
    // grows to 46 during the first wait, the second wait sees 46 again and the loop ends.
    qint64 seen = -1;
    while (seen != db.statementCount()) {
        seen = db.statementCount();
        // Running an event loop, and not sleeping, lets queued work on this thread go on during
        // the wait.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Times rechecks that find nothing to back up. The clock is never moved here, so every work stays
// as fresh as its row says.
void BM_RuntimeRecheckOver50Works(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    CoordinatorBench bench(QStringLiteral("cloud-backup-runtime"));
    std::vector<database::AppDatabase::BatchStatement> rows;
    // Starts at 1 because the book is already in the database as work 0: 49 inserted works and the
    // book make 50.
    for (int i = 1; i < 50; ++i) {
        rows.push_back({QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) VALUES (?, ?, 1, 1)"),
                        database::sqlArgs(QStringLiteral("w-%1").arg(i), QStringLiteral("短篇%1").arg(i))});
    }
    test::run(bench.book.db->executeBatch(std::move(rows), {}));
    // Every work enabled and backed up a moment ago, so none is due.
    for (int i = 0; i < 50; ++i) {
        CloudBackupWorkState row;
        row.accountId = kCoordinatorBenchAccount;
        row.workId = i == 0 ? bench.book.kWork : QStringLiteral("w-%1").arg(i);
        row.enabled = true;
        // The tokens and hashes are made up and match nothing on the server. That is harmless only
        // while no work is due, which the empty log confirms at the end.
        row.revisionToken = QStringLiteral("rev-%1").arg(i);
        row.contentHash = QStringLiteral("hash-%1").arg(i);
        row.lastSuccessfulAt = QDateTime::fromMSecsSinceEpoch(bench.clock->now, Qt::UTC);
        test::run(bench.states->write(row));
    }
    // Declared before the runtime that takes its factory, so it is destroyed after the runtime.
    test::ManualIntervalTimers timers;
    CloudBackupRuntime runtime({bench.book.db, bench.coordinator, bench.session, timers.factory()});
    // The runtime's first recheck, started on construction, is left to finish.
    waitUntilDatabaseIdle(*bench.book.db);
    qint64 statements = 0;
    for (auto _ : state) {
        const qint64 before = bench.book.db->statementCount();
        QElapsedTimer timer;
        timer.start();
        test::run(runtime.recheck());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Counting statements tells a real recheck from one that returned at once. The latter
        // would report a very short time for no work, so a count of 0 stops the benchmark.
        const qint64 ran = bench.book.db->statementCount() - before;
        if (ran == 0) {
            state.SkipWithError("the recheck ran nothing: an earlier one was still running");
            break;
        }
        statements += ran;
    }
    // The first backup is skipped in this benchmark, so the log must be empty from start to end; a
    // single request means a work was taken as due.
    if (!bench.cloud.log().isEmpty()) state.SkipWithError("a work that was not due reached the server");
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    // Finishes the runtime while the database, the coordinator and the session it was given are
    // still alive.
    test::run(runtime.dispose());
}
BENCHMARK(BM_RuntimeRecheckOver50Works)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
