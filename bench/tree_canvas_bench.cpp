// The shared tree canvas at the size of a long outline: a tree of 2,000
// cards of varied sizes (a book, 20 stages of 10 beats, 9 chapters under most
// beats). Each layout over the graph (BM_Layout: 0 top-bottom, 1 left-right,
// 2 right-down); panning a 1280 x 800 canvas by 120 scroll steps of 6 px, each
// with its synchronous repaint, at scale 1 and at the fit scale (BM_PanFrames:
// 0 scale 1, 1 fit; counters p95_ms and worst_ms per frame); the graph
// replaced after a toggle under the same key with moves off: the cards made
// and measured, the layout, the items replaced and the old ones deleted
// (BM_ReplaceAfterToggle).

#include "bench_percentiles.h"
#include "bench_support.h"

#include "shared/tree_canvas/right_down_tree_algorithm.h"
#include "shared/tree_canvas/tidy_tree_layout.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_viewport_math.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <vector>

using namespace quillory;
using namespace quillory::tree_canvas;

namespace {

// Measures layout, panning and content replacement on one generated tree, which canvasBenchTree
// builds outside the timed loops. BM_Layout runs the algorithms straight on copies of its graph,
// while the other two benchmarks pass it through canvasBenchContent into a TreeCanvasView that
// showBenchCanvas has sized and shown. Graph indexes tie the parts together: a card's size is
// found at the index of its id. The content's card factory keeps a reference to the tree, so the
// tree has to outlive every view that was given it.
constexpr int kCanvasBenchNodes = 2000;

// sizes runs parallel to the graph's nodes, one entry per node in the order of adding. A copy of
// this struct shares the same parents set, because the pointer is what gets copied.
struct CanvasBenchTree {
    TreeCanvasGraph graph;
    std::vector<QSizeF> sizes;
    std::shared_ptr<QSet<QString>> parents = std::make_shared<QSet<QString>>();
};

// The full shape would hold 1 + 20 * (1 + 10 * 10) = 2,021 nodes, so the count test in each loop
// cuts it at 2,000. Nineteen whole stages bring the count to 1,920; the last stage then gets beats
// 0 to 7, and beat-19-7 only 8 chapters.
CanvasBenchTree canvasBenchTree() {
    CanvasBenchTree tree;
    const auto add = [&](const QString& id, QSizeF size, int parent) {
        const int index = tree.graph.addNode(id, size);
        tree.sizes.push_back(size);
        // The root passes -1 and gets no edge. Any other node records its parent's id, so the set
        // ends up holding exactly the ids that have a child, however many children repeat the
        // insert.
        if (parent >= 0) {
            tree.graph.addEdge(parent, index);
            tree.parents->insert(tree.graph.nodeAt(parent).id);
        }
        return index;
    };
    const int book = add("book", QSizeF(96, 96), -1);
    for (int stage = 0; stage < 20 && tree.graph.nodeCount() < kCanvasBenchNodes; ++stage) {
        const int stageNode = add(QStringLiteral("stage-%1").arg(stage), QSizeF(130 + stage % 4 * 10, 52), book);
        for (int beat = 0; beat < 10 && tree.graph.nodeCount() < kCanvasBenchNodes; ++beat) {
            // Widths run from 120 to 165 and beats 0, 3, 6 and 9 are the taller ones, so siblings
            // differ in both directions and the layout can't profit from equal boxes.
            const int beatNode = add(QStringLiteral("beat-%1-%2").arg(stage).arg(beat),
                                     QSizeF(120 + beat * 5, beat % 3 == 0 ? 66 : 48), stageNode);
            for (int chapter = 0; chapter < 9 && tree.graph.nodeCount() < kCanvasBenchNodes; ++chapter) {
                add(QStringLiteral("chapter-%1-%2-%3").arg(stage).arg(beat).arg(chapter),
                    QSizeF(100 + chapter * 7, 40), beatNode);
            }
        }
    }
    return tree;
}

// A card drawn as the workspaces draw theirs: a rounded box and a title.
class BenchCard : public TreeCanvasCardItem {
public:
    BenchCard(const QString& id, QSizeF size) : TreeCanvasCardItem(id, size) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setPen(QColor(0xC8, 0xC0, 0xB0));
        painter->setBrush(QColor(0xFF, 0xFB, 0xF2));
        // The outline is one unit wide and centred on its path; the half-unit inset keeps all of
        // it inside boundingRect, outside which an item must not paint.
        painter->drawRoundedRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->setPen(QColor(0x30, 0x2A, 0x22));
        painter->drawText(boundingRect().adjusted(12, 9, -12, -9), Qt::AlignLeft | Qt::TextWordWrap, nodeId());
    }
};

TreeCanvasContent canvasBenchContent(const CanvasBenchTree& tree) {
    TreeCanvasContent content;
    content.graph = tree.graph;
    content.layout = std::make_shared<RightDownTreeAlgorithm>();
    content.renderer = createTreeEdgeRenderer(TreeOrientation::RightDown, TreeEdgeStyle::Curve, tree.parents);
    // The same key on every call is what makes a second setContent a replacement under an
    // unchanged key.
    content.generationKey = QStringLiteral("bench");
    const std::vector<QSizeF> sizes = tree.sizes;
    // The sizes are captured by value but the tree by reference, so the factory is valid only
    // while the caller's tree lives.
    content.cardFactory = [sizes, &tree](const QString& id) -> TreeCanvasCardItem* {
        // The id has to be one of the tree's own, since the index goes unchecked into sizes.
        const int index = tree.graph.indexOf(id);
        return new BenchCard(id, sizes[static_cast<std::size_t>(index)]);
    };
    return content;
}

// Shown at 1280 x 800 with moves off, the tree built once.
void showBenchCanvas(TreeCanvasView& view, const CanvasBenchTree& tree) {
    view.setMoveDuration(0);
    view.resize(1280, 800);
    view.show();
    view.setContent(canvasBenchContent(tree));
}

void BM_Layout(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const CanvasBenchTree tree = canvasBenchTree();
    // The benchmark argument is cast directly, so the enum's values must stay in step with the 0,
    // 1 and 2 registered below.
    const auto orientation = static_cast<TreeOrientation>(state.range(0));
    std::unique_ptr<TreeLayoutAlgorithm> layout;
    if (orientation == TreeOrientation::RightDown) {
        layout = std::make_unique<RightDownTreeAlgorithm>();
    } else {
        layout = std::make_unique<TidyTreeLayout>(TidyTreeConfiguration::forOrientation(orientation));
    }
    QSizeF size;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration lays out a fresh copy, so no positions from an earlier run are carried
        // over; the copying is kept off the clock.
        TreeCanvasGraph graph = tree.graph;
        state.ResumeTiming();
        size = layout->run(graph);
        benchmark::DoNotOptimize(size);
    }
    state.counters["nodes"] = tree.graph.nodeCount();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_Layout)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PanFrames(benchmark::State& state) {
    state.counters["target_p95_ms"] = 16;
    // Qt needs the application object before the first widget is constructed.
    bench::widgetApplication();
    const CanvasBenchTree tree = canvasBenchTree();
    TreeCanvasView view;
    showBenchCanvas(view, tree);
    if (state.range(0) == 0) {
        view.setViewportMatrix(scaleAndTranslate(1, QPointF(20, 20)));
    } else {
        view.fitToViewport();
    }
    // Drains the events left by showing and filling the view, so the first timed step doesn't pay
    // for them.
    QCoreApplication::processEvents();
    std::vector<double> frames;
    for (auto _ : state) {
        // Cleared per iteration, so the percentiles describe the 120 frames of the last iteration
        // only. It also means the list is never empty when max_element is dereferenced.
        frames.clear();
        for (int step = 0; step < 120; ++step) {
            QElapsedTimer timer;
            timer.start();
            // Steps start from the current value and nothing rewinds the bar between iterations:
            // each one asks for a further 720 px, within the range the scroll bar clamps to.
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 6);
            QCoreApplication::processEvents();
            frames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["scale"] = view.scale();
    state.counters["p95_ms"] = bench::percentile(frames, 0.95);
    state.counters["worst_ms"] = *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_PanFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAfterToggle(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    const CanvasBenchTree tree = canvasBenchTree();
    TreeCanvasView view;
    showBenchCanvas(view, tree);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.setContent(canvasBenchContent(tree));
        // Deferred deletes normally wait for the event loop, which this loop doesn't enter.
        // Sending them here, for all receivers, counts the old objects' destruction in the
        // iteration that replaced them and keeps them from piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["nodes"] = view.graph()->nodeCount();
}
BENCHMARK(BM_ReplaceAfterToggle)->Unit(benchmark::kMillisecond);

}  // namespace
