#pragma once
// A settings icon for a filled button: its label colour, and the style
// sheet's disabled label colour when the button is disabled.

#include "shared/appearance/app_icon_role.h"

#include <QIcon>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::settings {

QIcon settingsFilledButtonIcon(appearance::AppIconRole role, const appearance::AppColorScheme& scheme,
                               int side);

}  // namespace quillory::settings
