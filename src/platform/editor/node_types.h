/*
 * Gives each name one inline constant, so all source files that include it share a single object.
 * Types and attribute keys sit in one namespace, and the constant's name alone keeps apart those
 * whose strings coincide or nearly do. The strings end up in the JSON of nodes, so changing one
 * stops it from matching documents already written.
 */
#pragma once
// The node types and attribute names of the chapter document. Types and keys
// not listed here are carried through unchanged.

#include <QString>

namespace quillory::editor::names {

// Block types.
inline const QString page = QStringLiteral("page");
// The type Node::paragraph gives to the blocks it creates.
inline const QString paragraph = QStringLiteral("paragraph");
inline const QString sceneParagraph = QStringLiteral("scene_paragraph");
inline const QString dialogueParagraph = QStringLiteral("dialogue_paragraph");
inline const QString heading = QStringLiteral("heading");
inline const QString image = QStringLiteral("image");
inline const QString bulletedList = QStringLiteral("bulleted_list");
inline const QString numberedList = QStringLiteral("numbered_list");
inline const QString todoList = QStringLiteral("todo_list");
inline const QString quote = QStringLiteral("quote");
inline const QString code = QStringLiteral("code");
inline const QString divider = QStringLiteral("divider");
inline const QString table = QStringLiteral("table");
inline const QString tableCell = QStringLiteral("table/cell");

// Block attributes.
inline const QString align = QStringLiteral("align");
inline const QString level = QStringLiteral("level");
inline const QString number = QStringLiteral("number");
inline const QString checked = QStringLiteral("checked");
inline const QString language = QStringLiteral("language");
inline const QString url = QStringLiteral("url");
inline const QString width = QStringLiteral("width");
inline const QString height = QStringLiteral("height");
// Spelled differently from the text attribute bgColor, whose key is "bg_color"; the two are not
// interchangeable.
inline const QString blockBgColor = QStringLiteral("bgColor");
inline const QString colsLen = QStringLiteral("colsLen");
inline const QString rowsLen = QStringLiteral("rowsLen");
inline const QString colPosition = QStringLiteral("colPosition");
inline const QString rowPosition = QStringLiteral("rowPosition");
// The text of a block in the stored (JSON) form of a node.
inline const QString delta = QStringLiteral("delta");

// Text attributes.
inline const QString bold = QStringLiteral("bold");
inline const QString italic = QStringLiteral("italic");
inline const QString underline = QStringLiteral("underline");
inline const QString strikethrough = QStringLiteral("strikethrough");
// The same string as the block type code. They do not clash, because one is a node's type and the
// other a key among text attributes.
inline const QString inlineCode = QStringLiteral("code");
inline const QString href = QStringLiteral("href");
inline const QString fontColor = QStringLiteral("font_color");
inline const QString bgColor = QStringLiteral("bg_color");
inline const QString formula = QStringLiteral("formula");

}  // namespace quillory::editor::names
