#pragma once
// The screen on which a user signs in: e-mail and password, phone and SMS
// code, the outside providers the platform offers and a legacy-edition
// account. It only collects input and calls the session; while the session is
// busy every action that starts a sign-in is disabled. After a sign-in it
// returns the user to where they came from.

#include "features/user/application/user_auth_repository.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/user/presentation/user_auth_navigation.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "core/interval_timer.h"
#include "shell/platform_profile.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillory::app {
class AppToastService;
}

namespace quillory::controls {
class AppPrimaryActionButton;
class SharedAgreementCheckbox;
}  // namespace quillory::controls

namespace quillory::user {

class UserCodeCountdown;
class UserFormField;
class UserSessionNotifier;

struct UserSignInPageServices {
    UserSessionNotifier* session = nullptr;
    std::shared_ptr<const UserAuthFeatureConfig> config;
    std::shared_ptr<app::AppToastService> toast;
    app::PlatformProfile platform = app::PlatformProfile::current();
    // The folder holding "icon/auth_providers/"; without it the entries show their label only.
    QString assetFolder;
    // Qt timers when empty.
    IntervalTimerFactory timers;
    UserAuthNavigation navigation;
    // The provider web-view pages of builds without the system-browser road.
    UserAuthWebViewLauncher webViewLauncher;
};

class UserSignInPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentMaxWidth = UserAuthPageFrame::kContentMaxWidth;
    static constexpr int kCountdownSeconds = 60;

    UserSignInPage(UserSignInPageServices services, std::optional<QString> from, QWidget* parent = nullptr);
    ~UserSignInPage() override;

    // Where a finished sign-in goes when nothing can be popped: the trimmed
    // from unless it is blank or another sign-in location; none for the profile.
    static std::optional<QString> returnLocation(const std::optional<QString>& from);

    int countdownSeconds() const;

private:
    enum class SignInTab { account, fast };

    QWidget* buildAppBar();
    QWidget* buildAccountForm();
    QWidget* buildPhoneForm();
    QWidget* buildProviderEntry(UserLoginMethod method);
    void rebuildProviders(const QList<UserLoginMethod>& providers);
    void refresh();
    bool isBusy() const;
    bool emailSubmittable() const;
    bool phoneSubmittable() const;
    SignInTab shownTab(const QList<UserLoginMethod>& effective) const;
    QString methodLabel(UserLoginMethod method) const;

    void submitEmail();
    QCoro::Task<void> signInWithEmail();
    QCoro::Task<void> sendCode();
    QCoro::Task<void> signInWithPhone();
    QCoro::Task<void> signInWithProvider(UserLoginMethod method);
    QCoro::Task<void> signInWithLegacyAccount();
    QCoro::Task<bool> ensureAgreement();
    void settle(bool signedIn);
    void finishSignIn();
    void showSessionError();
    void closePage();

    UserSignInPageServices services_;
    std::optional<QString> from_;
    SignInTab selectedTab_ = SignInTab::account;
    std::optional<QString> phoneHelper_;
    bool sendingCode_ = false;
    bool submittingPhone_ = false;
    UserCodeCountdown* countdown_ = nullptr;
    bool agreementAccepted_;

    QLabel* title_ = nullptr;
    QWidget* tabSelector_ = nullptr;
    QButtonGroup* tabs_ = nullptr;
    QWidget* accountForm_ = nullptr;
    QWidget* phoneForm_ = nullptr;
    UserFormField* email_ = nullptr;
    UserFormField* password_ = nullptr;
    UserFormField* phone_ = nullptr;
    UserFormField* phoneCode_ = nullptr;
    QPushButton* sendCode_ = nullptr;
    controls::AppPrimaryActionButton* emailSubmit_ = nullptr;
    controls::AppPrimaryActionButton* phoneSubmit_ = nullptr;
    QWidget* accountLinks_ = nullptr;
    QPushButton* forgotPassword_ = nullptr;
    QPushButton* register_ = nullptr;
    QPushButton* legacy_ = nullptr;
    QWidget* providerSection_ = nullptr;
    QVBoxLayout* providerRows_ = nullptr;
    QList<UserLoginMethod> shownProviders_;
    std::vector<QAbstractButton*> providerEntries_;
    controls::SharedAgreementCheckbox* agreement_ = nullptr;
};

}  // namespace quillory::user
