/*
 * Draws icons by shaping an icon's name as text in the icon font and taking the single ligature
 * glyph that results. A role is looked up in the table for its name, the name becomes a glyph
 * index, and the glyph is painted into a pixmap. Direct pixmap requests and the QIcon engine meet
 * in namedPixmap, so they share one pixmap cache. The font family, the resolved raw font and the
 * caches live in one static state, which installFont resets as a whole. A lookup made before
 * installFont runs against the default family name.
 */
#include "shared/appearance/app_icon.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <optional>

namespace quillory::appearance {

namespace {

Q_LOGGING_CATEGORY(lcAppIcon, "quillory.icons")

struct RoleName {
    AppIconRole role;
    // Points at a string literal, which lets the table be constexpr; AppIcon::name reads it as
    // Latin-1, so names stay plain ASCII.
    const char* name;
};

// The product's icon roles and the icons of the set they show.
constexpr std::array kRoleNames{
    RoleName{AppIconRole::add, "add"},
    RoleName{AppIconRole::back, "arrow_back"},
    RoleName{AppIconRole::close, "close"},
    RoleName{AppIconRole::search, "search"},
    RoleName{AppIconRole::refresh, "refresh"},
    RoleName{AppIconRole::check, "check"},
    RoleName{AppIconRole::copy, "content_copy"},
    RoleName{AppIconRole::help, "help_outline"},
    RoleName{AppIconRole::expandMore, "expand_more"},
    RoleName{AppIconRole::expandLess, "expand_less"},
    RoleName{AppIconRole::chevronDown, "expand_more"},
    RoleName{AppIconRole::chevronRight, "chevron_right"},
    RoleName{AppIconRole::arrowUp, "arrow_upward"},
    RoleName{AppIconRole::arrowDown, "arrow_downward"},
    RoleName{AppIconRole::more, "more_vert"},
    RoleName{AppIconRole::moreHorizontal, "more_horiz"},
    RoleName{AppIconRole::openElsewhere, "open_in_new"},
    RoleName{AppIconRole::settings, "settings"},
    RoleName{AppIconRole::tune, "tune"},
    RoleName{AppIconRole::sliders, "tune"},
    RoleName{AppIconRole::person, "person_outline"},
    RoleName{AppIconRole::lock, "lock_outline"},
    RoleName{AppIconRole::book, "book"},
    RoleName{AppIconRole::openBook, "menu_book"},
    RoleName{AppIconRole::articlePage, "article"},
    RoleName{AppIconRole::bookStack, "library_books"},
    RoleName{AppIconRole::notesPage, "sticky_note_2"},
    RoleName{AppIconRole::document, "description"},
    RoleName{AppIconRole::layers, "layers"},
    RoleName{AppIconRole::smallTree, "park"},
    RoleName{AppIconRole::openFolder, "folder_open"},
    RoleName{AppIconRole::folderOff, "folder_off"},
    RoleName{AppIconRole::listAlt, "list_alt"},
    RoleName{AppIconRole::accountTree, "account_tree"},
    RoleName{AppIconRole::bookmark, "bookmark_border"},
    RoleName{AppIconRole::bookmarkAdd, "bookmark_add"},
    RoleName{AppIconRole::bookmarkRemove, "bookmark_remove"},
    RoleName{AppIconRole::bookmarks, "bookmarks"},
    RoleName{AppIconRole::bookmarkFilled, "bookmark"},
    RoleName{AppIconRole::pencil, "edit"},
    RoleName{AppIconRole::history, "history"},
    RoleName{AppIconRole::locate, "my_location"},
    RoleName{AppIconRole::download, "download"},
    RoleName{AppIconRole::upload, "upload"},
    RoleName{AppIconRole::home, "home"},
    RoleName{AppIconRole::homeFilled, "home"},
    RoleName{AppIconRole::archive, "inventory_2"},
    RoleName{AppIconRole::archiveFilled, "inventory_2"},
    RoleName{AppIconRole::trash, "delete_outline"},
    RoleName{AppIconRole::trashFilled, "delete"},
    RoleName{AppIconRole::insights, "insights"},
    RoleName{AppIconRole::queryStats, "query_stats"},
    RoleName{AppIconRole::autoAwesome, "auto_awesome"},
    RoleName{AppIconRole::peopleAlt, "people_alt"},
    RoleName{AppIconRole::hub, "hub"},
    RoleName{AppIconRole::globe, "public"},
    RoleName{AppIconRole::flag, "flag"},
    RoleName{AppIconRole::centerFocus, "center_focus_strong"},
    RoleName{AppIconRole::keyboard, "keyboard"},
    RoleName{AppIconRole::fullscreen, "fullscreen"},
    RoleName{AppIconRole::palette, "palette"},
    RoleName{AppIconRole::textFields, "text_fields"},
    RoleName{AppIconRole::paragraph, "notes"},
    RoleName{AppIconRole::heading1, "looks_one"},
    RoleName{AppIconRole::heading2, "looks_two"},
    RoleName{AppIconRole::heading3, "looks_3"},
    RoleName{AppIconRole::bold, "format_bold"},
    RoleName{AppIconRole::italic, "format_italic"},
    RoleName{AppIconRole::underline, "format_underlined"},
    RoleName{AppIconRole::strikethrough, "format_strikethrough"},
    RoleName{AppIconRole::code, "code"},
    RoleName{AppIconRole::bulletedList, "format_list_bulleted"},
    RoleName{AppIconRole::numberedList, "format_list_numbered"},
    RoleName{AppIconRole::quote, "format_quote"},
    RoleName{AppIconRole::textColor, "format_color_text"},
    RoleName{AppIconRole::highlight, "border_color"},
    RoleName{AppIconRole::link, "link"},
    RoleName{AppIconRole::alignLeft, "format_align_left"},
    RoleName{AppIconRole::alignCenter, "format_align_center"},
    RoleName{AppIconRole::alignRight, "format_align_right"},
    RoleName{AppIconRole::localImage, "add_photo_alternate"},
    RoleName{AppIconRole::imageUrl, "insert_link"},
    RoleName{AppIconRole::image, "image"},
    RoleName{AppIconRole::errorOutline, "error_outline"},
    RoleName{AppIconRole::warning, "warning_amber"},
    RoleName{AppIconRole::notifications, "notifications_none"},
    RoleName{AppIconRole::visibility, "visibility"},
    RoleName{AppIconRole::share, "share"},
    RoleName{AppIconRole::chevronLeft, "chevron_left"},
    RoleName{AppIconRole::remove, "remove"},
    RoleName{AppIconRole::undo, "undo"},
    RoleName{AppIconRole::redo, "redo"},
    RoleName{AppIconRole::schedule, "schedule"},
    RoleName{AppIconRole::save, "save"},
    RoleName{AppIconRole::newDocument, "note_add"},
    RoleName{AppIconRole::uploadFile, "upload_file"},
    RoleName{AppIconRole::exitFullscreen, "fullscreen_exit"},
    RoleName{AppIconRole::gridView, "grid_view"},
    RoleName{AppIconRole::listView, "view_list"},
    RoleName{AppIconRole::barChart, "bar_chart"},
    RoleName{AppIconRole::personFilled, "person"},
    RoleName{AppIconRole::personAdd, "person_add_alt"},
    RoleName{AppIconRole::manageAccounts, "manage_accounts"},
    RoleName{AppIconRole::accountShield, "admin_panel_settings"},
    RoleName{AppIconRole::badge, "badge"},
    RoleName{AppIconRole::apartment, "apartment"},
    RoleName{AppIconRole::deleteForever, "delete_forever"},
    RoleName{AppIconRole::sweep, "cleaning_services"},
    RoleName{AppIconRole::autoDelete, "auto_delete"},
    RoleName{AppIconRole::mail, "mail_outline"},
    RoleName{AppIconRole::chatBubble, "chat_bubble_outline"},
    RoleName{AppIconRole::forum, "forum"},
    RoleName{AppIconRole::password, "password"},
    RoleName{AppIconRole::login, "login"},
    RoleName{AppIconRole::smartphone, "smartphone"},
    RoleName{AppIconRole::coins, "toll"},
    RoleName{AppIconRole::wallet, "account_balance_wallet"},
    RoleName{AppIconRole::cloud, "cloud_queue"},
    RoleName{AppIconRole::cloudDone, "cloud_done"},
    RoleName{AppIconRole::cloudOff, "cloud_off"},
    RoleName{AppIconRole::cloudUpload, "cloud_upload"},
    RoleName{AppIconRole::publish, "publish"},
    RoleName{AppIconRole::handOff, "qr_code_scanner"},
    RoleName{AppIconRole::academy, "school"},
    RoleName{AppIconRole::camera, "photo_camera"},
    RoleName{AppIconRole::addPhoto, "add_photo_alternate"},
    RoleName{AppIconRole::photoLibrary, "photo_library"},
    RoleName{AppIconRole::brokenImage, "broken_image"},
    RoleName{AppIconRole::toc, "toc"},
    RoleName{AppIconRole::dock, "dock"},
    RoleName{AppIconRole::lightbulb, "lightbulb_outline"},
    RoleName{AppIconRole::playArrow, "play_arrow"},
    RoleName{AppIconRole::autoFix, "auto_fix_high"},
    RoleName{AppIconRole::openInFull, "open_in_full"},
    RoleName{AppIconRole::closeFullscreen, "close_fullscreen"},
    RoleName{AppIconRole::volume, "volume_up"},
    RoleName{AppIconRole::volumeOff, "volume_off"},
    RoleName{AppIconRole::lineSpacing, "format_line_spacing"},
    RoleName{AppIconRole::densitySmall, "density_small"},
    RoleName{AppIconRole::densityMedium, "density_medium"},
    RoleName{AppIconRole::densityLarge, "density_large"},
    RoleName{AppIconRole::shortText, "short_text"},
    RoleName{AppIconRole::subject, "subject"},
    RoleName{AppIconRole::title, "title"},
    RoleName{AppIconRole::alignJustify, "format_align_justify"},
    RoleName{AppIconRole::ruleList, "rule"},
    RoleName{AppIconRole::map, "map"},
    RoleName{AppIconRole::box, "inventory_2"},
    RoleName{AppIconRole::trendingUp, "trending_up"},
    RoleName{AppIconRole::groups, "groups"},
    RoleName{AppIconRole::linearScale, "linear_scale"},
    RoleName{AppIconRole::playCircle, "play_circle_outline"},
    RoleName{AppIconRole::pauseCircle, "pause_circle_outline"},
    RoleName{AppIconRole::storage, "storage"},
    RoleName{AppIconRole::cloudFilled, "cloud"},
    RoleName{AppIconRole::phone, "phone_android"},
    RoleName{AppIconRole::apps, "apps"},
    RoleName{AppIconRole::editNote, "edit_note"},
    RoleName{AppIconRole::videocam, "videocam"},
    RoleName{AppIconRole::privacyTip, "privacy_tip"},
    RoleName{AppIconRole::newReleases, "new_releases"},
    RoleName{AppIconRole::addCircle, "add_circle"},
    RoleName{AppIconRole::addCircleOutline, "add_circle_outline"},
    RoleName{AppIconRole::removeCircleOutline, "remove_circle_outline"},
    RoleName{AppIconRole::logout, "logout"},
    RoleName{AppIconRole::gift, "card_giftcard"},
    RoleName{AppIconRole::info, "info_outline"},
    RoleName{AppIconRole::hourglass, "hourglass_top"},
    RoleName{AppIconRole::checkCircleOutline, "check_circle_outline"},
    RoleName{AppIconRole::restore, "restore"},
    RoleName{AppIconRole::cached, "cached"},
    RoleName{AppIconRole::send, "send"},
    RoleName{AppIconRole::starRate, "star_rate"},
    RoleName{AppIconRole::desktopWindows, "desktop_windows"},
    RoleName{AppIconRole::imageNotSupported, "image_not_supported"},
    RoleName{AppIconRole::systemUpdate, "system_update_alt"},
    RoleName{AppIconRole::fontDownload, "font_download"},
    RoleName{AppIconRole::language, "language"},
    RoleName{AppIconRole::bugReport, "bug_report"},
    RoleName{AppIconRole::backup, "backup"},
    RoleName{AppIconRole::restorePage, "restore_page"},
    RoleName{AppIconRole::devices, "devices"},
    RoleName{AppIconRole::webAsset, "web_asset"},
    RoleName{AppIconRole::commandKey, "keyboard_command_key"},
    RoleName{AppIconRole::personAddFilled, "person_add_alt_1"},
    RoleName{AppIconRole::cloudDownload, "cloud_download"},
    RoleName{AppIconRole::notificationsFilled, "notifications"},
    RoleName{AppIconRole::lockFilled, "lock"},
    RoleName{AppIconRole::verifiedUser, "verified_user"},
    RoleName{AppIconRole::style, "style"},
    RoleName{AppIconRole::formatPaint, "format_paint"},
    RoleName{AppIconRole::wallpaper, "wallpaper"},
    RoleName{AppIconRole::hideImage, "hide_image"},
    RoleName{AppIconRole::ruler, "straighten"},
    RoleName{AppIconRole::rotateRight, "rotate_right"},
    RoleName{AppIconRole::radioUnchecked, "radio_button_unchecked"},
    RoleName{AppIconRole::radioChecked, "radio_button_checked"},
    RoleName{AppIconRole::update, "update"},
    RoleName{AppIconRole::block, "block"},
    RoleName{AppIconRole::timeline, "timeline"},
    RoleName{AppIconRole::analytics, "analytics"},
    RoleName{AppIconRole::verified, "verified"},
    RoleName{AppIconRole::inbox, "inbox"},
    RoleName{AppIconRole::checklist, "checklist"},
    RoleName{AppIconRole::hourglassEmpty, "hourglass_empty"},
    RoleName{AppIconRole::sync, "sync"},
    RoleName{AppIconRole::cancelOutline, "highlight_off"},
    RoleName{AppIconRole::campaign, "campaign"},
    RoleName{AppIconRole::star, "star"},
    RoleName{AppIconRole::starOutline, "star_border"},
    RoleName{AppIconRole::calendarEvent, "event"},
    RoleName{AppIconRole::shield, "shield"},
    RoleName{AppIconRole::swapHorizontal, "swap_horiz"},
    RoleName{AppIconRole::personRemove, "person_remove"},
    RoleName{AppIconRole::favoriteBorder, "favorite_border"},
    RoleName{AppIconRole::favorite, "favorite"},
    RoleName{AppIconRole::modeComment, "mode_comment_outlined"},
    RoleName{AppIconRole::assignment, "assignment_outlined"},
    RoleName{AppIconRole::storefront, "storefront_outlined"},
    RoleName{AppIconRole::savings, "savings_outlined"},
    RoleName{AppIconRole::currencyExchange, "currency_exchange_rounded"},
    RoleName{AppIconRole::markEmailRead, "mark_email_read"},
    RoleName{AppIconRole::doneAll, "done_all"},
    RoleName{AppIconRole::checkCircle, "check_circle"},
    RoleName{AppIconRole::cancel, "cancel"},
    RoleName{AppIconRole::replay, "replay"},
    RoleName{AppIconRole::rateReview, "rate_review"},
};

// Built from the table at compile time, so AppIcon::roles lists exactly the roles that have an
// entry, in table order. A role added to the enum but not to the table does not show up here.
constexpr std::array kRoles = [] {
    std::array<AppIconRole, kRoleNames.size()> roles{};
    for (std::size_t i = 0; i < kRoleNames.size(); ++i) {
        roles[i] = kRoleNames[i].role;
    }
    return roles;
}();

// Counts entries, not bytes. Reaching it empties the whole pixmap cache instead of evicting single
// entries.
constexpr int kMaxCachedPixmaps = 512;

// Everything that depends on the current font family. An empty raw means the font was not looked
// up yet, while an invalid QRawFont inside it means the lookup failed. The glyphs map also holds 0
// for names the font lacks, so a miss is remembered like a hit.
struct IconFontState {
    QString family = QStringLiteral("Material Icons");
    std::optional<QRawFont> raw;  // resolved on first use
    QHash<QString, quint32> glyphs;
    QHash<QString, QPixmap> pixmaps;
};

// The state is created on first call, which avoids any dependence on static initialisation order.
// Its maps are changed without a lock, so callers stay on the GUI thread, where QPixmap belongs
// anyway.
IconFontState& iconFont() {
    static IconFontState state;
    return state;
}

// The pixel size matters only while a name is shaped into a glyph index; drawGlyph sets its own
// size on the raw font before drawing.
QFont shapingFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(48);
    // A missing ligature must not be drawn from another font's letters.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Resolves the raw font once and keeps the outcome, good or bad, until installFont resets it. The
// warning therefore appears once per family and not at each icon. The returned reference points
// into the shared state and is meant for immediate use or copying.
const QRawFont& rawIconFont() {
    IconFontState& state = iconFont();
    if (!state.raw) {
        QRawFont raw = QRawFont::fromFont(shapingFont(state.family));
        // Font matching substitutes another family when the wanted one is absent, so success is
        // told by the family name. Without this check, glyph indexes would be taken from an
        // unrelated font.
        if (raw.familyName().compare(state.family, Qt::CaseInsensitive) != 0) {
            qCWarning(lcAppIcon) << "The icon font" << state.family << "is not available";
            // An invalid font is stored on purpose: it marks the lookup as done and makes
            // shapedGlyph answer 0 for every name.
            raw = QRawFont();
        }
        state.raw = raw;
    }
    return *state.raw;
}

// Lets the text engine apply the font's ligatures to the name and returns the resulting glyph
// index, or 0 when the name does not collapse into one glyph of the icon font.
quint32 shapedGlyph(const QString& ligature) {
    const QRawFont& raw = rawIconFont();
    if (!raw.isValid() || ligature.isEmpty()) {
        return 0;
    }
    // The layout needs at least one line before it yields glyph runs. No line width is set,
    // because only the glyph indexes are read and not their positions.
    QTextLayout layout(ligature, shapingFont(iconFont().family));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A known name such as "home" shapes into one run holding one glyph. Without a ligature the
    // letters stay separate, giving several glyphs, and the name is refused. The family is
    // compared again because an index is only meaningful in the font it came from.
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1 ||
        runs.front().rawFont().familyName().compare(raw.familyName(), Qt::CaseInsensitive) != 0) {
        return 0;
    }
    return runs.front().glyphIndexes().front();
}

QPixmap drawGlyph(quint32 glyph, int size, const QColor& color, qreal devicePixelRatio) {
    const int side = std::max(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    // A new pixmap has undefined content, so it is cleared first. For glyph 0 this is also the
    // final result: a blank square of the requested size.
    pixmap.fill(Qt::transparent);
    if (glyph != 0) {
        // A copy, because the pixel size is changed next and the shared raw font must keep its
        // own.
        QRawFont raw = rawIconFont();
        raw.setPixelSize(side);
        QGlyphRun run;
        run.setRawFont(raw);
        // Glyph indexes and positions are matched one to one, so the single glyph gets a single
        // position; the real offset is passed to drawGlyphRun as the origin.
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        const QList<QPointF> advances = raw.advancesForGlyphIndexes({glyph});
        // The advance centres the glyph horizontally; one as wide as the side starts at x = 0.
        // Vertically the origin is the baseline: with a side of 48, ascent 40 and descent 8 it
        // lies at (48 + 40 - 8) / 2 = 40, so the glyph's box runs from 0 to 48.
        const qreal advance = advances.isEmpty() ? side : advances.front().x();
        // The glyph's em square fills the pixmap.
        const QPointF origin((side - advance) / 2.0, (side + raw.ascent() - raw.descent()) / 2.0);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color);
        painter.drawGlyphRun(origin, run);
    }
    // Set only after painting. With the ratio already on the pixmap, the painter would work in
    // logical coordinates and scale the glyph, whose size is already in device pixels, a second
    // time.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// The one way to a drawn icon, shared by AppIcon::pixmap and the engine. It looks in the cache
// first and draws only on a miss.
QPixmap namedPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    IconFontState& state = iconFont();
    // Holds every input that changes the pixels. For example "home" at size 24 in opaque #102030
    // and ratio 1.5 gives "home|24|ff102030|1.5". A new drawing parameter has to join the key, or
    // icons that differ in it would share one pixmap.
    const QString key = name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
                        QString::number(color.rgba(), 16) + QLatin1Char('|') +
                        QString::number(devicePixelRatio);
    const auto cached = state.pixmaps.constFind(key);
    if (cached != state.pixmaps.constEnd()) {
        return *cached;
    }
    // Checked before the insert, so the map never grows past the limit. Pixmaps already handed out
    // stay valid, since QPixmap shares its data by reference count.
    if (state.pixmaps.size() >= kMaxCachedPixmaps) {
        state.pixmaps.clear();
    }
    // A name without a glyph yields a blank pixmap, which is cached like any other.
    const QPixmap drawn = drawGlyph(AppIcon::glyphIndex(name), size, color, devicePixelRatio);
    state.pixmaps.insert(key, drawn);
    return drawn;
}

// Makes a QIcon draw its glyph on demand instead of holding finished pictures. The colour is
// worked out at each request, so a palette change leads to a different cache key and a newly drawn
// pixmap, while the icon object stays the same.
class AppIconEngine final : public QIconEngine {
public:
    // The role is turned into its name here, once. With a colour given, colourRole goes unused; a
    // side of 0 sets no upper limit.
    AppIconEngine(AppIconRole role, std::optional<QColor> colour, QPalette::ColorRole colourRole, int side)
        : name_(AppIcon::name(role)), colour_(colour), colourRole_(colourRole), side_(side) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The largest square that fits the request, capped by side_. A 32 by 20 request gives 20
        // without a cap and 16 with side_ = 16.
        int side = std::min(size.width(), size.height());
        if (side_ > 0) {
            side = std::min(side, side_);
        }
        return QSize(side, side);
    }

    // Draws at the painted device's own ratio so the glyph stays sharp on a scaled screen, and
    // centres the square. In a 40 by 24 rectangle without a cap the side is 24 and the icon starts
    // 8 to the right of the left edge.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const int side = actualSize(rect.size(), mode, state).width();
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap image = namedPixmap(name_, side, colourFor(mode), ratio);
        const QPointF topLeft(rect.x() + (rect.width() - side) / 2.0,
                              rect.y() + (rect.height() - side) / 2.0);
        painter->drawPixmap(topLeft, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A plain pixmap request carries no scale, so logical and device pixels are the same here.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks in device pixels here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Converts back to logical pixels, because side_ and namedPixmap both count in those. A
        // request for 48 by 48 at scale 2 becomes 24, and drawGlyph multiplies it back to 48
        // device pixels. Skipping the division would draw the icon at twice the wanted size.
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        const int side = actualSize(logical, mode, state).width();
        return namedPixmap(name_, side, colourFor(mode), scale);
    }

    // QIcon asks for a clone when it detaches and owns the result. The members are plain values,
    // so the implicit copy constructor is enough.
    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override { return QStringLiteral("quillory_app_icon"); }
    // Reports a null icon when the font has no glyph for the name. The answer goes through the
    // glyph cache, so it can change after installFont.
    bool isNull() override { return AppIcon::glyphIndex(name_) == 0; }

private:
    // A colour given by the caller applies only to the normal and active modes; disabled and
    // selected icons follow the palette so that they match the text beside them.
    QColor colourFor(QIcon::Mode mode) const {
        // Read at each call and never stored, which is what lets existing icons pick up a new
        // theme.
        const QPalette palette = QGuiApplication::palette();
        switch (mode) {
            case QIcon::Disabled:
                return palette.color(QPalette::Disabled, QPalette::Text);
            case QIcon::Selected:
                return palette.color(QPalette::Active, QPalette::HighlightedText);
            case QIcon::Active:
                return colour_ ? *colour_ : palette.color(QPalette::Active, QPalette::Highlight);
            case QIcon::Normal:
                // Leaves the switch instead of returning, so the final return also covers a mode
                // value outside the listed ones.
                break;
        }
        return colour_ ? *colour_ : palette.color(QPalette::Active, colourRole_);
    }

    QString name_;
    // Empty means the colour comes from the palette.
    std::optional<QColor> colour_;
    QPalette::ColorRole colourRole_;
    // Upper limit in logical pixels; 0 means none.
    int side_;
};

}  // namespace

QString AppIcon::fontFamily() { return iconFont().family; }

// Replaces the font state only once the new font is accepted. Both early returns leave the family
// and the caches as they were, so icons go on using the earlier family.
bool AppIcon::installFont(const QString& assetFolder) {
    const QString path = assetFolder + QStringLiteral("/fonts/MaterialIcons-Regular.ttf");
    if (!QFile::exists(path)) {
        qCWarning(lcAppIcon) << "The icon font is missing:" << path;
        return false;
    }
    // A rejected file gives the id -1, which has no families, so the one check below covers a
    // failed load as well as a font without a family name.
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(lcAppIcon) << "The icon font was rejected:" << path;
        return false;
    }
    IconFontState& state = iconFont();
    // The family comes from the font file itself, not from the file name. The raw font, the glyph
    // indexes and the pixmaps all belong to the previous family, so they are dropped together; a
    // kept index could select a different picture in the new font.
    state.family = families.front();
    state.raw.reset();
    state.glyphs.clear();
    state.pixmaps.clear();
    return true;
}

// Views a compile-time array, so the span stays valid for the whole run.
std::span<const AppIconRole> AppIcon::roles() { return kRoles; }

// Searches the table from the top, so the first entry of a role wins if it is listed twice. A role
// without an entry gives an empty string, which glyphIndex maps to 0 and which is then drawn as a
// blank square.
QString AppIcon::name(AppIconRole role) {
    const auto* found = std::find_if(kRoleNames.begin(), kRoleNames.end(),
                                     [role](const RoleName& entry) { return entry.role == role; });
    return found != kRoleNames.end() ? QString::fromLatin1(found->name) : QString();
}

quint32 AppIcon::glyphIndex(const QString& name) {
    IconFontState& state = iconFont();
    // A stored 0 counts as found, so an unknown name is shaped and warned about only once per
    // installed font.
    const auto cached = state.glyphs.constFind(name);
    if (cached != state.glyphs.constEnd()) {
        return *cached;
    }
    quint32 glyph = shapedGlyph(name);
    // The full name is tried first, and a suffix is cut only when that fails: "savings_outlined"
    // is shaped as it stands, then as "savings". The cut is made from the original name, so at
    // most one suffix is removed.
    for (const QLatin1StringView suffix : {QLatin1StringView("_outlined"), QLatin1StringView("_rounded")}) {
        if (glyph == 0 && name.endsWith(suffix)) {
            glyph = shapedGlyph(name.chopped(suffix.size()));
        }
    }
    if (glyph == 0) {
        qCWarning(lcAppIcon) << "The icon font has no icon" << name;
    }
    // Stored under the requested name, suffix included, so the fallback is not repeated.
    state.glyphs.insert(name, glyph);
    return glyph;
}

// Uses the colour exactly as given, without the mode and palette rules of the icons below.
QPixmap AppIcon::pixmap(AppIconRole role, int size, const QColor& color, qreal devicePixelRatio) {
    return namedPixmap(name(role), size, color, devicePixelRatio);
}

QIcon AppIcon::icon(AppIconRole role, QPalette::ColorRole colour) {
    // QIcon takes ownership of the engine. The missing colour makes colourFor use the palette
    // role, and 0 leaves the size to the caller.
    return QIcon(new AppIconEngine(role, std::nullopt, colour, 0));
}

QIcon AppIcon::icon(AppIconRole role, const QColor& colour, int side) {
    // The palette role only fills the parameter; colourFor does not read it while a colour is set.
    return QIcon(new AppIconEngine(role, colour, QPalette::ButtonText, side));
}

// Drops the drawn pixmaps only. Glyph indexes and the raw font depend on the family alone, so they
// stay usable; icons are drawn again when next asked for.
void AppIcon::clearCache() { iconFont().pixmaps.clear(); }

}  // namespace quillory::appearance
