/*
 * Counts each reported change and logs it at critical level with its position and sizes, without
 * undoing or blocking the change.
 */
#include "platform/editor/view/mirror_guard.h"

#include <QDebug>

namespace quillory::editor {

void MirrorGuard::reportViolation(int position, int removed, int added) {
    ++violations_;
    qCritical().nospace() << "[EditorView] the text document changed outside a mirror patch at " << position
                          << " (" << removed << " removed, " << added << " added)";
}

}  // namespace quillory::editor
