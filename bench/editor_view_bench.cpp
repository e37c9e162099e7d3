// The editing view's keystroke latency: a key press through the command
// shortcuts, the interceptors and the character shortcuts to insertText, the
// transaction, the mirror patch, the block's re-decoration and the layout of
// the changed block, on a long chapter (3,000 paragraphs, 150,000 characters)
// and a short one (300 paragraphs). Counters give the median and the 99th
// percentile per key. Also the build of the long chapter's mirror.

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"

#include <QAbstractTextDocumentLayout>
#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace quillory::editor;

namespace {

QApplication& application() { return quillory::bench::widgetApplication(); }

constexpr int kParagraphLength = 50;

Document chapter(int paragraphs) {
    std::vector<Node> blocks;
    blocks.reserve(static_cast<std::size_t>(paragraphs));
    const QString text = QString(kParagraphLength, QLatin1Char('x'));
    for (int i = 0; i < paragraphs; ++i) {
        blocks.push_back(Node::paragraph(text));
    }
    return Document::fromBlocks(blocks);
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// range(0): paragraphs. Typing runs of 20 characters at places spread over the chapter.
void BM_Keystroke(benchmark::State& run) {
    run.counters["target_median_ms"] = 2;
    run.counters["target_p99_ms"] = 8;
    application();
    const int paragraphs = static_cast<int>(run.range(0));
    EditorState state(chapter(paragraphs));
    EditorView view(state);
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    QRandomGenerator random(7);
    std::vector<double> latencies;
    int typed = 0;
    for (auto _ : run) {
        if (typed % 20 == 0) {
            run.PauseTiming();
            const int block = static_cast<int>(random.bounded(paragraphs));
            state.setSelection(Selection::collapsed({block}, kParagraphLength / 2));
            view.document()->documentLayout()->blockBoundingRect(view.mirror().blockAt({block}));
            run.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        // The changed block laid out again, as the next paint needs it.
        benchmark::DoNotOptimize(
            view.document()->documentLayout()->blockBoundingRect(view.mirror().blockAt(state.selection()->start.path)));
        latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        ++typed;
    }
    run.counters["median_ms"] = percentile(latencies, 0.5);
    run.counters["p99_ms"] = percentile(latencies, 0.99);
    run.counters["violations"] = view.mirrorViolationCount();
}

void BM_BuildLongChapterMirror(benchmark::State& run) {
    run.counters["target_time_ms"] = 300;
    application();
    const Document document = chapter(3000);
    for (auto _ : run) {
        EditorState state(document);
        EditorView view(state);
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
}

}  // namespace

BENCHMARK(BM_Keystroke)->Arg(300)->Arg(3000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLongChapterMirror)->Iterations(5)->Unit(benchmark::kMillisecond);
