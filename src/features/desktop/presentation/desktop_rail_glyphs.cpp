/*
 * Draws the tool rail's icons as strokes in fixed coordinates and wraps them as QIcons. The icon
 * function hands three glyphs to the chapter tree's drawing code and passes the rest to the
 * stroked-icon helper, with a callback that draws the chosen glyph on the painter it is given. The
 * drawing code relies on that painter's pen and sets no line width or colour of its own.
 */
#include "features/desktop/presentation/desktop_rail_glyphs.h"

#include "features/desktop/presentation/desktop_tree_glyphs.h"
#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::desktop {
namespace {

// A four-pointed sparkle around centre with the given reach.
QPainterPath railGlyphSparkle(QPointF centre, qreal reach) {
    // The curves' control points lie this far from the centre on each axis. Being much nearer than
    // the tips, they pull the four sides inward: a reach of 2.5 gives 0.7, a reach of 7 gives
    // 1.96.
    const qreal waist = reach * 0.28;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - reach);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + reach, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + reach);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - reach, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - reach);
    return path;
}

// Coordinates run from about 2 to 22 on both axes whatever the icon's size, since that size is not
// passed in; scaling has to be in the painter already. A new shape should keep to the same range.
void paintDesktopRailGlyph(QPainter& painter, DesktopRailGlyph glyph) {
    switch (glyph) {
    case DesktopRailGlyph::insights:
        painter.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(8.5, 12.5), QPointF(12.5, 16), QPointF(20, 8.5)}));
        painter.drawPath(railGlyphSparkle(QPointF(8.5, 5.5), 2.5));
        // A small ring on the last point of the line.
        painter.drawEllipse(QPointF(20, 8.5), 1, 1);
        return;
    case DesktopRailGlyph::queryStats:
        painter.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(7, 7.5), QPointF(10.5, 10.5), QPointF(17, 4)}));
        painter.drawEllipse(QPointF(14, 15.5), 3.8, 3.8);
        // The lens has centre (14, 15.5) and radius 3.8. The handle starts 2.8 further along both
        // axes, about 3.96 from the centre, so it just touches the lens's outline.
        painter.drawLine(QPointF(16.8, 18.3), QPointF(20.5, 21.5));
        return;
    case DesktopRailGlyph::autoAwesome:
        painter.drawPath(railGlyphSparkle(QPointF(10, 14), 7));
        painter.drawPath(railGlyphSparkle(QPointF(18.5, 5.5), 2.5));
        return;
    case DesktopRailGlyph::peopleAlt: {
        painter.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. 0 to 180
        // * 16 is the upper half of the rectangle's ellipse, so the shoulders end at y 20 although
        // the rectangle reaches 26.
        painter.drawArc(QRectF(2.5, 14, 13, 12), 0, 180 * 16);
        // Starts at the bottom and sweeps 180 degrees to the top, leaving only the right half of
        // the second head. The arc below is likewise just the upper right quarter, so the figure
        // seems to stand behind the first.
        painter.drawArc(QRectF(13, 4.5, 7, 7), -90 * 16, 180 * 16);
        painter.drawArc(QRectF(15, 14, 7, 12), 0, 90 * 16);
        return;
    }
    case DesktopRailGlyph::hub:
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        painter.drawEllipse(QPointF(12, 3.5), 1.6, 1.6);
        painter.drawEllipse(QPointF(4.5, 18.5), 1.6, 1.6);
        painter.drawEllipse(QPointF(19.5, 18.5), 1.6, 1.6);
        // The spokes stop at the circles rather than crossing them: this one ends at y 9, the top
        // of the centre circle (12 - 3).
        painter.drawLine(QPointF(12, 5.5), QPointF(12, 9));
        painter.drawLine(QPointF(6, 17), QPointF(9.5, 14));
        painter.drawLine(QPointF(18, 17), QPointF(14.5, 14));
        return;
    case DesktopRailGlyph::globe:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawEllipse(QPointF(12, 12), 3.8, 9);
        // The parallels lie 3 above and below the centre, where a circle of radius 9 is about 8.49
        // wide to each side. Ending at 3.5 and 20.5 puts them on the outline.
        painter.drawLine(QPointF(3.5, 9), QPointF(20.5, 9));
        painter.drawLine(QPointF(3.5, 15), QPointF(20.5, 15));
        return;
    case DesktopRailGlyph::flag:
        painter.drawLine(QPointF(5.5, 21), QPointF(5.5, 3.5));
        // drawPolygon closes the shape along the pole; the point at x 15.5 cuts the notch into the
        // free edge.
        painter.drawPolygon(QPolygonF(
            {QPointF(5.5, 4), QPointF(18.5, 4), QPointF(15.5, 8.5), QPointF(18.5, 13), QPointF(5.5, 13)}));
        return;
    case DesktopRailGlyph::tune:
        painter.drawLine(QPointF(3, 6), QPointF(21, 6));
        painter.drawLine(QPointF(3, 12), QPointF(21, 12));
        painter.drawLine(QPointF(3, 18), QPointF(21, 18));
        // The knobs are filled with the pen's colour so the lines do not show through. Saving and
        // restoring keeps that brush from leaking into later drawing.
        painter.save();
        painter.setBrush(painter.pen().color());
        painter.drawEllipse(QPointF(15, 6), 1.8, 1.8);
        painter.drawEllipse(QPointF(8, 12), 1.8, 1.8);
        painter.drawEllipse(QPointF(13, 18), 1.8, 1.8);
        painter.restore();
        return;
    case DesktopRailGlyph::bookmarks:
        painter.drawPolygon(
            QPolygonF({QPointF(5, 7), QPointF(15, 7), QPointF(15, 21), QPointF(10, 17.5), QPointF(5, 21)}));
        // Only the top and right edges of the rear bookmark are drawn, since the front one hides
        // the rest.
        painter.drawPolyline(QPolygonF({QPointF(8.5, 3.5), QPointF(19, 3.5), QPointF(19, 17)}));
        return;
    case DesktopRailGlyph::book:
        painter.drawRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
        painter.drawLine(QPointF(8.5, 3), QPointF(8.5, 21));
        painter.drawLine(QPointF(11.5, 8), QPointF(16, 8));
        return;
    // desktopRailGlyphIcon sends these three elsewhere before this function is reached. Listing
    // them keeps the switch complete without a default, so a compiler can warn about an enumerator
    // that has no case.
    case DesktopRailGlyph::accountTree:
    case DesktopRailGlyph::moreHorizontal:
    case DesktopRailGlyph::close:
        return;  // drawn by the chapter tree's glyphs
    case DesktopRailGlyph::centerFocus:
        painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(3, 3), QPointF(8, 3)}));
        painter.drawPolyline(QPolygonF({QPointF(16, 3), QPointF(21, 3), QPointF(21, 8)}));
        painter.drawPolyline(QPolygonF({QPointF(21, 16), QPointF(21, 21), QPointF(16, 21)}));
        painter.drawPolyline(QPolygonF({QPointF(8, 21), QPointF(3, 21), QPointF(3, 16)}));
        painter.drawEllipse(QPointF(12, 12), 4, 4);
        return;
    case DesktopRailGlyph::alignCenter:
        painter.drawLine(QPointF(4, 12), QPointF(20, 12));
        // The two arrow tips stop at y 7 and 17, each 5 from the middle line at 12.
        painter.drawPolyline(QPolygonF({QPointF(9, 3), QPointF(12, 7), QPointF(15, 3)}));
        painter.drawLine(QPointF(12, 7), QPointF(12, 2));
        painter.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(12, 17), QPointF(15, 21)}));
        painter.drawLine(QPointF(12, 17), QPointF(12, 22));
        return;
    case DesktopRailGlyph::keyboard:
        painter.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        // Points have no size of their own; the pen's width and cap make the keys visible.
        for (const double x : {6.5, 10.0, 13.5, 17.0}) painter.drawPoint(QPointF(x, 10));
        painter.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
        return;
    case DesktopRailGlyph::fullscreen:
        // The same corner brackets as centerFocus, one unit further in and without the circle:
        // arms of 5 on a square from 4 to 20.
        painter.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)}));
        painter.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
        painter.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(20, 20), QPointF(15, 20)}));
        painter.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(4, 20), QPointF(4, 15)}));
        return;
    }
}

}  // namespace

// A new glyph falls into the default branch, so it needs a case in paintDesktopRailGlyph unless it
// is borrowed like the first three.
QIcon desktopRailGlyphIcon(DesktopRailGlyph glyph, const QColor& colour, int side) {
    switch (glyph) {
    case DesktopRailGlyph::accountTree:
        return desktopTreeGlyphIcon(DesktopTreeGlyph::accountTree, colour, side);
    case DesktopRailGlyph::moreHorizontal:
        return desktopTreeGlyphIcon(DesktopTreeGlyph::moreHorizontal, colour, side);
    case DesktopRailGlyph::close:
        return desktopTreeGlyphIcon(DesktopTreeGlyph::close, colour, side);
    default:
        // The glyph is captured by value, so the callback does not depend on this call's parameter
        // staying alive.
        return controls::strokedGlyphIcon(colour, side,
                                          [glyph](QPainter& painter) { paintDesktopRailGlyph(painter, glyph); });
    }
}

}  // namespace quillory::desktop
