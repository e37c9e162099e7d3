/*
 * Draws small line icons with plain painter calls and hands them out by name. A lookup in one hash
 * maps each name to a drawing function, which the caller then runs on its own painter. The
 * functions leave pen, brush and transform as they find them, so the caller sets stroke width,
 * colour and scale first. A 48-pixel icon, for example, needs a scale of 2 to fill its square.
 */
#include "features/settings/presentation/settings_feedback_glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace quillory::settings {
namespace {

void feedbackGlyphAdd(QPainter& p) {
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

// The plus is centred on (19.5, 5.5), beyond the frame's right edge at 17, so the frame is smaller
// than in the plain image glyph to leave it room.
void feedbackGlyphAddPhoto(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 6, 14, 14), 2, 2);
    p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(9, 12.5), QPointF(12, 15.5), QPointF(14, 13.5), QPointF(16, 16)}));
    p.drawLine(QPointF(19.5, 2.5), QPointF(19.5, 8.5));
    p.drawLine(QPointF(16.5, 5.5), QPointF(22.5, 5.5));
}

// The path closes from the notch at (5.5, 12) back to (3, 20). A painter with a brush would fill
// the shape, so an outline needs a painter without one.
void feedbackGlyphSend(QPainter& p) {
    QPainterPath plane;
    plane.moveTo(3, 20);
    plane.lineTo(21, 12);
    plane.lineTo(3, 4);
    plane.lineTo(5.5, 12);
    plane.closeSubpath();
    p.drawPath(plane);
    p.drawLine(QPointF(5.5, 12), QPointF(13, 12));
}

void feedbackGlyphClose(QPainter& p) {
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void feedbackGlyphBrokenImage(QPainter& p) {
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
}

// Each side is one open line that bends in to (12, 12), where the two meet as the neck. The right
// side mirrors the left around x = 12, so 7 pairs with 17.
void feedbackGlyphHourglass(QPainter& p) {
    p.drawLine(QPointF(6, 3), QPointF(18, 3));
    p.drawLine(QPointF(6, 21), QPointF(18, 21));
    p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(7, 7), QPointF(12, 12), QPointF(7, 17), QPointF(7, 21)}));
    p.drawPolyline(QPolygonF({QPointF(17, 3), QPointF(17, 7), QPointF(12, 12), QPointF(17, 17), QPointF(17, 21)}));
}

void feedbackGlyphCheckCircle(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9.5)}));
}

// Same circle as the info glyph with the mark turned over: here the bar is above the dot. The dot
// is a single point, so its size comes from the pen width.
void feedbackGlyphError(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.drawPoint(QPointF(12, 16.5));
}

void feedbackGlyphInfo(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
    p.drawPoint(QPointF(12, 7.5));
}

// Ten corners, outer and inner in turn, mirrored around x = 12: the x values of a pair add up to
// 24, as in 14.7 and 9.3. Move both corners of a pair together.
void feedbackGlyphStar(QPainter& p) {
    QPainterPath star;
    star.moveTo(12, 3);
    star.lineTo(14.7, 8.8);
    star.lineTo(21, 9.5);
    star.lineTo(16.3, 13.8);
    star.lineTo(17.6, 20);
    star.lineTo(12, 16.9);
    star.lineTo(6.4, 20);
    star.lineTo(7.7, 13.8);
    star.lineTo(3, 9.5);
    star.lineTo(9.3, 8.8);
    star.closeSubpath();
    p.drawPath(star);
}

void feedbackGlyphGift(QPainter& p) {
    p.drawRect(QRectF(4, 9, 16, 4));
    p.drawRect(QRectF(5, 13, 14, 8));
    p.drawLine(QPointF(12, 9), QPointF(12, 21));
    // Both loops start and end at the knot (12, 9), so the bow is one continuous path without a
    // closing line.
    QPainterPath bow;
    bow.moveTo(12, 9);
    bow.cubicTo(9, 9, 7, 7, 8.5, 5);
    bow.cubicTo(10, 3.5, 12, 6, 12, 9);
    bow.cubicTo(12, 6, 14, 3.5, 15.5, 5);
    bow.cubicTo(17, 7, 15, 9, 12, 9);
    p.drawPath(bow);
}

}  // namespace

std::function<void(QPainter&)> settingsFeedbackGlyph(const QString& name) {
    static const QHash<QString, void (*)(QPainter&)> glyphs = {
        {QStringLiteral("add"), feedbackGlyphAdd},
        {QStringLiteral("add_photo_alternate_outlined"), feedbackGlyphAddPhoto},
        {QStringLiteral("send_rounded"), feedbackGlyphSend},
        {QStringLiteral("close"), feedbackGlyphClose},
        {QStringLiteral("image_not_supported_outlined"), feedbackGlyphBrokenImage},
        {QStringLiteral("hourglass_top_outlined"), feedbackGlyphHourglass},
        {QStringLiteral("check_circle_outline"), feedbackGlyphCheckCircle},
        {QStringLiteral("error_outline"), feedbackGlyphError},
        {QStringLiteral("info_outline_rounded"), feedbackGlyphInfo},
        {QStringLiteral("star_rate_rounded"), feedbackGlyphStar},
        {QStringLiteral("card_giftcard_rounded"), feedbackGlyphGift},
    };
    const auto found = glyphs.constFind(name);
    // An unknown name gives an empty function. Calling that throws std::bad_function_call, so the
    // caller has to test the result first.
    if (found == glyphs.cend()) return {};
    return *found;
}

}  // namespace quillory::settings
