#pragma once
// The standard items of the floating selection toolbar on the desktop, in
// their order: paragraph and the headings; the inline styles; bulleted list,
// numbered list and quote; text colour, highlight colour and link. Each call
// builds a new list that the caller may change.

#include "platform/editor/view/floating_toolbar.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::editor {

class EditorState;
struct Selection;

namespace toolbar_item_ids {
inline const QString paragraph = QStringLiteral("editor.paragraph");
inline const QString heading1 = QStringLiteral("editor.heading1");
inline const QString heading2 = QStringLiteral("editor.heading2");
inline const QString heading3 = QStringLiteral("editor.heading3");
inline const QString bold = QStringLiteral("editor.bold");
inline const QString italic = QStringLiteral("editor.italic");
inline const QString underline = QStringLiteral("editor.underline");
inline const QString strikethrough = QStringLiteral("editor.strikethrough");
inline const QString code = QStringLiteral("editor.code");
inline const QString bulletedList = QStringLiteral("editor.bulleted_list");
inline const QString numberedList = QStringLiteral("editor.numbered_list");
inline const QString quote = QStringLiteral("editor.quote");
inline const QString textColor = QStringLiteral("editor.text_color");
inline const QString highlightColor = QStringLiteral("editor.highlight_color");
inline const QString link = QStringLiteral("editor.link");
}  // namespace toolbar_item_ids

// The swatches of the colour items ("#RRGGBB", written as listed).
const QStringList& editorTextColorSwatches();
const QStringList& editorHighlightColorSwatches();

std::vector<FloatingToolbarItem> defaultEditorDesktopToolbarItems();

// True when the block at the selection's start has the type and, when a
// level is given, that "level".
bool blockAtSelectionStartIs(const EditorState& state, const Selection& selection, const QString& type,
                             std::optional<int> level = std::nullopt);

// Turns the selected blocks into the type (a heading with the level), or back
// into paragraphs when the block at the selection's start already has it.
// Only the text, the children and "bgColor" are kept; alignment, list number
// and check mark go. One transaction that keeps the selection and does not
// re-attach the text input; false when the selection covers no block.
bool toggleBlockType(EditorState& state, const Selection& selection, const QString& type,
                     std::optional<int> level = std::nullopt);

}  // namespace quillory::editor
