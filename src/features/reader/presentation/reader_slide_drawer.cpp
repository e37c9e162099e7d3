/*
 * Covers the host with a dimmed widget and slides a borrowed panel in over it. One animation
 * drives shown_ from 0 to 1, and both the panel's position in place() and the dim in paintEvent
 * follow from that value. The drawer owns the panel only while open: close() gives it back before
 * the drawer deletes itself.
 */
#include "features/reader/presentation/reader_slide_drawer.h"

#include "features/reader/presentation/reader_drawer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace quillory::reader {
namespace {

const QColor kSlideBarrier(0, 0, 0, 0x8A);

}  // namespace

ReaderSlideDrawer::ReaderSlideDrawer(QWidget* host, QWidget* panel)
    : QWidget(host), panel_(panel), slide_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("reader-slide-drawer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    panel_->setParent(this);
    panel_->show();
    host->installEventFilter(this);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    slide_->setStartValue(0.0);
    slide_->setEndValue(1.0);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        place();
        update();
    });
    place();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    slide_->start();
}

// closing_ is set first, so a call made from a closed() handler does nothing. Stopping the slide
// keeps later ticks from moving a panel that is back with the host. The panel must change parent
// before deleteLater, or it would be destroyed with the drawer.
void ReaderSlideDrawer::close() {
    if (closing_) return;
    closing_ = true;
    slide_->stop();
    hide();
    if (panel_) {
        panel_->hide();
        panel_->setParent(parentWidget());
    }
    Q_EMIT closed();
    deleteLater();
}

void ReaderSlideDrawer::place() {
    if (parentWidget() == nullptr || !panel_) return;
    setGeometry(parentWidget()->rect());
    const int width = std::min(readerSlideDrawerWidth(this->width()), this->width());
    // A panel 400 wide with shown_ at 0.25 sits at x = -300; at 1 it rests at 0.
    panel_->setGeometry(int(-width * (1 - shown_)), 0, width, height());
}

void ReaderSlideDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor barrier = kSlideBarrier;
    // Scales the full dim, alpha 138 of 255, by the slide's progress.
    barrier.setAlphaF(kSlideBarrier.alphaF() * shown_);
    painter.fillRect(rect(), barrier);
}

void ReaderSlideDrawer::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel never reach here.
    event->accept();
    close();
}

void ReaderSlideDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ReaderSlideDrawer::eventFilter(QObject* watched, QEvent* event) {
    // The host already has its new size when its resize event arrives, and shown_ is kept, so a
    // slide in progress carries on.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::reader

#include "moc_reader_slide_drawer.cpp"
