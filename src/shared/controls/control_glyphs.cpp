#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillory::controls {

namespace {

// Drawn on a 24 by 24 grid.
void paintGlyph(QPainter& painter, ControlGlyph glyph) {
    switch (glyph) {
    case ControlGlyph::Search:
        painter.drawEllipse(QPointF(10.5, 10.5), 6.0, 6.0);
        painter.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case ControlGlyph::Back:
        painter.drawLine(QPointF(19, 12), QPointF(5, 12));
        painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case ControlGlyph::Help: {
        painter.drawEllipse(QPointF(12, 12), 9.0, 9.0);
        QPainterPath hook;
        hook.moveTo(9.4, 9.6);
        hook.cubicTo(9.4, 6.6, 14.6, 6.6, 14.6, 9.6);
        hook.cubicTo(14.6, 11.6, 12, 11.8, 12, 14);
        painter.drawPath(hook);
        painter.drawPoint(QPointF(12, 17.2));
        break;
    }
    case ControlGlyph::ExpandMore:
        painter.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        break;
    case ControlGlyph::ExpandLess:
        painter.drawPolyline(QPolygonF({QPointF(7, 15), QPointF(12, 10), QPointF(17, 15)}));
        break;
    case ControlGlyph::Check:
        painter.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7.5)}));
        break;
    case ControlGlyph::Close:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case ControlGlyph::Refresh: {
        // Three quarters of a circle with its arrow head at the open end.
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 290);
        painter.drawPath(arc);
        painter.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(15.5, 7.6), QPointF(19, 7)}));
        break;
    }
    case ControlGlyph::Copy:
        // Two overlapping sheets.
        painter.drawRoundedRect(QRectF(9, 9, 11, 11), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(15, 5.5), QPointF(15, 5), QPointF(14, 4), QPointF(6, 4), QPointF(4, 6),
                                        QPointF(4, 14), QPointF(5, 15), QPointF(5.5, 15)}));
        break;
    }
}

}  // namespace

QIcon strokedGlyphIcon(const QColor& colour, int side, const std::function<void(QPainter&)>& paint) {
    constexpr qreal kRatio = 2.0;  // sharp on high-density screens
    QPixmap pixmap(side * static_cast<int>(kRatio), side * static_cast<int>(kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

QIcon controlGlyphIcon(ControlGlyph glyph, const QColor& colour, int side) {
    return strokedGlyphIcon(colour, side, [glyph](QPainter& painter) { paintGlyph(painter, glyph); });
}

QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side) {
    constexpr qreal kRatio = 2.0;
    QPixmap pixmap = icon.pixmap(QSize(side, side), kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace quillory::controls
