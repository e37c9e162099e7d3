/*
 * Draws the grid and list glyphs with a painter, and wraps them in a small widget that repaints
 * when its glyph or colour changes. The drawing function can also be used alone on another
 * painter, whose state it restores.
 */
#include "shared/controls/view_mode_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::controls {

void paintViewModeGlyph(QPainter& painter, const QRectF& box, SharedViewModeGlyph glyph, const QColor& colour) {
    // A box of 30 by 40 gives 30 / 20 = 1.5. The drawing starts at the box's top left, so the
    // longer side keeps its spare room at the far end.
    const double scale = std::min(box.width(), box.height()) / 20.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto at = [scale](double x, double y) { return QPointF(x * scale, y * scale); };
    if (glyph == SharedViewModeGlyph::Grid) {
        // Squares of 6 units from 3 to 9 and from 11 to 17 leave a gap of 2 and equal margins of
        // 3.
        for (const QPointF corner : {QPointF(3, 3), QPointF(3, 11), QPointF(11, 3), QPointF(11, 11)}) {
            painter.drawRoundedRect(QRectF(at(corner.x(), corner.y()), QSizeF(6 * scale, 6 * scale)), 1.2 * scale,
                                    1.2 * scale);
        }
    } else {
        for (const double y : {4.0, 10.0, 16.0}) {
            painter.drawEllipse(at(4, y), 1.1 * scale, 1.1 * scale);
            painter.drawLine(at(8, y), at(17, y));
        }
    }
    painter.restore();
}

SharedViewModeIcon::SharedViewModeIcon(SharedViewModeGlyph glyph, QColor colour, QWidget* parent)
    : QWidget(parent), glyph_(glyph), colour_(std::move(colour)) {
    // At this size the glyph is drawn at a scale of 1.
    setFixedSize(20, 20);
}

void SharedViewModeIcon::setGlyph(SharedViewModeGlyph glyph) {
    if (glyph != glyph_) {
        glyph_ = glyph;
        update();
    }
}

void SharedViewModeIcon::setColour(const QColor& colour) {
    if (colour != colour_) {
        colour_ = colour;
        update();
    }
}

void SharedViewModeIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintViewModeGlyph(painter, rect(), glyph_, colour_);
}

}  // namespace quillory::controls

#include "moc_view_mode_icon.cpp"
