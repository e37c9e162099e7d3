#pragma once
// The colour roles of one theme, in Material 3 naming, every role filled.

#include <QColor>

namespace quillory::appearance {

enum class AppBrightness { Light, Dark };

struct AppColorScheme {
    AppBrightness brightness = AppBrightness::Light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError;
    QColor surface, onSurface, onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor surfaceTint, scrim;
    // Legacy roles kept for controls that still ask for them.
    QColor background, onBackground;

    bool isDark() const { return brightness == AppBrightness::Dark; }
    bool operator==(const AppColorScheme&) const = default;
};

// Colour helpers shared by the theme code.
QColor withAlpha(const QColor& color, double alpha);
// Source-over of top (at alpha) onto the opaque bottom; the result is opaque.
QColor blendOver(const QColor& top, double alpha, const QColor& bottom);
// #AARRGGBB, upper case.
QString colorName(const QColor& color);

}  // namespace quillory::appearance
