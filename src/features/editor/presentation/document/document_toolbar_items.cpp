/*
 * Assembles the touch toolbar as an ordered list of items, each made of closures that receive the
 * editor state when they are called. An icon closure picks its colour from the current state, and
 * a tap then either runs the item's action or builds its menu. Most menus go through
 * documentToolbarMenuItem, which supplies the selection and wraps the content with
 * buildMenuSurface; the AI menu is used as it comes. paintDocumentMenuButtonFrame and
 * documentToolbarSelectionExtra are shared helpers that the menus call back into.
 */
#include "features/editor/presentation/document/document_toolbar_items.h"

#include "features/editor/presentation/document/document_format_menu.h"
#include "features/editor/presentation/document/document_list_table_menus.h"
#include "features/editor/presentation/document/document_toolbar_icons.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace quillory::editor {
namespace {

constexpr int kDocumentToolbarIconSide = 24;
constexpr int kDocumentToolbarSmallIconSide = 22;
constexpr int kDocumentMenuSurfaceInset = 8;
constexpr double kDocumentToolbarDimmedOpacity = 0.3;

QColor documentToolbarDimmed(const QColor& colour) {
    // Scales the colour's own alpha instead of replacing it: an opaque colour drops to 0.3, one at
    // 0.5 to 0.15.
    return appearance::withAlpha(colour, colour.alphaF() * kDocumentToolbarDimmedOpacity);
}

QIcon documentToolbarIcon(EditorToolbarIcon icon, const QString& assetFolder, const QColor& colour, int side) {
    // No pixel ratio is passed, so the default of 2.0 applies and a side of 24 gives a 48-pixel
    // image. When the file can't be loaded, the pixmap is null and so is the icon.
    return QIcon(editorToolbarIconPixmap(icon, assetFolder, colour, side));
}

// A menu that needs a selection: an empty box without one.
using DocumentSelectionMenu = std::function<QWidget*(EditorState&, const Selection&, MobileToolbarMenuHost&, QWidget*)>;

// Captures everything by value, because the item outlives this call. dimUnlessCaret affects only
// the icon: the menu still opens on a range selection, and its content has to cope with that.
MobileToolbarItem documentToolbarMenuItem(const QString& id, EditorToolbarIcon icon, int side, QString assetFolder,
                                          bool dimUnlessCaret, DocumentSelectionMenu content) {
    MobileToolbarItem item;
    item.id = id;
    item.icon = [icon, side, assetFolder, dimUnlessCaret](const EditorState& state, const QColor& iconColor) {
        const bool dim = dimUnlessCaret && !isCollapsedSelection(state);
        return documentToolbarIcon(icon, assetFolder, dim ? documentToolbarDimmed(iconColor) : iconColor, side);
    };
    item.menu = [content = std::move(content)](EditorState& state, MobileToolbarMenuHost& host,
                                               QWidget* parent) -> QWidget* {
        // The host expects a widget back, so the zero-size box stands in for a menu with nothing
        // to show.
        if (!state.selection()) {
            auto* empty = new QWidget(parent);
            empty->setFixedSize(0, 0);
            return empty;
        }
        // Built without a parent, because the surface takes the content over when it is added to
        // its layout.
        QWidget* inner = content(state, *state.selection(), host, nullptr);
        // A builder may decline with null, as the image item does when no image menu was supplied.
        if (inner == nullptr) {
            auto* empty = new QWidget(parent);
            empty->setFixedSize(0, 0);
            return empty;
        }
        return buildMenuSurface(inner, parent);
    };
    return item;
}

MobileToolbarItem documentToolbarQuoteItem(QString assetFolder) {
    MobileToolbarItem item;
    item.id = document_toolbar_item_ids::quote;
    item.icon = [assetFolder](const EditorState& state, const QColor& iconColor) {
        const bool inQuote = state.selection() && blockAtSelectionStartIs(state, *state.selection(), names::quote);
        // The application palette is used because this closure is given only the state and a
        // colour, not a widget.
        const QColor colour = inQuote ? QApplication::palette().color(QPalette::Highlight) : iconColor;
        return documentToolbarIcon(EditorToolbarIcon::toolbarQuote, assetFolder, colour, kDocumentToolbarIconSide);
    };
    item.action = [](EditorState& state) {
        if (state.selection()) {
            // The same tap turns the quote on and off; the highlighted icon above shows which way
            // it will go.
            toggleBlockType(state, *state.selection(), names::quote);
        }
    };
    return item;
}

MobileToolbarItem documentToolbarHistoryItem(bool redo, QString assetFolder) {
    MobileToolbarItem item;
    item.id = redo ? document_toolbar_item_ids::redo : document_toolbar_item_ids::undo;
    // One function serves both directions, and the flag is captured so that icon and action ask
    // about the same history side.
    item.icon = [redo, assetFolder](const EditorState& state, const QColor& iconColor) {
        const bool available = redo ? state.canRedo() : state.canUndo();
        return documentToolbarIcon(redo ? EditorToolbarIcon::toolbarRedo : EditorToolbarIcon::toolbarUndo,
                                   assetFolder, available ? iconColor : documentToolbarDimmed(iconColor),
                                   kDocumentToolbarIconSide);
    };
    item.action = [redo](EditorState& state) {
        // Dimming the icon doesn't disable the item, so a tap can arrive with nothing to undo or
        // redo and has to be checked here.
        if (redo ? state.canRedo() : state.canUndo()) {
            redo ? state.redo() : state.undo();
        }
    };
    return item;
}

}  // namespace

// The order of the push_back calls is the order of the returned list: AI if present, format, list,
// quote, image, table, undo, redo. menus is taken by value so that its builders can be moved into
// the items.
std::vector<MobileToolbarItem> buildDocumentMobileToolbarItems(bool showAi, DocumentToolbarMenus menus,
                                                               [[maybe_unused]] QString chapterId,
                                                               [[maybe_unused]] QString workId,
                                                               QString assetFolder) {
    // The AI menu's builder carries the chapter, work and story it opens for.
    namespace ids = document_toolbar_item_ids;
    std::vector<MobileToolbarItem> items;
    // Both conditions count: an empty aiMenu leaves the item out even when showAi is set.
    if (showAi && menus.aiMenu) {
        MobileToolbarItem ai;
        ai.id = ids::ai;
        ai.icon = [](const EditorState&, const QColor& iconColor) {
            return appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, iconColor,
                                             kDocumentToolbarSmallIconSide);
        };
        // Bypasses documentToolbarMenuItem, so this builder has to deal with a missing selection
        // itself and bring its own background.
        ai.menu = std::move(menus.aiMenu);
        items.push_back(std::move(ai));
    }
    items.push_back(documentToolbarMenuItem(
        ids::format, EditorToolbarIcon::toolbarAa, kDocumentToolbarIconSide, assetFolder, false,
        [assetFolder](EditorState& state, const Selection& selection, MobileToolbarMenuHost&, QWidget* parent) {
            return new DocumentAaMenu(state, selection, assetFolder, parent);
        }));
    items.push_back(documentToolbarMenuItem(
        ids::list, EditorToolbarIcon::toolbarList, kDocumentToolbarIconSide, assetFolder, false,
        [assetFolder](EditorState& state, const Selection& selection, MobileToolbarMenuHost&, QWidget* parent) {
            return new DocumentListMenu(state, selection, assetFolder, parent);
        }));
    items.push_back(documentToolbarQuoteItem(assetFolder));
    items.push_back(documentToolbarMenuItem(
        ids::image, EditorToolbarIcon::toolbarImage, kDocumentToolbarIconSide, assetFolder, true,
        [imageMenu = std::move(menus.imageMenu)](EditorState& state, const Selection& selection,
                                                 MobileToolbarMenuHost& host, QWidget* parent) -> QWidget* {
            // The test guards against calling an empty std::function, which would throw
            // std::bad_function_call. Null then becomes the empty box.
            return imageMenu ? imageMenu(state, selection, host, parent) : nullptr;
        }));
    items.push_back(documentToolbarMenuItem(
        ids::table, EditorToolbarIcon::table, kDocumentToolbarSmallIconSide, assetFolder, true,
        [assetFolder](EditorState& state, const Selection&, MobileToolbarMenuHost&, QWidget* parent) {
            // The selection is left unused on purpose: insertTableBlock reads the caret from the
            // state when a size is tapped.
            return new DocumentTableMenu(state, assetFolder, parent);
        }));
    items.push_back(documentToolbarHistoryItem(false, assetFolder));
    items.push_back(documentToolbarHistoryItem(true, assetFolder));
    return items;
}

// DocumentListMenu passes this along with its block changes, which marks the resulting selection
// as one set from the toolbar.
Attributes documentToolbarSelectionExtra() { return {{selection_extra::doNotAttachTextService, true}}; }

QWidget* buildMenuSurface(QWidget* content, QWidget* parent) {
    auto* surface = new QWidget(parent);
    surface->setObjectName(QStringLiteral("documentMenuSurface"));
    // A plain child widget paints no background by default, so without this whatever lies beneath
    // would show through the gaps between tiles.
    surface->setAutoFillBackground(true);
    surface->setBackgroundRole(QPalette::Window);
    surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(kDocumentMenuSurfaceInset, kDocumentMenuSurfaceInset, kDocumentMenuSurfaceInset,
                               kDocumentMenuSurfaceInset);
    column->setSpacing(0);
    // Adding the content to the layout makes surface its parent, so deleting the surface deletes
    // the content too. content must not be null.
    column->addWidget(content);
    return surface;
}

// Returns the colour for the button's icon and label, so frame and content agree on the selected
// state. The painter keeps the frame's pen and brush afterwards, so callers set their own pen
// before drawing text.
QColor paintDocumentMenuButtonFrame(QPainter& painter, const QWidget& button, bool selected, bool tinted,
                                    double radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = button.palette();
    const QColor highlight = colours.color(QPalette::Highlight);
    const double border = selected ? 2 : 1;
    // A pen is centred on the outline, so the box shrinks by half the border to keep the stroke
    // inside the widget. On a 100-pixel button, a selected border of 2 insets by 1 on each side
    // and leaves a box 98 wide; the unselected border of 1 insets by 0.5.
    const QRectF box = QRectF(button.rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(selected ? highlight : colours.color(QPalette::Mid), border));
    // With tinted false, a selected button keeps the plain base fill and differs only in its
    // border and the returned colour.
    painter.setBrush(selected && tinted ? appearance::withAlpha(highlight, 0.18) : colours.color(QPalette::Base));
    painter.drawRoundedRect(box, radius, radius);
    return selected ? highlight : colours.color(QPalette::ButtonText);
}

}  // namespace quillory::editor
