#pragma once
// The document toolbar's list menu (bulleted, numbered and to-do items, or
// back to paragraphs) and table menu (an empty table of a preset size at the
// caret).

#include "platform/editor/node.h"
#include "platform/editor/selection.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace quillory::editor {

class EditorState;

// An empty table: "colsLen", "rowsLen" and, row by row, its "table/cell"
// children with "colPosition" and "rowPosition", each holding an empty
// paragraph.
Node buildEmptyTableBlock(int columns, int rows);

// At a collapsed caret on an existing block: the table takes the place of an
// empty text block, or goes in after any other block; the caret moves to the
// first cell. One transaction; false (nothing inserted) otherwise.
bool insertTableBlock(EditorState& state, int columns, int rows);

class DocumentListMenu : public QWidget {
    Q_OBJECT

public:
    // assetFolder: the folder "assets/..." paths point into (the icons).
    DocumentListMenu(EditorState& state, Selection selection, QString assetFolder, QWidget* parent = nullptr);

    // The selected blocks become items of the type, or paragraphs when the
    // block at the selection's start already is one. Only the text (and
    // "checked" false for a to-do item) is kept.
    bool toggleListType(const QString& listType);
    // The block at the selection's start has the type.
    bool isSelected(const QString& listType) const;

private:
    void refresh();

    QPointer<EditorState> state_;
    Selection selection_;
    std::vector<std::pair<QAbstractButton*, QString>> buttons_;
};

class DocumentTableMenu : public QWidget {
    Q_OBJECT

public:
    DocumentTableMenu(EditorState& state, QString assetFolder, QWidget* parent = nullptr);

private:
    QPointer<EditorState> state_;
};

}  // namespace quillory::editor
