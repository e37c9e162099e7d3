#pragma once
// Reads the editing view's QTextDocument back as a document (blocks in
// order with their depth, type, text with U+2028 turned back into "\n" and
// inline attributes from the character formats) and compares it, and the
// view's cursor, with the model.

#include <QString>

namespace quillory::editor {
class EditorView;
}

namespace quillory::editor::test {

// Empty when the mirror shows exactly the model, the view's cursor is the
// model's selection and no change bypassed the mirror; else what differs.
QString mirrorDifference(const EditorView& view);

}  // namespace quillory::editor::test
