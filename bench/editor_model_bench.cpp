// Typing into a long chapter: 10,000 single-character inserts spread over a
// 3,000-paragraph (150,000-character) document, each a full transaction with
// undo bookkeeping. Reports the time per insert and the heap the undo stack
// holds afterwards (measured with mallinfo2 before and after dropping it).

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QRandomGenerator>

using namespace quillory::editor;

namespace {

constexpr int kParagraphs = 3000;
constexpr int kParagraphLength = 50;
constexpr int kInserts = 10000;

Document longChapter() {
    std::vector<Node> blocks;
    blocks.reserve(kParagraphs);
    const QString text = QString(kParagraphLength, QLatin1Char('x'));
    for (int i = 0; i < kParagraphs; ++i) {
        blocks.push_back(Node::paragraph(text));
    }
    return Document::fromBlocks(blocks);
}

qsizetype heapInUse() { return static_cast<qsizetype>(mallinfo2().uordblks); }

// burst: characters typed at one place before the caret moves elsewhere.
void typeInto(benchmark::State& run, int burst) {
    const Document chapter = longChapter();
    qsizetype undoHeap = 0;
    qsizetype undoEstimate = 0;
    int steps = 0;
    for (auto _ : run) {
        run.PauseTiming();
        EditorState state(chapter);
        state.undoManager().setMaxSteps(0);
        QRandomGenerator random(42);
        run.ResumeTiming();
        for (int i = 0; i < kInserts; ++i) {
            if (i % burst == 0) {
                const int block = static_cast<int>(random.bounded(kParagraphs));
                const int offset = static_cast<int>(random.bounded(kParagraphLength + 1));
                state.setSelection(Selection::collapsed({block}, offset));
            }
            insertText(state, QStringLiteral("a"));
        }
        run.PauseTiming();
        steps = state.undoManager().undoCount();
        undoEstimate = state.undoManager().approximateBytes();
        const qsizetype withHistory = heapInUse();
        state.undoManager().clear();
        undoHeap = withHistory - heapInUse();
        run.ResumeTiming();
    }
    // Seconds per insert, shown with an SI prefix (u = microseconds).
    run.counters["time_per_insert"] = benchmark::Counter(
        kInserts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    run.counters["undo_steps"] = steps;
    run.counters["undo_heap_kb"] = static_cast<double>(undoHeap) / 1024.0;
    run.counters["undo_estimate_kb"] = static_cast<double>(undoEstimate) / 1024.0;
}

// Typing runs of 20 characters at 500 places of the chapter.
void BM_TypingBursts(benchmark::State& run) {
    run.counters["target_time_ms"] = 200;
    run.counters["target_undo_heap_kb"] = 2048;
    typeInto(run, 20);
}
// Every character at another place: no typing step can join the last one.
void BM_ScatteredInserts(benchmark::State& run) {
    run.counters["target_time_ms"] = 200;
    typeInto(run, 1);
}

}  // namespace

BENCHMARK(BM_TypingBursts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScatteredInserts)->Unit(benchmark::kMillisecond)->Iterations(5);
