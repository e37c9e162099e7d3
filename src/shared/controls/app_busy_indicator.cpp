/*
 * Draws a three-quarter arc that a timer turns step by step. The timer runs from the show event to
 * the hide event, so a hidden indicator causes no repaints, and the angle is kept for the next
 * showing.
 */
#include "shared/controls/app_busy_indicator.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>
#include <QTimer>

#include <chrono>

namespace quillory::controls {

AppBusyIndicator::AppBusyIndicator(int side, QWidget* parent)
    : QWidget(parent), timer_(new QTimer(this)), colour_(cards::cardTheme().scheme().primary) {
    setFixedSize(side, side);
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(std::chrono::milliseconds(50));
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make a turn in about 600 ms. Painting negates the
        // angle, so the arc turns clockwise.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void AppBusyIndicator::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

bool AppBusyIndicator::isTurning() const { return timer_->isActive(); }

void AppBusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void AppBusyIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

void AppBusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 40 gives a stroke of 4; a side of 16 would give 1.6 and is raised to 2.
    const qreal stroke = std::max(2.0, width() / 10.0);
    QPen pen(colour_, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the arc's line, so without this inset its outer half would be cut at
    // the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

}  // namespace quillory::controls

#include "moc_app_busy_indicator.cpp"
