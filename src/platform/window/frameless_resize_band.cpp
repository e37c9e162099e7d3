/*
 * Lets the pointer resize a frameless window by its edges. A filter on the whole application picks
 * out the events of the window's own QWindow; edgesAt turns the pointer's position into edges,
 * cursorFor turns those into a shape, and a left press on an edge starts the system's resize. Away
 * from an edge, or while resizable() is false, events pass untouched.
 */
#include "platform/window/frameless_resize_band.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quillory::platform {

FramelessResizeBand::FramelessResizeBand(QWidget& window, SystemResize systemResize)
    : window_(&window), systemResize_(std::move(systemResize)) {
    if (!systemResize_) {
        systemResize_ = [](QWindow& handle, Qt::Edges edges) { return handle.startSystemResize(edges); };
    }
    // The view fills the window, so its children get the pointer's events:
    // the band sees them on the way, before any widget does.
    qApp->installEventFilter(this);
}

// Takes back an override cursor still shown, which would otherwise stay on for the whole
// application.
FramelessResizeBand::~FramelessResizeBand() { showCursorFor({}); }

Qt::Edges FramelessResizeBand::edgesAt(QPoint position, QSize size, int band) {
    // At a band of 6 in an 800x600 window, x from 0 to 5 is the left edge and x from 794 the
    // right. The point (3, 597) gives left and bottom, a corner.
    Qt::Edges edges;
    if (position.x() < band) edges |= Qt::LeftEdge;
    if (position.x() >= size.width() - band) edges |= Qt::RightEdge;
    if (position.y() < band) edges |= Qt::TopEdge;
    if (position.y() >= size.height() - band) edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape FramelessResizeBand::cursorFor(Qt::Edges edges) {
    const bool horizontal = edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right lie on the falling diagonal; the other two corners take the
        // rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

bool FramelessResizeBand::resizable() const {
    if (!window_ || !window_->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    if (window_->isMaximized() || window_->isFullScreen()) return false;
    // Equal minimum and maximum sizes mean a fixed size, so there is nothing to resize.
    return window_->minimumSize() != window_->maximumSize();
}

void FramelessResizeBand::showCursorFor(Qt::Edges edges) {
    const bool wanted = edges != Qt::Edges();
    // Override cursors form a stack in Qt. cursorShown_ keeps this object to one entry: the first
    // edge pushes it, later edges replace it, and leaving pops it.
    if (wanted && cursorShown_) {
        QGuiApplication::changeOverrideCursor(cursorFor(edges));
    } else if (wanted) {
        QGuiApplication::setOverrideCursor(cursorFor(edges));
        cursorShown_ = true;
    } else if (cursorShown_) {
        QGuiApplication::restoreOverrideCursor();
        cursorShown_ = false;
    }
}

bool FramelessResizeBand::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::Leave) return false;
    if (!window_ || watched != window_->windowHandle()) return false;
    if (type == QEvent::Leave) {
        showCursorFor({});
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges =
        resizable() ? edgesAt(mouse->position().toPoint(), window_->size()) : Qt::Edges();
    if (type == QEvent::MouseMove) {
        // A drag that began inside keeps its own cursor.
        if (mouse->buttons() == Qt::NoButton) showCursorFor(edges);
        return false;
    }
    if (edges == Qt::Edges() || mouse->button() != Qt::LeftButton) return false;
    QWindow* handle = window_->windowHandle();
    // If the platform refuses the resize, the press goes on to the widgets as an ordinary one.
    if (!systemResize_(*handle, edges)) return false;
    showCursorFor({});
    return true;
}

}  // namespace quillory::platform
