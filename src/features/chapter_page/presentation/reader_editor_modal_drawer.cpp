/*
 * Dims a host widget and shows a panel along its left edge until it is dismissed. The constructor
 * takes over the panel, watches the host's resizes so that place can follow them, and takes the
 * focus so that Escape arrives here. A press beside the panel or Escape ends in close, which
 * announces itself and schedules the drawer's deletion, panel included.
 */
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillory::chapter_page {

namespace {

const QColor kModalDrawerBarrier(0, 0, 0, 0x8A);

}  // namespace

bool readerEditorDrawerDocks(bool pinned, int pageWidth) { return pinned && pageWidth >= kReaderEditorDockMinWidth; }

// A screen 390 wide gives int(343.2), so 343; from 420 on the width is 360.
int readerEditorModalDrawerWidth(int screenWidth) {
    if (screenWidth >= kReaderEditorNarrowScreen) return kReaderEditorDrawerWidth;
    return int(screenWidth * kReaderEditorNarrowDrawerShare);
}

ReaderEditorModalDrawer::ReaderEditorModalDrawer(QWidget* host, QWidget* panel, const QColor& background)
    : QWidget(host), panel_(panel) {
    setObjectName(QStringLiteral("reader-editor-modal-drawer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    panel_->setParent(this);
    // Without its own fill the panel would let the barrier show through.
    panel_->setAutoFillBackground(true);
    QPalette colours = panel_->palette();
    colours.setColor(QPalette::Window, background);
    panel_->setPalette(colours);
    host->installEventFilter(this);
    place();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void ReaderEditorModalDrawer::close() {
    // A slot on closed may call close again; the flag keeps the signal and the deletion to one
    // round.
    if (closing_) return;
    closing_ = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

void ReaderEditorModalDrawer::place() {
    if (parentWidget() == nullptr) return;
    setGeometry(parentWidget()->rect());
    const QWidget* screen = window();
    const int screenWidth = screen != nullptr ? screen->width() : width();
    // A host narrower than the drawer wins: 300 wide in a 1000 wide window gives 300, not 360.
    panel_->setGeometry(0, 0, std::min(readerEditorModalDrawerWidth(screenWidth), width()), height());
}

void ReaderEditorModalDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kModalDrawerBarrier);
}

void ReaderEditorModalDrawer::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel never reach the drawer.
    event->accept();
    close();
}

void ReaderEditorModalDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ReaderEditorModalDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_modal_drawer.cpp"
