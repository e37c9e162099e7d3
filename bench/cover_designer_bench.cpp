// The cover designer on the 12-layer cover of the renderer benchmark, its
// canvas 450 x 600 at device pixel ratio 2: one drag update of a layer
// through the selected box, the commit and the canvas repaint, which draws
// only the dragged layer between the parts below and above it (`DragUpdate`,
// median_ms and p95_ms over 200 updates); 200 commits with the 40 kept steps
// (`TwoHundredCommits`, growth_mb of the resident size, undo_ms and redo_ms
// per step); the layer list rebuilt after a commit (`LayersAfterCommit`).

#include "bench_cover_twelve_layers.h"
#include "bench_percentiles.h"
#include "bench_support.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/designer/cover_designer_canvas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <vector>

using namespace quillory;
using namespace quillory::cover;

namespace {

QApplication& designerApplication() {
    // The pixel ratio is fixed when the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    return bench::widgetApplication();
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double millisecondsOf(QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

void BM_DragUpdate(benchmark::State& state) {
    state.counters["target_median_ms"] = 8;
    state.counters["target_p95_ms"] = 12;
    designerApplication();
    CoverImageResolver resolver(CoverImageResolver::Sources{});
    const CoverDesignDraft draft = bench::benchDraft();
    bench::benchWarm(draft);
    CoverDesignerController controller(draft);
    CoverDesignerCanvas canvas(controller, nullptr);
    canvas.resize(450, 600);
    canvas.show();
    for (int pass = 0; pass < 100 && !(canvas.windowHandle() && canvas.windowHandle()->isExposed()); ++pass) {
        QCoreApplication::processEvents();
    }
    controller.selectLayer(QStringLiteral("bgItem:2"));
    canvas.repaint();
    // The pointer drags the selected box as a user would: press, moves, release.
    auto* box = canvas.findChild<QWidget*>(QStringLiteral("active-bgItem:2"));
    const QPointF grip = QRectF(box->rect()).center();
    const QPointF origin = box->mapToGlobal(grip);
    const auto send = [&](QEvent::Type type, QPointF offset, Qt::MouseButtons buttons) {
        QMouseEvent event(type, box->mapFromGlobal(origin + offset), origin + offset, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(box, &event);
    };
    std::vector<double> samples;
    for (auto _ : state) {
        samples.clear();
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
        for (int update = 1; update <= 200; ++update) {
            QElapsedTimer timer;
            timer.start();
            send(QEvent::MouseMove, QPointF(update % 40, update % 17), Qt::LeftButton);
            canvas.repaint();
            samples.push_back(millisecondsOf(timer));
        }
        send(QEvent::MouseButtonRelease, QPointF(200 % 40, 200 % 17), Qt::NoButton);
    }
    state.counters["median_ms"] = bench::percentile(samples, 0.50);
    state.counters["p95_ms"] = bench::percentile(samples, 0.95);
    state.counters["ratio"] = canvas.devicePixelRatioF();
    // One page picture composed per update: the repaint really drew the page.
    state.counters["compositions"] = canvas.pageCompositions();
}
BENCHMARK(BM_DragUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TwoHundredCommits(benchmark::State& state) {
    state.counters["target_growth_mb"] = 50;
    state.counters["target_undo_ms"] = 2;
    state.counters["target_redo_ms"] = 2;
    designerApplication();
    const CoverDesignDraft draft = bench::benchDraft();
    for (auto _ : state) {
        const double before = residentMegabytes();
        CoverDesignerController controller(draft);
        controller.selectLayer(QStringLiteral("title"));
        for (int commit = 0; commit < 200; ++commit) controller.updateFontSize(30 + commit % 20);
        state.counters["growth_mb"] = residentMegabytes() - before;
        state.counters["kept_steps"] = controller.undoCount();
        std::vector<double> undos;
        std::vector<double> redos;
        while (controller.canUndo()) {
            QElapsedTimer timer;
            timer.start();
            controller.undo();
            undos.push_back(millisecondsOf(timer));
        }
        while (controller.canRedo()) {
            QElapsedTimer timer;
            timer.start();
            controller.redo();
            redos.push_back(millisecondsOf(timer));
        }
        state.counters["undo_ms"] = bench::percentile(undos, 0.95);
        state.counters["redo_ms"] = bench::percentile(redos, 0.95);
    }
}
BENCHMARK(BM_TwoHundredCommits)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LayersAfterCommit(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.2;
    designerApplication();
    const CoverDesignDraft first = bench::benchDraft(-0.36);
    const CoverDesignDraft moved = bench::benchDraft(-0.30);
    // No selection: nothing reads the list during the commit.
    CoverDesignerController controller(first);
    bool flip = false;
    for (auto _ : state) {
        controller.commitDraft(flip ? first : moved);
        flip = !flip;
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(controller.layers().size());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LayersAfterCommit)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
