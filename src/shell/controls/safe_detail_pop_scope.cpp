/*
 * Decides what going back means for a detail page and wraps the page in a widget that catches the
 * Back key sequence and the mouse's back button. Both inputs end in back, which asks allowsPop and
 * then pops or turns to returnFromDetail. Once a target has a router, its nested navigator is not
 * consulted, even if the router cannot pop.
 */
#include "shell/controls/safe_detail_pop_scope.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace quillory::controls {

namespace {

// A missing canPop function counts as nothing to pop, so a default navigator is left alone.
bool navigatorCanPop(const DetailNavigator& navigator) { return navigator.canPop && navigator.canPop(); }

void popNavigatorIfItCan(const DetailNavigator& navigator) {
    if (navigatorCanPop(navigator) && navigator.pop) {
        navigator.pop();
    }
}

}  // namespace

bool detailPageMayPop(const DetailBackTarget& target) {
    if (target.router != nullptr) {
        return target.router->canPop();
    }
    return navigatorCanPop(target.navigator);
}

void returnFromDetail(const DetailBackTarget& target, const QString& fallbackLocation) {
    // The fallback location needs a router: without one, and with a navigator that cannot pop,
    // nothing happens.
    if (target.router == nullptr) {
        popNavigatorIfItCan(target.navigator);
    } else if (target.router->canPop()) {
        target.router->pop();
    } else {
        target.router->go(fallbackLocation);
    }
}

SafeDetailPopScope::SafeDetailPopScope(DetailBackTarget target, QString fallbackLocation, QWidget* page,
                                       QWidget* parent)
    : QWidget(parent), target_(std::move(target)), fallbackLocation_(std::move(fallbackLocation)), page_(page) {
    setObjectName(QStringLiteral("safeDetailPopScope"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    auto* shortcut = new QShortcut(QKeySequence::Back, this);
    // Works only while the focus is on the scope or a widget inside it, so the key sequence
    // elsewhere in the window leaves this page alone.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &SafeDetailPopScope::back);
}

bool SafeDetailPopScope::allowsPop() { return detailPageMayPop(target_); }

void SafeDetailPopScope::back() {
    if (!allowsPop()) {
        // Held back (nothing below the page): the fallback, or a pop if one became possible.
        returnFromDetail(target_, fallbackLocation_);
    } else if (target_.router != nullptr) {
        target_.router->maybePop();
    } else {
        popNavigatorIfItCan(target_.navigator);
    }
}

void SafeDetailPopScope::mouseReleaseEvent(QMouseEvent* event) {
    // The mouse's back button over the page, unless a child took it.
    if (event->button() == Qt::BackButton) {
        // Accepted so that the release does not travel on to a parent widget, where an enclosing
        // scope would go back a second time.
        event->accept();
        back();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quillory::controls

#include "moc_safe_detail_pop_scope.cpp"
