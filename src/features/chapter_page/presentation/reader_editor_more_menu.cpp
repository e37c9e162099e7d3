/*
 * Builds the editor's "more" menu, places it and waits for a choice. readerEditorMoreMenuItems
 * picks the entries with their labels and icons, buildReaderEditorMoreMenu turns them into menu
 * actions that carry the enum value as an int, and showReaderEditorMoreMenu pops the menu up and
 * turns the triggered action back into the enum. An empty result means the menu closed without a
 * choice. Showing a menu also schedules its deletion, so each showing needs a newly built one.
 */
#include "features/chapter_page/presentation/reader_editor_more_menu.h"

#include "shared/appearance/app_icon.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/style_sheet_color.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace quillory::chapter_page {

namespace {

using Action = ReaderEditorMoreAction;

// Picks the wording of the two labels written out below. The whole code must equal "en" after
// lowering; any other language gets the Chinese text.
bool moreMenuUsesEnglish() { return l10n::AppLocalizations::of().languageCode().toLower() == u"en"; }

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
    // The switch has no default, so compilers can warn when a new action lacks a label. Only a
    // value outside the cases gets here.
    return {};
}

appearance::AppIconRole moreMenuGlyph(Action action, bool bookmarked) {
    switch (action) {
    case Action::toggleBookmark:
        return bookmarked ? appearance::AppIconRole::bookmarkRemove : appearance::AppIconRole::bookmarkAdd;
    case Action::rename:
        return appearance::AppIconRole::pencil;
    case Action::settings:
        return appearance::AppIconRole::sliders;
    case Action::themePanel:
        return appearance::AppIconRole::palette;
    case Action::typesetPanel:
        return appearance::AppIconRole::textFields;
    case Action::exportMarkdown:
        return appearance::AppIconRole::download;
    case Action::exportText:
        return appearance::AppIconRole::document;
    case Action::importContent:
        return appearance::AppIconRole::upload;
    case Action::historyVersions:
        return appearance::AppIconRole::history;
    }
    return appearance::AppIconRole::document;
}

// Hides rename, import and history when read-only. The default shows the rest, so a new action
// that changes the chapter must be listed here.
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

std::vector<ReaderEditorMoreMenuItem> readerEditorMoreMenuItems(
    bool bookmarked, bool readOnly, const reader::ReaderThemePalette& palette,
    const std::function<bool(ReaderEditorMoreAction)>& offered) {
    // This array sets the order on screen, not the enum. An action left out of it never appears.
    static constexpr Action kOrder[] = {Action::toggleBookmark, Action::rename,         Action::settings,
                                        Action::themePanel,     Action::typesetPanel,   Action::exportMarkdown,
                                        Action::exportText,     Action::importContent,  Action::historyVersions};
    std::vector<ReaderEditorMoreMenuItem> items;
    for (Action action : kOrder) {
        // An empty offered function lets everything through. It can only remove entries, and is
        // not asked about those that read-only mode already hides.
        if (!moreMenuShown(action, readOnly) || (offered && !offered(action))) continue;
        items.push_back({action, moreMenuLabel(action, bookmarked),
                         appearance::AppIcon::icon(moreMenuGlyph(action, bookmarked), palette.text,
                                                   kReaderEditorMoreMenuIconSize)});
    }
    return items;
}

// Works in the coordinates of the area whose size is given, with its origin at the top left. The
// menu opens to the left of the anchor, its top level with it; without an anchor it starts from a
// point near the bottom right corner.
QRect readerEditorMoreMenuGeometry(QSize screenSize, std::optional<QPoint> anchor, QSize menuSize) {
    const QPoint from = anchor.value_or(QPoint(screenSize.width() - kReaderEditorMoreMenuCornerRight,
                                               screenSize.height() - kReaderEditorMoreMenuCornerBottom));
    const int width = std::max(menuSize.width(), kReaderEditorMoreMenuMinWidth);
    const int height = menuSize.height();
    // This is the menu's right edge. With right at 100 and a width of 200, left would be -100 and
    // is clamped to 0.
    const int right = from.x() - kReaderEditorMoreMenuAnchorGap;
    // Kept on the screen: pushed right at the left edge, up at the bottom.
    const int left = std::clamp(right - width, 0, std::max(0, screenSize.width() - width));
    // A menu 400 high anchored at 500 in a height of 600 moves up to 200. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow; a menu taller than the
    // screen starts at the top.
    const int top = std::clamp(from.y(), 0, std::max(0, screenSize.height() - height));
    return QRect(left, top, width, height);
}

QMenu* buildReaderEditorMoreMenu(const std::vector<ReaderEditorMoreMenuItem>& items,
                                 const reader::ReaderThemePalette& palette, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("reader-editor-more-menu"));
    menu->setMinimumWidth(kReaderEditorMoreMenuMinWidth);
    // Padding makes the 48 of a row around one line of text.
    const int padding = std::max(0, (kReaderEditorMoreMenuRowHeight - menu->fontMetrics().height()) / 2);
    QColor hover = palette.text;
    hover.setAlphaF(0.08f);
    // The first arg call fills %1 to %3, the next two %4 and %5, so their order matters. A font 18
    // high gives a padding of 15, and 15 + 18 + 15 makes 48.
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
        // A menu reads "&" as a mnemonic mark; the label's own "&" is doubled to show as written.
        QAction* action = menu->addAction(item.icon, QString(item.label).replace(u'&', QStringLiteral("&&")));
        // showReaderEditorMoreMenu casts this int back to the enum, so both ends must agree on
        // what the data holds.
        action->setData(int(item.action));
        action->setObjectName(QStringLiteral("reader-editor-more-") + QString::number(int(item.action)));
    }
    return menu;
}

QCoro::Task<std::optional<ReaderEditorMoreAction>> showReaderEditorMoreMenu(QMenu* menu, QWidget* window,
                                                                            std::optional<QPoint> anchor) {
    // The menu may be destroyed while this coroutine is suspended, for example with its parent;
    // the guard then turns null and the deletion below is skipped.
    const QPointer<QMenu> guard(menu);
    // Shared with the lambda, so a late trigger still writes to live memory if this frame has
    // already gone.
    auto chosen = std::make_shared<std::optional<ReaderEditorMoreAction>>();
    QObject::connect(menu, &QMenu::triggered, menu, [chosen](QAction* action) {
        *chosen = ReaderEditorMoreAction(action->data().toInt());
    });
    const QRect geometry = readerEditorMoreMenuGeometry(window->size(), anchor, menu->sizeHint());
    // popup returns at once and the wait happens in co_await, so no nested event loop runs as it
    // would with exec.
    menu->popup(window->mapToGlobal(geometry.topLeft()));
    co_await qCoro(menu, &QMenu::aboutToHide);
    // A chosen entry is reported right after the menu hides.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (guard) guard->deleteLater();
    co_return *chosen;
}

}  // namespace quillory::chapter_page
