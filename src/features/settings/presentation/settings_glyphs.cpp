/*
 * Turns an icon name into a line drawing and hands it out as a QIcon. Each painter function
 * strokes one shape in coordinates that fit a 24 by 24 box, and none of them sets a pen, so
 * colour, line width and scale have to come from the painter it is given. A static table maps
 * names to these painters, and several names may share one. settingsGlyphIcon asks the data and
 * feedback glyph sets first, then this table, and ends at the ring; settingsFilledButtonIcon calls
 * it twice to build one icon for both button states.
 */
#include "features/settings/presentation/settings_glyphs.h"

#include "features/settings/presentation/settings_data_glyphs.h"
#include "features/settings/presentation/settings_feedback_glyphs.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/control_glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace quillory::settings {
namespace {

using SettingsGlyphPaint = std::function<void(QPainter&)>;

void glyphPalette(QPainter& p) {
    QPainterPath shape;
    shape.moveTo(12, 3);
    shape.cubicTo(6.5, 3, 3, 7, 3, 12);
    shape.cubicTo(3, 17, 7, 21, 12, 21);
    // This curve and the next cut the notch at the lower right; the last curve ends at the
    // starting point (12, 3), so the outline closes without closeSubpath.
    shape.cubicTo(13.5, 21, 14, 20, 13.4, 18.8);
    shape.cubicTo(12.8, 17.5, 13.6, 16, 15.2, 16);
    shape.lineTo(17, 16);
    shape.cubicTo(19.5, 16, 21, 14.3, 21, 12);
    shape.cubicTo(21, 7, 17, 3, 12, 3);
    p.drawPath(shape);
    p.drawEllipse(QPointF(7.5, 11.5), 1, 1);
    p.drawEllipse(QPointF(10.5, 7.5), 1, 1);
    p.drawEllipse(QPointF(15, 8), 1, 1);
}

void glyphFolder(QPainter& p) {
    QPainterPath shape;
    shape.moveTo(3, 6);
    shape.lineTo(9, 6);
    shape.lineTo(11, 8);
    shape.lineTo(21, 8);
    shape.lineTo(21, 19);
    shape.lineTo(3, 19);
    // Draws the left edge, from (3, 19) back up to (3, 6).
    shape.closeSubpath();
    p.drawPath(shape);
    p.drawLine(QPointF(3, 11), QPointF(21, 11));
}

void glyphPerson(QPainter& p) {
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    // The shoulders stay an open path: closing it would add a base line from (20, 20) to (4, 20).
    body.moveTo(4, 20);
    body.cubicTo(4, 15.5, 8, 14, 12, 14);
    body.cubicTo(16, 14, 20, 15.5, 20, 20);
    p.drawPath(body);
}

void glyphDesktop(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
    p.drawLine(QPointF(12, 16), QPointF(12, 20));
    p.drawLine(QPointF(8, 20), QPointF(16, 20));
}

void glyphInfo(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
    // A point is as large as the pen is wide, so the dot grows and shrinks with the stroke.
    p.drawPoint(QPointF(12, 7.5));
}

void glyphHelp(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath hook;
    hook.moveTo(9.5, 9.5);
    // The control points at y 6.5 only pull the curve: its top lies at 0.25 * 9.5 + 0.75 * 6.5 =
    // 7.25.
    hook.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
    hook.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
    p.drawPath(hook);
    p.drawPoint(QPointF(12, 17));
}

void glyphFont(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.drawLine(QPointF(8, 17), QPointF(12, 7));
    p.drawLine(QPointF(12, 7), QPointF(16, 17));
    // At this height the slanted legs are at x 9.4 and 14.6, so the bar just meets them; moving it
    // up or down needs new ends.
    p.drawLine(QPointF(9.5, 13.5), QPointF(14.5, 13.5));
}

void glyphLanguage(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QRectF(8, 3, 8, 18));
    // Three units off the centre the circle is about 8.5 to each side, which gives the ends 3.5
    // and 20.5 here and on the line below.
    p.drawLine(QPointF(3.5, 9), QPointF(20.5, 9));
    p.drawLine(QPointF(3.5, 15), QPointF(20.5, 15));
}

void glyphHistory(QPainter& p) {
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 150 degrees and sweeping 300 clockwise leaves a 60 degree gap on the left. The
    // start point is (12 - 7.8, 12 - 4.5) = (4.2, 7.5), where the arrow head below begins, so the
    // two must move together.
    p.drawArc(QRectF(3, 3, 18, 18), 150 * 16, -300 * 16);
    p.drawLine(QPointF(4.2, 7.5), QPointF(4.2, 11.2));
    p.drawLine(QPointF(4.2, 11.2), QPointF(7.8, 10.6));
    p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
    p.drawLine(QPointF(12, 12), QPointF(15, 14));
}

void glyphShare(QPainter& p) {
    p.drawEllipse(QPointF(17, 5.5), 2.5, 2.5);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(17, 18.5), 2.5, 2.5);
    // The links run from rim to rim, not centre to centre, because the circles are unfilled and a
    // line inside them would show.
    p.drawLine(QPointF(8.2, 10.8), QPointF(14.8, 6.8));
    p.drawLine(QPointF(8.2, 13.2), QPointF(14.8, 17.2));
}

void glyphGift(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 6, 18, 14), 1.5, 1.5);
    p.drawLine(QPointF(3, 11), QPointF(21, 11));
    p.drawLine(QPointF(12, 6), QPointF(12, 20));
    // The two bow loops mirror each other and meet at (12, 4.5): the left one starts there and
    // ends at its bottom, the right one starts at its bottom, -90 degrees, and ends there.
    p.drawArc(QRectF(8, 2.5, 4, 4), 0, 270 * 16);
    p.drawArc(QRectF(12, 2.5, 4, 4), -90 * 16, 270 * 16);
}

void glyphBug(QPainter& p) {
    // A radius of half the 9 unit width rounds both ends into half circles.
    p.drawRoundedRect(QRectF(7.5, 8, 9, 12), 4.5, 4.5);
    p.drawLine(QPointF(12, 11), QPointF(12, 20));
    p.drawLine(QPointF(9, 8.5), QPointF(7.5, 5));
    p.drawLine(QPointF(15, 8.5), QPointF(16.5, 5));
    // Three pairs of legs, each ending at the body box's sides, x 7.5 and 16.5.
    for (const double y : {11.0, 14.5, 18.0}) {
        p.drawLine(QPointF(4, y), QPointF(7.5, y));
        p.drawLine(QPointF(16.5, y), QPointF(20, y));
    }
}

void glyphDescription(QPainter& p) {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(9, 13), QPointF(16, 13));
    p.drawLine(QPointF(9, 17), QPointF(16, 17));
}

void glyphLogout(QPainter& p) {
    QPainterPath door;
    door.moveTo(10, 4);
    door.lineTo(4, 4);
    door.lineTo(4, 20);
    door.lineTo(10, 20);
    // Left open on the right, so that the arrow can leave through the gap between (10, 4) and (10,
    // 20).
    p.drawPath(door);
    p.drawLine(QPointF(9, 12), QPointF(20, 12));
    p.drawLine(QPointF(16, 8), QPointF(20, 12));
    p.drawLine(QPointF(16, 16), QPointF(20, 12));
}

void glyphChevron(QPainter& p) {
    p.drawLine(QPointF(9, 6), QPointF(15, 12));
    p.drawLine(QPointF(15, 12), QPointF(9, 18));
}

void glyphCircleMinus(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
}

void glyphCirclePlus(QPainter& p) {
    // Adds the upright bar to the minus glyph, so a change to that glyph's circle or bar shows
    // here too.
    glyphCircleMinus(p);
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
}

void glyphCloud(QPainter& p) {
    QPainterPath cloud;
    cloud.moveTo(7, 19);
    // The left bulge reaches x 3.25, not the control points' 2: (7 + 3 * 2 + 3 * 2 + 7) / 8.
    cloud.cubicTo(2, 19, 2, 12, 7, 12);
    cloud.cubicTo(7.5, 6, 16, 5, 17.5, 11);
    cloud.cubicTo(22, 11, 22, 19, 17, 19);
    cloud.closeSubpath();
    p.drawPath(cloud);
}

void glyphSparkle(QPainter& p) {
    QPainterPath star;
    star.moveTo(10, 4);
    // Each control point lies one unit from the centre (10, 11) on both axes, which bends the
    // sides inwards and leaves four sharp tips.
    star.quadTo(11, 10, 16, 11);
    star.quadTo(11, 12, 10, 18);
    star.quadTo(9, 12, 4, 11);
    star.quadTo(9, 10, 10, 4);
    p.drawPath(star);
    p.drawLine(QPointF(18, 3), QPointF(18, 7));
    p.drawLine(QPointF(16, 5), QPointF(20, 5));
}

void glyphImage(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawEllipse(QPointF(8.5, 9), 1.5, 1.5);
    p.drawLine(QPointF(4, 18), QPointF(10, 12));
    p.drawLine(QPointF(10, 12), QPointF(14, 16));
    // The second hill starts on the first one's slope, which passes through (13, 15), so the
    // ridges join without crossing.
    p.drawLine(QPointF(13, 15), QPointF(16, 12));
    p.drawLine(QPointF(16, 12), QPointF(20, 16));
}

void glyphLock(QPainter& p) {
    p.drawRoundedRect(QRectF(5, 10, 14, 10), 2, 2);
    // The upper half of an ellipse centred at y 9; the two short lines below carry its ends down
    // to the body's top at y 10.
    p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(8, 9), QPointF(8, 10));
    p.drawLine(QPointF(16, 9), QPointF(16, 10));
}

void glyphKeyboard(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
    for (const double x : {6.0, 10.0, 14.0, 18.0}) p.drawPoint(QPointF(x, 10));
    p.drawLine(QPointF(8, 14), QPointF(16, 14));
}

void glyphSearch(QPainter& p) {
    p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    // The rim's lower right point is at 10.5 + 6 * 0.707, about 14.7, so the handle starts just
    // outside it.
    p.drawLine(QPointF(15, 15), QPointF(20, 20));
}

void glyphMail(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
    p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(12, 13), QPointF(20.5, 6.5)}));
}

void glyphOpenInNew(QPainter& p) {
    // The frame stops at (11, 5) and (19, 13) to leave the upper right corner free for the arrow.
    p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 13)}));
    p.drawLine(QPointF(12, 12), QPointF(19, 5));
    p.drawPolyline(QPolygonF({QPointF(14, 5), QPointF(19, 5), QPointF(19, 10)}));
}

void glyphApps(QPainter& p) {
    // Squares of 4 at a step of 6 leave gaps of 2 and span 4 to 20, which centres the grid in the
    // box.
    for (const double x : {4.0, 10.0, 16.0}) {
        for (const double y : {4.0, 10.0, 16.0}) p.drawRect(QRectF(x, y, 4, 4));
    }
}

void glyphPhone(QPainter& p) {
    p.drawRoundedRect(QRectF(7, 3, 10, 18), 2, 2);
    p.drawLine(QPointF(11, 18), QPointF(13, 18));
}

void glyphVideo(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 7, 12, 10), 1.5, 1.5);
    // drawPolygon joins the last point to the first, here along the camera body's right edge at x
    // 15.
    p.drawPolygon(QPolygonF({QPointF(15, 10.5), QPointF(21, 7.5), QPointF(21, 16.5), QPointF(15, 13.5)}));
}

void glyphTree(QPainter& p) {
    p.drawRect(QRectF(3, 4, 5, 4));
    p.drawRect(QRectF(15, 10, 6, 4));
    p.drawRect(QRectF(15, 17, 6, 4));
    // The trunk turns at y 19 and the branch below leaves at y 12, the middles of the lower and
    // upper child boxes.
    p.drawPolyline(QPolygonF({QPointF(5.5, 8), QPointF(5.5, 19), QPointF(15, 19)}));
    p.drawLine(QPointF(5.5, 12), QPointF(15, 12));
}

// The same three points as glyphExpandLess, mirrored about y 12, so both keep the same place when
// one replaces the other.
void glyphExpandMore(QPainter& p) { p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)})); }

void glyphExpandLess(QPainter& p) { p.drawPolyline(QPolygonF({QPointF(6, 15), QPointF(12, 9), QPointF(18, 15)})); }

// Has no name in the table: settingsGlyphIcon passes it as the default for names that no set
// knows.
void glyphRing(QPainter& p) { p.drawEllipse(QPointF(12, 12), 8, 8); }

const QHash<QString, SettingsGlyphPaint>& settingsGlyphs() {
    // Filled on the first call and shared by later ones. Keys are matched exactly, including case,
    // and a key entered twice would keep only its last painter.
    static const QHash<QString, SettingsGlyphPaint> glyphs = {
        {QStringLiteral("palette_outlined"), glyphPalette},
        {QStringLiteral("folder_open_outlined"), glyphFolder},
        {QStringLiteral("person_outline"), glyphPerson},
        {QStringLiteral("person_outlined"), glyphPerson},
        {QStringLiteral("desktop_windows_outlined"), glyphDesktop},
        {QStringLiteral("devices_outlined"), glyphDesktop},
        {QStringLiteral("info_outline"), glyphInfo},
        {QStringLiteral("help_outline"), glyphHelp},
        {QStringLiteral("font_download_outlined"), glyphFont},
        {QStringLiteral("language_outlined"), glyphLanguage},
        {QStringLiteral("history_outlined"), glyphHistory},
        {QStringLiteral("share_outlined"), glyphShare},
        {QStringLiteral("card_giftcard_outlined"), glyphGift},
        {QStringLiteral("bug_report_outlined"), glyphBug},
        {QStringLiteral("description_outlined"), glyphDescription},
        {QStringLiteral("logout"), glyphLogout},
        {QStringLiteral("chevron_right"), glyphChevron},
        {QStringLiteral("remove_circle_outline"), glyphCircleMinus},
        {QStringLiteral("add_circle_outline"), glyphCirclePlus},
        {QStringLiteral("cloud_outlined"), glyphCloud},
        {QStringLiteral("auto_awesome_outlined"), glyphSparkle},
        {QStringLiteral("image_outlined"), glyphImage},
        {QStringLiteral("hide_image_outlined"), glyphImage},
        {QStringLiteral("wallpaper_outlined"), glyphImage},
        {QStringLiteral("lock_outlined"), glyphLock},
        {QStringLiteral("verified_user_outlined"), glyphLock},
        {QStringLiteral("badge_outlined"), glyphPerson},
        {QStringLiteral("keyboard_command_key_outlined"), glyphKeyboard},
        {QStringLiteral("web_asset_outlined"), glyphDesktop},
        {QStringLiteral("style_outlined"), glyphImage},
        {QStringLiteral("system_update_alt_outlined"), glyphHistory},
        {QStringLiteral("cloud_download_outlined"), glyphCloud},
        {QStringLiteral("search"), glyphSearch},
        {QStringLiteral("edit_note"), glyphDescription},
        {QStringLiteral("account_tree_outlined"), glyphTree},
        {QStringLiteral("library_books_outlined"), glyphDescription},
        {QStringLiteral("menu_book_outlined"), glyphDescription},
        {QStringLiteral("videocam_outlined"), glyphVideo},
        {QStringLiteral("mail_outline"), glyphMail},
        {QStringLiteral("schedule_outlined"), glyphHistory},
        {QStringLiteral("privacy_tip_outlined"), glyphLock},
        {QStringLiteral("new_releases_outlined"), glyphSparkle},
        {QStringLiteral("apps_outlined"), glyphApps},
        {QStringLiteral("open_in_new"), glyphOpenInNew},
        {QStringLiteral("storage_outlined"), glyphFolder},
        {QStringLiteral("phone_android_outlined"), glyphPhone},
        {QStringLiteral("refresh"), glyphHistory},
        {QStringLiteral("expand_more"), glyphExpandMore},
        {QStringLiteral("expand_less"), glyphExpandLess},
    };
    return glyphs;
}

}  // namespace

QIcon settingsGlyphIcon(const QString& name, const QColor& colour, int side) {
    // The order decides who wins: a name that the data or feedback set also knows never reaches
    // this file's table. An empty function means that a set does not know the name.
    SettingsGlyphPaint paint = settingsDataGlyph(name);
    if (!paint) paint = settingsFeedbackGlyph(name);
    if (!paint) paint = settingsGlyphs().value(name, glyphRing);
    // The callback refers to the local paint, so it may only run before this function returns.
    return controls::strokedGlyphIcon(colour, side, [&paint](QPainter& painter) {
        // Closed shapes would otherwise be filled with whatever brush the painter holds, hiding
        // the outlines' open look.
        painter.setBrush(Qt::NoBrush);
        paint(painter);
    });
}

// The colours are baked into the pixmaps, so a change of scheme needs a new icon.
QIcon settingsFilledButtonIcon(const QString& name, const appearance::AppColorScheme& scheme, int side) {
    // The style sheet draws a disabled button's label in the text colour at 38 %.
    QIcon icon;
    const QSize size(side, side);
    // The size is in logical units and 2.0 is the pixel ratio: a side of 18 asks for 36 by 36
    // pixels.
    icon.addPixmap(settingsGlyphIcon(name, scheme.onPrimary, side).pixmap(size, 2.0), QIcon::Normal);
    // Without a pixmap of its own for this mode, Qt would derive the disabled look from the normal
    // one.
    icon.addPixmap(settingsGlyphIcon(name, appearance::withAlpha(scheme.onSurface, 0.38), side).pixmap(size, 2.0),
                   QIcon::Disabled);
    return icon;
}

}  // namespace quillory::settings
