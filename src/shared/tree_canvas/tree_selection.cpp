/*
 * Replaces the selected id before emitting changed, so slots reading value() see the new one.
 */
#include "shared/tree_canvas/tree_selection.h"

namespace quillory::tree_canvas {

void TreeSelection::setValue(std::optional<QString> value) {
    if (value == value_) {
        return;
    }
    value_ = std::move(value);
    Q_EMIT changed();
}

}  // namespace quillory::tree_canvas

#include "moc_tree_selection.cpp"
