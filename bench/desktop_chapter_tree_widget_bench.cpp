// The desktop chapter tree's list model for a work of 5,000 chapters whose
// outline holds 50 stages of 10 beats, each beat holding 10 chapters: one
// model reset with the flattening of the unfolded outline (BM_ModelReset),
// and the same reset with a shown list view and its delegate laying out every
// row afterwards (BM_ModelResetWithView).

#include "bench_support.h"

#include "features/desktop/presentation/desktop_chapter_tree_model.h"

#include <benchmark/benchmark.h>

#include <QListView>
#include <QScrollBar>

#include <vector>

using namespace quillory;
using namespace quillory::desktop;

namespace {

// Builds a synthetic outline as nested nodes and hands a fresh copy of it to the list model in
// every iteration. The copy is made while the timer is paused, because setRows is given the nodes
// to keep and the source outline must stay whole for the next pass. The first benchmark measures
// the model alone; the second attaches a shown view and forces its layout within the measured
// time.
constexpr int kTreeBenchStages = 50;
constexpr int kTreeBenchBeatsPerStage = 10;
constexpr int kTreeBenchChaptersPerBeat = 10;

std::vector<DesktopTreeNode> treeBenchOutline() {
    DesktopTreeNode book{.id = QStringLiteral("desktop-book-w"),
                         .title = QStringLiteral("A long book"),
                         .kind = QStringLiteral("book"),
                         .subtitle = QStringLiteral("5000 chapters")};
    // Counts chapters across the whole tree. The subtitles read it before the inner loop raises
    // it, so stage index 3 sees 300 and shows "Ch. 301-400".
    int number = 0;
    for (int s = 0; s < kTreeBenchStages; ++s) {
        // The 100 in the subtitle is beats per stage times chapters per beat, written out by hand;
        // it has to change along with those constants, as does the 10 for a beat.
        DesktopTreeNode stage{.id = QStringLiteral("stage-%1").arg(s),
                              .title = QStringLiteral("Stage %1").arg(s + 1),
                              .kind = QStringLiteral("stage"),
                              .subtitle = QStringLiteral("Ch. %1-%2").arg(number + 1).arg(number + 100)};
        for (int b = 0; b < kTreeBenchBeatsPerStage; ++b) {
            DesktopTreeNode beat{.id = QStringLiteral("beat-%1-%2").arg(s).arg(b),
                                 .title = QStringLiteral("Beat %1").arg(b + 1),
                                 .kind = QStringLiteral("beat"),
                                 .subtitle = QStringLiteral("Ch. %1-%2").arg(number + 1).arg(number + 10)};
            for (int c = 0; c < kTreeBenchChaptersPerBeat; ++c) {
                // Raised before use, so the ids run from chapter-1 to chapter-5000.
                ++number;
                const QString id = QStringLiteral("chapter-%1").arg(number);
                beat.children.push_back(
                    DesktopTreeNode{.id = id,
                                    .title = QStringLiteral("Night watch %1").arg(number),
                                    .kind = QStringLiteral("chapter"),
                                    .subtitle = QStringLiteral("Chapter %1 · 3200 words").arg(number),
                                    .chapterId = id,
                                    .chapterNumber = number,
                                    .wordCount = 3200});
            }
            // Moved only once its chapters are in; the stage likewise joins the book after its
            // last beat.
            stage.children.push_back(std::move(beat));
        }
        book.children.push_back(std::move(stage));
    }
    // The book is the single root, over 1 + 50 + 500 + 5,000 = 5,551 nodes in all, itself
    // included.
    return {std::move(book)};
}

void BM_ModelReset(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const std::vector<DesktopTreeNode> outline = treeBenchOutline();
    DesktopChapterTreeModel model;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DesktopTreeNode> nodes = outline;
        state.ResumeTiming();
        // chapter-2500 exists in the outline: it is the last chapter of the last beat in stage 25,
        // halfway through the book.
        model.setRows(std::move(nodes), {}, false, QStringLiteral("chapter-2500"));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ModelReset)->Unit(benchmark::kMillisecond);

void BM_ModelResetWithView(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    // Qt needs the application object before the first widget, so this comes ahead of the view.
    bench::widgetApplication();
    const std::vector<DesktopTreeNode> outline = treeBenchOutline();
    DesktopChapterTreeModel model;
    DesktopChapterTreeDelegate delegate(true);
    // The view owns neither its model nor its delegate. Declared after both, it is destroyed
    // before them.
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    // Makes the scroll bar count pixels instead of rows, which the extent counter relies on.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(300, 700);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DesktopTreeNode> nodes = outline;
        state.ResumeTiming();
        model.setRows(std::move(nodes), {}, false, QStringLiteral("chapter-2500"));
        // A list view normally puts its layout off to a later event; calling it here brings that
        // work into the measured time.
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.verticalScrollBar()->maximum());
    }
    state.counters["rows"] = model.rowCount();
    // The laid-out height of all rows beyond the viewport, in pixels.
    state.counters["extent"] = view.verticalScrollBar()->maximum();
}
BENCHMARK(BM_ModelResetWithView)->Unit(benchmark::kMillisecond);

}  // namespace
