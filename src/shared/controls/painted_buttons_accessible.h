#pragma once
// What screen readers meet of a view that paints its buttons instead of
// holding widgets: the view as a list with one push button child per painted
// button, named by its name, described by its label and pressed by its action.

#include <QRect>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QWidget;

namespace quillory::controls {

// The painted buttons of a view, by name; the view implements it.
class PaintedButtons {
public:
    virtual QStringList buttonNames() const = 0;
    virtual QString buttonLabel(const QString& name) const = 0;
    // In the view's viewport coordinates.
    virtual QRect buttonRect(const QString& name) const = 0;
    virtual QString focusedButtonName() const = 0;
    virtual bool buttonsEnabled() const { return true; }
    virtual bool pressButton(const QString& name) = 0;

protected:
    ~PaintedButtons() = default;
};

// The accessible interface of view, whose scrolling viewport shows buttons.
QAccessibleInterface* paintedButtonsAccessible(QWidget* view, QWidget* viewport, PaintedButtons* buttons);

}  // namespace quillory::controls
