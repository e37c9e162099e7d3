// The desktop workspace shell's kept-alive work tabs over the real database,
// the product's routes and a 1440 x 900 window. A clean switch between three
// open works, each holding a 3,000-paragraph (150,000-character) chapter
// page, from the shell's move until the other work's kept page shows and the
// window is repainted, 100 switches round the tabs (`BM_TabSwitch`, counters
// `median_ms`, `p95_ms`, and the resident size before the first and after
// the last switch). One work visited through its 200 small chapters, each
// page kept in the work's stack (the benchmark's time; `visit_median_ms`):
// the resident growth per kept page after the first (`kib_per_page`), then
// the save barrier of that work with one dirty editor
// whose flush ends at once (`barrier_ms`, the median of 21). Files and the
// database go to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_library_workspace.h"
#include "bench_percentiles.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_shell_host.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "platform/editor/document.h"
#include "platform/preferences/preference_store.h"
#include "shell/platform_profile.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace quillory;

namespace {

// Measures the workspace shell under real moves: TabsBenchDesktop builds registry, router and view
// over a library, and both benchmarks navigate through it while polling the event loop. Moves and
// barriers are coroutines, so a settling wrapper writes their end into a shared TabsBenchOutcome
// that the polling loop reads. The route cache and the editor registry are held by the service
// registry and by the fixture alike, which lets the benchmarks inspect kept pages and add an
// editor. A wait that passes the limit ends the benchmark with an error.
constexpr std::chrono::milliseconds kTabsBenchWaitLimit{20'000};

// Paragraphs of 50 characters.
QString tabsBenchChapter(int paragraphs) {
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    std::vector<editor::Node> blocks;
    blocks.reserve(std::size_t(paragraphs));
    // 30 units plus the first 20 again make 50, so 3,000 paragraphs give 150,000 units and 40 give
    // 2,000.
    for (int i = 0; i < paragraphs; ++i) blocks.push_back(editor::Node::paragraph(prose + prose.left(20)));
    return editor::encodeEditorDocumentToMarkdown(editor::Document::fromBlocks(blocks), editor::EditorProfile::novel);
}

// Resident size in KiB from the second field of statm, which counts pages: 25,600 pages of 4,096
// bytes give 102,400 KiB. An unreadable or short file gives 0, so a caller that divides by the
// result has to check it first.
double tabsBenchResidentKib() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Tests the condition before running any event, so one that already holds returns true at once.
// The clock is read only after a failed test, so a single long event can carry the wait past the
// limit.
template <class Condition>
bool tabsBenchWaitFor(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > kTabsBenchWaitLimit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Without exec() the deleteLater of a move started here would wait forever; the event loop runs it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lets the loads and deletions a move left behind finish before the resident size is read.
void tabsBenchSettle() {
    QElapsedTimer clock;
    clock.start();
    // Runs for the full 300 ms even when nothing is pending; there is no early way out.
    while (clock.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A chapter page whose editor shows its chapter.
bool tabsBenchChapterShown(QWidget* page) {
    // qobject_cast gives null for a null page as well as for a page of another type, so callers
    // may pass either.
    auto* chapter = qobject_cast<chapter_page::LibraryChapterEditorPage*>(page);
    return chapter != nullptr && chapter->content() != nullptr && chapter->content()->shell() != nullptr;
}

// Result of one awaited call, shared by the coroutine that fills it and the loop that polls it.
// Each side holds a shared_ptr, so it stays valid for the coroutine when a benchmark returns early
// on a time-out. Read answer and failure only once done is true.
struct TabsBenchOutcome {
    bool done = false;
    bool answer = false;
    QString failure;
};

// Turns the end of a move into flags. An exception is kept as text, since the polling loop never
// awaits this task and would not see it otherwise. done is set last on both paths, so the other
// fields are final by then.
QCoro::Task<void> tabsBenchSettleMove(QCoro::Task<void> move, std::shared_ptr<TabsBenchOutcome> outcome) {
    try {
        co_await move;
        outcome->answer = true;
    } catch (const std::exception& error) {
        outcome->failure = QString::fromUtf8(error.what());
    }
    outcome->done = true;
}

// Same pattern for a call with its own verdict: answer is what the barrier returned, so false
// without a failure text means it refused, and false with one means it threw.
QCoro::Task<void> tabsBenchSettleBarrier(QCoro::Task<bool> barrier, std::shared_ptr<TabsBenchOutcome> outcome) {
    try {
        outcome->answer = co_await barrier;
    } catch (const std::exception& error) {
        outcome->failure = QString::fromUtf8(error.what());
    }
    outcome->done = true;
}

// Finishes without suspending, so the barrier time holds the cost of the barrier itself and none
// of a real save.
QCoro::Task<void> tabsBenchInstantFlush() { co_return; }

// The product's routes in a desktop router view, with the services the
// workspace shell and the chapter pages take from the registry.
struct TabsBenchDesktop {
    // First member, so the QApplication exists before the library and the widgets that follow.
    QApplication& application = bench::widgetApplication();
    bench::BenchLibraryWorkspace library;
    std::shared_ptr<desktop::DesktopWorkRouteCache> cache = std::make_shared<desktop::DesktopWorkRouteCache>();
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors =
        std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    std::unique_ptr<app::AppRouter> router;
    std::unique_ptr<app::AppRouterView> view;
    // Borrowed from view, and null when the view's shell is of another type; both benchmarks check
    // it before use.
    desktop::DesktopWorkspaceShell* shell = nullptr;

    explicit TabsBenchDesktop(const QString& folder) : library(folder) {
        auto registry = std::make_shared<app::AppServiceRegistry>();
        app::PlatformProfile profile;
        // Set by hand, so the routes see a Windows profile whatever system runs the benchmark.
        profile.isWindows = true;
        registry->registerSingleton(std::make_shared<app::PlatformProfile>(profile));
        registry->registerSingleton(std::make_shared<app::AppRouteGuardRegistry>());
        registry->registerSingleton(cache);
        registry->registerSingleton(library.workspace);
        // The base type is named because deduction would give MemoryPreferenceStore instead.
        registry->registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
        registry->registerSingleton(editors);
        router = app::AppRouter::forShell(app::buildDefaultAppRegistry(), registry);
        view.reset(app::createAppRouterView(*router, {}));
        view->resize(1440, 900);
        view->show();
        shell = qobject_cast<desktop::DesktopWorkspaceShell*>(view->shell());
    }

    // Takes the view down before the router it was built on, then runs the events this leaves
    // while library, cache and editors are still alive.
    ~TabsBenchDesktop() {
        view.reset();
        router.reset();
        QCoreApplication::processEvents();
    }

    QString addChapter(const QString& workId, const QString& title, const QString& markdown) {
        const QString id = test::run(library.workspace->addChapter(title, workId)).id;
        test::run(library.workspace->saveChapterMarkdownDocument(id, markdown));
        return id;
    }

    // The work's top page once the shell shows it with its chapter loaded; null on time-out.
    QWidget* showChapter(const QString& workId, const QString& chapterId) {
        router->go(QStringLiteral("/library/work/%1/chapter/%2").arg(workId, chapterId));
        QWidget* page = nullptr;
        // A page must pass three tests together: it is on top of the work's cached stack, the
        // shell shows that same widget, and its editor has content. The entries are fetched anew
        // on each try, since they can change while events run.
        const bool shown = tabsBenchWaitFor([&] {
            const std::vector<desktop::DesktopWorkRouteEntry>* entries = cache->entries(workId);
            page = entries != nullptr && !entries->empty() ? entries->back().page.data() : nullptr;
            return page != nullptr && shell->shownWorkPage() == page && tabsBenchChapterShown(page);
        });
        // page can be non-null after a time-out, for instance when it is cached but its chapter is
        // not loaded, so the result follows shown.
        return shown ? page : nullptr;
    }
};

void BM_TabSwitch(benchmark::State& state) {
    state.counters["target_median_ms"] = 50;
    state.counters["target_rss_change_pct"] = 5;
    TabsBenchDesktop desktop(QStringLiteral("desktop-work-tabs"));
    if (desktop.shell == nullptr) {
        state.SkipWithError("the router view built no desktop workspace shell");
        return;
    }
    const QString markdown = tabsBenchChapter(3000);
    const QStringList works{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")};
    std::vector<QWidget*> pages;
    for (const QString& workId : works) {
        desktop.library.insertWork(workId, QStringLiteral("Harbour Lights ") + workId);
        const QString chapterId = desktop.addChapter(workId, QStringLiteral("长章"), markdown);
        QWidget* page = desktop.showChapter(workId, chapterId);
        if (page == nullptr) {
            state.SkipWithError("a work's chapter page was not shown within 20 s");
            return;
        }
        // Same order as works, so one index picks both a work and its page.
        pages.push_back(page);
    }
    tabsBenchSettle();
    const double residentBefore = tabsBenchResidentKib();

    desktop::DesktopWorkspaceShellState& shellState = desktop.shell->state();
    std::vector<double> samples;
    // The work opened last is the one on show, so the round starts at index 2 and the first switch
    // goes to (2 + 1) % 3 = 0. Each iteration therefore really changes the work.
    qsizetype current = works.size() - 1;
    for (auto _ : state) {
        const qsizetype next = (current + 1) % works.size();
        const auto start = std::chrono::steady_clock::now();
        auto outcome = std::make_shared<TabsBenchOutcome>();
        QCoro::Task<void> move = shellState.navigateAway(shellState.tabs().locationFor(works[next]));
        QCoro::Task<void> settling = tabsBenchSettleMove(std::move(move), outcome);
        QWidget* expected = pages[std::size_t(next)];
        // Comparing with the pointer taken during setup shows that the kept page came back;
        // another widget in its place would leave this false until the time-out.
        if (!tabsBenchWaitFor([&] { return outcome->done && desktop.shell->shownWorkPage() == expected; })) {
            state.SkipWithError("the switched-to work's kept page was not shown within 20 s");
            return;
        }
        if (!outcome->failure.isEmpty()) {
            const std::string message = ("the switch failed: " + outcome->failure).toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        desktop.view->repaint();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        current = next;
    }
    tabsBenchSettle();
    const double residentAfter = tabsBenchResidentKib();
    state.counters["median_ms"] = bench::percentile(samples, 0.50);
    state.counters["p95_ms"] = bench::percentile(samples, 0.95);
    state.counters["max_ms"] = bench::percentile(samples, 1.0);
    state.counters["rss_before_mib"] = residentBefore / 1024.0;
    state.counters["rss_after_mib"] = residentAfter / 1024.0;
    // Growth relative to the start: 200 MiB before and 210 MiB after give 5. The check covers a
    // reading of 0 from tabsBenchResidentKib.
    state.counters["rss_change_pct"] = residentBefore > 0 ? 100.0 * (residentAfter - residentBefore) / residentBefore : 0;
}
// Real time counts the waiting in a switch as well as its CPU time. The fixed count puts the same
// 100 switches between the two resident readings of every run.
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void BM_KeptChapterPages(benchmark::State& state) {
    state.counters["target_barrier_max_ms"] = 10;
    TabsBenchDesktop desktop(QStringLiteral("desktop-kept-chapter-pages"));
    if (desktop.shell == nullptr) {
        state.SkipWithError("the router view built no desktop workspace shell");
        return;
    }
    const QString workId = QStringLiteral("w1");
    desktop.library.insertWork(workId, QStringLiteral("Harbour Lights"));
    const QString markdown = tabsBenchChapter(40);
    QStringList chapters;
    for (int i = 0; i < 200; ++i) {
        chapters << desktop.addChapter(workId, QStringLiteral("第%1章").arg(i + 1), markdown);
    }

    double kibPerPage = 0;
    std::size_t kept = 0;
    std::vector<double> visits;
    for (auto _ : state) {
        // The frame, its chapter tree and the first editor are paid once; the growth counts the pages after it.
        if (desktop.showChapter(workId, chapters.front()) == nullptr) {
            state.SkipWithError("the first chapter page was not shown within 20 s");
            return;
        }
        tabsBenchSettle();
        const double residentBefore = tabsBenchResidentKib();
        for (qsizetype i = 1; i < chapters.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (desktop.showChapter(workId, chapters[i]) == nullptr) {
                state.SkipWithError("a chapter page was not shown within 20 s");
                return;
            }
            visits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        tabsBenchSettle();
        // The first page was paid for before the earlier reading, so 199 pages share the growth:
        // 19,900 KiB more gives 100 per page.
        kibPerPage = (tabsBenchResidentKib() - residentBefore) / double(chapters.size() - 1);
        kept = desktop.cache->entries(workId)->size();
    }

    // Registered after the visits, so it has no part in the growth, and under the work on show,
    // which is the one flushed below. Its status callback says dirty even after a flush, so each
    // run meets an unsaved editor.
    const cloud_backup::CloudBackupEditorHandle dirty = desktop.editors->registerEditor(
        workId, [] { return tabsBenchInstantFlush(); }, [] { return true; },
        [] { return std::optional<QString>(QStringLiteral("Unsaved chapter.")); },
        [] { return cloud_backup::CloudBackupEditorSaveStatus::dirty; });
    std::vector<double> barriers;
    // Runs after the state loop has ended, so the benchmark's own time contains none of the
    // barriers.
    for (int run = 0; run < 21; ++run) {
        const auto start = std::chrono::steady_clock::now();
        auto outcome = std::make_shared<TabsBenchOutcome>();
        QCoro::Task<bool> barrier = desktop.shell->state().flushCurrentWork();
        QCoro::Task<void> settling = tabsBenchSettleBarrier(std::move(barrier), outcome);
        if (!tabsBenchWaitFor([&] { return outcome->done; })) {
            state.SkipWithError("the save barrier did not answer within 20 s");
            return;
        }
        if (!outcome->answer) {
            const std::string message = ("the save barrier refused: " + outcome->failure).toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        barriers.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    desktop.editors->unregisterEditor(workId, dirty);
    state.counters["kept_pages"] = double(kept);
    state.counters["kib_per_page"] = kibPerPage;
    state.counters["visit_median_ms"] = bench::percentile(visits, 0.50);
    state.counters["barrier_ms"] = bench::percentile(barriers, 0.50);
    state.counters["barrier_max_ms"] = bench::percentile(barriers, 1.0);
}
// One iteration, because a second would meet pages the first had already put in the stack, and the
// growth would no longer be that of new pages.
BENCHMARK(BM_KeptChapterPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
