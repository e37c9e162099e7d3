// The desktop work frame's layout during an editor drag: per move event the
// new editor width from the drag delta and every layer placed again, as the
// frame does before it moves its children (BM_GeometryPerDragMove). The drag
// sweeps the right edge back and forth across the editor's whole range on a
// 1600 x 1000 frame with the tree, the rail and a wide panel's width.

#include "features/desktop/application/desktop_work_frame_geometry.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

void BM_GeometryPerDragMove(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    desktop::DesktopFrameGeometryInputs inputs;
    inputs.width = 1600;
    inputs.height = 1000;
    inputs.widePanel = true;
    inputs.chapterOpen = true;
    const double tree = inputs.outlineWidth;
    const double rail = desktop::kDesktopWorkRailWidth;
    double delta = 3;
    for (auto _ : state) {
        inputs.editorWidth =
            desktop::resizeDesktopEditorWidth(false, inputs.editorWidth, delta, tree, rail, inputs.width);
        if (inputs.editorWidth >= 1040 || inputs.editorWidth <= 640)
            delta = -delta;
        const auto geometry = desktop::computeFrameGeometry(inputs);
        benchmark::DoNotOptimize(geometry);
    }
}
BENCHMARK(BM_GeometryPerDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace
