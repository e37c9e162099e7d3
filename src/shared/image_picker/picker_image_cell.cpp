#include "shared/image_picker/picker_image_cell.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillory::image_picker {

PickerImageCell::PickerImageCell(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)), indicator_(new controls::AppBusyIndicator(24, this)) {
    indicator_->hide();
    setCursor(Qt::PointingHandCursor);
}

void PickerImageCell::setImage(QImage image) {
    image_ = std::move(image);
    broken_ = false;
    update();
}

void PickerImageCell::setBroken(bool broken) {
    broken_ = broken;
    update();
}

void PickerImageCell::setBusy(bool busy) {
    if (busy_ == busy) {
        return;
    }
    busy_ = busy;
    indicator_->setVisible(busy);
    update();
}

void PickerImageCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    indicator_->move((width() - indicator_->width()) / 2, (height() - indicator_->height()) / 2);
}

void PickerImageCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !busy_ && onTap_) {
        onTap_();
    }
}

void PickerImageCell::paintEvent(QPaintEvent*) {
    const auto& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(shape);
    painter.fillRect(rect(), scheme.surfaceContainerHigh.isValid() ? scheme.surfaceContainerHigh : scheme.surface);
    if (image_.isNull()) {
        paintGlyph(painter);
    } else {
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                                 scaled.height()),
                          image_);
    }
    if (busy_) {
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
    }
}

// A framed landscape; crossed out for a picture that failed.
void PickerImageCell::paintGlyph(QPainter& painter) const {
    const auto& scheme = cards::cardTheme().scheme();
    const qreal side = std::min(width(), height()) * 0.32;
    const QRectF frame((width() - side) / 2, (height() - side * 0.8) / 2, side, side * 0.8);
    QPen pen(scheme.onSurfaceVariant, std::max(1.5, side / 14));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, side / 10, side / 10);
    QPainterPath hills;
    hills.moveTo(frame.left() + frame.width() * 0.12, frame.bottom() - frame.height() * 0.18);
    hills.lineTo(frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.65);
    hills.lineTo(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.52);
    hills.lineTo(frame.right() - frame.width() * 0.12, frame.bottom() - frame.height() * 0.18);
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.28),
                        side / 14, side / 14);
    if (broken_) {
        painter.drawLine(frame.topLeft() + QPointF(-side * 0.1, -side * 0.1),
                         frame.bottomRight() + QPointF(side * 0.1, side * 0.1));
    }
}

}  // namespace quillory::image_picker

#include "moc_picker_image_cell.cpp"
