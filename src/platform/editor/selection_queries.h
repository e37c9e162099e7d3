#pragma once
// Read-only questions about a selection that toolbars, menus and commands
// ask. A selection part of a text node is its [from, to) range there; parts
// that are empty (a range ending at offset 0 of a block) do not count.

#include "platform/editor/document.h"

#include <optional>
#include <vector>

namespace quillory::editor {

class EditorState;

struct TextRange {
    Path path;
    int from = 0;
    int to = 0;
};

// The non-empty text ranges a selection covers, in document order.
std::vector<TextRange> selectedTextRanges(const Document& document, const Selection& selection);
// The covered text as plain text, blocks joined with "\n".
QString selectedPlainText(const Document& document, const Selection& selection);
// True when the selection covers some text and every covered unit carries the
// key with the value true.
bool selectionHasAttribute(const Document& document, const Selection& selection, const QString& key);
// The value of an inline attribute within one block: on the first selected
// run that carries it, or (collapsed) on the run the caret lies strictly
// inside. Null for a selection over several blocks or when none carries it.
json::Json selectionAttributeValue(const Document& document, const Selection& selection, const QString& key);
// The blocks in the selection, in document order.
std::vector<Node> nodesInSelection(const Document& document, const Selection& selection);
// The block at the selection's start, invalid without a selection.
Node nodeAtSelectionStart(const EditorState& state);
bool isCollapsedSelection(const EditorState& state);
// The caret at the end of the last text block, a block before its children.
std::optional<Position> documentEnd(const Document& document);

}  // namespace quillory::editor
