#pragma once
// The document profile's touch toolbar: the AI menu (when shown), the format
// menu, the list menu, quote, the image and table menus, undo and redo; and
// the surface every one of its menus sits on. The block-type toggle the quote
// item shares with the desktop toolbar is toggleBlockType
// (editor_desktop_toolbar_items.h); the caret test is isCollapsedSelection
// (selection_queries.h).

#include "platform/editor/attributes.h"
#include "platform/editor/selection.h"
#include "platform/editor/view/mobile_toolbar_item.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace quillory::editor {

namespace document_toolbar_item_ids {
inline const QString ai = QStringLiteral("document.ai");
inline const QString format = QStringLiteral("document.format");
inline const QString list = QStringLiteral("document.list");
inline const QString quote = QStringLiteral("document.quote");
inline const QString image = QStringLiteral("document.image");
inline const QString table = QStringLiteral("document.table");
inline const QString undo = QStringLiteral("document.undo");
inline const QString redo = QStringLiteral("document.redo");
}  // namespace document_toolbar_item_ids

// The menus other parts of the editor build.
struct DocumentToolbarMenus {
    // The AI menu; the AI item exists only when this is set and AI is shown.
    std::function<QWidget*(EditorState&, MobileToolbarMenuHost&, QWidget* parent)> aiMenu;
    // The image menu's content for the current selection; the toolbar puts it
    // on the menu surface. Unset: the image menu is empty.
    std::function<QWidget*(EditorState&, const std::optional<Selection>&, MobileToolbarMenuHost&, QWidget* parent)>
        imageMenu;
};

// assetFolder: the folder "assets/..." paths point into (the icons).
std::vector<MobileToolbarItem> buildDocumentMobileToolbarItems(bool showAi, DocumentToolbarMenus menus,
                                                               QString chapterId, QString workId,
                                                               QString assetFolder);

// The toolbar's formatting changes do not re-attach the text input.
Attributes documentToolbarSelectionExtra();

// Puts a menu's content on a surface as wide as the toolbar, in the toolbar's
// background colour, with 8 logical pixels inside on every side.
QWidget* buildMenuSurface(QWidget* content, QWidget* parent);

// The rounded frame of a menu's checkable button: a 1-pixel border in the
// palette's mid colour, or 2 pixels in its highlight when selected, over
// the base colour or (tinted and selected) the highlight at 18 %. Answers
// the ink the face takes.
QColor paintDocumentMenuButtonFrame(QPainter& painter, const QWidget& button, bool selected, bool tinted,
                                    double radius);

}  // namespace quillory::editor
