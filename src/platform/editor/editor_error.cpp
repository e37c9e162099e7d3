/*
 * Builds the editor's errors, pairing a fixed code for each kind of failure with a message: the
 * path and offset kinds prefix the caller's detail, the operation kind uses it unchanged.
 */
#include "platform/editor/editor_error.h"

namespace quillory::editor {

EditorError EditorError::invalidPath(const QString& detail) {
    return EditorError(QStringLiteral("editor_invalid_path"), QStringLiteral("No node at path: ") + detail);
}

EditorError EditorError::invalidOffset(const QString& detail) {
    return EditorError(QStringLiteral("editor_invalid_offset"), QStringLiteral("Offset out of range: ") + detail);
}

EditorError EditorError::invalidOperation(const QString& detail) {
    return EditorError(QStringLiteral("editor_invalid_operation"), detail);
}

}  // namespace quillory::editor
