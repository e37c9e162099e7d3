#pragma once
// Every icon of the product is a glyph of the bundled icon font, drawn by its
// ligature name. Pages ask for a role, never a name, so the role test checks
// every icon shown; the one table in app_icon.cpp names the icon of each role.

#include "shared/appearance/app_icon_role.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

#include <span>

namespace quillory::appearance {

class AppIcon {
public:
    // The icon font's family as the text engine knows it.
    static QString fontFamily();
    // Registers the bundled icon font ("fonts/MaterialIcons-Regular.ttf" in the
    // asset folder); false when the file is missing or rejected, and the
    // installed system copy, if any, is used instead.
    static bool installFont(const QString& assetFolder);

    static std::span<const AppIconRole> roles();
    // The icon set's own name for a role ("auto_awesome", "upload", ...).
    static QString name(AppIconRole role);
    // The font's glyph for a name, 0 when it has none. Names ending in
    // "_outlined" or "_rounded" fall back to the plain icon of the set.
    static quint32 glyphIndex(const QString& name);

    // `size` is the icon's square in logical pixels; the pixmap carries the ratio.
    static QPixmap pixmap(AppIconRole role, int size, const QColor& color, qreal devicePixelRatio);

    // Coloured from the application palette when painted, so it follows a
    // theme change: `colour` for the normal state, the highlight when active,
    // the highlighted text when selected and the disabled text when disabled.
    static QIcon icon(AppIconRole role, QPalette::ColorRole colour = QPalette::ButtonText);
    // Normal and active in `colour`, at most `side` pixels; disabled and
    // selected from the palette as above.
    static QIcon icon(AppIconRole role, const QColor& colour, int side);

    static void clearCache();
};

}  // namespace quillory::appearance
