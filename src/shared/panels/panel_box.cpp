/*
 * Draws a rounded, bordered box and, after a left press while it is tappable, a disc of ink that
 * grows from the press point and fades. The press handler restarts one reused animation, whose
 * value changes ask for repaints. The paint handler reads that animation's state and takes the
 * ripple path, the kept frame or a bare fill.
 */
#include "shared/panels/panel_box.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace quillory::panels {

namespace {
constexpr int kRippleMilliseconds = 280;
constexpr double kRippleOpacity = 0.22;
}  // namespace

// ripple_ copies the member border_, as the parameter has been moved from by then; this relies on
// border_ being declared before ripple_.
PanelBox::PanelBox(double radius, QColor fill, QColor border, QWidget* parent)
    : CardTapSurface(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)), ripple_(border_) {
    setAttribute(Qt::WA_StyledBackground, false);
}

void PanelBox::setRippleColor(QColor color) { ripple_ = std::move(color); }

// The animation pointer stays null until the first press that starts a ripple, so the null test
// must come first.
bool PanelBox::isRippling() const {
    return rippleAnimation_ && rippleAnimation_->state() == QAbstractAnimation::Running;
}

void PanelBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isTappable()) {
        rippleCentre_ = event->position();
        if (!rippleAnimation_) {
            rippleAnimation_ = new QVariantAnimation(this);
            rippleAnimation_->setStartValue(0.0);
            rippleAnimation_->setEndValue(1.0);
            rippleAnimation_->setDuration(kRippleMilliseconds);
            connect(rippleAnimation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
            // The repaint asked for at the end finds the animation stopped, so it takes the frame
            // path and leaves no ink behind.
            connect(rippleAnimation_, &QVariantAnimation::finished, this, [this] { update(); });
        }
        // start() does nothing on a running animation, so a second press needs the stop to begin
        // again from its own centre.
        rippleAnimation_->stop();
        rippleAnimation_->start();
    }
    CardTapSurface::mousePressEvent(event);
}

bool PanelBox::clearOfEdge(const QRect& area) const {
    // Inside the border and outside the corners' curves, on either axis.
    const int corner = int(std::ceil(radius_)) + 1;
    // With radius 14 the corner is 15, so a 38 by 38 box accepts x 15 to 22 with y 1 to 36, or x 1
    // to 36 with y 15 to 22. An area that fits neither band takes the full frame.
    return rect().adjusted(corner, 1, -corner, -1).contains(area) ||
           rect().adjusted(1, corner, -1, -corner).contains(area);
}

void PanelBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!isRippling()) {
        // A repaint of the inside (text streaming in a child) needs the fill
        // alone, not the rounded shape and its border.
        if (clearOfEdge(event->rect())) {
            painter.fillRect(event->rect(), fill_);
        } else {
            paintPanelFrame(painter, rect(), radius_, fill_, border_);
        }
        return;
    }
    // The ink is clipped to the rounded shape, so a ripple draws the shape as a path.
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the one pixel pen on pixel centres, so a straight edge fills one
    // row instead of spreading over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius_, radius_);
    painter.fillPath(shape, fill_);
    const double progress = rippleAnimation_->currentValue().toDouble();
    // The distance to the farthest corner, so the disc covers the box at progress 1. A 100 by 40
    // box pressed at (30, 10) gives hypot(70, 30), about 76.
    const double reach = std::hypot(std::max(rippleCentre_.x(), width() - rippleCentre_.x()),
                                    std::max(rippleCentre_.y(), height() - rippleCentre_.y()));
    QPainterPath ink;
    ink.addEllipse(rippleCentre_, reach * progress, reach * progress);
    // Halfway through, the disc has half its reach and an opacity of 0.11; it reaches zero opacity
    // just as it covers the box.
    painter.fillPath(ink.intersected(shape), appearance::withAlpha(ripple_, kRippleOpacity * (1.0 - progress)));
    // The border is stroked last so the ink does not tint it.
    painter.setPen(QPen(border_, 1));
    painter.drawPath(shape);
}

}  // namespace quillory::panels

#include "moc_panel_box.cpp"
