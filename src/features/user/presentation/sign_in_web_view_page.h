#pragma once
// The pages the sign-in page pushes for a provider's web-view authorisation:
// an app bar whose close button pops the route once with no result. The
// embedded browser is not part of this desktop build, where the browser
// sign-in takes these providers instead.

#include <QUrl>
#include <QWidget>

namespace quillory::app {
class AppNavigator;
}

namespace quillory::user {

class SignInWebViewPage : public QWidget {
    Q_OBJECT

public:
    SignInWebViewPage(QUrl authorizationUri, app::AppNavigator* navigator, QWidget* parent = nullptr);

    const QUrl& authorizationUri() const { return authorizationUri_; }
    bool isResolved() const { return resolved_; }

private:
    // Pops the route once, and only while the page is shown.
    void resolveOnce();

    QUrl authorizationUri_;
    app::AppNavigator* navigator_;
    bool resolved_ = false;
};

class GoogleSignInWebViewPage final : public SignInWebViewPage {
public:
    using SignInWebViewPage::SignInWebViewPage;
};

class WechatSignInWebViewPage final : public SignInWebViewPage {
public:
    using SignInWebViewPage::SignInWebViewPage;
};

}  // namespace quillory::user
