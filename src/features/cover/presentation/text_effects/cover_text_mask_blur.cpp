/*
 * Softens an alpha mask in place by running three moving averages over its rows and columns.
 * blurCoverTextMask takes the box widths from gaussianBoxWidths and hands each line to
 * boxBlurLine, which shares one scratch buffer across calls. The mask is not enlarged, so blur
 * that would reach past its edges is lost.
 */
#include "features/cover/presentation/text_effects/cover_text_mask_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillory::cover {
namespace {

// The widths of three boxes whose repeated average has the given sigma.
std::array<int, 3> gaussianBoxWidths(double sigma) {
    constexpr int passes = 3;
    // For sigma 2 the ideal width is sqrt(17) = 4.12, so lower is 3 and upper 5; lowerCount rounds
    // 1.5 to 2 and the widths are 3, 3, 5.
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    // An odd width keeps the box centred on its sample, with a whole radius on both sides.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double lowerCount =
        std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4));
    std::array<int, 3> widths{};
    for (int pass = 0; pass < passes; ++pass) widths[std::size_t(pass)] = pass < lowerCount ? lower : upper;
    return widths;
}

// One moving average of width 2r + 1 over count samples spaced stride apart.
void boxBlurLine(uchar* line, int count, int stride, int radius, std::vector<uchar>& scratch) {
    // The line is overwritten as the window moves, so samples leaving it must come from a copy.
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) scratch[std::size_t(i)] = line[std::ptrdiff_t(i) * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i) sum += scratch[std::size_t(i)];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count) sum += scratch[std::size_t(entering)];
        if (leaving >= 0) sum -= scratch[std::size_t(leaving)];
        // Dividing by the full width at the ends too makes missing neighbours count as 0; width /
        // 2 rounds to nearest. With radius 1, the samples 255, 0, 0 become 85, 85, 0.
        line[std::ptrdiff_t(i) * stride] = uchar((sum + width / 2) / width);
    }
}

}  // namespace

void blurCoverTextMask(QImage& mask, double sigma) {
    if (sigma <= 0.2 || mask.isNull() || mask.format() != QImage::Format_Alpha8) return;
    const int w = mask.width();
    const int h = mask.height();
    // Rows can be padded beyond w bytes, so stepping down a column needs the real row length.
    const int stride = int(mask.bytesPerLine());
    uchar* bits = mask.bits();
    std::vector<uchar> scratch;
    for (const int width : gaussianBoxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        // A box of width 1 changes nothing; at sigma 0.3 all three widths are 1.
        if (radius <= 0) continue;
        for (int y = 0; y < h; ++y) boxBlurLine(bits + std::ptrdiff_t(y) * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x) boxBlurLine(bits + x, h, stride, radius, scratch);
    }
}

}  // namespace quillory::cover
