/*
 * Stateless helpers that derive or print a QColor.
 */
#include "shared/appearance/app_color_scheme.h"

#include <algorithm>

namespace quillory::appearance {

QColor withAlpha(const QColor& color, double alpha) {
    QColor result = color;
    result.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return result;
}

// Mixes each channel linearly, so white at alpha 0.25 over black gives 0.25 * 1 + 0.75 * 0 = 0.25.
// Expects alpha within 0 to 1.
QColor blendOver(const QColor& top, double alpha, const QColor& bottom) {
    auto channel = [alpha](double over, double under) { return over * alpha + under * (1.0 - alpha); };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
                            float(channel(top.blueF(), bottom.blueF())), 1.0f);
}

QString colorName(const QColor& color) { return color.name(QColor::HexArgb).toUpper(); }

}  // namespace quillory::appearance
