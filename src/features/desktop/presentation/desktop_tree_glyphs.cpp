/*
 * Draws the tree's icons from lines, boxes and arcs instead of loading images.
 * desktopTreeGlyphIcon passes the colour, the side and a drawing callback to
 * controls::strokedGlyphIcon, and the callback runs paintDesktopTreeGlyph on the painter it is
 * given. The shapes keep to fixed coordinates between 3 and 22 whatever the side, so the scale and
 * the pen must already be set on that painter.
 */
#include "features/desktop/presentation/desktop_tree_glyphs.h"

#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::desktop {
namespace {

// There is no default case: an enumerator added without a case here draws nothing and gives an
// empty icon. A new shape should keep to the same coordinate range as its neighbours, or it will
// look larger or be cut off.
void paintDesktopTreeGlyph(QPainter& painter, DesktopTreeGlyph glyph) {
    switch (glyph) {
    case DesktopTreeGlyph::chevronDown:
        painter.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        return;
    case DesktopTreeGlyph::chevronRight:
        painter.drawPolyline(QPolygonF({QPointF(10, 7), QPointF(15, 12), QPointF(10, 17)}));
        return;
    case DesktopTreeGlyph::openBook:
        painter.drawPolygon(QPolygonF({QPointF(12, 7), QPointF(7, 5), QPointF(3, 5.5), QPointF(3, 18.5),
                                       QPointF(7, 18), QPointF(12, 20), QPointF(17, 18), QPointF(21, 18.5),
                                       QPointF(21, 5.5), QPointF(17, 5)}));
        painter.drawLine(QPointF(12, 7), QPointF(12, 20));
        return;
    case DesktopTreeGlyph::layers:
        painter.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(21, 9), QPointF(12, 14), QPointF(3, 9)}));
        painter.drawPolyline(QPolygonF({QPointF(3, 13.5), QPointF(12, 18.5), QPointF(21, 13.5)}));
        return;
    case DesktopTreeGlyph::smallTree:
        painter.drawRoundedRect(QRectF(4, 3.5, 6, 5), 1, 1);
        painter.drawRoundedRect(QRectF(14, 10, 6, 4.5), 1, 1);
        painter.drawRoundedRect(QRectF(14, 16.5, 6, 4.5), 1, 1);
        // The trunk leaves the top box at the middle of its lower edge (4 + 6 / 2 = 7) and ends at
        // the middle of the lowest box (16.5 + 4.5 / 2 = 18.75). The branch below meets the middle
        // box the same way, at 10 + 2.25 = 12.25.
        painter.drawPolyline(QPolygonF({QPointF(7, 8.5), QPointF(7, 18.75), QPointF(14, 18.75)}));
        painter.drawLine(QPointF(7, 12.25), QPointF(14, 12.25));
        return;
    case DesktopTreeGlyph::openFolder:
        painter.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(3, 5), QPointF(9, 5), QPointF(11, 7.5),
                                       QPointF(19, 7.5), QPointF(19, 10.5)}));
        painter.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(6.5, 10.5), QPointF(22, 10.5), QPointF(18.5, 19)}));
        return;
    case DesktopTreeGlyph::document:
        painter.drawPolygon(
            QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        painter.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        painter.drawLine(QPointF(9, 13), QPointF(16, 13));
        painter.drawLine(QPointF(9, 17), QPointF(14, 17));
        return;
    case DesktopTreeGlyph::arrowUp:
        painter.drawLine(QPointF(12, 20), QPointF(12, 4.5));
        painter.drawPolyline(QPolygonF({QPointF(6, 10.5), QPointF(12, 4.5), QPointF(18, 10.5)}));
        return;
    case DesktopTreeGlyph::arrowDown:
        painter.drawLine(QPointF(12, 4), QPointF(12, 19.5));
        painter.drawPolyline(QPolygonF({QPointF(6, 13.5), QPointF(12, 19.5), QPointF(18, 13.5)}));
        return;
    case DesktopTreeGlyph::search:
        // The circle's edge lies near 14.7 on the diagonal (10.5 + 6 * 0.707), so the handle
        // starting at 15 meets it without running into the lens.
        painter.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        painter.drawLine(QPointF(15, 15), QPointF(20, 20));
        return;
    case DesktopTreeGlyph::close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        return;
    case DesktopTreeGlyph::refresh: {
        QPainterPath arc;
        // arcTo joins the current point to the arc's start with a line, so the path first moves to
        // the start at 60 degrees. The 300 degree sweep then leaves a 60 degree gap, and the arrow
        // head sits at its upper end, near (15.5, 5.9).
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        painter.drawPath(arc);
        painter.drawPolyline(QPolygonF({QPointF(14, 3.5), QPointF(16, 6.5), QPointF(12.5, 8)}));
        return;
    }
    case DesktopTreeGlyph::listAlt:
        painter.drawRoundedRect(QRectF(3.5, 4, 17, 16), 2, 2);
        for (const qreal y : {9.0, 12.5, 16.0}) {
            // A point takes its size and shape from the pen, so the bullets grow with the stroke
            // width.
            painter.drawPoint(QPointF(7.5, y));
            painter.drawLine(QPointF(10.5, y), QPointF(16.5, y));
        }
        return;
    case DesktopTreeGlyph::accountTree:
        painter.drawRoundedRect(QRectF(3, 3.5, 7, 5.5), 1, 1);
        painter.drawRoundedRect(QRectF(14, 3.5, 7, 5.5), 1, 1);
        painter.drawRoundedRect(QRectF(14, 15, 7, 5.5), 1, 1);
        painter.drawLine(QPointF(10, 6.25), QPointF(14, 6.25));
        // The trunk runs at x = 12, halfway across the gap between the boxes (10 to 14), and turns
        // in at the lower box's middle, 15 + 2.75 = 17.75.
        painter.drawPolyline(QPolygonF({QPointF(12, 6.25), QPointF(12, 17.75), QPointF(14, 17.75)}));
        return;
    case DesktopTreeGlyph::plus:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        return;
    case DesktopTreeGlyph::moreHorizontal: {
        painter.save();
        // These dots are filled, not stroked. The pen's colour has to be read before the pen is
        // set to NoPen, which would lose it; save and restore keep both changes out of the
        // caller's painter.
        painter.setBrush(painter.pen().color());
        painter.setPen(Qt::NoPen);
        for (const qreal x : {5.5, 12.0, 18.5}) painter.drawEllipse(QPointF(x, 12), 1.8, 1.8);
        painter.restore();
        return;
    }
    }
}

}  // namespace

QIcon desktopTreeGlyphIcon(DesktopTreeGlyph glyph, const QColor& colour, int side) {
    // The glyph is captured by value, so the callback does not depend on this call's arguments.
    return controls::strokedGlyphIcon(colour, side,
                                      [glyph](QPainter& painter) { paintDesktopTreeGlyph(painter, glyph); });
}

}  // namespace quillory::desktop
