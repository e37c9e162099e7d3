#pragma once
// A colour as style sheets spell it, alpha included ("#aarrggbb").

#include <QColor>
#include <QString>

namespace quillory::appearance {

inline QString styleSheetColor(const QColor& color) { return color.name(QColor::HexArgb); }

}  // namespace quillory::appearance
