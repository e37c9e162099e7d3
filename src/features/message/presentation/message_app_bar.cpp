/*
 * Lays out a back button, a title and a row of actions for a message screen. The navigator is kept
 * as a function and asked anew at each show and each click, so the bar follows the navigation
 * state instead of storing it. Actions are appended from left to right in the order they are
 * added.
 */
#include "features/message/presentation/message_app_bar.h"

#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory::message {

MessageAppBar::MessageAppBar(const QString& title, std::function<app::AppNavigator*()> navigator, QWidget* parent)
    : QWidget(parent), navigator_(std::move(navigator)) {
    setObjectName(QStringLiteral("message-app-bar"));
    setProperty("appRole", QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // The constructor's parameter has already been moved into the member, so the member is what
    // gets copied. The pop action is looked up again on the click, and an empty one makes the
    // click do nothing.
    auto* button = new controls::SharedAppBarBackButton([navigator = navigator_] {
        if (std::function<void()> back = app::popActionOf(navigator)) back();
    });
    button->setObjectName(QStringLiteral("message-back"));
    // Stays hidden until showEvent has asked whether there is a page to go back to.
    button->hide();
    row->addWidget(button);
    back_ = button;
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("message-app-bar-title"));
    title_->setProperty("appText", QStringLiteral("titleLarge"));
    // Plain text keeps markup characters in a title from being read as rich text.
    title_->setTextFormat(Qt::PlainText);
    // The stretch gives the title the spare width and pushes the actions to the far edge.
    row->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    row->addLayout(actions_);
}

void MessageAppBar::setTitle(const QString& title) { title_->setText(title); }

// The role arrives as an int and is cast back unchecked, so it must be the number of an
// AppIconRole. The callback must not be empty, since calling an empty std::function throws.
QToolButton* MessageAppBar::addAction(const QString& objectName, int iconRole, const QString& tooltip,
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

void MessageAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    back_->setVisible(bool(app::popActionOf(navigator_)));
}

}  // namespace quillory::message

#include "moc_message_app_bar.cpp"
