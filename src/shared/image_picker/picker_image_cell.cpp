/*
 * Paints one tappable picture cell from three pieces of state: the image, the broken mark and the
 * busy mark. The setters store a value and ask for a repaint, and paintEvent() draws background,
 * picture or glyph, then the busy veil, in that order. The progress indicator is a child widget,
 * so it appears above all of this.
 */
#include "shared/image_picker/picker_image_cell.h"

#include "shared/appearance/app_icon.h"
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
    // A picture that arrives after a failure takes the broken mark away.
    broken_ = false;
    update();
}

void PickerImageCell::setBroken(bool broken) {
    // The mark shows only while there is no image, since paintEvent() draws the glyph for a null
    // image alone.
    broken_ = broken;
    update();
}

void PickerImageCell::setBusy(bool busy) {
    // The sheet sets this on all its result cells at each refresh, so an unchanged value must not
    // cause a repaint.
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
    // The release must fall inside the cell, so dragging off it cancels the tap. An empty onTap_
    // makes a cell that cannot be picked.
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
    // Set before any drawing, so background, picture and veil all get the rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(rect(), scheme.surfaceContainerHigh.isValid() ? scheme.surfaceContainerHigh : scheme.surface);
    if (image_.isNull()) {
        paintGlyph(painter);
    } else {
        // Scales until both sides are covered and centres the surplus: a 400 by 200 picture in a
        // 90 by 120 cell becomes 240 by 120 and starts at x = -75, where the clip cuts it.
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                                 scaled.height()),
                          image_);
    }
    if (busy_) {
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
    }
}

// A picture sign; a broken one for a picture that failed.
void PickerImageCell::paintGlyph(QPainter& painter) const {
    // The sign's frame spans about a third of the cell; the font's picture
    // fills three quarters of its square.
    const int side = qRound(std::min(width(), height()) * 0.32 * 4 / 3);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap glyph = appearance::AppIcon::pixmap(
        broken_ ? appearance::AppIconRole::brokenImage : appearance::AppIconRole::image, side,
        cards::cardTheme().scheme().onSurfaceVariant, ratio);
    // For a 90 by 120 cell side is 38, which puts the glyph at (26, 41).
    painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
}

}  // namespace quillory::image_picker

#include "moc_picker_image_cell.cpp"
