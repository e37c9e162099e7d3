#pragma once
// Marks a widget as the content of a desktop utility panel, so pages shown
// both as routes and inside a panel can leave out their own app bar there:
// the panel has its own header. A scope is attached to a widget and seen by
// every widget inside it.

#include <QObject>

class QWidget;

namespace quillory::app {

class DesktopUtilityDialogScope : public QObject {
    Q_OBJECT

public:
    // Owned by host.
    explicit DesktopUtilityDialogScope(QWidget* host);

    // True when widget, or a widget above it, carries a scope.
    static bool isInside(const QWidget* widget);
};

}  // namespace quillory::app
