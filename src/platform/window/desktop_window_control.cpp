/*
 * Applies title, size, place, flags and visibility to the top-level window that holds a view.
 * initialize has to come first: it finds the window and sets up the band that resizes it while it
 * has no system frame. Until then, and after the window is deleted, the setters do nothing and the
 * queries answer false or hand back their input. Requested sizes go through fittedToScreen, and
 * both flag setters through setWindowFlag.
 */
#include "platform/window/desktop_window_control.h"

#include "platform/window/frameless_resize_band.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace quillory::platform {

DesktopWindowControl::DesktopWindowControl() = default;
DesktopWindowControl::~DesktopWindowControl() = default;

bool DesktopWindowControl::initialize(QWidget* view) {
    window_ = view != nullptr ? view->window() : nullptr;
    // The old band goes before a new one is made, so its event filter and cursor do not linger
    // when initialize is called again.
    resizeBand_.reset();
    if (window_) resizeBand_ = std::make_unique<FramelessResizeBand>(*window_);
    return isInitialized();
}

void DesktopWindowControl::setTitle(const QString& title) {
    if (window_) {
        window_->setWindowTitle(title);
    }
}

void DesktopWindowControl::setMinimumSize(QSize logicalSize) {
    if (window_) {
        window_->setMinimumSize(fittedToScreen(logicalSize));
    }
}

QSize DesktopWindowControl::fittedToScreen(QSize logicalSize) const {
    if (!window_) {
        return logicalSize;
    }
    QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return logicalSize;
    }
    // Width and height are bounded separately. With 1366x728 available and a window of 1500x600,
    // the room is 1500x728, so a request for 1600x700 gives 1500x700.
    const QSize room = screen->availableGeometry().size().expandedTo(window_->size());
    return logicalSize.boundedTo(room);
}

void DesktopWindowControl::setTitleBarStyle(TitleBarStyle style) {
    setWindowFlag(Qt::FramelessWindowHint, style == TitleBarStyle::Hidden);
}

void DesktopWindowControl::setAlwaysOnTop(bool onTop) { setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }

void DesktopWindowControl::setWindowFlag(Qt::WindowType flag, bool on) {
    // A flag that already has the wanted value returns early, which spares the window a needless
    // hide and show.
    if (!window_ || window_->windowFlags().testFlag(flag) == on) {
        return;
    }
    // Changing flags re-creates the native window and hides it; keep it as it was.
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlag(flag, on);
    if (wasVisible) {
        window_->show();
    }
}

void DesktopWindowControl::resize(QSize logicalSize) {
    if (window_) {
        window_->resize(fittedToScreen(logicalSize));
    }
}

void DesktopWindowControl::move(QPoint topLeft) {
    if (window_) {
        window_->move(topLeft);
    }
}

void DesktopWindowControl::center() {
    if (!window_) {
        return;
    }
    QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The frame's rectangle is used, not the client area's, because move() places the top left
    // corner of the frame.
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
}

bool DesktopWindowControl::wouldBeOnScreen(QPoint topLeft) const {
    if (!window_) {
        return false;
    }
    // One shared pixel is enough. With an available area of 1920x1080 at the origin, a window at
    // (1919, 0) counts as on screen and one at (1920, 0) does not.
    const QRect placed(topLeft, window_->frameGeometry().size());
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->availableGeometry().intersects(placed)) {
            return true;
        }
    }
    return false;
}

void DesktopWindowControl::maximize() {
    if (window_) {
        window_->showMaximized();
    }
}

bool DesktopWindowControl::isMaximized() const { return window_ && window_->isMaximized(); }

void DesktopWindowControl::hide() {
    if (window_) {
        window_->hide();
    }
}

void DesktopWindowControl::show() {
    if (window_) {
        window_->show();
    }
}

void DesktopWindowControl::showAndFocus() {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
}

void DesktopWindowControl::close() {
    if (window_) {
        window_->close();
    }
}

}  // namespace quillory::platform
