/*
 * Turns mouse input into a tap or a long-press action. A left press starts pressed_, and the
 * release decides by the time held and the pointer's place; a valid pressed_ means a press is
 * under way. The hover variant adds only a repaint and a wash under the mouse.
 */
#include "shared/cards/card_tap_surface.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace quillory::cards {

CardTapSurface::CardTapSurface(QWidget* parent) : QWidget(parent) {}

void CardTapSurface::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    // Replaces any cursor set before, including the hand the hover variant sets in its
    // constructor.
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CardTapSurface::setOnLongPress(std::function<void()> onLongPress) { onLongPress_ = std::move(onLongPress); }

void CardTapSurface::mousePressEvent(QMouseEvent* event) {
    // With no action set, the press goes to QWidget, whose default lets the parent have it.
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
    // Read before the timer is invalidated, which in turn happens before the action runs, so the
    // action meets a surface with no press pending.
    const bool held = pressed_.elapsed() >= QGuiApplication::styleHints()->mousePressAndHoldInterval();
    pressed_.invalidate();
    event->accept();
    // Letting go outside the widget cancels both the tap and the long press.
    if (!rect().contains(event->position().toPoint())) {
        return;
    }
    // A short press on a surface with only a long-press action does nothing.
    if (held && onLongPress_) {
        onLongPress_();
    } else if (onTap_) {
        onTap_();
    }
}

void CardTapSurface::contextMenuEvent(QContextMenuEvent* event) {
    if (!onLongPress_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    onLongPress_();
}

}  // namespace quillory::cards

namespace quillory::cards {

HoverCardTapSurface::HoverCardTapSurface(int radius, QWidget* parent) : CardTapSurface(parent), radius_(radius) {
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that event() answers with a repaint.
    setAttribute(Qt::WA_Hover);
}

bool HoverCardTapSurface::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return CardTapSurface::event(event);
}

void HoverCardTapSurface::paintEvent(QPaintEvent*) {
    if (!underMouse()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance::withAlpha(cardTheme().scheme().onSurface, 0.05));
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace quillory::cards

#include "moc_card_tap_surface.cpp"
