// The submission pages at their largest. The reading preview of the
// one-million-word book's package (2,000 units of about 2,500 Chinese
// characters) downloaded from the local fake social server: the open to the
// first written text (`BM_PreviewOpenToFirstText`: `open_ms`, and the growth
// of the process's peak memory, `peak_growth_mb`), then a scroll through it a
// screen at a time, each step painted (`BM_PreviewScrollFrames`: the slowest
// step, `frame_ms`). The author's submissions page with 100 submissions whose
// works are local, from the open to its list (`BM_MySubmissionsLoad`:
// `load_ms`). Run it from a folder on the real disk (or set
// QUILLORY_BENCH_DIR).

#include "bench_cloud_backup_book.h"
#include "fake_social_server.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/story/domain/nouvra_work.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/presentation/my_submissions_model.h"
#include "features/submission/presentation/my_submissions_page.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "features/user/application/user_session_controller.h"
#include "platform/preferences/preference_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillory;
using test::FakeSocialServer;

// Fills the recorder argument of the workspace repository and drops what it is told, so creating
// the shelf's works writes no statistics.
class NoStats final : public story::WritingStatRecorder {
public:
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// Polls the predicate while the event loop of this thread keeps running, which lets server
// replies, timers and paints go on during the wait. After 60 s the process aborts, so a page that
// never gets there cannot leave a misleading number.
template <class Predicate>
void waitOrStop(Predicate predicate, const char* what) {
    if (!QTest::qWaitFor(predicate, 60000)) qFatal("submission_pages_bench: %s did not happen in 60 s", what);
}

// The process's peak resident size so far, in MiB.
double peakMb() {
    // Linux only: where this file cannot be opened the result is 0, and so is the growth computed
    // from two such readings. Files under /proc report a size of 0, so the text is read in one go
    // instead of looping until the reported end.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Skips the six characters of the label and takes the number before the unit, which the
        // kernel gives in kB: "VmHWM:   204800 kB" becomes 204800 and then 200.0.
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Goes through the real package builder, so the preview downloads and unpacks the same format the
// submit page uploads. Unit i has the id "u<i>", belongs to chapter "c<i>" and is titled from i +
// 1, so the first one reads 第1章.
QByteArray bookPackage() {
    story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = QStringLiteral("r-1");
    bundle.revision.workId = bench::CloudBackupBook::kWork;
    bundle.revision.revisionNumber = 1;
    for (int i = 0; i < 2000; ++i) {
        story::StoryPublishedUnitRecord unit;
        unit.id = QStringLiteral("u%1").arg(i);
        unit.revisionId = bundle.revision.id;
        unit.chapterId = QStringLiteral("c%1").arg(i);
        unit.kind = QStringLiteral("chapter");
        unit.title = QStringLiteral("第%1章").arg(i + 1);
        unit.sortOrder = i;
        unit.contentMarkdown = bench::CloudBackupBook::chapterText(i);
        // Counts UTF-16 units of the Markdown, so it must follow the line that sets the text.
        unit.wordCount = unit.contentMarkdown.size();
        bundle.units.push_back(std::move(unit));
    }
    library::NouvraWork work;
    work.id = bench::CloudBackupBook::kWork;
    work.title = QStringLiteral("长篇");
    return submission::PublicationPackageBuilder::build(bundle, std::nullopt, work).bytes;
}

// State shared by the three benchmarks. The default member initialisers run in declaration order,
// before the constructor body: the session needs the server, the client needs the session and the
// submission repository needs the client. Reordering the members would hand one of them an object
// that is not built yet.
struct PagesRig {
    PagesRig() {
        bench::widgetApplication();
        package = bookPackage();
        // The handler reads the member when a request arrives and sends the prepared bytes, so
        // building the package costs nothing during a measured open.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission/:id/package"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::raw(200, package, "application/octet-stream");
                       }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", json::Json::array({{{"id", "acad-1"}, {"name", "书院"}}})}});
        }, FakeSocialServer::Access::signedIn);
        // Reads the list at each request. It is empty until fillShelf() has run, and the rows
        // added later are served without setting the route again.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(own, qint64(own.size()), 1, 100);
        }, FakeSocialServer::Access::signedIn);
        // The same user id as the submitterId in the rows of fillShelf().
        server.signIn(*session.controller, QStringLiteral("u1"));
    }

    // 100 local works, each with one submission.
    void fillShelf() {
        // The rig outlives a single benchmark call. A second filling would append another 100
        // rows, and the wait for exactly 100 in BM_MySubmissionsLoad would never end well. Filling
        // on demand also spares the preview benchmarks the work on disk.
        if (workspace) return;
        book = std::make_unique<bench::CloudBackupBook>(QStringLiteral("submission-pages"));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(book->db, book->covers, book->stories, book->files,
                                                                      std::make_shared<NoStats>());
        // Lets the repository's startup pruning finish first, so that it neither overlaps with the
        // works created below nor runs on into a measured load.
        waitOrStop([this] { return !workspace->startupPruneRunning(); }, "the workspace start");
        for (int i = 0; i < 100; ++i) {
            library::NouvraWorkDraft draft;
            draft.title = QStringLiteral("作品%1").arg(i);
            draft.author = QStringLiteral("林舟");
            // The id the repository gave the work goes into the submission row, which is what ties
            // each row to a work on this disk.
            const QString id = test::run(workspace->createWork(draft)).id;
            own.push_back({{"id", "s" + std::to_string(i)},
                           {"communityId", "acad-1"},
                           {"submitterId", "u1"},
                           {"work", {{"kind", "novel"}, {"id", json::toUtf8(id)}, {"title", "Ref"}}},
                           {"status", i % 3 == 0 ? "approved" : "submitted"},
                           {"authorNote", "请审阅"},
                           {"createdAt", "2026-01-01T00:00:00Z"},
                           {"updatedAt", "2026-01-02T00:00:00Z"}});
        }
    }

    // Returns once the page shows its reading view, so a caller's timer around this call covers
    // construction, download and first text. The caller owns the page and closes it by letting the
    // pointer go.
    std::unique_ptr<submission::SubmissionReadingPreviewPage> openPreview() {
        submission::SubmissionItem item;
        item.id = QStringLiteral("s-book");
        item.work.title = QStringLiteral("长篇");
        auto page = std::make_unique<submission::SubmissionReadingPreviewPage>(item, submissions, std::function<void()>());
        page->resize(520, 820);
        page->show();
        waitOrStop([&page] { return page->view() == submission::SubmissionReadingPreviewPage::View::reading; },
                   "the first text");
        return page;
    }

    QByteArray package;
    json::Json own = json::Json::array();
    // Declared before the workspace, so it is destroyed after it: the workspace was built on this
    // book's database and stores.
    std::unique_ptr<bench::CloudBackupBook> book;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    std::shared_ptr<submission::QuillorySubmissionRepository> submissions =
        std::make_shared<submission::QuillorySubmissionRepository>(client, std::make_shared<platform::MemoryPreferenceStore>());
};

// Built on the first call, which every benchmark makes ahead of its loop, so the setup stays out
// of the timings.
PagesRig& rig() {
    static PagesRig shared;
    return shared;
}

void BM_PreviewOpenToFirstText(benchmark::State& state) {
    state.counters["target_open_ms"] = 1000;
    state.counters["target_peak_growth_mb"] = 300;
    PagesRig& r = rig();
    double longest = 0;
    // Read after rig(), so the memory used to build the package is already in the baseline. A peak
    // never falls: the difference is what all iterations together pushed above the highest point
    // reached before.
    const double before = peakMb();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<submission::SubmissionReadingPreviewPage> page = r.openPreview();
        // Keeps the worst open instead of a mean, converted from nanoseconds to milliseconds. The
        // page is destroyed after this reading, so closing it is not part of open_ms.
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["open_ms"] = longest;
    state.counters["peak_growth_mb"] = peakMb() - before;
}
// Wall time, because much of an open is spent waiting for replies, which CPU time would leave out.
BENCHMARK(BM_PreviewOpenToFirstText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PreviewScrollFrames(benchmark::State& state) {
    state.counters["target_frame_ms"] = 16;
    PagesRig& r = rig();
    double slowest = 0;
    for (auto _ : state) {
        // Opening the page is the other benchmark's subject, so it is kept out of the scroll time.
        state.PauseTiming();
        const std::unique_ptr<submission::SubmissionReadingPreviewPage> page = r.openPreview();
        QScrollBar* bar = page->reader()->verticalScrollBar();
        state.ResumeTiming();
        // 200 screens down, each step written ahead and painted.
        for (int step = 0; step < 200; ++step) {
            QElapsedTimer frame;
            frame.start();
            // One viewport height further. The scroll bar clamps the value to its maximum, so a
            // step past the end of the laid out text stops there.
            bar->setValue(bar->value() + page->reader()->viewport()->height());
            // repaint() paints before it returns, while update() would only queue the paint and
            // leave it outside the frame timer.
            page->reader()->viewport()->repaint();
            // The slowest of all 400 steps, 200 in each of the two iterations.
            slowest = std::max(slowest, double(frame.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["frame_ms"] = slowest;
}
BENCHMARK(BM_PreviewScrollFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_MySubmissionsLoad(benchmark::State& state) {
    state.counters["target_load_ms"] = 500;
    PagesRig& r = rig();
    r.fillShelf();
    double longest = 0;
    for (auto _ : state) {
        // Each iteration gets a new community repository, while the workspace, submission
        // repository and session are the rig's. All of it is ready before the timer starts.
        submission::MySubmissionsServices services;
        services.workspace = r.workspace;
        services.communities = community::QuilloryCommunityRepository::create(r.client, {});
        services.submissions = r.submissions;
        services.session = r.session.controller;
        QElapsedTimer timer;
        timer.start();
        submission::MySubmissionsPage page(services, std::nullopt, std::nullopt);
        page.resize(460, 820);
        page.show();
        // Matches the 100 rows fillShelf() made; changing the number there means changing it here,
        // or the wait runs into its 60 s limit.
        waitOrStop([&page] { return page.model()->rowCount() == 100; }, "the list");
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["load_ms"] = longest;
}
BENCHMARK(BM_MySubmissionsLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
