/*
 * Both functions paint into a pixmap of twice the logical size that carries this ratio, so their
 * drawing uses logical pixels.
 */
#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace quillory::controls {

QIcon strokedGlyphIcon(const QColor& colour, int side, const std::function<void(QPainter&)>& paint) {
    constexpr qreal kRatio = 2.0;  // sharp on high-density screens
    QPixmap pixmap(side * static_cast<int>(kRatio), side * static_cast<int>(kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 36 the scale is 1.5: the 24-unit grid fills the icon and the 2-unit pen comes out 3
    // logical pixels wide.
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side) {
    constexpr qreal kRatio = 2.0;
    QPixmap pixmap = icon.pixmap(QSize(side, side), kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    QPainter painter(&pixmap);
    // The fill is weighted by the alpha already in the pixmap, so transparent pixels stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace quillory::controls
