// The AI panel as the editor opens it (`showAiPanel`), against the local fake
// gateway, over a work of 2,000 chapters whose opened chapter is a
// 150,000-character file. `BM_StreamChunks`: a continuation streaming 3,000
// chunks at 1 ms intervals into the open panel (result view layouts against
// elapsed frames, at most frames + 1; widgets made while streaming, none;
// main-thread CPU time per chunk, under 100 µs). `BM_OpenToReady`: the panel
// opened until its ready phase, under 400 ms.

#include "ai_gateway_events.h"
#include "bench_chapter_library.h"
#include "fake_quillory_server.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_streaming_text.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::FakeQuilloryServer;

namespace {

// Opens the real panel over a shown window and drives it through the Qt event loop on the
// benchmark's own thread. SheetBenchBook holds the book, the fake gateway and the window. A run
// goes from open() to readySheet() and ends with close(), which takes the task that open()
// returned. The streaming benchmark holds back the end of the stream, so it can compare counters
// taken at the first visible text with those at the last chunk before the run is allowed to
// finish.
const QString kSheetBenchProse = QStringLiteral("夜色沉下来的时候，码头上的灯一盏一盏亮起，林舟站在栏杆边看渡船掉头。\n");

QString sheetBenchProse(qsizetype length) {
    QString text;
    while (text.size() < length) text += kSheetBenchProse;
    return text.left(length);
}

// The book and the window the panel opens over.
struct SheetBenchBook {
    // Declared before library, which takes it in its initialiser. Members are destroyed in reverse
    // order, so the window and the widgets in it go before the server and the library they use.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    bench::BenchChapterLibrary library{QStringLiteral("ai_panel_sheet_bench"), preferences};
    FakeQuilloryServer server;
    QWidget window;
    QString chapterId;

    SheetBenchBook() {
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        std::vector<database::StoryChaptersCompanion> rows;
        // These 1,999 rows and the chapter that addChapter makes below give the 2,000 chapters.
        for (int i = 0; i < 1999; ++i) {
            rows.push_back({.id = QStringLiteral("c%1").arg(i),
                            .workId = QStringLiteral("w"),
                            .title = QStringLiteral("第%1章").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                            .wordCount = 2500,
                            .summary = QStringLiteral("第%1章的概要。").arg(i + 1),
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        test::run(library.db->insertAll(std::move(rows)));
        chapterId = library.addChapter(QStringLiteral("第2000章"), sheetBenchProse(150'000));
        window.resize(1000, 900);
        window.show();
    }
    // Runs before server is destroyed, so no resolver is left that reads a server already gone.
    ~SheetBenchBook() { installApiBaseUrlResolver({}); }

    // Opens the panel for a continuation; completes when it closed.
    QCoro::Task<std::optional<AiPanelAcceptance>> open() {
        AiPanelSheetServices services;
        services.accessTokenReader = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("jwt"));
        };
        AiPanelRequest request;
        request.chapterId = chapterId;
        request.anchor = &window;
        request.repository = library.workspace;
        request.action = AiFunctionType::continueWriting;
        request.workId = QStringLiteral("w");
        // A QCoro task starts running when it is called, so the panel begins to open here and the
        // caller holds a pending task while it works with the sheet.
        return showAiPanel(std::move(request), std::move(services));
    }
    // Looks the sheet up again on each turn, because it may not exist yet when open() returns.
    // Between looks it sleeps until an event arrives, so the waiting itself uses little CPU. It
    // returns only in the ready phase, so its callers can start a run at once.
    AiPanelSheet* readySheet() {
        AiPanelSheet* sheet = nullptr;
        while ((sheet = window.findChild<AiPanelSheet*>()) == nullptr ||
               sheet->controller().snapshot().phase != AiSessionPhase::ready) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return sheet;
    }
    // The layers are finished first, since the task completes only when the panel has closed, and
    // waiting on it before that would not end.
    void close(QCoro::Task<std::optional<AiPanelAcceptance>> shown) {
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        test::run(std::move(shown));
        // Deletes at once whatever was left to deleteLater(). An old sheet still under the window
        // could be found by the next readySheet() in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_StreamChunks(benchmark::State& state) {
    state.counters["floor_layouts_within_frames"] = 1;
    state.counters["target_widgets_made"] = 0;
    state.counters["target_sections_built"] = 0;
    state.counters["target_main_thread_us_per_chunk"] = 100;
    bench::widgetApplication();
    constexpr int kChunks = 3000;
    SheetBenchBook book;
    for (auto _ : state) {
        QCoro::Task<std::optional<AiPanelAcceptance>> shown = book.open();
        AiPanelSheet* sheet = book.readySheet();
        QList<FakeQuilloryServer::StreamPart> parts;
        QString whole;
        for (int i = 0; i < kChunks; ++i) {
            // Starts at 0 to 29 and takes 1 to 3 characters, so the furthest piece ends at index
            // 31 and none reaches the line break at 34. The 3,000 pieces have 6,000 characters in
            // all.
            const QString chunk = kSheetBenchProse.mid(i % 30, 1 + i % 3);
            whole += chunk;
            parts.append({test::aigateway::chunkEvent(chunk), std::chrono::milliseconds(1)});
        }
        // The end waits, so the measured stretch holds the chunks alone.
        parts.append(test::aigateway::heldPart(test::aigateway::doneEvent()));
        book.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                            FakeQuilloryServer::eventStream(parts));
        // The task is kept and not waited on here, because the run cannot end while the last part
        // is held back.
        QCoro::Task<void> running = sheet->startRun();
        // Waits until the streaming view exists and some text has arrived. Taking the counts only
        // then leaves out the widgets and sections made for entering the streaming state.
        while (sheet->controller().snapshot().phase != AiSessionPhase::reviewing &&
               (sheet->streamingView() == nullptr || sheet->controller().snapshot().streamingText.isEmpty())) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        AiStreamingCursorText* view = sheet->streamingView()->cursorText();
        const int layoutsBefore = view->layoutCount();
        const int buildsBefore = sheet->sectionBuilds();
        const qsizetype widgetsBefore = book.window.findChildren<QWidget*>().size();
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = bench::threadCpuMilliseconds();
        // Stops when all the text is in, or when the phase leaves generating, so a run that fails
        // midway ends the loop too and is caught by the comparison below.
        while (sheet->controller().snapshot().phase == AiSessionPhase::generating &&
               sheet->controller().snapshot().streamingText.size() < whole.size()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (sheet->controller().snapshot().streamingText != whole) {
            state.SkipWithError("the stream did not arrive whole");
            // The held end has to go out before the run is waited on, also on this path, and the
            // panel is closed only after the run has finished.
            book.server.releaseHeld();
            test::run(std::move(running));
            book.close(std::move(shown));
            break;
        }
        // Comes before the CPU time and the layout count are read, so a layout done here is part
        // of both.
        view->flushLayout();
        // In milliseconds: 300 ms over the 3,000 chunks would be 100 µs per chunk, exactly the
        // target.
        const double cpu = bench::threadCpuMilliseconds() - cpuStart;
        // A fraction, not a whole count. With frames of 10 ms, a stretch of 3,000 ms would be 300
        // frames, and up to 301 layouts would pass below, since 301 layouts one frame apart span
        // only 300 frames.
        const double frames = double(wall.elapsed()) / AiStreamingCursorText::kFrameMilliseconds;
        const int layouts = view->layoutCount() - layoutsBefore;
        state.counters["layouts"] = layouts;
        state.counters["elapsed_frames"] = frames;
        state.counters["layouts_within_frames"] = layouts <= frames + 1 ? 1 : 0;
        state.counters["widgets_made"] = double(book.window.findChildren<QWidget*>().size() - widgetsBefore);
        state.counters["sections_built"] = sheet->sectionBuilds() - buildsBefore;
        // All the main thread did per chunk: reading, parsing, the snapshot, layouts and paints.
        state.counters["main_thread_us_per_chunk"] = cpu * 1000.0 / kChunks;
        book.server.releaseHeld();
        test::run(std::move(running));
        book.close(std::move(shown));
    }
}
// One iteration is enough, as it already averages over 3,000 chunks and takes seconds with a pause
// of 1 ms for each.
BENCHMARK(BM_StreamChunks)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times from the call of open() to the ready phase. One book serves all ten iterations, so only
// the panel is new each time.
void BM_OpenToReady(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    bench::widgetApplication();
    SheetBenchBook book;
    for (auto _ : state) {
        QCoro::Task<std::optional<AiPanelAcceptance>> shown = book.open();
        AiPanelSheet* sheet = book.readySheet();
        // A session can be ready and still carry an error, so the phase alone does not prove that
        // the opening worked.
        if (sheet->controller().snapshot().error) {
            state.SkipWithError(sheet->controller().snapshot().error->toUtf8().constData());
            book.close(std::move(shown));
            break;
        }
        // Closing is left out of the time, but it has to finish within the iteration so that the
        // next one opens over a window without a panel.
        state.PauseTiming();
        book.close(std::move(shown));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToReady)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
