/*
 * Drives a top-level QWidget for the desktop shell and reports its events as signals. The calls
 * act on the widget, while eventFilter watches what comes back: moves, resizes and state changes
 * are reported and passed on, but a close is stopped and turned into closeRequested or
 * exitRequested. destroy() sets destroying_ so that its own close gets through the filter. The
 * widget is held by a QPointer and not owned; once it is gone, calls do nothing and queries answer
 * false or an empty value.
 */
#include "platform/window/desktop_main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace quillory::platform {

QtDesktopMainWindow::QtDesktopMainWindow(QWidget* window, QByteArray exitProperty, QObject* parent)
    : DesktopMainWindow(parent), window_(window), exitProperty_(std::move(exitProperty)) {
    if (window_) window_->installEventFilter(this);
}

bool QtDesktopMainWindow::isMaximized() const { return window_ && window_->isMaximized(); }

bool QtDesktopMainWindow::isFullScreen() const { return window_ && window_->isFullScreen(); }

bool QtDesktopMainWindow::reportsPosition() const {
    // A prefix test, so a platform name such as wayland-egl counts too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint QtDesktopMainWindow::position() const { return window_ ? window_->pos() : QPoint(); }

QSize QtDesktopMainWindow::size() const { return window_ ? window_->size() : QSize(); }

void QtDesktopMainWindow::hide() {
    if (window_) window_->hide();
}

void QtDesktopMainWindow::restore() {
    if (!window_) return;
    window_->show();
    // Clears the minimised bit alone, so a window minimised while maximised comes back maximised,
    // which showNormal would undo.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
}

void QtDesktopMainWindow::minimize() {
    if (window_) window_->showMinimized();
}

void QtDesktopMainWindow::maximize() {
    if (window_) window_->showMaximized();
}

void QtDesktopMainWindow::unmaximize() {
    if (window_) window_->showNormal();
}

void QtDesktopMainWindow::requestClose() {
    if (window_) window_->close();
}

void QtDesktopMainWindow::destroy() {
    if (!window_) return;
    // A handler that finishes at once calls this from inside the close it answers.
    if (answeringClose_) {
        // The queued call runs from the event loop, once eventFilter has returned and
        // answeringClose_ is false again.
        QMetaObject::invokeMethod(this, &QtDesktopMainWindow::destroy, Qt::QueuedConnection);
        return;
    }
    destroying_ = true;
    // Closing the last window can end what owns this one.
    const QPointer<QtDesktopMainWindow> self(this);
    window_->close();
    if (self) destroying_ = false;
}

bool QtDesktopMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.data()) return DesktopMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close: {
        // The close comes from destroy(), so it goes on to the window instead of being held back.
        if (destroying_) break;
        // Saving comes first: the shell closes the window itself once it may.
        event->ignore();
        answeringClose_ = true;
        const QPointer<QtDesktopMainWindow> self(this);
        if (!exitProperty_.isEmpty() && window_->property(exitProperty_.constData()).toBool()) {
            // Cleared before the signal, so one setting of the property serves one close, and the
            // next plain close is a closeRequested again.
            window_->setProperty(exitProperty_.constData(), QVariant());
            Q_EMIT exitRequested();
        } else {
            Q_EMIT closeRequested();
        }
        // A slot may have deleted this object during the signal; its members must not be touched
        // then.
        if (self) answeringClose_ = false;
        return true;
    }
    case QEvent::Move:
        Q_EMIT moved();
        break;
    case QEvent::Resize:
        Q_EMIT resized();
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = window_->windowState();
        // At most one signal for each change, with the maximised bit judged first. From minimised
        // and maximised to maximised, that bit is set on both sides, so the last branch emits
        // restored.
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) {
            Q_EMIT maximized();
        } else if (!(now & Qt::WindowMaximized) && (before & Qt::WindowMaximized)) {
            Q_EMIT unmaximized();
        } else if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
            Q_EMIT restored();
        }
        break;
    }
    default:
        break;
    }
    return DesktopMainWindow::eventFilter(watched, event);
}

}  // namespace quillory::platform

#include "moc_desktop_main_window.cpp"
