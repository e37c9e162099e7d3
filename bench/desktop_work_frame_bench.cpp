// A work's desktop workspace frame for a novel of 2,000 chapter rows in a
// real database: from the frame's creation until its window is painted and
// the chapter tree shows its rows (BM_WorkFrameFirstShown), with a plain
// stand-in for the editor's page stack.

#include "bench_library_workspace.h"
#include "bench_percentiles.h"

#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Fills one work with its chapter rows in a single transaction, then times a fresh workspace frame
// in each iteration against those same rows. The writing mode controller and the preference store
// are made once and outlive each frame. Only teardown sits outside the timer, so preparing the
// inputs, waiting for the tree and painting all count.
constexpr int kWorkFrameBenchChapters = 2000;

// The work id comes by value, so the coroutine keeps its own copy, while the database and the
// transaction are references and must outlive the task.
QCoro::Task<void> fillWorkFrameBench(database::AppDatabase& db, QString workId, database::Transaction& tx) {
    std::vector<database::StoryChaptersCompanion> chapters;
    chapters.reserve(kWorkFrameBenchChapters);
    for (int i = 0; i < kWorkFrameBenchChapters; ++i) {
        // Pads the number to five digits, so row 1000 becomes c01000, the chapter the benchmark
        // opens.
        chapters.push_back({.id = QStringLiteral("c%1").arg(i, 5, 10, QLatin1Char('0')),
                            .workId = workId,
                            .kind = QStringLiteral("chapter"),
                            .title = QStringLiteral("Lanterns over the quay, night %1").arg(i),
                            .sortOrder = i,
                            .wordCount = 2500 + i,
                            .createdAt = 1000,
                            .updatedAt = 1000 + i});
    }
    QCoro::Task<void> inserting = db.insertAll(std::move(chapters), &tx);
    co_await inserting;
}

void BM_WorkFrameFirstShown(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    bench::BenchLibraryWorkspace library{QStringLiteral("work-frame")};
    const QString workId = QStringLiteral("w1");
    library.insertWork(workId, QStringLiteral("Harbour Lights"));
    database::AppDatabase* target = library.db.get();
    test::run(library.db->transaction(
        [target, workId](database::Transaction& tx) { return fillWorkFrameBench(*target, workId, tx); }));
    const auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    desktop::DesktopWritingModeController modes;

    for (auto _ : state) {
        desktop::DesktopWorkWorkspaceFrameInputs inputs;
        inputs.repository = library.workspace;
        inputs.workId = workId;
        inputs.chapterId = QStringLiteral("c01000");
        inputs.navigate = [](const QString&) {};
        inputs.writingModes = &modes;
        inputs.preferences = desktop::DesktopWritingModeController::readyPreferences(preferences);
        auto frame = std::make_unique<desktop::DesktopWorkWorkspaceFrame>(std::move(inputs), new QWidget);
        frame->resize(1440, 900);
        frame->show();
        // Rows arrive while events run, so the frame counts as shown only once the tree reports at
        // least one node id.
        while (frame->chapterTree()->shownNodeIds().isEmpty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        // repaint() paints at once, where update() would only queue the paint and leave it out of
        // the time.
        frame->repaint();
        state.PauseTiming();
        // The frame goes before modes, whose address it was given, and its teardown stays out of
        // the measured time.
        frame.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkFrameFirstShown)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 15); });

}  // namespace
