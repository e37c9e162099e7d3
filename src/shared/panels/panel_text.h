#pragma once
// Small helpers the kit builds its texts and icons with.

#include <QColor>
#include <QFont>
#include <QIcon>

class QLabel;
class QWidget;

namespace quillory::panels {

// The base font at pixelSize and weight (100..900).
QFont panelFont(const QFont& base, int pixelSize, int weight);
// A label with the font and the colour; plain text, no wrapping.
QLabel* panelLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent);
// The icon drawn in one colour at size logical pixels, for every mode.
QIcon tintedIcon(const QIcon& icon, const QColor& color, int size);
// The material style's small title (14) the theme has no role for.
inline constexpr int kSmallTitlePixelSize = 14;

}  // namespace quillory::panels
