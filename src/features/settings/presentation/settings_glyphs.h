#pragma once
// The settings page's icons, by the names its groups, tiles and the modules'
// contributions give ("palette_outlined", "chevron_right", ...). A name the
// set does not know draws a plain ring.

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillory::settings {

QIcon settingsGlyphIcon(const QString& name, const QColor& colour, int side);

}  // namespace quillory::settings
