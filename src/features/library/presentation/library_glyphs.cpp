/*
 * Draws the library's icons as vector strokes with a painter that the shared glyph helper
 * supplies. paintLibraryGlyph picks the shape; glyphs with a filled variant go on to a helper that
 * fills the outline and then clears detail out of it. Shapes share one 24 by 24 grid, and the
 * order of drawing matters, because clearing removes whatever is already there.
 */
#include "features/library/presentation/library_glyphs.h"

#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quillory::library {

namespace {

// Cuts a stroke out of what is drawn already, so inner detail of a filled
// glyph and the gap beside a strike stay visible.
void libraryGlyphErase(QPainter& painter, const QPainterPath& path, qreal width) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Starting from the current pen keeps its round ends and its style; only the width changes.
    // Its colour has no effect, because Clear leaves transparent pixels whatever is drawn.
    QPen pen = painter.pen();
    pen.setWidthF(width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QPainterPath libraryGlyphLine(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// The brush stays set for the shapes that follow, so this goes before the first one to be filled.
// With filled false nothing is touched, and the glyph is hollow only if the painter arrives
// without a brush.
void libraryGlyphFillNext(QPainter& painter, bool filled) {
    if (filled) painter.setBrush(painter.pen().color());
}

void paintLibraryGlyphHome(QPainter& painter, bool filled) {
    libraryGlyphFillNext(painter, filled);
    painter.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(19.5, 10), QPointF(19.5, 20), QPointF(4.5, 20),
                                   QPointF(4.5, 10)}));
    if (filled) {
        // The door is an opening in the filled house.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(Qt::NoPen);
        // Clear ignores the colour, but without a brush the inside of the door would not be
        // covered at all.
        painter.setBrush(Qt::black);
        // Reaches down to y 22, past the floor at 20 and the outer edge of its stroke at 21, so
        // the door also cuts through the bottom line.
        painter.drawRoundedRect(QRectF(10, 14, 4, 8), 0.8, 0.8);
        painter.restore();
        return;
    }
    // Left open at the bottom, where the edge of the house already runs.
    painter.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(10, 14), QPointF(14, 14), QPointF(14, 20)}));
}

// Filled, the gap line at y 9.9 with width 1.2 clears from 9.3 to 10.5, starting at the lower edge
// of the lid's stroke (8.5 plus half the pen is 9.5). It runs from x 2 to 22, beyond the box, so
// the side strokes are cut as well.
void paintLibraryGlyphArchive(QPainter& painter, bool filled) {
    libraryGlyphFillNext(painter, filled);
    painter.drawRoundedRect(QRectF(3, 4, 18, 4.5), 1, 1);
    painter.drawPolygon(QPolygonF({QPointF(4.5, 8.5), QPointF(4.5, 20), QPointF(19.5, 20), QPointF(19.5, 8.5)}));
    const QPainterPath handle = libraryGlyphLine(QPointF(10, 12.5), QPointF(14, 12.5));
    if (!filled) {
        painter.drawPath(handle);
        return;
    }
    // Lid and box stay apart, the handle stays a slot.
    libraryGlyphErase(painter, libraryGlyphLine(QPointF(2, 9.9), QPointF(22, 9.9)), 1.2);
    libraryGlyphErase(painter, handle, 2);
}

void paintLibraryGlyphTrash(QPainter& painter, bool filled) {
    // drawLine and drawPolyline never fill, so the rim and the handle look the same in both
    // variants; only the can takes the brush.
    painter.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    painter.drawPolyline(QPolygonF({QPointF(9.5, 6.5), QPointF(9.5, 4), QPointF(14.5, 4), QPointF(14.5, 6.5)}));
    libraryGlyphFillNext(painter, filled);
    painter.drawPolygon(QPolygonF({QPointF(6, 6.5), QPointF(7, 20), QPointF(17, 20), QPointF(18, 6.5)}));
    const QPainterPath left = libraryGlyphLine(QPointF(10, 10.5), QPointF(10, 16));
    const QPainterPath right = libraryGlyphLine(QPointF(14, 10.5), QPointF(14, 16));
    if (filled) {
        // The slots are 1.5 wide, a little narrower than the strokes that stand in the same places
        // in the outline variant.
        libraryGlyphErase(painter, left, 1.5);
        libraryGlyphErase(painter, right, 1.5);
        return;
    }
    painter.drawPath(left);
    painter.drawPath(right);
}

// Eight teeth around a hub.
void paintLibraryGlyphGear(QPainter& painter) {
    // With half the 2-wide pen added, the teeth reach 10.5 from the centre, which leaves 1.5 to
    // the edge of the grid.
    constexpr qreal kTip = 9.5;
    constexpr qreal kRoot = 6.8;
    QPolygonF outline;
    const auto at = [](qreal radius, qreal degrees) {
        const qreal radians = qDegreesToRadians(degrees);
        return QPointF(12 + radius * qCos(radians), 12 + radius * qSin(radians));
    };
    for (int tooth = 0; tooth < 8; ++tooth) {
        // Teeth sit 45 degrees apart and narrow from 26 degrees at the root to 16 at the tip. The
        // first has its root at 9.5, its tip from 14.5 to 30.5 and its root again at 35.5; the
        // next starts at 54.5, and the polygon's straight edge bridges the 19 degrees between.
        const qreal centre = tooth * 45.0 + 22.5;
        outline << at(kRoot, centre - 13) << at(kTip, centre - 8) << at(kTip, centre + 8) << at(kRoot, centre + 13);
    }
    painter.drawPolygon(outline);
    painter.drawEllipse(QPointF(12, 12), 3, 3);
}

// Drawn on a 24 by 24 grid with a 2-pixel round pen.
void paintLibraryGlyph(QPainter& painter, LibraryGlyph glyph) {
    switch (glyph) {
    case LibraryGlyph::openBook: {
        QPainterPath pages;
        pages.moveTo(12, 7);
        pages.cubicTo(10, 5.3, 6.5, 4.8, 3, 5.5);
        pages.lineTo(3, 18.5);
        pages.cubicTo(6.5, 17.8, 10, 18.3, 12, 20);
        pages.cubicTo(14, 18.3, 17.5, 17.8, 21, 18.5);
        pages.lineTo(21, 5.5);
        pages.cubicTo(17.5, 4.8, 14, 5.3, 12, 7);
        // The outline is back at the top of the fold here, so the same path goes on down the
        // middle between the pages.
        pages.lineTo(12, 20);
        painter.drawPath(pages);
        break;
    }
    case LibraryGlyph::articlePage:
        painter.drawPolygon(QPolygonF({QPointF(5.5, 3.5), QPointF(13.5, 3.5), QPointF(18.5, 8.5), QPointF(18.5, 20.5),
                                       QPointF(5.5, 20.5)}));
        painter.drawPolyline(QPolygonF({QPointF(13.5, 3.5), QPointF(13.5, 8.5), QPointF(18.5, 8.5)}));
        painter.drawLine(QPointF(8.5, 12.5), QPointF(15.5, 12.5));
        painter.drawLine(QPointF(8.5, 15.5), QPointF(15.5, 15.5));
        painter.drawLine(QPointF(8.5, 18), QPointF(12.5, 18));
        break;
    case LibraryGlyph::bookStack:
        // Two upright spines and a third leaning on them.
        painter.drawRect(QRectF(3.5, 4, 4, 16));
        // Begins at x 7.5, where the first spine ends, so the two neighbouring edges fall on one
        // line.
        painter.drawRect(QRectF(7.5, 7, 4, 13));
        painter.drawLine(QPointF(3.5, 7.5), QPointF(7.5, 7.5));
        painter.drawLine(QPointF(3.5, 16.5), QPointF(7.5, 16.5));
        painter.drawLine(QPointF(7.5, 16.5), QPointF(11.5, 16.5));
        painter.drawPolygon(QPolygonF({QPointF(16.2, 20), QPointF(20, 18.6), QPointF(15.5, 6.4), QPointF(11.8, 7.8)}));
        break;
    case LibraryGlyph::notesPage:
        painter.drawRoundedRect(QRectF(5, 4.5, 14, 16.5), 2, 2);
        // Three short rings that cross the top edge of the page at y 4.5.
        for (const qreal x : {8.5, 12.0, 15.5}) painter.drawLine(QPointF(x, 2.5), QPointF(x, 6.5));
        painter.drawLine(QPointF(8.5, 10.5), QPointF(15.5, 10.5));
        painter.drawLine(QPointF(8.5, 14), QPointF(15.5, 14));
        painter.drawLine(QPointF(8.5, 17.5), QPointF(13, 17.5));
        break;
    case LibraryGlyph::pencil:
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                       QPointF(8.5, 19)}));
        painter.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    case LibraryGlyph::lock: {
        painter.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        // Qt counts angles anticlockwise, so a sweep of -180 from the left end goes over the top
        // to (16, 7.5). The arc starts exactly at the current point (8, 7.5); otherwise arcTo
        // would add a joining line.
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        painter.drawPath(shackle);
        painter.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        break;
    }
    case LibraryGlyph::home:
    case LibraryGlyph::homeFilled:
        paintLibraryGlyphHome(painter, glyph == LibraryGlyph::homeFilled);
        break;
    case LibraryGlyph::archive:
    case LibraryGlyph::archiveFilled:
        paintLibraryGlyphArchive(painter, glyph == LibraryGlyph::archiveFilled);
        break;
    case LibraryGlyph::trash:
    case LibraryGlyph::trashFilled:
        paintLibraryGlyphTrash(painter, glyph == LibraryGlyph::trashFilled);
        break;
    case LibraryGlyph::person: {
        painter.drawEllipse(QPointF(12, 8), 3.5, 3.5);
        QPainterPath shoulders;
        shoulders.moveTo(5, 20);
        shoulders.cubicTo(5, 16, 8.5, 14, 12, 14);
        shoulders.cubicTo(15.5, 14, 19, 16, 19, 20);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
        break;
    }
    case LibraryGlyph::settings:
        paintLibraryGlyphGear(painter);
        break;
    case LibraryGlyph::folderOff: {
        QPainterPath folder;
        folder.moveTo(3, 4.5);
        folder.lineTo(10, 4.5);
        folder.lineTo(12, 7.5);
        folder.lineTo(21, 7.5);
        folder.lineTo(21, 19.5);
        folder.lineTo(3, 19.5);
        folder.closeSubpath();
        painter.drawPath(folder);
        const QPainterPath strike = libraryGlyphLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        // Clearing has to come before the strike is drawn, or it would wipe the strike out. A
        // 4.5-wide cut around a 2-wide stroke leaves a gap of 1.25 on either side.
        libraryGlyphErase(painter, strike, 4.5);
        painter.drawPath(strike);
        break;
    }
    case LibraryGlyph::add:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case LibraryGlyph::more:
        // The colour is read before the pen is switched off, since the pen set next no longer
        // carries it.
        painter.setBrush(painter.pen().color());
        painter.setPen(Qt::NoPen);
        for (const qreal y : {5.5, 12.0, 18.5}) painter.drawEllipse(QPointF(12, y), 2, 2);
        break;
    case LibraryGlyph::book: {
        QPainterPath cover;
        // One unbroken run: left along the pages, round the curl at the foot, back along the
        // bottom edge, up the right side, across the top and down the spine to meet the curl at
        // (5, 19).
        cover.moveTo(19, 17);
        cover.lineTo(7, 17);
        cover.quadTo(5, 17, 5, 19);
        cover.quadTo(5, 21, 7, 21);
        cover.lineTo(19, 21);
        cover.lineTo(19, 3);
        cover.lineTo(7.5, 3);
        cover.quadTo(5, 3, 5, 5.5);
        cover.lineTo(5, 19);
        painter.drawPath(cover);
        painter.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(10, 10.5), QPointF(12, 9), QPointF(14, 10.5),
                                        QPointF(14, 3)}));
        break;
    }
    }
}

}  // namespace

QIcon libraryGlyphIcon(LibraryGlyph glyph, const QColor& colour, int side) {
    return controls::strokedGlyphIcon(colour, side, [glyph](QPainter& painter) { paintLibraryGlyph(painter, glyph); });
}

}  // namespace quillory::library
