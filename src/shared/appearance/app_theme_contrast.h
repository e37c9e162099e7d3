#pragma once
// Black-or-white text on a coloured fill, by the WCAG contrast ratio.

#include <QColor>

namespace quillory::appearance {

class AppThemeContrast {
public:
    // The WCAG relative luminance of the opaque colour (alpha ignored).
    static double relativeLuminance(const QColor& color);
    static double ratio(const QColor& a, const QColor& b);
    // Black on a tie.
    static QColor preferredOnColor(const QColor& fill);
    // Whether a colour reads as light: (L + 0.05)^2 > 0.15.
    static bool isLight(const QColor& color);
};

}  // namespace quillory::appearance
