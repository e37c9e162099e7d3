#pragma once
// The chapter actions of the writing screen's more-actions menu, shared by
// the desktop workspace's rail and the reader-style top bar, and where the
// desktop menu opens.

#include "shared/appearance/reader_theme_palette.h"

#include <QCoroTask>
#include <QIcon>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace quillory::chapter_page {

enum class ReaderEditorMoreAction {
    toggleBookmark,
    rename,
    settings,
    themePanel,
    typesetPanel,
    exportMarkdown,
    exportText,
    importContent,
    historyVersions,
};

struct ReaderEditorMoreMenuItem {
    ReaderEditorMoreAction action;
    QString label;
    QIcon icon;
};

inline constexpr int kReaderEditorMoreMenuMinWidth = 200;
inline constexpr int kReaderEditorMoreMenuRowHeight = 48;
inline constexpr int kReaderEditorMoreMenuIconSize = 18;
// The desktop menu's right edge stays this far left of the anchor.
inline constexpr int kReaderEditorMoreMenuAnchorGap = 26;
// Without an anchor the menu opens from this far inside the bottom-right corner.
inline constexpr int kReaderEditorMoreMenuCornerRight = 52;
inline constexpr int kReaderEditorMoreMenuCornerBottom = 60;

// The menu's entries in order. offered says which actions the page can run;
// an action it cannot run yet is left out.
std::vector<ReaderEditorMoreMenuItem> readerEditorMoreMenuItems(
    bool bookmarked, bool readOnly, const reader::ReaderThemePalette& palette,
    const std::function<bool(ReaderEditorMoreAction)>& offered);

// Where a menu of menuSize opens on a screen of screenSize: its right edge
// the gap left of the anchor, its top at the anchor's, growing left and
// down, kept on the screen.
QRect readerEditorMoreMenuGeometry(QSize screenSize, std::optional<QPoint> anchor, QSize menuSize);

// A menu of the entries on the palette's panel colour.
QMenu* buildReaderEditorMoreMenu(const std::vector<ReaderEditorMoreMenuItem>& items,
                                 const reader::ReaderThemePalette& palette, QWidget* parent);

// Shows the menu at the geometry for the anchor (in the coordinates of
// window) and completes with the chosen entry, or none when it closed.
QCoro::Task<std::optional<ReaderEditorMoreAction>> showReaderEditorMoreMenu(QMenu* menu, QWidget* window,
                                                                            std::optional<QPoint> anchor);

}  // namespace quillory::chapter_page
