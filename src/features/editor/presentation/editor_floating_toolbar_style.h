#pragma once
// The floating selection toolbar in the theme's colours: the panel in the
// inverse surface (on-surface here, as the scheme has no inverse roles), icons
// in the inverse of that (surface), active items in the primary container.

#include "platform/editor/view/floating_toolbar.h"

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::editor {

FloatingToolbarStyle defaultEditorFloatingToolbarStyle(const appearance::AppColorScheme& scheme);

}  // namespace quillory::editor
