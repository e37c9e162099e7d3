#include "features/editor/presentation/novel_toolbar/novel_toolbar_menu_panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::editor {

NovelToolbarMenuPanel::NovelToolbarMenuPanel(QWidget* child, QMargins insets, bool scrollable,
                                             const QString& scrollKey, QWidget* parent)
    : QWidget(parent), child_(child), insets_(insets) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(insets_);
    column->setSpacing(0);
    if (!scrollable) {
        column->addWidget(child_);
        return;
    }
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(scrollKey);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A Qt scroll area stops at its ends; there is no overscroll to turn off.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->viewport()->setAutoFillBackground(false);
    child_->setAutoFillBackground(false);
    scrollArea_->setWidget(child_);
    column->addWidget(scrollArea_);
}

void NovelToolbarMenuPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
}

void NovelToolbarMenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fillAvailableHeight();
}

void NovelToolbarMenuPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fillAvailableHeight();
}

// With a bounded menu area the content is at least as tall as it, so the
// panel fills the area; a taller content scrolls.
void NovelToolbarMenuPanel::fillAvailableHeight() {
    if (scrollArea_ == nullptr || maximumHeight() >= QWIDGETSIZE_MAX) {
        return;
    }
    const int available = maximumHeight() - insets_.top() - insets_.bottom();
    if (available <= 0) {
        return;
    }
    // An explicit minimum replaces the layout's own, so keep the larger.
    const int height = std::max(available, child_->minimumSizeHint().height());
    if (child_->minimumHeight() != height) {
        child_->setMinimumHeight(height);
    }
}

}  // namespace quillory::editor

#include "moc_novel_toolbar_menu_panel.cpp"
