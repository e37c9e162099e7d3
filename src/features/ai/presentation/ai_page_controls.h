#pragma once

#include "shared/appearance/app_icon_role.h"

#include <QColor>

class QPalette;
class QString;
class QToolButton;
class QWidget;

namespace quillory::ai {

// Secondary text on the AI pages: the theme's variant colour, else the palette's placeholder.
QColor mutedColour(const QPalette& palette);

// A flat app-bar button with a 22-pixel icon; the tooltip is also its accessible name.
QToolButton* iconButton(appearance::AppIconRole role, const QString& tooltip, const char* name, QWidget* parent);

}  // namespace quillory::ai
