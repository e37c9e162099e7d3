/*
 * Marks a host widget with a child object and detects that mark by walking up from a widget
 * through its parents; a null widget gives false.
 */
#include "shell/desktop_work_tab_scope.h"

#include <QWidget>

namespace quillory::app {

DesktopWorkTabScope::DesktopWorkTabScope(QWidget* host) : QObject(host) {}

bool DesktopWorkTabScope::isInside(const QWidget* widget) {
    for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        if (current->findChild<DesktopWorkTabScope*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return true;
    }
    return false;
}

}  // namespace quillory::app

#include "moc_desktop_work_tab_scope.cpp"
