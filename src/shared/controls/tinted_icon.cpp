/*
 * Renders an icon at twice its logical size and floods it with one colour through its own alpha.
 */
#include "shared/controls/tinted_icon.h"

#include <QPainter>
#include <QPixmap>

namespace quillory::controls {

QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side) {
    constexpr qreal kRatio = 2.0;  // sharp on high-density screens
    QPixmap pixmap = icon.pixmap(QSize(side, side), kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    QPainter painter(&pixmap);
    // SourceIn weighs the fill by the alpha already there, so empty pixels stay empty and soft
    // edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace quillory::controls
