#pragma once
// Creates an account with e-mail, password and pen name, optionally with an
// invitation code and an academy invitation, and then, when the server asks
// for it, confirms the address with a six-digit code. The page collects and
// checks input; the session does the work.

#include "features/user/presentation/user_auth_navigation.h"
#include "core/interval_timer.h"
#include "shell/platform_profile.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::app {
class AppToastService;
}

namespace quillory::controls {
class AppPrimaryActionButton;
}

namespace quillory::invite {
class InviteRepository;
}

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::user {

class UserCodeCountdown;
class UserFormField;
class UserSessionNotifier;

struct UserRegisterPageServices {
    UserSessionNotifier* session = nullptr;
    // None: the page shows no invitation section and validates no code.
    std::shared_ptr<invite::InviteRepository> invites;
    // Opens the reward rules over the page; none: the section shows no reward entry.
    std::function<void(QWidget* page)> showInviteRewards;
    // Holds the pending personal invite code; none: no pending code is read.
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<app::AppToastService> toast;
    app::PlatformProfile platform = app::PlatformProfile::current();
    // The pen name of the app settings, the pen-name field's first text.
    QString penName;
    // Qt timers when empty.
    IntervalTimerFactory timers;
    UserAuthNavigation navigation;
};

// The route's query values.
struct UserRegisterPageQuery {
    std::optional<QString> from;
    std::optional<QString> invite;
    std::optional<QString> communityCode;
    std::optional<QString> communityName;
};

class UserRegisterPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kResendCooldownSeconds = 60;

    UserRegisterPage(UserRegisterPageServices services, UserRegisterPageQuery query,
                     QWidget* parent = nullptr);
    ~UserRegisterPage() override;

    // The text shown for the session's error: the known server codes as their
    // message, anything else trimmed as it is.
    static QString sessionErrorText(const QString& error);

    int resendCooldownSeconds() const;

private:
    enum class RegisterStage { form, verify };
    enum class EmailAvailability { unknown, checking, available, taken };

    QWidget* buildForm();
    QWidget* buildVerify();
    void refresh();
    bool isBusy() const;
    bool formSubmittable() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QCoro::Task<std::optional<bool>> checkAvailability(QString email);
    QCoro::Task<void> submitForm();
    // Steps after the input checks: availability, invitation code, the request.
    QCoro::Task<void> registerAccount(QString email);
    QCoro::Task<void> submitCode();
    QCoro::Task<void> resend();
    QCoro::Task<void> loadPendingInvite();
    void startCooldown();
    void snack(const QString& text);
    void showSessionError();
    void finishSignIn();

    UserRegisterPageServices services_;
    UserRegisterPageQuery query_;
    RegisterStage stage_ = RegisterStage::form;
    EmailAvailability availability_ = EmailAvailability::unknown;
    std::optional<QString> pendingEmail_;
    bool emailTouched_ = false;
    bool agreementAccepted_ = false;
    bool inviteHint_ = false;
    // A submission runs its checks before the session turns busy.
    bool submitting_ = false;
    UserCodeCountdown* cooldown_ = nullptr;

    QLabel* title_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* verify_ = nullptr;
    UserFormField* email_ = nullptr;
    UserFormField* password_ = nullptr;
    UserFormField* confirm_ = nullptr;
    UserFormField* penName_ = nullptr;
    UserFormField* inviteCode_ = nullptr;
    controls::AppPrimaryActionButton* submit_ = nullptr;
    QLabel* sentTo_ = nullptr;
    QLabel* inviteHintLabel_ = nullptr;
    UserFormField* code_ = nullptr;
    controls::AppPrimaryActionButton* verifySubmit_ = nullptr;
    QPushButton* resend_ = nullptr;
    QPushButton* backToForm_ = nullptr;
};

}  // namespace quillory::user
