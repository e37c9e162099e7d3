/*
 * Computes contrast from linear-light luminance, and both the choice of black or white text and
 * the light test build on it.
 */
#include "shared/appearance/app_theme_contrast.h"

#include <algorithm>
#include <cmath>

namespace quillory::appearance {
namespace {

double linearChannel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double AppThemeContrast::relativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

double AppThemeContrast::ratio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppThemeContrast::preferredOnColor(const QColor& fill) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ratio(black, fill) >= ratio(white, fill) ? black : white;
}

// The limit lies at a luminance of about 0.337.
bool AppThemeContrast::isLight(const QColor& color) {
    const double shifted = relativeLuminance(color) + 0.05;
    return shifted * shifted > 0.15;
}

}  // namespace quillory::appearance
