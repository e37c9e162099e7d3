/*
 * Copies five colours out of a theme, so a later theme change needs a new call.
 */
#include "shared/controls/shared_panel_colors.h"

#include "shared/appearance/app_theme.h"

namespace quillory::controls {

SharedPanelColors SharedPanelColors::fromTheme(const appearance::AppTheme& theme) {
    const appearance::AppColorScheme& scheme = theme.scheme();
    // The order must follow the struct's fields; all are QColor, so a swap would still compile.
    return {theme.tokens().raisedSurface, scheme.onSurface, scheme.onSurfaceVariant, scheme.primary,
            scheme.outlineVariant};
}

}  // namespace quillory::controls
