#pragma once
// The main window as the desktop shell drives it: its state, the moves the
// shell makes, and its events. A close request from the system (the title
// bar's button, the window manager, a logout) is held back and reported, so
// the shell can save first; only destroy() really closes the window.

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

namespace quillory::platform {

class DesktopMainWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;
    // False where the system neither tells nor takes positions (Wayland).
    virtual bool reportsPosition() const = 0;
    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;

    virtual void hide() = 0;
    // Shows it, out of the minimised state, with the focus.
    virtual void restore() = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    // As the system's close button: arrives as closeRequested.
    virtual void requestClose() = 0;
    // Closes for real; the host's loop then ends.
    virtual void destroy() = 0;

Q_SIGNALS:
    void closeRequested();
    // A close the host asked for to end the program: no hiding to the tray.
    void exitRequested();
    void moved();
    void resized();
    void maximized();
    void unmaximized();
    void restored();
};

// Over a top-level QWidget, through an event filter.
class QtDesktopMainWindow final : public DesktopMainWindow {
    Q_OBJECT

public:
    // exitProperty: the window property the host sets before a close that is to end the program.
    explicit QtDesktopMainWindow(QWidget* window, QByteArray exitProperty = {}, QObject* parent = nullptr);

    bool isMaximized() const override;
    bool isFullScreen() const override;
    bool reportsPosition() const override;
    QPoint position() const override;
    QSize size() const override;
    void hide() override;
    void restore() override;
    void minimize() override;
    void maximize() override;
    void unmaximize() override;
    void requestClose() override;
    void destroy() override;

    QWidget* window() const { return window_.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QByteArray exitProperty_;
    bool destroying_ = false;
    // While a close event is being answered: Qt drops a close started inside it.
    bool answeringClose_ = false;
};

}  // namespace quillory::platform
