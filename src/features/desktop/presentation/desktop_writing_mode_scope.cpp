/*
 * Lets a widget reach the writing-mode controller by walking up its parents to the nearest scope.
 * The controller is held by a QPointer, so it reads as null after deletion.
 */
#include "features/desktop/presentation/desktop_writing_mode_scope.h"

#include "features/desktop/application/desktop_writing_mode_controller.h"

namespace quillory::desktop {

DesktopWritingModeScope::DesktopWritingModeScope(DesktopWritingModeController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {}

void DesktopWritingModeScope::setController(DesktopWritingModeController* controller) {
    // Setting the same controller again returns early, so it sends no controllerChanged.
    if (controller_ == controller) return;
    controller_ = controller;
    Q_EMIT controllerChanged();
}

DesktopWritingModeController* DesktopWritingModeScope::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const auto* scope = qobject_cast<const DesktopWritingModeScope*>(w)) return scope->controller();
    }
    return nullptr;
}

}  // namespace quillory::desktop

#include "moc_desktop_writing_mode_scope.cpp"
