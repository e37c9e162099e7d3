/*
 * Attaches a scope as a direct child of its host, and finds it again by climbing from a widget
 * through its parents.
 */
#include "shell/desktop_utility_dialog_scope.h"

#include <QWidget>

namespace quillory::app {

DesktopUtilityDialogScope::DesktopUtilityDialogScope(QWidget* host) : QObject(host) {}

bool DesktopUtilityDialogScope::isInside(const QWidget* widget) {
    for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        // Direct children only, so a scope in a neighbouring branch does not count.
        if (current->findChild<DesktopUtilityDialogScope*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace quillory::app

#include "moc_desktop_utility_dialog_scope.cpp"
