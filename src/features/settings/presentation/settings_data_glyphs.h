#pragma once
// The stroked glyphs of the data tiles and their sheets, on the 24-unit grid
// of the settings glyphs.

#include <QString>

#include <functional>

class QPainter;

namespace quillory::settings {

// Empty for a name that is not one of them.
std::function<void(QPainter&)> settingsDataGlyph(const QString& name);

}  // namespace quillory::settings
