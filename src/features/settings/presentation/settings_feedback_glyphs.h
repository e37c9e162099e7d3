#pragma once
// The stroked glyphs of the feedback centre, the composer and the reward
// section, on the 24-unit grid of the settings glyphs.

#include <QString>

#include <functional>

class QPainter;

namespace quillory::settings {

// Empty for a name that is not one of them.
std::function<void(QPainter&)> settingsFeedbackGlyph(const QString& name);

}  // namespace quillory::settings
