#pragma once
// The writing-mode scope of the desktop workspace: the pages below it find
// its controller through maybeOf.

#include <QPointer>
#include <QWidget>

namespace quillory::desktop {

class DesktopWritingModeController;

class DesktopWritingModeScope : public QWidget {
    Q_OBJECT

public:
    explicit DesktopWritingModeScope(DesktopWritingModeController* controller, QWidget* parent = nullptr);

    DesktopWritingModeController* controller() const { return controller_; }
    void setController(DesktopWritingModeController* controller);

    // The controller of the nearest scope above the widget (itself included), or none.
    static DesktopWritingModeController* maybeOf(const QWidget* widget);

Q_SIGNALS:
    void controllerChanged();

private:
    QPointer<DesktopWritingModeController> controller_;
};

}  // namespace quillory::desktop
