#pragma once
// The theme colours the kit reads, with the fallbacks for roles a theme may
// leave unset.

#include <QColor>

namespace quillory::appearance {
class AppTheme;
}

namespace quillory::panels {

// The low surface container, else the surface.
QColor panelCardFill(const appearance::AppTheme& theme);
// The glass surface token, else the surface container, else the surface.
QColor featureTileFill(const appearance::AppTheme& theme);
// The outline variant, else the outline.
QColor panelOutlineVariant(const appearance::AppTheme& theme);

}  // namespace quillory::panels
