// The cloud space page against the local fake backup server with instant
// replies: a whole load of 200 local works and 200 cloud records (one list
// and 200 record requests, the state rows, the works table), and one frame
// of scrolling through that list of tiles.

#include "bench_support.h"
#include "fake_cloud_backup_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "../tests/features/user/fake_user_auth_repository.h"

#include "data/database/app_database.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cloud_backup/domain/portable_backup_object.h"
#include "features/cloud_backup/presentation/cloud_space_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillory;
using namespace quillory::cloud_backup;

constexpr int kSpaceBenchWorks = 200;

// Builds a minimal valid copy of one work with a single chapter object. The text contains the work
// id, so no two works have the same content.
CloudBackupSnapshot spaceBenchCopy(const QString& workId) {
    const QByteArray text = QByteArrayLiteral("chapter of ") + workId.toUtf8();
    // The object is described from the same bytes, under the same path, as the entry added below.
    // The manifest and the entries have to agree on both.
    std::vector<PortableBackupObject> objects{
        portableBackupObjectForBytes(text, QStringLiteral("chapters/c1.md"), QStringLiteral("text/markdown"))};
    PortableWorkBackupArchive::Entries entries;
    entries.emplace_back(QStringLiteral("chapters/c1.md"), text);
    json::Json payload = json::Json::object();
    json::Json work = json::Json::object();
    work["id"] = json::toUtf8(workId);
    payload["work"] = std::move(work);
    payload["chapters"] = json::Json::array();
    return CloudBackupSnapshot(PortableWorkBackupArchive(PortableWorkBackupManifest(objects, workId, payload), entries));
}

struct SpaceBench {
    // The application object must exist before the page, because Qt widgets cannot be created
    // without one. No member initializer creates a widget, so the first statement is early enough.
    SpaceBench() {
        bench::widgetApplication();
        for (int i = 0; i < kSpaceBenchWorks; ++i) {
            // The number is padded to three digits, so 7 gives work-007 and the ids sort as text
            // in numeric order.
            const QString id = QStringLiteral("work-%1").arg(i, 3, 10, QLatin1Char('0'));
            // Titles count down while ids count up: work-000 is "Work 200" and work-199 is "Work
            // 1". Every row has the same timestamps.
            test::run(db->execute(QStringLiteral("INSERT INTO story_works (id, title, author, planned_word_count, "
                                                 "revision, created_at, updated_at) VALUES (?, ?, '', 0, 1, 1, 1)"),
                                  database::sqlArgs(id, QStringLiteral("Work %1").arg(kSpaceBenchWorks - i))));
            // The record uses the local work's id, so the two sides describe the same 200 works
            // and the page is expected to show 200 rows, not 400.
            cloud.commitFromOtherDevice(spaceBenchCopy(id));
        }
        user::UserSessionControllerServices accounts;
        accounts.repository = std::make_shared<user::test::FakeUserAuthRepository>();
        accounts.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        accounts.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        accounts.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(accounts));
        json::Json record = json::Json::object();
        record["id"] = "u-1";
        // Signs in before the page is built, because the client's token callback reads the
        // session's state when it is called.
        session->applyTokenRefresh(test::FakeCloudBackupServer::kToken, record);

        CloudSpacePageServices services;
        services.db = db;
        services.remote = std::make_shared<QuilloryCloudBackupRepository>(QuilloryCloudBackupRepositoryServices{
            .apiBaseUrl = [this] { return cloud.apiBaseUrl(); },
            .accessToken = [this]() -> std::optional<QString> { return session->state().jwt; }});
        services.states = std::make_shared<CloudBackupStateStore>(db);
        services.preferences = std::make_shared<CloudBackupNetworkPreferences>(db);
        services.session = session;
        page = std::make_unique<CloudSpacePage>(std::move(services), std::nullopt);
        // A fixed size and a shown page give the scroll area a real viewport, which the scrolling
        // benchmark measures and draws.
        page->resize(1280, 800);
        page->show();
        QElapsedTimer waited;
        // The first load needs the event loop to progress, so events are pumped until it ends, for
        // at most about 60 seconds. The constructor does not report a timeout; the load benchmark
        // checks the row count itself.
        waited.start();
        while (page->isLoading() && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ~SpaceBench() {
        // The page goes first because it works on the database that is closed next.
        page.reset();
        db->close();
    }

    // Declared first and so destroyed last: the folder is removed after the database in it has
    // been released.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("cloud-space"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    test::FakeCloudBackupServer cloud;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> session;
    std::unique_ptr<CloudSpacePage> page;
};

void BM_Load200WorksAnd200Records(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    SpaceBench space;
    // Fewer rows would make the reload cheaper and its time meaningless, so the benchmark stops
    // before timing.
    if (space.page->rows().size() != std::size_t(kSpaceBenchWorks)) {
        state.SkipWithError("the first load did not list every work");
        return;
    }
    for (auto _ : state) {
        // The first load happened in the constructor, so the timed loads refresh a page that
        // already has its rows.
        test::run(space.page->reload());
        if (space.page->loadError()) state.SkipWithError("a load failed");
    }
    state.counters["rows"] = double(space.page->rows().size());
}

// One frame: the scroll moved by a wheel step and the viewport drawn.
void BM_ScrollOneFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    SpaceBench space;
    // Looked up by object name, so renaming the scroll area in the page breaks this benchmark.
    auto* scroll = space.page->findChild<QScrollArea*>(QStringLiteral("cloud-space-scroll"));
    QScrollBar* bar = scroll->verticalScrollBar();
    // Allocated once at the viewport's size, so no iteration pays for the image.
    QImage frame(scroll->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Passing the end wraps to the top. With a maximum of 1000, the bar goes from 960 to 0,
        // because 1080 is out of range; without this, later frames would redraw the same spot.
        const int next = bar->value() + 120;
        bar->setValue(next > bar->maximum() ? 0 : next);
        // Handles the events caused by the scroll before the viewport is drawn, so their cost
        // belongs to the frame.
        QApplication::processEvents();
        scroll->viewport()->render(&frame);
    }
    // The bar's maximum is the distance that can be scrolled, which is the list's height less one
    // viewport.
    state.counters["list_px"] = double(bar->maximum());
}

}  // namespace

BENCHMARK(BM_Load200WorksAnd200Records)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollOneFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
