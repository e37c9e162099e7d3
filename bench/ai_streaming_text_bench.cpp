// The shared AI views under load: streamed text fed 3,000 changes of 1-3
// characters at 1 ms intervals until it holds 30,000 characters (layouts
// against elapsed frames, main-thread time per change); the chapter analysis
// result built from a 200 KB document with every section and 200 characters
// and events, and its raw JSON shown; the context preview with 20 manifest
// entries and 15 blocks of 50,000 characters, expanded.

#include "bench_support.h"

#include "features/ai/domain/ai_context_manifest.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/presentation/ai_chapter_analysis_result_view.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "features/ai/presentation/ai_streaming_text.h"
#include "core/json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;

namespace {

// Times the AI widgets inside real windows: one run streams text into a view through a timer and a
// local event loop, the others build, lay out or grab widgets directly in the timed loop. Both
// analysis runs take their input from largeAnalysisDocument, built once before timing. Each run
// calls bench::widgetApplication before making a widget, because Qt needs an application object
// first. Widgets made with new pass to their window through its layout and die with it.
const QString kStreamProse = QStringLiteral(
    "夜色沉下来的时候，码头上的灯一盏一盏亮起。The harbour lights came on one by one. 林舟站在栏杆边，看渡船掉头。\n");

void BM_StreamedChanges(benchmark::State& state) {
    state.counters["floor_layouts_within_frames"] = 1;
    state.counters["target_main_thread_us_per_change"] = 50;
    bench::widgetApplication();
    // Steps of 1, 2 and 3 characters add 6 per three changes, so 3,000 changes add 6,000, which is
    // the 2 * kChanges taken off below. A different step pattern needs a different factor.
    constexpr int kChanges = 3000;
    constexpr int kFinalLength = 30000;
    for (auto _ : state) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QString text;
        // The first 24,000 characters arrived earlier; the last changes bring it to 30,000.
        while (text.size() < kFinalLength - 2 * kChanges) text += kStreamProse;
        // The loop appends whole copies of the prose and can overshoot. A longer start would reach
        // the final length early and leave the last changes with no new text.
        text.truncate(kFinalLength - 2 * kChanges);
        auto* view = new AiStreamingCursorText(text, AiStreamingTextStyle::bodyMedium());
        column->addWidget(view);
        window.resize(720, 900);
        window.show();
        view->flushLayout();
        QApplication::processEvents();
        const int layoutsBefore = view->layoutCount();

        QEventLoop loop;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        // One millisecond is the shortest gap: slow layouts or paints delay the ticks, so the
        // frame count below uses measured wall time, not 3,000 ms.
        feed.setInterval(1);
        int changes = 0;
        double changeMilliseconds = 0;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            const int step = 1 + changes % 3;
            // Position p holds prose character p modulo the prose length, so the stream carries on
            // where the cut fell. The string grows before the clock is read, which keeps that cost
            // out of the setText figure.
            for (int i = 0; i < step && text.size() < kFinalLength; ++i) text += kStreamProse.at(text.size() % kStreamProse.size());
            const double start = bench::threadCpuMilliseconds();
            view->setText(text);
            changeMilliseconds += bench::threadCpuMilliseconds() - start;
            if (++changes == kChanges) {
                feed.stop();
                loop.quit();
            }
        });
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = bench::threadCpuMilliseconds();
        feed.start();
        loop.exec();
        // Brings a layout still waiting from the last changes into both the layout count and the
        // CPU time.
        view->flushLayout();
        const double cpu = bench::threadCpuMilliseconds() - cpuStart;
        const double frames = double(wall.elapsed()) / AiStreamingCursorText::kFrameMilliseconds;
        state.counters["layouts"] = view->layoutCount() - layoutsBefore;
        state.counters["elapsed_frames"] = frames;
        // The extra one allows for a layout at the edge of the period: at 200.4 elapsed frames,
        // 201 layouts pass and 202 do not.
        state.counters["layouts_within_frames"] = view->layoutCount() - layoutsBefore <= frames + 1 ? 1 : 0;
        // Everything the main thread did while streaming, per change: the
        // changes, the layouts, the paints and the event loop itself.
        state.counters["main_thread_us_per_change"] = cpu * 1000.0 / kChanges;
        state.counters["set_text_us_per_change"] = changeMilliseconds * 1000.0 / kChanges;
        state.counters["characters"] = double(view->laidOutText().size());
    }
}
BENCHMARK(BM_StreamedChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

json::Json analysisItem(int index, const char* nameKey) {
    const std::string n = std::to_string(index);
    return {{nameKey, "名字" + n},
            {"roleTier", index % 2 == 0 ? "lead" : "supporting"},
            {"tags", {"标签甲", "标签乙"}},
            {"title", "事件标题" + n},
            {"story", "一段经历，讲述了角色在码头与灯塔之间来回奔走的日子，第" + n + "次。"},
            {"summary", "摘要：这是一段足够长的摘要文字，用来让文档接近真实的分析结果，编号" + n + "。"}};
}

// Holds 580 items before padding: 200 characters, 200 events and nine further lists of 20.
QString largeAnalysisDocument() {
    json::Json object = json::Json::object();
    object["chapter"] = {{"summary", "本章摘要。"}, {"function", "turn"}, {"emotionalCurve", "起伏"}, {"endingHook", "钩子"},
                         {"timeline", "冬至"}, {"purposes", {"重逢", "埋线"}}, {"tones", {"克制", "温暖"}},
                         {"arcSignals", {{"povShift", true}, {"mysteryPlanted", true}}},
                         {"openThreads", {{{"description", "灯塔为何熄灭"}, {"relatedCharacter", "林舟"}}}}};
    json::Json characters = json::Json::array();
    json::Json events = json::Json::array();
    for (int i = 0; i < 200; ++i) {
        characters.push_back(analysisItem(i, "name"));
        events.push_back(analysisItem(i, "title"));
    }
    object["characters"] = characters;
    object["events"] = events;
    for (const char* key : {"worldElements", "factions", "powerStages", "foreshadowings", "resolvedForeshadowings",
                            "bondEventCandidates", "stateChanges", "continuityChecks", "graphProposals"}) {
        json::Json list = json::Json::array();
        for (int i = 0; i < 20; ++i) list.push_back(analysisItem(i, "name"));
        object[key] = list;
    }
    object["rhythmAssessment"] = {{"currentPhase", "第一幕"}, {"pacingFeedback", "稳"}};
    // Pad to 200 KB with a long note the view does not show.
    const std::size_t size = object.dump().size();
    // A size of 150,000 bytes gets 54,800 filler characters, and the key and its punctuation come
    // on top. The test also guards the unsigned subtraction, which would wrap to a huge length for
    // a document already over the limit.
    if (size < 200 * 1024) object["note"] = std::string(200 * 1024 - size, 'x');
    return json::dumpCompactText(object);
}

void BM_AnalysisResultBuild(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::widgetApplication();
    const QString document = largeAnalysisDocument();
    // Measured as UTF-8, since QString counts UTF-16 units and a Chinese character here is one
    // unit but three bytes.
    state.counters["document_kb"] = document.toUtf8().size() / 1024.0;
    for (auto _ : state) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        window.resize(640, 900);
        auto* view = new AiChapterAnalysisResultView(document);
        column->addWidget(view);
        // The window is never shown, so the layout is activated by hand to put its cost inside the
        // iteration. Destroying the window at the end of the loop body is timed too.
        window.layout()->activate();
        benchmark::DoNotOptimize(view->sizeHint());
    }
}
BENCHMARK(BM_AnalysisResultBuild)->Unit(benchmark::kMillisecond);

void BM_AnalysisRawJsonShown(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    const QString document = largeAnalysisDocument();
    for (auto _ : state) {
        // Building the view and its first showing stay untimed. The clock covers the switch to raw
        // JSON, the new layout and a grab, which paints at once without waiting for the event
        // loop.
        state.PauseTiming();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        window.resize(640, 900);
        auto* view = new AiChapterAnalysisResultView(document);
        column->addWidget(view);
        window.show();
        QApplication::processEvents();
        state.ResumeTiming();
        view->setRawJsonShown(true);
        window.layout()->activate();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_AnalysisRawJsonShown)->Unit(benchmark::kMillisecond);

void BM_ContextPreviewExpanded(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    std::vector<ContextBlock> blocks;
    for (int i = 0; i < 15; ++i) {
        ContextBlock block = ContextBlock::of(contextkey::character, 10);
        // Each block repeats a different character, and together they hold 750,000.
        block.content = QString(50000, QChar(u'字' + i));
        block.loaded = i;
        block.tokens = 1000 + i;
        blocks.push_back(block);
    }
    AiContextManifest manifest;
    // Mixes the cases: entries 0, 3, 6 and so on to 18 are excluded, 13 are included, and every
    // second one is smart-filtered.
    for (int i = 0; i < 20; ++i) {
        manifest.entries.push_back({.label = QStringLiteral("来源 %1").arg(i),
                                    .included = i % 3 != 0,
                                    .reason = QStringLiteral("已启用"),
                                    .tokens = i * 40,
                                    .recordCount = i,
                                    .preview = QString(120, u'文') + QStringLiteral("..."),
                                    .smartFiltered = i % 2 == 0});
    }
    for (auto _ : state) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        window.resize(520, 900);
        // The same blocks are previewed without a manifest and then with one, so the reported time
        // is for both widgets together.
        auto* blockPreview = new AiContextPreview(blocks, std::nullopt, false);
        auto* manifestPreview = new AiContextPreview(blocks, manifest, false);
        column->addWidget(blockPreview);
        column->addWidget(manifestPreview);
        blockPreview->setExpanded(true);
        manifestPreview->setExpanded(true);
        window.layout()->activate();
        benchmark::DoNotOptimize(window.sizeHint());
    }
}
BENCHMARK(BM_ContextPreviewExpanded)->Unit(benchmark::kMillisecond);

}  // namespace
