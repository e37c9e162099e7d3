#pragma once
// Marks a widget as the page area of a desktop work tab, so a page shown both
// in the library and inside a tab can leave out what the tab already offers
// there (the library's navigation rail: the desktop's top bar has the same
// entries). A scope is attached to a widget and seen by every widget inside it.

#include <QObject>

class QWidget;

namespace quillory::app {

class DesktopWorkTabScope : public QObject {
    Q_OBJECT

public:
    // Owned by host.
    explicit DesktopWorkTabScope(QWidget* host);

    // True when widget, or a widget above it, carries a scope.
    static bool isInside(const QWidget* widget);
};

}  // namespace quillory::app
