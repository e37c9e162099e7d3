/*
 * Picks colours from the theme on each call and keeps none. A default-built QColor is invalid, so
 * isValid() tells a set role from an unset one; the last fallback in each function is returned
 * untested.
 */
#include "shared/panels/panel_theme.h"

#include "shared/appearance/app_theme.h"

namespace quillory::panels {

QColor panelCardFill(const appearance::AppTheme& theme) {
    const auto& scheme = theme.scheme();
    return scheme.surfaceContainerLow.isValid() ? scheme.surfaceContainerLow : scheme.surface;
}

QColor featureTileFill(const appearance::AppTheme& theme) {
    const auto& scheme = theme.scheme();
    if (theme.tokens().glassSurface.isValid()) {
        return theme.tokens().glassSurface;
    }
    return scheme.surfaceContainer.isValid() ? scheme.surfaceContainer : scheme.surface;
}

QColor panelOutlineVariant(const appearance::AppTheme& theme) {
    const auto& scheme = theme.scheme();
    return scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.outline;
}

}  // namespace quillory::panels
