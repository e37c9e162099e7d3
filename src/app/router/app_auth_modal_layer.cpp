/*
 * Covers its parent with a translucent barrier and centres a dialog holding the given page. Both
 * fades run through one function that swaps in a new opacity effect and animation, and fade_
 * points to the latest so that a new fade can stop it. After fadeOutAndClose the layer deletes
 * itself, and the page goes with it as a child of the dialog.
 */
#include "app/router/app_auth_modal_layer.h"

#include "app/router/app_route_transitions.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillory::app {

AppAuthModalLayer::AppAuthModalLayer(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("desktopAuthModalBarrier"));
    dialog_ = new QFrame(this);
    dialog_->setObjectName(QStringLiteral("desktop-auth-modal"));
    dialog_->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(dialog_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

void AppAuthModalLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * AppRouteTransitions::kModalBarrierOpacity)));
}

void AppAuthModalLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = AppRouteTransitions::authModalPageSize(this->size());
    // Half of the space left over goes to each side: a 480 by 640 dialog in a 1280 by 820 layer
    // would sit at (400, 90).
    dialog_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void AppAuthModalLayer::mousePressEvent(QMouseEvent* event) {
    // The barrier keeps the click from the shell and does not close the dialog.
    event->accept();
}

void AppAuthModalLayer::fadeIn() { runFade(true); }

void AppAuthModalLayer::fadeOutAndClose() {
    // Clicks go through to the widgets below as soon as closing begins, so the fading layer no
    // longer blocks them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    runFade(false);
}

void AppAuthModalLayer::runFade(bool in) {
    if (fade_ != nullptr) {
        // Stopping an animation before its end does not emit finished, so an interrupted fade-in
        // does not run its end step and remove the new effect.
        fade_->stop();
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(static_cast<int>(
        (in ? AppRouteTransitions::kModalFadeIn : AppRouteTransitions::kModalFadeOut).count()));
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    // A new opacity effect does not start at 0 or 1 by itself, so the first value is set before
    // anything is painted.
    effect->setOpacity(in ? 0.0 : 1.0);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, in] {
        if (in) {
            // Removing the effect also deletes it, and the layer is then painted directly again.
            setGraphicsEffect(nullptr);
        } else {
            hide();
            deleteLater();
        }
    });
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quillory::app

#include "moc_app_auth_modal_layer.cpp"
