#pragma once
// The settings page's icons, by the names its groups, tiles and the modules'
// contributions give ("palette_outlined", "chevron_right", ...). A name the
// set does not know draws a plain ring.

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::settings {

QIcon settingsGlyphIcon(const QString& name, const QColor& colour, int side);
// For a filled button: the label's colour on the accent, and the disabled
// label's colour while the button is disabled.
QIcon settingsFilledButtonIcon(const QString& name, const appearance::AppColorScheme& scheme, int side);

}  // namespace quillory::settings
