#include "platform/window/desktop_window_control.h"

#include <QWidget>

namespace quillory::platform {

bool DesktopWindowControl::initialize(QWidget* view) {
    window_ = view != nullptr ? view->window() : nullptr;
    return isInitialized();
}

void DesktopWindowControl::setTitle(const QString& title) {
    if (window_) {
        window_->setWindowTitle(title);
    }
}

void DesktopWindowControl::setMinimumSize(QSize logicalSize) {
    if (window_) {
        window_->setMinimumSize(logicalSize);
    }
}

void DesktopWindowControl::setTitleBarStyle(TitleBarStyle style) {
    setWindowFlag(Qt::FramelessWindowHint, style == TitleBarStyle::Hidden);
}

void DesktopWindowControl::setAlwaysOnTop(bool onTop) { setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }

void DesktopWindowControl::setWindowFlag(Qt::WindowType flag, bool on) {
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

void DesktopWindowControl::close() {
    if (window_) {
        window_->close();
    }
}

}  // namespace quillory::platform
