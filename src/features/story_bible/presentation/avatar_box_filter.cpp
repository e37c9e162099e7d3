/*
 * Resizes a picture by averaging the source area under each output pixel. The weights are worked
 * out once per axis, because the share of a source pixel that is covered is its horizontal share
 * times its vertical share. The filter then sums premultiplied colours in floating point, row by
 * row, and divides by the covered area before converting back to plain ARGB. The entry point picks
 * how a stored pixel is read from the source's format.
 */
#include "features/story_bible/presentation/avatar_box_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory::story_bible {

namespace {

// The source pixels one output pixel covers along an axis, and how much of each.
struct Taps {
    int first = 0;
    std::vector<double> weights;
    // Sum of the weights. At the source's border it is smaller than the full step, so dividing by
    // it averages just the part inside.
    double total = 0;
};

// Resizing 5 pixels to 2 gives a step of 2.5: the first output takes pixels 0, 1 and 2 with
// weights 1, 1 and 0.5, the second takes pixels 2, 3 and 4 with weights 0.5, 1 and 1.
std::vector<Taps> tapsAlong(double start, double length, int outputs, int sourceLength) {
    std::vector<Taps> all(outputs);
    const double step = length / outputs;
    const double end = sourceLength;
    for (int i = 0; i < outputs; ++i) {
        const double from = std::clamp(start + i * step, 0.0, end);
        const double to = std::clamp(start + (i + 1) * step, 0.0, end);
        Taps& taps = all[i];
        // Clamping has collapsed such a span to almost nothing; without this branch the total
        // could be zero and the later division would fail.
        if (to - from < 1e-9) {
            // Wholly outside the source: its nearest pixel.
            taps.first = std::clamp(int(std::floor(from)), 0, sourceLength - 1);
            taps.weights = {1.0};
            taps.total = 1.0;
            continue;
        }
        taps.first = int(std::floor(from));
        const int last = std::min(sourceLength, int(std::ceil(to)));
        for (int pixel = taps.first; pixel < last; ++pixel) {
            // The overlap of the span with this pixel's unit interval: 1 for a fully covered
            // pixel, less at the two ends.
            const double weight = std::min(to, pixel + 1.0) - std::max(from, double(pixel));
            taps.weights.push_back(weight);
            taps.total += weight;
        }
    }
    return all;
}

// Averages premultiplied channels; read turns a stored pixel into a premultiplied one.
template <class Read>
QImage filter(const QImage& source, const std::vector<Taps>& columns, const std::vector<Taps>& rows, Read read) {
    const int width = int(columns.size());
    QImage to(width, int(rows.size()), QImage::Format_ARGB32);
    // Four running sums per output column, in the order alpha, red, green, blue, cleared for every
    // output row.
    std::vector<double> sums(size_t(width) * 4);
    for (int y = 0; y < to.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        const Taps& row = rows[size_t(y)];
        for (size_t k = 0; k < row.weights.size(); ++k) {
            // Reads the line as 32-bit pixels, so the caller must pass a 32-bit format.
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(row.first + int(k)));
            const double rowWeight = row.weights[k];
            for (int x = 0; x < width; ++x) {
                const Taps& column = columns[size_t(x)];
                double a = 0, r = 0, g = 0, b = 0;
                for (size_t c = 0; c < column.weights.size(); ++c) {
                    const QRgb pixel = read(line[column.first + int(c)]);
                    const double weight = column.weights[c];
                    a += weight * qAlpha(pixel);
                    r += weight * qRed(pixel);
                    g += weight * qGreen(pixel);
                    b += weight * qBlue(pixel);
                }
                double* sum = &sums[size_t(x) * 4];
                sum[0] += rowWeight * a;
                sum[1] += rowWeight * r;
                sum[2] += rowWeight * g;
                sum[3] += rowWeight * b;
            }
        }
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double area = columns[size_t(x)].total * row.total;
            const double* sum = &sums[size_t(x) * 4];
            const int a = std::clamp(int(std::lround(sum[0] / area)), 0, 255);
            // A premultiplied channel may not exceed its alpha, so the limit is a rather than 255;
            // qUnpremultiply expects that.
            const auto channel = [&](double value) { return std::clamp(int(std::lround(value / area)), 0, a); };
            out[x] = qUnpremultiply(qRgba(channel(sum[1]), channel(sum[2]), channel(sum[3]), a));
        }
    }
    return to;
}

}  // namespace

QImage boxResize(const QImage& source, const QRectF& region, QSize output) {
    if (source.isNull() || output.isEmpty()) return QImage();
    const std::vector<Taps> columns = tapsAlong(region.x(), region.width(), output.width(), source.width());
    const std::vector<Taps> rows = tapsAlong(region.y(), region.height(), output.height(), source.height());
    switch (source.format()) {
    case QImage::Format_RGB32:
        // The top byte of RGB32 carries no alpha, so it is set to 255 before it enters the
        // average.
        return filter(source, columns, rows, [](QRgb pixel) { return pixel | 0xff000000u; });
    case QImage::Format_ARGB32:
        // Plain colours must be premultiplied first, or invisible pixels would tint the result.
        // Opaque red averaged evenly with fully transparent green stays pure red at alpha 128.
        return filter(source, columns, rows, [](QRgb pixel) { return qPremultiply(pixel); });
    case QImage::Format_ARGB32_Premultiplied:
        return filter(source, columns, rows, [](QRgb pixel) { return pixel; });
    default:
        // Grey, indexed and 16-bit pictures: one conversion first.
        return filter(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), columns, rows,
                      [](QRgb pixel) { return pixel; });
    }
}

}  // namespace quillory::story_bible
