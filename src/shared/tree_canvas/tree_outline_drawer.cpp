/*
 * Lays a dimmed layer over a host widget and slides a panel in and out along its left edge. The
 * constructor adopts the panel and parks it out of view, open() shows the layer and animates the
 * panel in, and close() animates it out and then deletes the drawer, with the panel as its child.
 * An event filter on the host keeps the layer the host's size.
 */
#include "shared/tree_canvas/tree_outline_drawer.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace quillory::tree_canvas {

TreeOutlineDrawer::TreeOutlineDrawer(QWidget* host, QWidget* panel, const QString& objectName,
                                     const QString& accessibleName, TreeOutlineBarrierTap barrierTap)
    : QWidget(host), panel_(panel), barrierTap_(barrierTap) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    panel_->setParent(this);
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, cards::cardTheme().scheme().surfaceContainerLowest);
    panel_->setPalette(palette);
    setGeometry(host->rect());
    // No layout manages the drawer, so it learns of a new host size only through this filter.
    host->installEventFilter(this);
    panel_->setGeometry(panelRect(0));
}

// Progress 0 puts the panel just past the left edge and 1 flush with it: a drawer 400 wide gives a
// panel of 336, at x -336 and 0.
QRect TreeOutlineDrawer::panelRect(double progress) const {
    const int width = static_cast<int>(this->width() * kWidthFraction);
    return {static_cast<int>(-width + width * progress), 0, width, height()};
}

void TreeOutlineDrawer::open() {
    show();
    raise();
    // Key presses reach keyPressEvent() only through the focus, which is taken once the drawer is
    // shown.
    setFocus();
    panel_->show();
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(panelRect(0).topLeft());
    slide->setEndValue(panelRect(1).topLeft());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The animation deletes itself when it stops, and the QPointer then turns null, so close() and
    // eventFilter() can test it.
    slide_ = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TreeOutlineDrawer::close() {
    // A second call, such as Escape during the slide, must not start another animation.
    if (closing_) return;
    closing_ = true;
    // Two running animations would both write the panel's position.
    if (slide_) slide_->stop();
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(kSlideMs);
    // Starting from the current position lets a half-open panel turn back without a jump.
    slide->setStartValue(panel_->pos());
    slide->setEndValue(panelRect(0).topLeft());
    slide->setEasingCurve(QEasingCurve::InCubic);
    // Deletion waits for the end of the slide and for the event loop, so pointers to the drawer or
    // its panel must not be kept after close().
    connect(slide, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TreeOutlineDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kBarrierOpacity)));
}

void TreeOutlineDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The barrier takes the tap so nothing below reacts (the panel takes its own).
void TreeOutlineDrawer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Presses the panel's widgets ignore are passed up to the drawer too, so the position decides
    // whether the barrier was hit.
    if (barrierTap_ == TreeOutlineBarrierTap::closes && !panel_->geometry().contains(event->position().toPoint())) {
        close();
    }
}

bool TreeOutlineDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (!slide_) panel_->setGeometry(panelRect(closing_ ? 0 : 1));
    }
    // The base returns false, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_outline_drawer.cpp"
