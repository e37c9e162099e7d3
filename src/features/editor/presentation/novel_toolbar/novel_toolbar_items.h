#pragma once
// The novel profile's touch toolbar: character mention, scene tag, the AI
// menu, a colon, paired quotation marks and parentheses, undo and redo.
// Punctuation takes the half-width (ASCII) form after ASCII text and the
// full-width form otherwise. Also the conversion of a plain paragraph that
// has become a scene line, which the desktop '#' trigger shares.

#include "platform/editor/view/mobile_toolbar_item.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace quillory::editor {

class EditorState;

namespace novel_toolbar_item_ids {
inline const QString character = QStringLiteral("novel.character");
inline const QString scene = QStringLiteral("novel.scene");
inline const QString ai = QStringLiteral("novel.ai");
inline const QString colon = QStringLiteral("novel.colon");
inline const QString quotes = QStringLiteral("novel.quotes");
inline const QString parentheses = QStringLiteral("novel.parentheses");
inline const QString undo = QStringLiteral("novel.undo");
inline const QString redo = QStringLiteral("novel.redo");
}  // namespace novel_toolbar_item_ids

// What the chapter page gives the toolbar.
struct NovelToolbarCallbacks {
    using CharacterMenuBuilder = std::function<QWidget*(
        EditorState&, MobileToolbarMenuHost&, std::function<void(const QString& name)> onPicked, QWidget* parent)>;

    // The character picker shown in the menu area; it calls onPicked with the
    // chosen name. Unset: the "@" menu is empty.
    CharacterMenuBuilder characterMenuBuilder;
    // The scene tags used in the chapter, in first-seen order.
    QStringList sceneTags;
    // The AI menu; the "/" item exists only when this is set and AI is shown.
    std::function<QWidget*(EditorState&, MobileToolbarMenuHost&, QWidget* parent)> aiMenuBuilder;
};

std::vector<MobileToolbarItem> buildNovelMobileToolbarItems(bool showAi, NovelToolbarCallbacks callbacks,
                                                            QString chapterId, QString workId);

// True when the nearest character before a collapsed caret that is not white
// space is ASCII (at most U+007E).
bool shouldUseHalfWidthPunctuation(const EditorState& state);

// The text a picked scene tag inserts, given the block text before the caret.
QString buildSceneInsertionText(bool inSceneParagraph, const QString& tag, const QString& textBeforeCaret);

// Turns the plain paragraph at a collapsed caret into a scene paragraph when
// its text is a scene line, in one undo step that keeps the selection.
bool convertToSceneParagraphIfMatched(EditorState& state);

// Inserts open + close at a collapsed caret and leaves the caret between them.
bool insertPairedSymbol(EditorState& state, const QString& open, const QString& close);

// A text drawn as a square icon, bold and scaled down to fit, in colour.
QIcon novelToolbarTextIcon(const QString& text, const QColor& colour, int side);

}  // namespace quillory::editor
