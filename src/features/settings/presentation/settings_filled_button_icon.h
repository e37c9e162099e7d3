#pragma once
// A settings icon for a filled button: its label colour, and the style
// sheet's disabled label colour when the button is disabled.

#include <QIcon>
#include <QString>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::settings {

// `name` is the icon set's name ("cloud_download_outlined", ...).
QIcon settingsFilledButtonIcon(const QString& name, const appearance::AppColorScheme& scheme, int side);

}  // namespace quillory::settings
