#pragma once
// The text-editing commands of the editor: typing, deleting, new lines,
// paste, copy and cut. Each reads the state's selection, applies one
// transaction (one undo step) and answers whether it changed anything; with
// no selection, or where the command does not apply, it does nothing.

#include "platform/editor/node.h"
#include "platform/editor/selection.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace quillory::editor {

class EditorState;
class DocumentDraft;

enum class DeleteUnit {
    Grapheme,  // one user-perceived character (an emoji with its modifiers)
    Word,      // to the start (end) of the word, skipping spaces between
};

// Copied content: the selected text as plain text (blocks joined with "\n")
// and the selected blocks, each cut to the selected part of its text.
struct ClipboardContent {
    QString plainText;
    std::vector<Node> nodes;

    bool isEmpty() const { return plainText.isEmpty() && nodes.empty(); }
};

// Types text at the selection, replacing a range. The text takes the styles
// of the character before the caret (at a block start, of the first one),
// with the typing style on top; a link, inline code or formula does not
// extend past its edges. Consecutive typing joins one undo step.
bool insertText(EditorState& state, const QString& text);
// Inserts at a position while the selection is collapsed, styled as above,
// and leaves the caret after the text.
bool insertTextAt(EditorState& state, const Position& position, const QString& text);

// Backspace. A range is deleted. At a block start: a heading, list item,
// quote or code block becomes a paragraph; a nested block moves out of its
// parent; otherwise the block joins the previous text block (its children
// follow it), and an image or divider before it is deleted. The first block
// and a block after a table stay.
bool deleteBackward(EditorState& state, DeleteUnit unit = DeleteUnit::Grapheme);
// Delete. A range is deleted. At a block end the next text block (the first
// child, else the next sibling) joins this one; an image or divider after it
// is deleted.
bool deleteForward(EditorState& state, DeleteUnit unit = DeleteUnit::Grapheme);
// Deletes the selected range; the caret ends at its start.
bool deleteSelection(EditorState& state);

// Enter. Splits the block at the caret (after deleting a range). List and
// to-do items continue as items of the same type (a to-do unchecked); an
// empty item becomes a paragraph; after any other block the new block is a
// plain paragraph. At a block start an empty block goes in before it. In a
// code block a line break is typed instead. The block's children move to the
// new block.
bool insertNewLine(EditorState& state);
// Shift+Enter: a line break inside the block.
bool insertSoftBreak(EditorState& state);

// CR LF and CR become LF, U+FEFF is removed.
QString normalizePastedText(QStringView text);
// Pastes plain text at the selection: one line goes in as typed text; more
// lines split the block, each line a block of its own.
bool pastePlainText(EditorState& state, const QString& text);

ClipboardContent copySelection(const EditorState& state);
// Copies, then deletes the range.
ClipboardContent cutSelection(EditorState& state);

// Adds to a draft the operations that delete the range of a normalised
// selection whose ends are text nodes, and answers the caret position after
// it (the range's start). The range's last block joins the first one; blocks
// between go, and the last block's children are kept.
Position deleteRangeInDraft(DocumentDraft& draft, const Selection& normalized);

}  // namespace quillory::editor
