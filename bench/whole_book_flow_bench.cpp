// The whole-book analysis flow's sheets, drawn under the application's widgets:
// - one progress report applied to the open progress sheet and painted, as a
//   run of a 2,000-chapter book sends 2,000 of them (`ProgressReport`);
// - the result sheet of a run with 2,000 failures, opened and painted
//   (`ResultOf2000Failures`).

#include "bench_support.h"

#include "features/ai/presentation/whole_book_analysis_sheets.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

using namespace quillory;
using namespace quillory::ai;

namespace {

// The application exists before the window.
struct WidgetsFirst {
    WidgetsFirst() { quillory::bench::widgetApplication(); }
};

// A base is constructed before the members, so inheriting WidgetsFirst is what puts the
// application ahead of the window member. Turning the base into a member declared after window
// would break that.
struct SheetWindow : WidgetsFirst {
    SheetWindow() {
        window.resize(1100, 760);
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
};

// Only the report and the repaint lie between timer start and SetIterationTime; filling in the
// report's fields is left out.
void ProgressReport(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    SheetWindow host;
    WholeBookProgressHolder holder;
    holder.setLive(true);
    // The QPointer turns null if the sheet deletes the view, which the loop and the final check
    // both rely on.
    QPointer<WholeBookProgressView> view;
    // The task is kept but not awaited, because it finishes only when the sheet is closed and the
    // sheet must stay open for the loop.
    QCoro::Task<std::optional<QVariant>> shown = showWholeBookSheet(
        &host.window, WholeBookSheet::progress, WholeBookStrings{true}, [&holder, &view](app::AppPanel&) -> QWidget* {
            auto* built = new WholeBookProgressView(holder, WholeBookStrings{true}, {}, {});
            view = built;
            return built;
        });
    QApplication::processEvents();
    WholeBookAnalysisProgress report;
    report.phase = WholeBookAnalysisPhase::chapterAnalysis;
    report.totalChapters = 2000;
    report.message = QStringLiteral("本章完成：角色 2 · 事件 1");
    qint64 step = 0;
    for (auto _ : state) {
        ++step;
        // Every report differs from the one before, so no text stays unchanged. Step 1 gives index
        // 1, 1,999 s remaining and chapter 2 in the title; step 2,000 wraps to index 0, 2,000 s
        // and chapter 1.
        report.currentIndex = step % 2000;
        report.completedChapters = step % 2000;
        report.charactersWritten = step * 2;
        report.elapsed = std::chrono::seconds(step);
        report.estimatedRemaining = std::chrono::seconds(2000 - step % 2000);
        report.currentChapterTitle = QStringLiteral("第%1章 长街夜雨").arg(step % 2000 + 1);
        QElapsedTimer timer;
        timer.start();
        holder.report(report);
        // repaint paints before it returns, whereas update would only queue the paint and let it
        // fall outside the timer.
        if (view) view->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // Without a view the loop would have timed the holder alone, so the result is reported as an
    // error.
    if (!view) state.SkipWithError("no progress sheet");
}
BENCHMARK(ProgressReport)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

void ResultOf2000Failures(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    SheetWindow host;
    WholeBookAnalysisRunResult result;
    result.runId = QStringLiteral("run");
    result.metrics.analyzedChapters = 0;
    result.metrics.failedChapters = 2000;
    for (int i = 1; i <= 2000; ++i) {
        result.failures.push_back({QStringLiteral("第%1章").arg(i), QStringLiteral("upstream_timeout"),
                                   WholeBookAnalysisFailureKind::chapter});
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QPointer<QWidget> view;
        QCoro::Task<std::optional<QVariant>> shown = showWholeBookSheet(
            &host.window, WholeBookSheet::result, WholeBookStrings{true}, [&result, &view](app::AppPanel& panel) -> QWidget* {
                auto* built = new WholeBookResultView(result, WholeBookStrings{true}, {}, panel);
                view = built;
                return built;
            });
        // Grabbing renders the window and its children into a pixmap at once, which puts the
        // painting inside the timed span without running the event loop.
        const QPixmap frame = host.window.grab();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!view || frame.isNull()) state.SkipWithError("no result sheet");
        // Closing comes after the time is recorded. Each layer has to be finished before the task
        // is awaited below, since the task ends with its sheet; it also leaves the window free of
        // old sheets for the next iteration.
        for (app::AppPanelLayer* layer : host.window.findChildren<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        quillory::test::run(std::move(shown));
    }
}
BENCHMARK(ResultOf2000Failures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
