/*
 * Lines up a back button, a stretching title and a nested row of actions. backAction_ is a
 * function that returns the actual way back, possibly empty: showEvent calls it only to decide
 * whether the button is visible, and a press calls it again and runs the result. addAction and
 * clearActions touch only the nested row.
 */
#include "shared/controls/shared_page_app_bar.h"

#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory::controls {

SharedPageAppBar::SharedPageAppBar(const QString& objectPrefix, const QString& title,
                                   std::function<std::function<void()>()> backAction, QWidget* parent)
    : QWidget(parent), backAction_(std::move(backAction)) {
    setObjectName(objectPrefix + QStringLiteral("-app-bar"));
    setProperty("appRole", QStringLiteral("topBar"));
    // A QWidget subclass paints a style sheet background only with this attribute or its own paint
    // code.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // The button is created without a parent; adding it to the row makes it the bar's child.
    auto* button = new SharedAppBarBackButton([this] {
        if (!backAction_) return;
        if (std::function<void()> back = backAction_()) back();
    });
    button->setObjectName(objectPrefix + QStringLiteral("-back"));
    button->hide();
    row->addWidget(button);
    back_ = button;
    title_ = new QLabel(title);
    title_->setObjectName(objectPrefix + QStringLiteral("-app-bar-title"));
    title_->setProperty("appText", QStringLiteral("titleLarge"));
    // A title containing markup is shown literally.
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    row->addLayout(actions_);
}

void SharedPageAppBar::setTitle(const QString& title) { title_->setText(title); }

// iconRole must be the number of an AppIconRole, since it is cast unchecked. run must hold a
// function, because it is called without a test.
QToolButton* SharedPageAppBar::addAction(const QString& objectName, int iconRole, const QString& tooltip,
                                         std::function<void()> run) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(appearance::AppIcon::icon(static_cast<appearance::AppIconRole>(iconRole)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    connect(button, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
    actions_->addWidget(button);
    return button;
}

void SharedPageAppBar::clearActions() {
    // takeAt hands over the layout item, which does not own its widget, so both are deleted.
    // Pointers returned by addAction are invalid afterwards.
    while (QLayoutItem* item = actions_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void SharedPageAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    back_->setVisible(backAction_ && static_cast<bool>(backAction_()));
}

}  // namespace quillory::controls

#include "moc_shared_page_app_bar.cpp"
