/*
 * Builds, places and shows a popup menu of reader and editor actions. The entries are chosen
 * first, each with a label and an icon drawn in the palette's text colour; a styled menu is then
 * made from them, carrying each action's number as the entry's data. Showing the menu waits until
 * it hides and turns the data of the triggered entry back into an action. That last step also
 * deletes the menu, so a new one has to be built for each showing.
 */
#include "features/library/presentation/reader_editor_more_menu.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/style_sheet_color.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace quillory::library {

namespace {

using Action = ReaderEditorMoreAction;

// The letter case of the code doesn't matter: "EN" counts as English too.
bool moreMenuUsesEnglish() { return l10n::AppLocalizations::of().languageCode().toLower() == u"en"; }

// The bookmark state changes only the first label, which names what a press would do next, not the
// current state.
QString moreMenuLabel(Action action, bool bookmarked) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool english = moreMenuUsesEnglish();
    switch (action) {
    case Action::toggleBookmark:
        return bookmarked ? texts.writerRemoveBookmark() : texts.writerAddBookmark();
    case Action::rename:
        return texts.editorRenameAction();
    case Action::settings:
        return texts.editorSettingsTitle();
    case Action::themePanel:
        // This label and the next carry their wording here, so all languages other than English
        // get the Chinese text.
        return english ? QStringLiteral("Theme & appearance") : QStringLiteral("主题与外观");
    case Action::typesetPanel:
        return english ? QStringLiteral("Typography") : QStringLiteral("排版");
    case Action::exportMarkdown:
        return texts.markdownExport();
    case Action::exportText:
        return texts.exportTextTitle();
    case Action::importContent:
        return texts.importContentTitle();
    case Action::historyVersions:
        return l10n::textOf(QStringLiteral("tag_history"));
    }
    return {};
}

// Drawn on a 24 by 24 grid with a 2-pixel round pen.
void paintMoreMenuGlyph(QPainter& painter, Action action, bool bookmarked) {
    switch (action) {
    case Action::toggleBookmark:
        // The last point repeats the first, which closes the outline; the point at 16.5 forms the
        // notch in the lower edge.
        painter.drawPolyline(QPolygonF({QPointF(6, 21), QPointF(6, 4), QPointF(18, 4), QPointF(18, 21),
                                        QPointF(12, 16.5), QPointF(6, 21)}));
        // The level stroke alone reads as a minus, for removing. Without a bookmark the upright
        // stroke turns it into a plus.
        painter.drawLine(QPointF(9.5, 10), QPointF(14.5, 10));
        if (!bookmarked) painter.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
        break;
    case Action::rename:
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                       QPointF(8.5, 19)}));
        painter.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    case Action::settings:
        // Each pair is the height of a line and the position of its knob, so the first line runs
        // at 6 with its knob at 15.
        for (const auto& [y, knob] : {std::pair{6.0, 15.0}, std::pair{12.0, 8.0}, std::pair{18.0, 13.0}}) {
            painter.drawLine(QPointF(4, y), QPointF(20, y));
            painter.drawEllipse(QPointF(knob, y), 1.8, 1.8);
        }
        break;
    // The braces give the path a scope of its own; without them, later case labels would jump past
    // its initialisation, which C++ forbids.
    case Action::themePanel: {
        QPainterPath palette;
        palette.moveTo(12, 3.5);
        palette.cubicTo(6.5, 3.5, 3.5, 7.5, 3.5, 12);
        palette.cubicTo(3.5, 17, 7.5, 20.5, 12, 20.5);
        palette.cubicTo(13.5, 20.5, 14, 19.2, 13.2, 18);
        palette.cubicTo(12.4, 16.8, 13, 15.2, 14.8, 15.2);
        palette.lineTo(17, 15.2);
        palette.cubicTo(19.2, 15.2, 20.5, 13.8, 20.5, 11.5);
        palette.cubicTo(20.5, 7, 16.8, 3.5, 12, 3.5);
        painter.drawPath(palette);
        // With the round pen a point becomes a dot as wide as the pen, 2 units on the grid.
        painter.drawPoint(QPointF(8, 11));
        painter.drawPoint(QPointF(11, 7.5));
        painter.drawPoint(QPointF(15.5, 8.5));
        break;
    }
    case Action::typesetPanel:
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(3.5, 5), QPointF(13.5, 5), QPointF(13.5, 7)}));
        painter.drawLine(QPointF(8.5, 5), QPointF(8.5, 19));
        painter.drawLine(QPointF(14, 12), QPointF(20.5, 12));
        painter.drawLine(QPointF(17.25, 12), QPointF(17.25, 19));
        break;
    case Action::exportMarkdown:
        // An arrow pointing down to a base line; importContent below uses the same base line with
        // the arrow pointing up.
        painter.drawLine(QPointF(12, 4), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        painter.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case Action::exportText:
        painter.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(14, 3.5), QPointF(18.5, 8), QPointF(18.5, 20.5),
                                       QPointF(6, 20.5)}));
        painter.drawLine(QPointF(9, 12.5), QPointF(15.5, 12.5));
        painter.drawLine(QPointF(9, 16.5), QPointF(15.5, 16.5));
        break;
    case Action::importContent:
        painter.drawLine(QPointF(12, 16), QPointF(12, 5));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(12, 5), QPointF(16.5, 9.5)}));
        painter.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case Action::historyVersions: {
        QPainterPath clock;
        // Moves to the start of the arc first, as arcTo() would otherwise draw a line to it from
        // the path's current position.
        clock.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 200);
        // Qt counts angles counter-clockwise, so -320 runs clockwise from 200 degrees to 240 and
        // leaves a gap of 40 degrees at the lower left. The arrow head drawn next sits at the
        // start of the arc.
        clock.arcTo(QRectF(3.5, 3.5, 17, 17), 200, -320);
        painter.drawPath(clock);
        painter.drawPolyline(QPolygonF({QPointF(2.5, 9.5), QPointF(4.2, 14.5), QPointF(8.5, 12)}));
        painter.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12.5), QPointF(15, 14.5)}));
        break;
    }
    }
}

QIcon moreMenuIcon(Action action, bool bookmarked, const QColor& colour) {
    constexpr int side = kReaderEditorMoreMenuIconSize;
    constexpr qreal ratio = 2.0;  // sharp on high-density screens
    // Twice the logical size in device pixels; the ratio set on the next line keeps the painter's
    // coordinates logical.
    QPixmap pixmap(int(side * ratio), int(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid of the glyphs to the icon's side. The pen width scales along with it,
    // so strokes keep their proportion at any icon size.
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    paintMoreMenuGlyph(painter, action, bookmarked);
    // Ends painting before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

// Read-only hides the three actions listed. The default shows everything else, so a new action
// that must not appear in read-only mode has to be added to the list.
bool moreMenuShown(Action action, bool readOnly) {
    switch (action) {
    case Action::rename:
    case Action::importContent:
    case Action::historyVersions:
        return !readOnly;
    default:
        return true;
    }
}

}  // namespace

// An action appears only if the mode allows it and offered accepts it; an empty offered accepts
// all. The result may have no items.
std::vector<ReaderEditorMoreMenuItem> readerEditorMoreMenuItems(
    bool bookmarked, bool readOnly, const reader::ReaderThemePalette& palette,
    const std::function<bool(ReaderEditorMoreAction)>& offered) {
    // This is the order of the menu from top to bottom. An action left out here is never shown,
    // even if it has a label and a glyph.
    static constexpr Action kOrder[] = {Action::toggleBookmark, Action::rename,         Action::settings,
                                        Action::themePanel,     Action::typesetPanel,   Action::exportMarkdown,
                                        Action::exportText,     Action::importContent,  Action::historyVersions};
    std::vector<ReaderEditorMoreMenuItem> items;
    for (Action action : kOrder) {
        // The function is tested before it is called, since calling an empty std::function throws.
        // It isn't asked about actions that the mode already hides.
        if (!moreMenuShown(action, readOnly) || (offered && !offered(action))) continue;
        items.push_back({action, moreMenuLabel(action, bookmarked), moreMenuIcon(action, bookmarked, palette.text)});
    }
    return items;
}

// Works in the coordinates of the area whose size it is given. The menu's top right corner goes to
// the anchor, moved left by the gap.
QRect readerEditorMoreMenuGeometry(QSize screenSize, std::optional<QPoint> anchor, QSize menuSize) {
    // Without an anchor, a point at fixed distances from the bottom right corner takes its place.
    const QPoint from = anchor.value_or(QPoint(screenSize.width() - kReaderEditorMoreMenuCornerRight,
                                               screenSize.height() - kReaderEditorMoreMenuCornerBottom));
    const int width = std::max(menuSize.width(), kReaderEditorMoreMenuMinWidth);
    const int height = menuSize.height();
    const int right = from.x() - kReaderEditorMoreMenuAnchorGap;
    // Kept on the screen: pushed right at the left edge, up at the bottom.
    const int left = std::clamp(right - width, 0, std::max(0, screenSize.width() - width));
    // On an area 600 high, a menu 300 high anchored at 500 is moved up to 300. The inner max keeps
    // the upper bound from falling below 0, which std::clamp doesn't allow, so a menu larger than
    // the area starts at 0.
    const int top = std::clamp(from.y(), 0, std::max(0, screenSize.height() - height));
    return QRect(left, top, width, height);
}

QMenu* buildReaderEditorMoreMenu(const std::vector<ReaderEditorMoreMenuItem>& items,
                                 const reader::ReaderThemePalette& palette, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("reader-editor-more-menu"));
    // The same minimum as in readerEditorMoreMenuGeometry(), so that the width reckoned with there
    // is the one shown.
    menu->setMinimumWidth(kReaderEditorMoreMenuMinWidth);
    // Padding makes the 48 of a row around one line of text.
    const int padding = std::max(0, (kReaderEditorMoreMenuRowHeight - menu->fontMetrics().height()) / 2);
    // A faint tint of the text colour, so the highlight contrasts with light and dark surfaces
    // alike.
    QColor hover = palette.text;
    hover.setAlphaF(0.08f);
    // The first arg() fills %1 to %3 in one go, and each later one takes the lowest number left,
    // so padding must come before the hover colour. For a row of 48 and a font height of 18 the
    // padding is 15 above and below.
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                       " padding: 6px 0; }"
                                       "QMenu::item { padding: %4px 20px %4px 16px; color: %2; background: transparent; }"
                                       "QMenu::item:selected { background: %5; }"
                                       "QMenu::icon { padding-left: 16px; }")
                            .arg(appearance::styleSheetColor(palette.surface), appearance::styleSheetColor(palette.text),
                                 appearance::styleSheetColor(palette.divider))
                            .arg(padding)
                            .arg(appearance::styleSheetColor(hover)));
    for (const ReaderEditorMoreMenuItem& item : items) {
        QAction* action = menu->addAction(item.icon, item.label);
        // showReaderEditorMoreMenu() reads this number back to learn the action, so an entry added
        // without it would be reported as action 0.
        action->setData(int(item.action));
        action->setObjectName(QStringLiteral("reader-editor-more-") + QString::number(int(item.action)));
    }
    return menu;
}

// Gives the chosen action, or nothing if the menu closes without a choice. The menu and the window
// must exist at the call; the window isn't used after the first wait.
QCoro::Task<std::optional<ReaderEditorMoreAction>> showReaderEditorMoreMenu(QMenu* menu, QWidget* window,
                                                                            std::optional<QPoint> anchor) {
    // The menu can be destroyed along with its parent during the waits, so afterwards only this
    // guard is used.
    const QPointer<QMenu> guard(menu);
    // Shared between the coroutine and the connection, so the value stays valid for whichever of
    // the two lasts longer.
    auto chosen = std::make_shared<std::optional<ReaderEditorMoreAction>>();
    QObject::connect(menu, &QMenu::triggered, menu, [chosen](QAction* action) {
        *chosen = ReaderEditorMoreAction(action->data().toInt());
    });
    // The window's size serves as the screen here, which keeps the menu inside the window. The
    // result is relative to the window and is mapped to global coordinates for the popup.
    const QRect geometry = readerEditorMoreMenuGeometry(window->size(), anchor, menu->sizeHint());
    // Unlike exec(), popup() returns at once, so the wait for the menu to hide is left to the
    // coroutine.
    menu->popup(window->mapToGlobal(geometry.topLeft()));
    co_await qCoro(menu, &QMenu::aboutToHide);
    // A chosen entry is reported right after the menu hides.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Deletion is put off to the event loop, in case the menu is still handling the event that
    // closed it. The caller must not use the menu after this.
    if (guard) guard->deleteLater();
    co_return *chosen;
}

}  // namespace quillory::library
