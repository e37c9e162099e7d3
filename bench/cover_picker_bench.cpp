// The pickers of the cover layer menus: the gradient grid showing every
// shipped gradient preset (each segment in turn, cells of a 600-wide grid
// rendered, BM_GradientGridEveryPreset), the 48-colour palette rendered
// (BM_SolidPalette), and one movement of the colour picker's hue slider,
// which rebuilds the swatch and the hexadecimal field (BM_HsvSliderMovement).

#include "bench_support.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/designer/menus/cover_color_picker.h"
#include "features/cover/presentation/designer/menus/cover_gradient_grid.h"
#include "shared/assets/app_asset_store.h"

#include <QDir>
#include <QImage>
#include <QSlider>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory;
using namespace quillory::cover;

namespace {

// Used for both the grid and the image it is rendered into, so the whole widget fits the picture
// exactly.
constexpr QSize kSheetSize(600, CoverGradientGrid::kHeight);

// Resolved from the executable's folder, so the benchmark finds the assets whatever the working
// directory is.
QString pickerAssetFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/assets"));
}

// render() paints synchronously into the caller's image, so the cost falls inside the timed loop
// without waiting for a paint event. The image is reused between calls, which keeps its allocation
// out of the timing.
void renderGrid(CoverGradientGrid& grid, QImage& image) {
    grid.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_GradientGridEveryPreset(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    const assets::FolderAppAssetStore store(pickerAssetFolder());
    CoverGradientGrid grid(std::make_shared<CoverLegacyCatalog>(store), {}, {});
    grid.resize(kSheetSize);
    grid.show();
    while (!grid.presetsLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QImage image(kSheetSize, QImage::Format_ARGB32_Premultiplied);
    qsizetype cells = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the cells of one round through the three
        // segments, not a sum that grows with the number of iterations.
        cells = 0;
        for (const QString& segment : {QStringLiteral("linear"), QStringLiteral("radial"), QStringLiteral("composite")}) {
            grid.chooseSegment(segment);
            cells += grid.shownCells().size();
            renderGrid(grid, image);
        }
    }
    state.counters["presets"] = double(cells);
}
BENCHMARK(BM_GradientGridEveryPreset)->Unit(benchmark::kMillisecond);

void BM_SolidPalette(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    // No catalogue is passed, and the solid segment is chosen before the loop, so unlike the
    // gradient benchmark there are no presets to wait for.
    CoverGradientGrid grid(nullptr, {}, {});
    grid.resize(kSheetSize);
    grid.chooseSegment(QStringLiteral("solid"));
    grid.show();
    QImage image(kSheetSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) renderGrid(grid, image);
}
BENCHMARK(BM_SolidPalette)->Unit(benchmark::kMillisecond);

void BM_HsvSliderMovement(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    bench::widgetApplication();
    // The callback does nothing, so only the picker's own work is measured.
    CoverColorPicker picker([](const QString&) {}, controls::SharedPanelColors{Qt::white, Qt::black, Qt::gray,
                                                                               Qt::blue, Qt::gray});
    picker.resize(600, CoverColorPicker::kHeight);
    picker.show();
    QSlider* hue = picker.slider(0)->slider();
    int position = 0;
    for (auto _ : state) {
        // The slider has to change in each iteration, because QSlider emits valueChanged only for
        // a new value. Steps of 7 give 0, 7, 14 and so on, and the remainder keeps the position
        // below kSteps.
        position = (position + 7) % CoverHsvSlider::kSteps;
        // The signal is delivered within this call, so the updates connected to it directly are
        // done before the field is read.
        hue->setValue(position);
        benchmark::DoNotOptimize(picker.field()->text().size());
    }
}
BENCHMARK(BM_HsvSliderMovement)->Unit(benchmark::kMicrosecond);

}  // namespace
