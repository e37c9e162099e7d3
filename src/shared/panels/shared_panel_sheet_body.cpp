/*
 * Stacks the children in a padded content widget and places that either in a scroll area or
 * directly in the body. In both cases a stretch below the children keeps them at the top when
 * there is extra height.
 */
#include "shared/panels/shared_panel_sheet_body.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::panels {

// With the default options and system insets of 10 left and 34 bottom, the result is left 30, top
// 8, right 20 and bottom 24 + 2 * 34 = 92. The system's top inset is not read.
QMargins SharedPanelSheetBody::paddingFor(const SharedPanelSheetBodyOptions& options) {
    const QMargins& system = options.systemInsets;
    return {options.sideInset + system.left(), options.topInset, options.sideInset + system.right(),
            options.extraBottomSpace + 2 * system.bottom()};
}

SharedPanelSheetBody::SharedPanelSheetBody(QList<QWidget*> children, SharedPanelSheetBodyOptions options,
                                           QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("sharedPanelSheetBody"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sheetBodyContent"));
    stack_ = new QVBoxLayout(content);
    stack_->setContentsMargins(paddingFor(options_));
    stack_->setSpacing(0);
    for (QWidget* child : children) {
        stack_->addWidget(child);
    }
    if (options_.scrollable) {
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setObjectName(QStringLiteral("sheetBodyScroll"));
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setWidgetResizable(true);
        scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        // The resizable scroll area grows the content to fill the viewport, so the stretch belongs
        // inside the stack here; in the other branch it sits outside the content.
        stack_->addStretch(1);
        scrollArea_->setWidget(content);
        outer->addWidget(scrollArea_);
    } else {
        content->setParent(this);
        outer->addWidget(content);
        outer->addStretch(1);
    }
}

}  // namespace quillory::panels

#include "moc_shared_panel_sheet_body.cpp"
