/*
 * Draws small icons from plain strokes and finds them by name. The drawing functions issue painter
 * calls with fixed coordinates and leave pen, brush and scaling as the caller set them, so the
 * caller prepares the painter. settingsDataGlyph looks a name up in a table and hands back the
 * matching function for the caller to run on its own painter. A new icon needs a drawing function
 * and a table entry.
 */
#include "features/settings/presentation/settings_data_glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace quillory::settings {
namespace {

// Shared by the backup and cloud-off glyphs, whose extra strokes are placed against this shape (x
// 3 to 21, y 6 to 18); a change here alters both.
void dataGlyphCloudOutline(QPainter& p) {
    QPainterPath cloud;
    cloud.moveTo(7, 18);
    cloud.cubicTo(4, 18, 3, 16, 3, 14.5);
    cloud.cubicTo(3, 12.5, 4.5, 11, 6.5, 11);
    cloud.cubicTo(7, 8, 9.5, 6, 12.5, 6);
    cloud.cubicTo(16, 6, 18.5, 8.5, 18.5, 11.5);
    cloud.cubicTo(20, 11.5, 21, 13, 21, 14.7);
    cloud.cubicTo(21, 16.5, 19.8, 18, 18, 18);
    cloud.closeSubpath();
    p.drawPath(cloud);
}

void dataGlyphBackup(QPainter& p) {
    dataGlyphCloudOutline(p);
    p.drawLine(QPointF(12, 16), QPointF(12, 10.5));
    p.drawLine(QPointF(9.5, 13), QPointF(12, 10.5));
    p.drawLine(QPointF(14.5, 13), QPointF(12, 10.5));
}

void dataGlyphCloudOff(QPainter& p) {
    dataGlyphCloudOutline(p);
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
}

void dataGlyphRestorePage(QPainter& p) {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    p.drawPath(page);
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock,
    // hence the factor 16. This arc starts at the top, (12.5, 10), where the two strokes below
    // form its arrow head, and runs 270 degrees by way of the left side.
    p.drawArc(QRectF(9, 10, 7, 7), 90 * 16, 270 * 16);
    p.drawLine(QPointF(12.5, 10), QPointF(11, 8.5));
    p.drawLine(QPointF(12.5, 10), QPointF(11, 11.5));
}

void dataGlyphRestore(QPainter& p) {
    // The negative span runs clockwise. With centre (12, 12) and radius 7, the start at 150
    // degrees lies at x = 12 - 6.06 = 5.94, y = 12 - 3.5 = 8.5, where the arrow head's strokes
    // meet; another start angle needs new arrow points.
    p.drawArc(QRectF(5, 5, 14, 14), 150 * 16, -300 * 16);
    p.drawLine(QPointF(5.9, 8.5), QPointF(5.6, 4.8));
    p.drawLine(QPointF(5.9, 8.5), QPointF(9.4, 8.2));
    p.drawLine(QPointF(12, 8.5), QPointF(12, 12));
    p.drawLine(QPointF(12, 12), QPointF(14.5, 13.5));
}

void dataGlyphCleaning(QPainter& p) {
    p.drawLine(QPointF(14, 3), QPointF(14, 10));
    p.drawRect(QRectF(9, 10, 10, 3));
    // Left open at the top, since the rectangle's lower side at y = 13 already draws that edge.
    QPainterPath brush;
    brush.moveTo(9, 13);
    brush.lineTo(7, 21);
    brush.lineTo(21, 21);
    brush.lineTo(19, 13);
    p.drawPath(brush);
    p.drawLine(QPointF(12, 21), QPointF(12.5, 17));
    p.drawLine(QPointF(16, 21), QPointF(15.5, 17));
    p.drawPoint(QPointF(4, 8));
    p.drawPoint(QPointF(6, 5));
}

void dataGlyphDeleteForever(QPainter& p) {
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9, 6), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(15, 6));
    p.drawRect(QRectF(6, 6, 12, 15));
    p.drawLine(QPointF(9.5, 10.5), QPointF(14.5, 15.5));
    p.drawLine(QPointF(14.5, 10.5), QPointF(9.5, 15.5));
}

void dataGlyphInventory(QPainter& p) {
    p.drawRect(QRectF(3, 4, 18, 5));
    p.drawRect(QRectF(4.5, 9, 15, 11));
    p.drawLine(QPointF(9.5, 12.5), QPointF(14.5, 12.5));
}

void dataGlyphSchedule(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7), QPointF(12, 12));
    p.drawLine(QPointF(12, 12), QPointF(15.5, 14));
}

void dataGlyphBooks(QPainter& p) {
    p.drawRect(QRectF(7, 3, 14, 14));
    p.drawLine(QPointF(3, 7), QPointF(3, 21));
    p.drawLine(QPointF(3, 21), QPointF(17, 21));
    p.drawLine(QPointF(10, 7.5), QPointF(18, 7.5));
    p.drawLine(QPointF(10, 10.5), QPointF(18, 10.5));
    p.drawLine(QPointF(10, 13.5), QPointF(15, 13.5));
}

void dataGlyphWarning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(12, 3);
    triangle.lineTo(22, 20);
    triangle.lineTo(2, 20);
    triangle.closeSubpath();
    p.drawPath(triangle);
    p.drawLine(QPointF(12, 9), QPointF(12, 14));
    p.drawPoint(QPointF(12, 17));
}

void dataGlyphStorage(QPainter& p) {
    // Boxes 4.5 high at a step of 6 leave gaps of 1.5. The dot sits at half height: 10 + 2.25 =
    // 12.25 in the middle box.
    for (const double top : {4.0, 10.0, 16.0}) {
        p.drawRect(QRectF(3, top, 18, 4.5));
        p.drawPoint(QPointF(6, top + 2.25));
    }
}

void dataGlyphCached(QPainter& p) {
    // Two arcs of 150 degrees leave two gaps of 30. On radius 8 the start angles 30 and 210 give
    // (18.9, 8) and (5.1, 16), the tips of the arrow heads below.
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
    p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
    p.drawLine(QPointF(18.9, 8), QPointF(19.5, 4));
    p.drawLine(QPointF(18.9, 8), QPointF(15, 7.5));
    p.drawLine(QPointF(5.1, 16), QPointF(4.5, 20));
    p.drawLine(QPointF(5.1, 16), QPointF(9, 16.5));
}

}  // namespace

std::function<void(QPainter&)> settingsDataGlyph(const QString& name) {
    static const QHash<QString, void (*)(QPainter&)> glyphs = {
        {QStringLiteral("backup_outlined"), dataGlyphBackup},
        {QStringLiteral("restore_page_outlined"), dataGlyphRestorePage},
        {QStringLiteral("restore"), dataGlyphRestore},
        {QStringLiteral("cleaning_services_outlined"), dataGlyphCleaning},
        {QStringLiteral("delete_forever_outlined"), dataGlyphDeleteForever},
        {QStringLiteral("inventory_2_outlined"), dataGlyphInventory},
        {QStringLiteral("schedule_outlined"), dataGlyphSchedule},
        {QStringLiteral("library_books_outlined"), dataGlyphBooks},
        {QStringLiteral("warning_amber_outlined"), dataGlyphWarning},
        {QStringLiteral("cloud_off_outlined"), dataGlyphCloudOff},
        {QStringLiteral("storage_outlined"), dataGlyphStorage},
        {QStringLiteral("cached_outlined"), dataGlyphCached},
    };
    const auto found = glyphs.constFind(name);
    // Names match exactly, including case. The empty function returned otherwise throws
    // std::bad_function_call when invoked, so callers must test it first.
    if (found == glyphs.cend()) return {};
    return *found;
}

}  // namespace quillory::settings
