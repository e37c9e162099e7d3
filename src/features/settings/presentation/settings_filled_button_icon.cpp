#include "features/settings/presentation/settings_filled_button_icon.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

namespace quillory::settings {

QIcon settingsFilledButtonIcon(appearance::AppIconRole role, const appearance::AppColorScheme& scheme,
                               int side) {
    // The style sheet draws a disabled button's label in the text colour at 38 %.
    QIcon icon;
    icon.addPixmap(appearance::AppIcon::pixmap(role, side, scheme.onPrimary, 2.0), QIcon::Normal);
    icon.addPixmap(
        appearance::AppIcon::pixmap(role, side, appearance::withAlpha(scheme.onSurface, 0.38), 2.0),
        QIcon::Disabled);
    return icon;
}

}  // namespace quillory::settings
