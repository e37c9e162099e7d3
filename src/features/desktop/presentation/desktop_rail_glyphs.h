#pragma once
// The line icons of the work workspace's tool rail and its panels, drawn so
// they take any colour and stay sharp at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::desktop {

enum class DesktopRailGlyph {
    insights,
    queryStats,
    autoAwesome,
    peopleAlt,
    hub,
    accountTree,
    globe,
    flag,
    tune,
    bookmarks,
    book,
    moreHorizontal,
    close,
    // The editor settings panel's rows.
    centerFocus,
    alignCenter,
    keyboard,
    fullscreen,
};

// A square icon of side logical pixels in colour.
QIcon desktopRailGlyphIcon(DesktopRailGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::desktop
