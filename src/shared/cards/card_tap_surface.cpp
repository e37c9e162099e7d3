#include "shared/cards/card_tap_surface.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace quillory::cards {

CardTapSurface::CardTapSurface(QWidget* parent) : QWidget(parent) {}

void CardTapSurface::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CardTapSurface::setOnLongPress(std::function<void()> onLongPress) { onLongPress_ = std::move(onLongPress); }

void CardTapSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || (!onTap_ && !onLongPress_)) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_.start();
    event->accept();
}

void CardTapSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_.isValid()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool held = pressed_.elapsed() >= QGuiApplication::styleHints()->mousePressAndHoldInterval();
    pressed_.invalidate();
    event->accept();
    if (!rect().contains(event->position().toPoint())) {
        return;
    }
    if (held && onLongPress_) {
        onLongPress_();
    } else if (onTap_) {
        onTap_();
    }
}

}  // namespace quillory::cards

#include "moc_card_tap_surface.cpp"
