/*
 * Maps three scheme colours to the toolbar style by position, so their order must match what
 * FloatingToolbarStyle expects.
 */
#include "features/editor/presentation/editor_floating_toolbar_style.h"

#include "shared/appearance/app_color_scheme.h"

namespace quillory::editor {

FloatingToolbarStyle defaultEditorFloatingToolbarStyle(const appearance::AppColorScheme& scheme) {
    return {scheme.onSurface, scheme.surface, scheme.primaryContainer};
}

}  // namespace quillory::editor
