/*
 * Draws toolbar icons in code, from letters, lines and simple shapes, instead of loading images.
 * editorToolbarGlyphIcon prepares a transparent pixmap for each of two pixel densities and scales
 * the painter, so the glyph code works in fixed 24-unit coordinates whatever the requested side.
 * Each glyph gets a fresh painter, which is why the drawing code may change pen, brush or
 * transform without restoring them.
 */
#include "features/editor/presentation/editor_toolbar_glyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillory::editor {
namespace {

// Glyphs are drawn on a 24-unit square.
void paintToolbarLetters(QPainter& painter, const QString& text, const QColor& colour, bool bold, bool italic,
                         bool underline, bool strike, const QRectF& box = QRectF(0, 0, 24, 24)) {
    QFont font;
    // Labels of several characters, such as H1 or </>, get the smaller size to fit the square. The
    // size is in glyph units and scales with the painter.
    font.setPixelSize(text.size() > 1 ? 13 : 17);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strike);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

void paintToolbarLines(QPainter& painter, const QColor& colour, qreal left) {
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Three rows shared by the list and quote glyphs; the lists place their markers at these same
    // heights. With left = 10 the space before the lines is free for markers.
    for (const qreal y : {7.0, 12.0, 17.0}) {
        painter.drawLine(QPointF(left, y), QPointF(20, y));
    }
}

void paintToolbarGlyph(QPainter& painter, EditorToolbarGlyph glyph, const QColor& colour) {
    // There is no default case, so a value not listed leaves the pixmap transparent.
    switch (glyph) {
    case EditorToolbarGlyph::Paragraph:
        paintToolbarLetters(painter, QStringLiteral("\u00b6"), colour, false, false, false, false);
        break;
    case EditorToolbarGlyph::Heading1:
        paintToolbarLetters(painter, QStringLiteral("H1"), colour, true, false, false, false);
        break;
    case EditorToolbarGlyph::Heading2:
        paintToolbarLetters(painter, QStringLiteral("H2"), colour, true, false, false, false);
        break;
    case EditorToolbarGlyph::Heading3:
        paintToolbarLetters(painter, QStringLiteral("H3"), colour, true, false, false, false);
        break;
    case EditorToolbarGlyph::Bold:
        paintToolbarLetters(painter, QStringLiteral("B"), colour, true, false, false, false);
        break;
    case EditorToolbarGlyph::Italic:
        paintToolbarLetters(painter, QStringLiteral("I"), colour, false, true, false, false);
        break;
    case EditorToolbarGlyph::Underline:
        paintToolbarLetters(painter, QStringLiteral("U"), colour, false, false, true, false);
        break;
    case EditorToolbarGlyph::Strikethrough:
        paintToolbarLetters(painter, QStringLiteral("S"), colour, false, false, false, true);
        break;
    case EditorToolbarGlyph::Code:
        paintToolbarLetters(painter, QStringLiteral("</>"), colour, true, false, false, false);
        break;
    case EditorToolbarGlyph::BulletedList:
        paintToolbarLines(painter, colour, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const qreal y : {7.0, 12.0, 17.0}) {
            // The centre is 5.5 and the radius 1.6, so a dot spans 3.9 to 7.1 and stays clear of
            // the lines, whose round caps begin at 9.
            painter.drawEllipse(QPointF(5.5, y), 1.6, 1.6);
        }
        break;
    case EditorToolbarGlyph::NumberedList: {
        paintToolbarLines(painter, colour, 10);
        QFont font;
        font.setPixelSize(6);
        painter.setFont(font);
        painter.setPen(colour);
        int number = 1;
        for (const qreal y : {7.0, 12.0, 17.0}) {
            // The box is 8 high and starts 4 above the row, which centres the digit on its line:
            // row 7 uses 3 to 11.
            painter.drawText(QRectF(2, y - 4, 6, 8), Qt::AlignCenter, QString::number(number++));
        }
        break;
    }
    case EditorToolbarGlyph::Quote:
        paintToolbarLines(painter, colour, 10);
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        // The round caps add half the pen width at each end, so the bar reaches from 4.5 to 19.5.
        painter.drawLine(QPointF(5, 6), QPointF(5, 18));
        break;
    case EditorToolbarGlyph::TextColor:
        // This box is centred at y = 9 instead of 12, which lifts the letter by 3 units to make
        // room for the bar that starts at 19.
        paintToolbarLetters(painter, QStringLiteral("A"), colour, false, false, false, false, QRectF(0, -2, 24, 22));
        painter.fillRect(QRectF(5, 19, 14, 2.5), colour);
        break;
    case EditorToolbarGlyph::Highlight: {
        QPainterPath marker;
        marker.moveTo(8, 16);
        marker.lineTo(15, 5);
        marker.lineTo(19, 8);
        marker.lineTo(12, 19);
        marker.closeSubpath();
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Keeps the marker an outline; only the stroke below it is filled.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(marker);
        painter.fillRect(QRectF(4, 20, 16, 2), colour);
        break;
    }
    case EditorToolbarGlyph::Link:
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Moves the origin to the centre before turning, so the two links can be drawn along a
        // level axis and come out running from lower left to upper right.
        painter.translate(12, 12);
        painter.rotate(-45);
        // The corner radius is half the height, which makes full round ends. The two shapes meet
        // at x = 0.
        painter.drawRoundedRect(QRectF(-9, -3.5, 9, 7), 3.5, 3.5);
        painter.drawRoundedRect(QRectF(0, -3.5, 9, 7), 3.5, 3.5);
        break;
    case EditorToolbarGlyph::Sparkle: {
        // A four-pointed star with a small one beside it.
        const auto star = [](QPointF centre, qreal radius) {
            QPainterPath path;
            // The control points sit near the centre and pull each edge inward. For radius 8 the
            // waist is 2.24, and the curve between the top and right points passes through (3.12,
            // -3.12), where a straight edge would pass through (4, -4).
            const qreal waist = radius * 0.28;
            path.moveTo(centre + QPointF(0, -radius));
            path.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
            path.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
            path.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
            path.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
            return path;
        };
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The large star covers x 2 to 18 and y 5 to 21; the small one covers x 15 to 22 and y 2
        // to 9, in the upper right corner.
        painter.drawPath(star(QPointF(10, 13), 8));
        painter.drawPath(star(QPointF(18.5, 5.5), 3.5));
        break;
    }
    }
}

}  // namespace

QIcon editorToolbarGlyphIcon(EditorToolbarGlyph glyph, const QColor& colour, int side) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // For side 20 this makes pixmaps of 20 and 40 pixels. The device pixel ratio keeps the
        // painter's logical size at 20 in both, so the scale below is 20 / 24 each time.
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap has undefined contents, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(side / 24.0, side / 24.0);
        paintToolbarGlyph(painter, glyph, colour);
        // Painting has to end before the pixmap is handed to the icon, since the painter is still
        // active on it until then.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillory::editor
