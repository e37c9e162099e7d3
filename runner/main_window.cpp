/*
 * Keeps a top-level widget whose native window can end before the object does. createNativeWindow
 * makes the window hidden, themes its title bar and then lets the subclass fill it through
 * onCreate. A close event, a second creation and the destructor all end in destroyNativeWindow,
 * where nativeWindow_ lets the teardown run once per window.
 */
#include "main_window.h"

#include "host_platform.h"
#include "title_bar_theme.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quillory::host {
namespace {

// A point outside every screen falls back to the primary one; a pixel ratio of 1.5 gives 1.5 times
// kBaseDpi.
double dpiOfScreenNearest(QPoint logicalPoint) {
    QScreen* screen = QGuiApplication::screenAt(logicalPoint);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? kBaseDpi * screen->devicePixelRatio() : kBaseDpi;
}

}  // namespace

MainWindow::MainWindow(HostPlatform& platform) : platform_(platform) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// A subclass is already gone here, so this call reaches only the empty onDestroyed; one with its
// own cleanup must call destroyNativeWindow in its own destructor.
MainWindow::~MainWindow() { destroyNativeWindow(); }

bool MainWindow::createNativeWindow(const QString& title, const WindowRect& logical) {
    destroyNativeWindow();
    // Qt places widgets in logical pixels and scales them itself; the physical
    // rectangle is what the application's view is sized from.
    physicalGeometry_ = scaleToDpi(logical, dpiOfScreenNearest({logical.x, logical.y}));
    setWindowTitle(title);
    move(logical.x, logical.y);
    resize(logical.width, logical.height);
    create();
    if (windowHandle() == nullptr) {
        return false;
    }
    // Set before onCreate, so that a window whose onCreate fails is still torn down by
    // destroyNativeWindow.
    nativeWindow_ = true;
    applySystemTitleBarTheme();
    return onCreate();
}

bool MainWindow::showNormalState() {
    const bool wasVisible = isVisible();
    showNormal();
    return wasVisible;
}

void MainWindow::destroyNativeWindow() {
    if (!nativeWindow_) {
        return;
    }
    // Cleared first, so a close arriving during onDestroyed or hide returns at the check above.
    nativeWindow_ = false;
    onDestroyed();
    hide();
    if (quitWhenDestroyed_) {
        QCoreApplication::quit();
    }
}

void MainWindow::attachChildContent(QWidget* child) {
    child_ = child;
    layout()->addWidget(child);
    child->setFocus();
}

bool MainWindow::handleWindowEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        // Closing ends the window; the object itself lives on until its owner drops it.
        destroyNativeWindow();
        event->accept();
        return true;
    case QEvent::WindowActivate:
        if (child_ != nullptr) {
            child_->setFocus();
        }
        return QWidget::event(event);
    case QEvent::ThemeChange:
        applySystemTitleBarTheme();
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

bool MainWindow::event(QEvent* event) { return handleWindowEvent(event); }

void MainWindow::applySystemTitleBarTheme() {
    // With no theme value to go by, the title bar stays as it is.
    if (const std::optional<bool> dark = darkTitleBarFor(platform_.appsUseLightTheme())) {
        platform_.setDarkTitleBar(*this, *dark);
    }
}

}  // namespace quillory::host
