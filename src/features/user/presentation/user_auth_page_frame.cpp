#include "features/user/presentation/user_auth_page_frame.h"

#include "core/text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace quillory::user {

UserAuthPageFrame buildUserAuthPageFrame(QWidget& page, const QString& name, const QString& title,
                                         std::function<void()> onBack) {
    page.setObjectName(name + QStringLiteral("-page"));
    page.setProperty("appRole", QStringLiteral("page"));
    page.setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(&page);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(&page);
    bar->setObjectName(name + QStringLiteral("-app-bar"));
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    auto* back = new controls::SharedAppBarBackButton(std::move(onBack), std::nullopt, 0, bar);
    back->setObjectName(name + QStringLiteral("-back"));
    row->addWidget(back, 0, Qt::AlignVCenter);
    UserAuthPageFrame frame;
    frame.title = userAuthLabel(title, "titleMedium", bar);
    frame.title->setObjectName(name + QStringLiteral("-title"));
    frame.title->setWordWrap(false);
    row->addWidget(frame.title, 1, Qt::AlignVCenter);
    root->addWidget(bar);

    const UserAuthPageFrame scrolling = addUserAuthScrollBody(page, *root, name);
    frame.body = scrolling.body;
    frame.column = scrolling.column;
    return frame;
}

UserAuthPageFrame addUserAuthScrollBody(QWidget& page, QVBoxLayout& root, const QString& name) {
    auto* scroll = new QScrollArea(&page);
    scroll->setObjectName(name + QStringLiteral("-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(20, 16, 20, 24);
    UserAuthPageFrame frame;
    frame.body = new QWidget(holder);
    frame.body->setObjectName(name + QStringLiteral("-body"));
    frame.body->setMaximumWidth(UserAuthPageFrame::kContentMaxWidth);
    centring->addWidget(frame.body);
    auto* outer = new QVBoxLayout(frame.body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    frame.column = new QVBoxLayout;
    frame.column->setSpacing(16);
    outer->addLayout(frame.column);
    outer->addStretch(1);
    scroll->setWidget(holder);
    root.addWidget(scroll, 1);
    return frame;
}

QLabel* userAuthLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QLatin1String(style));
    label->setWordWrap(true);
    return label;
}

QPushButton* userAuthButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* userAuthTextButton(const QString& text, const QString& name, QWidget* parent) {
    QPushButton* button = userAuthButton(text, name, parent);
    button->setFlat(true);
    return button;
}

QLabel* userAuthErrorLabel(const QString& name, QWidget* parent) {
    // No text style: the style sheet's colour would win over the palette's.
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
    label->setPalette(palette);
    label->hide();
    return label;
}

void showUserAuthError(QLabel* label, const std::optional<QString>& text) {
    const bool shown = text && !text::isBlank(*text);
    label->setText(shown ? *text : QString());
    label->setVisible(shown);
}

}  // namespace quillory::user
