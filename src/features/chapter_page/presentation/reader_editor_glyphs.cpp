/*
 * Draws each outline icon from fixed points and hands the drawing to the shared stroked-icon
 * helper as a callback. Colour and size go to that helper, and the paint function sets no pen,
 * brush or scale of its own, so its coordinates stay in grid units.
 */
#include "features/chapter_page/presentation/reader_editor_glyphs.h"

#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::chapter_page {

namespace {

// Drawn on a 24 by 24 grid with a 2-pixel round pen.
void paintReaderEditorGlyph(QPainter& painter, ReaderEditorGlyph glyph) {
    // There is no default case, so a new enum value draws nothing until it gets a case here.
    switch (glyph) {
    case ReaderEditorGlyph::bookmark:
    case ReaderEditorGlyph::bookmarkAdd:
    case ReaderEditorGlyph::bookmarkRemove:
        // The first point is repeated at the end because a polyline does not close itself. The
        // point at (12, 16.5) makes the notch in the lower edge.
        painter.drawPolyline(QPolygonF({QPointF(6, 21), QPointF(6, 4), QPointF(18, 4), QPointF(18, 21),
                                        QPointF(12, 16.5), QPointF(6, 21)}));
        // The plain bookmark stops here. The other two share the bar at y 10, and the add form
        // crosses it from 7.5 to 12.5, which makes a plus centred on (12, 10).
        if (glyph == ReaderEditorGlyph::bookmark) break;
        painter.drawLine(QPointF(9.5, 10), QPointF(14.5, 10));
        if (glyph == ReaderEditorGlyph::bookmarkAdd) painter.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
        break;
    case ReaderEditorGlyph::pencil:
        // A polygon closes itself, from (8.5, 19) back to the tip at (4, 20).
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                       QPointF(8.5, 19)}));
        // Both ends lie on the long sides of the pencil: x + y is 20.5 on one side and 27.5 on the
        // other.
        painter.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    case ReaderEditorGlyph::sliders:
        // Each pair is the height of a track and the x of its knob, so moving a knob means
        // changing the second number only.
        for (const auto& [y, knob] : {std::pair{6.0, 15.0}, std::pair{12.0, 8.0}, std::pair{18.0, 13.0}}) {
            painter.drawLine(QPointF(4, y), QPointF(20, y));
            painter.drawEllipse(QPointF(knob, y), 1.8, 1.8);
        }
        break;
    // The braces are needed: without them later case labels would jump past the initialisation of
    // palette, which C++ forbids.
    case ReaderEditorGlyph::palette: {
        QPainterPath palette;
        palette.moveTo(12, 3.5);
        palette.cubicTo(6.5, 3.5, 3.5, 7.5, 3.5, 12);
        palette.cubicTo(3.5, 17, 7.5, 20.5, 12, 20.5);
        palette.cubicTo(13.5, 20.5, 14, 19.2, 13.2, 18);
        palette.cubicTo(12.4, 16.8, 13, 15.2, 14.8, 15.2);
        palette.lineTo(17, 15.2);
        palette.cubicTo(19.2, 15.2, 20.5, 13.8, 20.5, 11.5);
        // Ends at (12, 3.5), where the path began, so the outline is closed without
        // closeSubpath().
        palette.cubicTo(20.5, 7, 16.8, 3.5, 12, 3.5);
        painter.drawPath(palette);
        // A point drawn with the round pen is a dot as wide as the pen, so these need no fill.
        painter.drawPoint(QPointF(8, 11));
        painter.drawPoint(QPointF(11, 7.5));
        painter.drawPoint(QPointF(15.5, 8.5));
        break;
    }
    case ReaderEditorGlyph::textFields:
        // A large T with short serifs, then a small one to its right. Both stems end at y 19, so
        // they share a baseline.
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(3.5, 5), QPointF(13.5, 5), QPointF(13.5, 7)}));
        painter.drawLine(QPointF(8.5, 5), QPointF(8.5, 19));
        painter.drawLine(QPointF(14, 12), QPointF(20.5, 12));
        painter.drawLine(QPointF(17.25, 12), QPointF(17.25, 19));
        break;
    case ReaderEditorGlyph::download:
        // The shaft ends at (12, 15), the same point as the tip of the arrowhead. Upload turns
        // this round with its tip at (12, 5) and keeps the base line at y 20.
        painter.drawLine(QPointF(12, 4), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        painter.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case ReaderEditorGlyph::document:
        // The slanted edge from (14, 3.5) to (18.5, 8) is the cut corner of the page.
        painter.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(14, 3.5), QPointF(18.5, 8), QPointF(18.5, 20.5),
                                       QPointF(6, 20.5)}));
        painter.drawLine(QPointF(9, 12.5), QPointF(15.5, 12.5));
        painter.drawLine(QPointF(9, 16.5), QPointF(15.5, 16.5));
        break;
    case ReaderEditorGlyph::upload:
        painter.drawLine(QPointF(12, 16), QPointF(12, 5));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(12, 5), QPointF(16.5, 9.5)}));
        painter.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case ReaderEditorGlyph::history: {
        QPainterPath clock;
        // Angles count anticlockwise from three o'clock, so the negative sweep runs clockwise from
        // 200 degrees to -120. That leaves a 40-degree gap at the lower left, and the arrowhead
        // sits at the start, near (4, 15).
        clock.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 200);
        clock.arcTo(QRectF(3.5, 3.5, 17, 17), 200, -320);
        painter.drawPath(clock);
        painter.drawPolyline(QPolygonF({QPointF(2.5, 9.5), QPointF(4.2, 14.5), QPointF(8.5, 12)}));
        painter.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12.5), QPointF(15, 14.5)}));
        break;
    }
    case ReaderEditorGlyph::locate:
        // The ring of radius 6.5 spans 5.5 to 18.5, so the four ticks stop exactly at its edge.
        painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        painter.drawEllipse(QPointF(12, 12), 1.5, 1.5);
        painter.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
        painter.drawLine(QPointF(12, 18.5), QPointF(12, 21.5));
        painter.drawLine(QPointF(2.5, 12), QPointF(5.5, 12));
        painter.drawLine(QPointF(18.5, 12), QPointF(21.5, 12));
        break;
    case ReaderEditorGlyph::openElsewhere:
        // The frame is left open at the upper right, between (11, 5) and (19, 13), to let the
        // arrow pass out.
        painter.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19),
                                        QPointF(19, 13)}));
        painter.drawLine(QPointF(12, 12), QPointF(19.5, 4.5));
        painter.drawPolyline(QPolygonF({QPointF(14, 4.5), QPointF(19.5, 4.5), QPointF(19.5, 10)}));
        break;
    }
}

}  // namespace

QIcon readerEditorGlyphIcon(ReaderEditorGlyph glyph, const QColor& colour, int side) {
    // The glyph is captured by value, so the callback does not depend on this call's parameters.
    return controls::strokedGlyphIcon(colour, side,
                                      [glyph](QPainter& painter) { paintReaderEditorGlyph(painter, glyph); });
}

}  // namespace quillory::chapter_page
