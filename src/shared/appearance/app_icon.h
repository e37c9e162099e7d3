#pragma once
// Every icon of the product is a glyph of the bundled icon font, drawn by its
// ligature name. Pages ask for a role; the one table in app_icon.cpp names the
// icon each role shows.

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

#include <span>

namespace quillory::appearance {

enum class AppIconRole {
    // Navigation and general actions
    add,
    back,
    close,
    search,
    refresh,
    check,
    copy,
    help,
    expandMore,
    expandLess,
    chevronDown,
    chevronRight,
    arrowUp,
    arrowDown,
    more,
    moreHorizontal,
    openElsewhere,
    settings,
    tune,
    sliders,
    person,
    lock,
    // Works and their parts
    book,
    openBook,
    articlePage,
    bookStack,
    notesPage,
    document,
    layers,
    smallTree,
    openFolder,
    folderOff,
    listAlt,
    accountTree,
    bookmark,
    bookmarkAdd,
    bookmarkRemove,
    bookmarks,
    pencil,
    history,
    locate,
    download,
    upload,
    home,
    homeFilled,
    archive,
    archiveFilled,
    trash,
    trashFilled,
    // The desktop rail and editor settings
    insights,
    queryStats,
    autoAwesome,
    peopleAlt,
    hub,
    globe,
    flag,
    centerFocus,
    keyboard,
    fullscreen,
    palette,
    textFields,
    // The editor's toolbars and image block
    paragraph,
    heading1,
    heading2,
    heading3,
    bold,
    italic,
    underline,
    strikethrough,
    code,
    bulletedList,
    numberedList,
    quote,
    textColor,
    highlight,
    link,
    alignLeft,
    alignCenter,
    alignRight,
    localImage,
    imageUrl,
    image,
    // Pages' states, accounts, cloud and writing settings
    errorOutline,
    warning,
    notifications,
    visibility,
    share,
    chevronLeft,
    remove,
    undo,
    redo,
    schedule,
    save,
    newDocument,
    uploadFile,
    exitFullscreen,
    gridView,
    listView,
    barChart,
    personFilled,
    personAdd,
    manageAccounts,
    accountShield,
    badge,
    apartment,
    deleteForever,
    sweep,
    autoDelete,
    mail,
    chatBubble,
    forum,
    password,
    login,
    smartphone,
    coins,
    wallet,
    cloud,
    cloudDone,
    cloudOff,
    cloudUpload,
    publish,
    handOff,
    academy,
    camera,
    addPhoto,
    photoLibrary,
    brokenImage,
    toc,
    dock,
    lightbulb,
    playArrow,
    autoFix,
    openInFull,
    closeFullscreen,
    volume,
    lineSpacing,
    densitySmall,
    densityMedium,
    densityLarge,
    shortText,
    subject,
    title,
    alignJustify,
    ruleList,
    map,
    box,
    trendingUp,
    groups,
};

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
    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio);
    static QPixmap pixmap(AppIconRole role, int size, const QColor& color, qreal devicePixelRatio);

    // Coloured from the application palette when painted, so it follows a
    // theme change: `colour` for the normal state, the highlight when active,
    // the highlighted text when selected and the disabled text when disabled.
    static QIcon icon(AppIconRole role, QPalette::ColorRole colour = QPalette::ButtonText);
    // Normal and active in `colour`, at most `side` pixels; disabled and
    // selected from the palette as above.
    static QIcon icon(AppIconRole role, const QColor& colour, int side);
    static QIcon icon(const QString& name, const QColor& colour, int side);

    static void clearCache();
};

}  // namespace quillory::appearance
