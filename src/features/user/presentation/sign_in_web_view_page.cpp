#include "features/user/presentation/sign_in_web_view_page.h"

#include "shared/appearance/app_icon.h"
#include "shell/app_navigator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::user {

SignInWebViewPage::SignInWebViewPage(QUrl authorizationUri, app::AppNavigator* navigator, QWidget* parent)
    : QWidget(parent), authorizationUri_(std::move(authorizationUri)), navigator_(navigator) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(4, 4, 4, 4);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sign-in-web-view-close"));
    close->setAutoRaise(true);
    close->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::close, palette().color(QPalette::WindowText), 24));
    close->setIconSize(QSize(24, 24));
    close->setToolTip(QCoreApplication::translate("QPlatformTheme", "Close"));
    connect(close, &QToolButton::clicked, this, &SignInWebViewPage::resolveOnce);
    bar->addWidget(close);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addStretch(1);
}

void SignInWebViewPage::resolveOnce() {
    if (resolved_ || !isVisible()) {
        return;
    }
    resolved_ = true;
    if (navigator_ != nullptr) {
        navigator_->pop();
    }
}

}  // namespace quillory::user

#include "moc_sign_in_web_view_page.cpp"
