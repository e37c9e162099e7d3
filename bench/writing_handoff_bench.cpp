// The scan-to-phone hand-off: the dialog's QR code of a 120-character ticket
// link, encoded and painted at 216 logical pixels on a 2x screen; and the
// phone's wait page restoring the one-million-word book that the desktop
// handed off, against the local fake account, until it opens the chapter.

#include "bench_cloud_backup_book.h"
#include "fake_cloud_backup_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "../tests/features/user/fake_user_auth_repository.h"

#include "core/clock.h"
#include "features/editor/data/writing_session_store.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/application/editor_guarded_cloud_archive_store.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/qr_code_image.h"
#include "shell/product_links.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using namespace quillory;
using namespace quillory::cloud_backup;

// Turns the event loop until done holds. QTest::qWaitFor sleeps 10 ms between
// its checks, which a restore of thousands of requests to the in-process fake
// server would pay on every round trip; the product's loop never sleeps so.
bool turnUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    // done is polled once a millisecond while the loop turns, so it must be cheap and bear
    // repetition. The timeout is tested on the same ticks, so a slot that blocks the loop delays
    // it too.
    check.setInterval(1);
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.hasExpired(timeoutMs)) loop.quit();
    });
    if (done()) return true;
    check.start();
    loop.exec();
    // Asks once more instead of remembering why the loop quit: a condition met on the very tick
    // that timed out still counts as success.
    return done();
}

void BM_EncodeAndPaintTicketQr(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    bench::widgetApplication();
    // The prefix is 41 characters long, so 79 copies of k bring the link to 120. The link_chars
    // counter reports the real length, which would reveal a prefix changed without its 41.
    const QString link = QStringLiteral("https://www.quillory.app/writing/handoff/") + QString(120 - 41, u'k');
    // 216 logical pixels at scale 2 give 432. The target is created once, outside the loop, so its
    // allocation is not timed.
    QImage target(432, 432, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage code = images::qrCodeImage(link, 432);
        QPainter painter(&target);
        painter.drawImage(0, 0, code);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["link_chars"] = double(link.size());
}
BENCHMARK(BM_EncodeAndPaintTicketQr)->Unit(benchmark::kMillisecond);

// A fixed answer, online over unmetered Wi-Fi, so the coordinator does not see the real connection
// of the machine that runs the benchmark.
class HandoffBenchNetwork final : public platform::NetworkStatusSource {
public:
    platform::NetworkStatus current() const override {
        return {.backendLoaded = true,
                .reachability = platform::NetworkReachability::online,
                .transport = platform::NetworkTransport::wifi,
                .metered = false,
                .reportsMetering = true};
    }
};

class HandoffBenchLifecycle final : public platform::AppLifecycleSource {
public:
    platform::AppLifecycleState current() const override { return platform::AppLifecycleState::active; }
};

// One device: its own copy of the book, database and engine, signed in to the one fake account.
struct HandoffBenchDevice {
    HandoffBenchDevice(const QString& folderName, QString base) : book(folderName), apiBase(std::move(base)) {
        user::UserSessionControllerServices accounts;
        accounts.repository = std::make_shared<user::test::FakeUserAuthRepository>();
        accounts.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        accounts.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        accounts.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(accounts));
        json::Json record = json::Json::object();
        record["id"] = "u-1";
        // Both devices apply the same token and the id u-1, so they act as one account; the
        // benchmark stores the phone's backup state under that same id.
        session->applyTokenRefresh(test::FakeCloudBackupServer::kToken, record);
        // Evaluated at each call, so a client gets no token once the session is signed out. This
        // and the address callbacks capture the device itself, which must therefore stay where it
        // was built and outlive their use.
        const auto token = [this]() -> std::optional<QString> {
            if (!session->isAuthenticated()) return std::nullopt;
            return session->state().jwt;
        };
        QuilloryCloudBackupRepositoryServices client;
        client.apiBaseUrl = [this] { return apiBase; };
        client.accessToken = token;
        remote = std::make_shared<QuilloryCloudBackupRepository>(std::move(client));
        WritingHandoffRepositoryServices handoff;
        handoff.apiBaseUrl = [this] { return apiBase; };
        handoff.accessToken = token;
        handoff.webSite = app::ProductLinks::standard().webSite;
        tickets = std::make_shared<WritingHandoffRepository>(std::move(handoff));
        CloudBackupCoordinatorServices services;
        services.remote = remote;
        services.states = states;
        services.archives = std::make_shared<EditorGuardedCloudArchiveStore>(book.backups, editors);
        services.editors = editors;
        services.platform = std::make_shared<CloudBackupPlatformAdapter>(std::make_shared<HandoffBenchNetwork>(),
                                                                         std::make_shared<HandoffBenchLifecycle>());
        services.session = session;
        // Captures a copy of the shared pointer rather than the device, so the preferences object
        // lives as long as the callback.
        services.allowsCellular = [cellular = cellular](QString accountId) { return cellular->allowsCellular(accountId); };
        coordinator = std::make_shared<CloudBackupCoordinator>(std::move(services));
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(book.db, book.covers, book.stories, book.files,
                                                                      std::move(statistics));
        // Waits up to 20 seconds for the workspace's start-up pruning, to keep it out of the work
        // being measured. The result is ignored: after a timeout the device is used anyway.
        [[maybe_unused]] const bool pruned = turnUntil([this] { return !workspace->startupPruneRunning(); }, 20000);
    }
    ~HandoffBenchDevice() {
        // Disposal is waited for while the session, clients, stores and database still exist; the
        // members go only after this body.
        test::run(coordinator->dispose());
        workspace.reset();
    }

    // Declared first because states and cellular are built from book.db: members are constructed
    // in this order and destroyed in reverse.
    bench::CloudBackupBook book;
    QString apiBase;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<CloudBackupEditorRegistry> editors = std::make_shared<CloudBackupEditorRegistry>();
    std::shared_ptr<CloudBackupStateStore> states = std::make_shared<CloudBackupStateStore>(book.db);
    std::shared_ptr<CloudBackupNetworkPreferences> cellular = std::make_shared<CloudBackupNetworkPreferences>(book.db);
    std::shared_ptr<QuilloryCloudBackupRepository> remote;
    std::shared_ptr<WritingHandoffRepository> tickets;
    std::shared_ptr<CloudBackupCoordinator> coordinator;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
};

void BM_PhoneRestoresAndOpensTheBook(benchmark::State& state) {
    state.counters["target_time_ms"] = 15000;
    bench::widgetApplication();
    // Declared before the devices, so the server is still there while they are torn down. The
    // desktop backs up once, outside the loop, and each ticket names the revision that backup
    // returned.
    test::FakeCloudBackupServer cloud;
    HandoffBenchDevice desktop(QStringLiteral("writing-handoff-desktop"), cloud.apiBaseUrl());
    const CloudBackupRemoteWork handedOff = test::run(desktop.coordinator->backupForHandoff(desktop.book.kWork));
    for (auto _ : state) {
        state.PauseTiming();
        HandoffBenchDevice phone(QStringLiteral("writing-handoff-phone"), cloud.apiBaseUrl());
        // The phone wrote a chapter after its last backup of the book: it has to restore.
        phone.book.editChapter(7, bench::CloudBackupBook::chapterText(7) + QStringLiteral("手机"));
        // The hash is taken after the edit and stored as backed up, so by its own record the phone
        // has no change waiting for backup. The revision rev-phone is made up here and does not
        // come from the desktop's backup.
        const QString phoneHash = test::run(phone.coordinator->currentWorkContentHash(phone.book.kWork));
        CloudBackupWorkState backedUp;
        backedUp.accountId = QStringLiteral("u-1");
        backedUp.workId = phone.book.kWork;
        backedUp.revisionToken = QStringLiteral("rev-phone");
        backedUp.contentHash = phoneHash;
        test::run(phone.states->write(backedUp));
        const WritingHandoffTicket ticket = test::run(desktop.tickets->create(
            json::Json::object(), QStringLiteral("c1500"), *handedOff.revisionToken, desktop.book.kWork));
        QStringList moves;
        WritingHandoffWaitPageServices services;
        services.tickets = phone.tickets;
        services.coordinator = phone.coordinator;
        services.states = phone.states;
        services.remote = phone.remote;
        services.workspace = phone.workspace;
        services.session = phone.session;
        services.sessions = std::make_shared<chapter_page::WritingSessionStore>(phone.preferences);
        // Stands in for navigation: the page's first request to go somewhere lands in moves and
        // ends the wait below. moves is declared before the page, so the reference stays valid for
        // the page's whole life.
        services.replace = [&moves](const QString& location) { moves << location; };
        state.ResumeTiming();
        // The page takes only the last segment of the link's path: a path ending in handoff/abc
        // gives abc. It is declared after the phone and so destroyed before it.
        WritingHandoffWaitPage page(std::move(services), ticket.link.path().split(u'/').last());
        // Ends in three ways: a move was asked for, the page is idle with a message, or 120
        // seconds passed. The second spares the full timeout after a failure but also makes opened
        // true, hence the separate look at moves.
        const bool opened = turnUntil([&] { return !moves.isEmpty() || (!page.isBusy() && page.message()); }, 120000);
        state.PauseTiming();
        if (!opened || moves.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the chapter did not open: ") + page.message().value_or(QString())));
            break;
        }
        state.ResumeTiming();
    }
}
// One iteration, as every pass builds a whole phone device; the time is thus a single sample, to
// be read against the 15000 ms counter, which nothing here enforces.
BENCHMARK(BM_PhoneRestoresAndOpensTheBook)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
