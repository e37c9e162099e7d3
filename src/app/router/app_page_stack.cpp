/*
 * Holds pages by key as child widgets that share one area, and animates at most one change at a
 * time. Adding a page leaves it hidden until showTop names its key. Removing takes it out of the
 * map at once, though its widget may live on until its exit animation ends. The stack order itself
 * is not kept here.
 */
#include "app/router/app_page_stack.h"

#include "app/router/app_route_transitions.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace quillory::app {

AppPageStack::AppPageStack(QWidget* parent) : QWidget(parent) {}

// The keys come in the hash's order, which is unspecified and says nothing about the order of the
// stack.
std::vector<quint64> AppPageStack::keys() const {
    std::vector<quint64> keys;
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// The key must be new: a second insert under the same key would replace the entry, and removePage
// could no longer reach the earlier widget.
void AppPageStack::addPage(quint64 key, QWidget* page) {
    page->setParent(this);
    page->setGeometry(rect());
    page->hide();
    pages_.insert(key, page);
}

void AppPageStack::removePage(quint64 key, bool animate) {
    // Once out of the map, the leaving page is skipped by the hide loop in showTop, so it can
    // slide out above the new top.
    QWidget* page = pages_.take(key);
    if (page == nullptr) {
        return;
    }
    if (page == top_) {
        top_ = nullptr;
    }
    if (animate && page->isVisible()) {
        page->raise();
        runTransition(page, false, true);
    } else {
        page->deleteLater();
        page->hide();
    }
}

void AppPageStack::showTop(quint64 key, bool animate) {
    QWidget* page = pages_.value(key);
    if (page == nullptr) {
        return;
    }
    for (QWidget* other : std::as_const(pages_)) {
        if (other != page) {
            other->hide();
        }
    }
    // Showing the current top again refreshes its geometry but starts no second transition.
    const bool changed = top_ != page;
    top_ = page;
    page->setGeometry(rect());
    page->show();
    if (animate && changed) {
        page->raise();
        runTransition(page, true, false);
    }
}

void AppPageStack::settle(QWidget* page) {
    page->setGraphicsEffect(nullptr);
    page->move(0, 0);
}

void AppPageStack::runTransition(QWidget* page, bool forward, bool deleteAtEnd) {
    if (transition_ != nullptr) {
        // Jumping to the end emits finished at once, so the previous page is settled or scheduled
        // for deletion before the new transition begins; a plain stop would leave it halfway.
        transition_->setCurrentTime(transition_->duration());  // ends the previous one in place
    }
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    // The animation is a child of the page and is destroyed with it.
    auto* animation = new QVariantAnimation(page);
    animation->setProperty("forward", forward);
    animation->setDuration(static_cast<int>(
        (forward ? AppRouteTransitions::kPushDuration : AppRouteTransitions::kPopDuration).count()));
    animation->setStartValue(forward ? 0.0 : 1.0);
    animation->setEndValue(forward ? 1.0 : 0.0);
    QPointer<QWidget> target = page;
    auto apply = [this, target, effect, forward](const QVariant& value) {
        if (target == nullptr) {
            return;
        }
        // The stack's width is read at each step, so the slide follows a resize that happens on
        // the way.
        const auto frame = AppRouteTransitions::pageFrame(value.toDouble(), forward, width());
        target->move(static_cast<int>(frame.offsetX), 0);
        effect->setOpacity(frame.opacity);
    };
    connect(animation, &QVariantAnimation::valueChanged, this, apply);
    connect(animation, &QVariantAnimation::finished, this, [this, target, deleteAtEnd] {
        if (target == nullptr) {
            return;
        }
        if (deleteAtEnd) {
            target->hide();
            target->deleteLater();
        } else {
            settle(target);
        }
    });
    transition_ = animation;
    // Puts the page into its first frame before the animation starts, so it does not flash at its
    // resting place.
    apply(animation->startValue());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppPageStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden pages are resized too, and only the size changes, so a page in mid-slide keeps its
    // offset.
    for (QWidget* page : std::as_const(pages_)) {
        page->resize(event->size());
    }
}

}  // namespace quillory::app

#include "moc_app_page_stack.cpp"
