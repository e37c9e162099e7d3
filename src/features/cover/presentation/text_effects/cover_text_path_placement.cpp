#include "features/cover/presentation/text_effects/cover_text_path_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillory::cover {
namespace {

constexpr double kPathTextDegreesPerRadian = 180.0 / std::numbers::pi;

// u of character i: i / (n - 1), or the shape's value for a single character.
double pathTextProgress(std::size_t index, std::size_t count, double single) {
    return count <= 1 ? single : double(index) / double(count - 1);
}

// Wave, slopes, pinch and S-curve: characters one after another along the
// main axis, centred across it on the middle line moved by delta(u).
template <typename Offset>
std::vector<CoverTextGlyphPlacement> placeAlongAxis(const CoverTextPathParams& params,
                                                    const std::vector<QSizeF>& sizes, double singleProgress,
                                                    Offset delta) {
    const bool vertical = params.layout == CoverTextLayoutPreset::vertical;
    const std::size_t count = sizes.size();
    double total = 0;
    for (const QSizeF& size : sizes) total += vertical ? size.height() : size.width();
    total += double(count - 1) * params.letterSpacing;
    const double boxW = params.box.width();
    const double boxH = params.box.height();
    double along = ((vertical ? boxH : boxW) - total) / 2;
    std::vector<CoverTextGlyphPlacement> placements;
    placements.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const double extent = vertical ? sizes[index].height() : sizes[index].width();
        const double offset = delta(pathTextProgress(index, count, singleProgress));
        const QPointF centre = vertical ? QPointF(boxW / 2 + offset, along + extent / 2)
                                        : QPointF(along + extent / 2, boxH / 2 + offset);
        placements.push_back({centre, 0});
        along += extent + params.letterSpacing;
    }
    return placements;
}

std::vector<CoverTextGlyphPlacement> placeOnCircle(const CoverTextPathParams& params, std::size_t count) {
    const bool vertical = params.layout == CoverTextLayoutPreset::vertical;
    const double radius = std::min(params.box.width(), params.box.height()) * (0.16 * params.shapeStrength + 0.2);
    const double sweep = vertical ? 180 : 306;
    const double start = vertical ? -180 : -90;
    std::vector<CoverTextGlyphPlacement> placements;
    placements.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const double degrees = pathTextProgress(index, count, 0.5) * sweep + start;
        const double radians = degrees / kPathTextDegreesPerRadian;
        placements.push_back({QPointF(params.box.width() / 2 + radius * std::cos(radians),
                                      params.box.height() / 2 + radius * std::sin(radians)),
                              degrees + 90});
    }
    return placements;
}

// Both arcs share the sweep c, the radius g and the angles theta_i = p_i * c - c / 2,
// p_i being the share of the text length before the character's centre.
//   arcUp,   horizontal: centre (W/2, 0.9 H); (W/2 + g sin t, 0.9 H - g cos t), turned by t.
//   arcUp,   vertical:   centre (0.24 W, H/2); (0.24 W + g cos t, H/2 + g sin t), turned by t + 90 degrees.
//   arcDown, horizontal: centre (W/2, 0.1 H); (W/2 + g sin t, 0.1 H + g cos t), turned by -t:
//                        a bowl below its centre, upright in the middle, read left to right.
//   arcDown, vertical:   centre (0.76 W, H/2); (0.76 W - g cos t, H/2 + g sin t), turned by 90 degrees - t.
std::vector<CoverTextGlyphPlacement> placeOnArc(const CoverTextPathParams& params, const std::vector<QSizeF>& sizes) {
    const bool vertical = params.layout == CoverTextLayoutPreset::vertical;
    const bool down = params.shape == CoverTextShapePreset::arcDown;
    const std::size_t count = sizes.size();
    double total = 0;
    for (const QSizeF& size : sizes) total += vertical ? size.height() : size.width();
    total += double(count - 1) * params.letterSpacing;
    const double sweep = params.arcDegrees / kPathTextDegreesPerRadian;
    const double s = params.shapeStrength;
    const double radius = vertical ? std::max(total / std::max(sweep, 0.35), params.fontSize * (2.2 * s + 1.3))
                                   : std::max(total / std::max(sweep, 0.42), params.fontSize * (2.1 * s + 1.2));
    const double boxW = params.box.width();
    const double boxH = params.box.height();
    std::vector<CoverTextGlyphPlacement> placements;
    placements.reserve(count);
    double before = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const double extent = vertical ? sizes[index].height() : sizes[index].width();
        const double share = total == 0 ? 0.5 : (before + extent / 2) / total;
        before += extent + params.letterSpacing;
        const double theta = share * sweep - sweep / 2;
        const double sine = radius * std::sin(theta);
        const double cosine = radius * std::cos(theta);
        const double degrees = theta * kPathTextDegreesPerRadian;
        if (!vertical && !down) {
            placements.push_back({QPointF(boxW / 2 + sine, 0.9 * boxH - cosine), degrees});
        } else if (!vertical) {
            placements.push_back({QPointF(boxW / 2 + sine, 0.1 * boxH + cosine), -degrees});
        } else if (!down) {
            placements.push_back({QPointF(0.24 * boxW + cosine, boxH / 2 + sine), degrees + 90});
        } else {
            placements.push_back({QPointF(0.76 * boxW - cosine, boxH / 2 + sine), 90 - degrees});
        }
    }
    return placements;
}

}  // namespace

QSizeF coverTextPathBoxSize(int characterCount, double fontSize) {
    return {std::max(std::max(characterCount, 2) * 1.65 * fontSize, 260.0), std::max(5.6 * fontSize, 220.0)};
}

std::vector<CoverTextGlyphPlacement> coverTextPathPlacements(const CoverTextPathParams& params,
                                                             const std::vector<QSizeF>& sizes) {
    if (sizes.empty()) return {};
    const bool vertical = params.layout == CoverTextLayoutPreset::vertical;
    const double s = params.shapeStrength;
    constexpr double twoPi = 2 * std::numbers::pi;
    switch (params.shape) {
        case CoverTextShapePreset::straight:
            return placeAlongAxis(params, sizes, 0, [](double) { return 0.0; });
        case CoverTextShapePreset::wave:
            return placeAlongAxis(params, sizes, 0, [&params](double u) {
                return params.waveAmplitude * std::sin(twoPi * params.waveCycles * u);
            });
        case CoverTextShapePreset::slopeUp:
        case CoverTextShapePreset::slopeDown: {
            const double rise = 46 * s + 12;
            // Up to the right when horizontal, down the column when vertical.
            const double sign = (params.shape == CoverTextShapePreset::slopeUp) == vertical ? 1 : -1;
            return placeAlongAxis(params, sizes, 0, [rise, sign](double u) { return sign * (u - 0.5) * rise; });
        }
        case CoverTextShapePreset::pinch: {
            const double depth = 34 * s + 10;
            return placeAlongAxis(params, sizes, 0.5, [depth, vertical](double u) {
                const double q = (2 * u - 1) * (2 * u - 1);
                return vertical ? (q - 0.5) * depth : (0.5 - q) * depth;
            });
        }
        case CoverTextShapePreset::sCurve: {
            const double amplitude = 34 * s + 14;
            return placeAlongAxis(params, sizes, 0.5,
                                  [amplitude](double u) { return amplitude * std::sin(twoPi * (u - 0.5)); });
        }
        case CoverTextShapePreset::circle:
            return placeOnCircle(params, sizes.size());
        case CoverTextShapePreset::arcUp:
        case CoverTextShapePreset::arcDown:
            return placeOnArc(params, sizes);
    }
    return {};
}

}  // namespace quillory::cover
