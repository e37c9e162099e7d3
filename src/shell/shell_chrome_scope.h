#pragma once
// How far the shell's bottom toolbar covers the pages below it, so lists can
// leave room at their end. A scope is attached to a widget and seen by every
// widget inside it.

#include <QObject>

class QWidget;

namespace quillory::app {

class ShellChromeScope : public QObject {
    Q_OBJECT

public:
    // Owned by host.
    explicit ShellChromeScope(QWidget* host, double bottomOverlap = 0);

    double bottomOverlap() const { return bottomOverlap_; }
    // Notifies only when the value changes.
    void setBottomOverlap(double overlap);

    // The nearest scope at or above widget; none outside any shell.
    static ShellChromeScope* of(const QWidget* widget);
    // 0 outside any shell.
    static double bottomOverlapOf(const QWidget* widget);

Q_SIGNALS:
    void bottomOverlapChanged(double overlap);

private:
    double bottomOverlap_;
};

}  // namespace quillory::app
