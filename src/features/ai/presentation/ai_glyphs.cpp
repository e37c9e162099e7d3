/*
 * Turns a glyph value into an icon by giving the shared stroke helper a callback that issues the
 * drawing commands. No pen, brush or scale is set here; the shapes are plain coordinates with y
 * running downwards. The switch has no default, so a new enum value draws nothing until it gets a
 * case.
 */
#include "features/ai/presentation/ai_glyphs.h"

#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::ai {
namespace {

// A four-pointed star with curved sides, and a small one above it.
QPainterPath sparklePath(QPointF centre, qreal radius) {
    QPainterPath star;
    // The control points lie 18% of the radius from the centre along both axes, which pulls the
    // sides inwards. For radius 7.5 that is 1.35; a factor of 0.5 would put them midway between
    // the tips and make the sides straight.
    const qreal pinch = radius * 0.18;
    star.moveTo(centre.x(), centre.y() - radius);
    star.quadTo(centre.x() + pinch, centre.y() - pinch, centre.x() + radius, centre.y());
    star.quadTo(centre.x() + pinch, centre.y() + pinch, centre.x(), centre.y() + radius);
    star.quadTo(centre.x() - pinch, centre.y() + pinch, centre.x() - radius, centre.y());
    star.quadTo(centre.x() - pinch, centre.y() - pinch, centre.x(), centre.y() - radius);
    return star;
}

void paintAiGlyph(QPainter& painter, AiGlyph glyph) {
    switch (glyph) {
    case AiGlyph::Sparkle:
        painter.drawPath(sparklePath(QPointF(10.5, 13.5), 7.5));
        painter.drawPath(sparklePath(QPointF(18.5, 5.5), 3.0));
        break;
    case AiGlyph::ErrorOutline:
        painter.drawEllipse(QPointF(12, 12), 9.0, 9.0);
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        // The point takes its size from the pen, so the dot grows with the stroke.
        painter.drawPoint(QPointF(12, 16.5));
        break;
    case AiGlyph::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3.5);
        triangle.lineTo(21.5, 20);
        triangle.lineTo(2.5, 20);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        painter.drawPoint(QPointF(12, 17));
        break;
    }
    case AiGlyph::Document:
        // A polyline is not closed by Qt, so the outline repeats its first point, (14, 3). The
        // last segment is the cut corner, and the next polyline adds its fold.
        painter.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(6, 3), QPointF(5, 4), QPointF(5, 20), QPointF(6, 21),
                                        QPointF(18, 21), QPointF(19, 20), QPointF(19, 8), QPointF(14, 3)}));
        painter.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        painter.drawLine(QPointF(8.5, 13), QPointF(15.5, 13));
        painter.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
        break;
    }
}

}  // namespace

QIcon aiGlyphIcon(AiGlyph glyph, const QColor& colour, int side) {
    return controls::strokedGlyphIcon(colour, side, [glyph](QPainter& painter) { paintAiGlyph(painter, glyph); });
}

}  // namespace quillory::ai
