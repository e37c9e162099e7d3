/*
 * Stores the overlap on an object attached to a host widget, and lets widgets inside find it by
 * climbing their parents.
 */
#include "shell/shell_chrome_scope.h"

#include <QWidget>

namespace quillory::app {

ShellChromeScope::ShellChromeScope(QWidget* host, double bottomOverlap)
    : QObject(host), bottomOverlap_(bottomOverlap) {}

void ShellChromeScope::setBottomOverlap(double overlap) {
    if (overlap == bottomOverlap_) {
        return;
    }
    // Stored before the signal, so a slot that reads bottomOverlap() gets the new value.
    bottomOverlap_ = overlap;
    Q_EMIT bottomOverlapChanged(overlap);
}

ShellChromeScope* ShellChromeScope::of(const QWidget* widget) {
    for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        // The climb starts at the widget itself, so an inner scope wins over an outer one.
        if (auto* scope = current->findChild<ShellChromeScope*>(QString(), Qt::FindDirectChildrenOnly)) {
            return scope;
        }
    }
    return nullptr;
}

double ShellChromeScope::bottomOverlapOf(const QWidget* widget) {
    const ShellChromeScope* scope = of(widget);
    return scope != nullptr ? scope->bottomOverlap() : 0.0;
}

}  // namespace quillory::app

#include "moc_shell_chrome_scope.cpp"
