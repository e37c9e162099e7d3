/*
 * Lays a dimmed layer over the host and moves the outline panel in and out by animating its
 * position. The constructor parks the panel just outside the left edge, open() slides it in, and
 * close() slides it out and then deletes the drawer. Escape, Back and a press beside the panel all
 * end in close().
 */
#include "features/story_bible/presentation/world_outline_drawer.h"

#include "features/library/presentation/library_localized_text.h"
#include "features/story_bible/presentation/world_outline_panel.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace quillory::story_bible {

WorldOutlineDrawer::WorldOutlineDrawer(QWidget* host, WorldOutlinePanel* panel) : QWidget(host), panel_(panel) {
    setObjectName(QStringLiteral("world-outline-drawer"));
    setAccessibleName(library::libraryLocalizedText(library::LibraryTextContext::current(),
                                                    QStringLiteral("worldWorkspaceOutlineTitle"),
                                                    QStringLiteral("Outline"), QStringLiteral("结构大纲")));
    setFocusPolicy(Qt::StrongFocus);
    // Reparenting hands the panel to the drawer and also hides it, which is why open() shows it
    // explicitly.
    panel_->setParent(this);
    // Without its own background the panel would let the dimmed barrier show through.
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, cards::cardTheme().scheme().surfaceContainerLowest);
    panel_->setPalette(palette);
    setGeometry(host->rect());
    // Qt does not resize a child along with its parent when no layout is involved, so the drawer
    // watches the host's resize events.
    host->installEventFilter(this);
    panel_->setGeometry(panelRect(0));
}

// Progress 0 is fully out, 1 fully in. With a drawer 410 wide the panel is 344 wide (344.4 cut
// off), at x = -344 for 0 and x = 0 for 1.
QRect WorldOutlineDrawer::panelRect(double progress) const {
    const int width = static_cast<int>(this->width() * kWidthFraction);
    return {static_cast<int>(-width + width * progress), 0, width, height()};
}

void WorldOutlineDrawer::open() {
    show();
    raise();
    // Brings Escape and Back to keyPressEvent().
    setFocus();
    panel_->show();
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(panelRect(0).topLeft());
    slide->setEndValue(panelRect(1).topLeft());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The animation deletes itself when it stops, which clears this QPointer; eventFilter() takes
    // null to mean that no opening slide is running.
    slide_ = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorldOutlineDrawer::close() {
    if (closing_) return;
    closing_ = true;
    // Two animations must not drive the same position. The new one starts where the panel stands,
    // so closing halfway through the opening does not jump.
    if (slide_) slide_->stop();
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(panel_->pos());
    slide->setEndValue(panelRect(0).topLeft());
    slide->setEasingCurve(QEasingCurve::InCubic);
    // Deferred, because the signal comes from an animation that is itself a child of the drawer.
    connect(slide, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorldOutlineDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An opacity of 0.32 gives alpha 81 (81.6 cut off).
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kBarrierOpacity)));
}

void WorldOutlineDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A tap on the barrier (the panel takes its own) closes the drawer.
void WorldOutlineDrawer::mousePressEvent(QMouseEvent* event) {
    // An accepted press does not travel on to the host below.
    event->accept();
    if (!panel_->geometry().contains(event->position().toPoint())) close();
}

bool WorldOutlineDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (!slide_) panel_->setGeometry(panelRect(closing_ ? 0 : 1));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::story_bible

#include "moc_world_outline_drawer.cpp"
