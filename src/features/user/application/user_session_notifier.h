#pragma once
// What the screens watch of the session: a mirror of the session controller's
// state (changed on every change of it) and the account actions forwarded to
// that controller. Before init every action fails with a state error.

#include "features/user/application/user_auth_repository.h"
#include "features/user/domain/user_session_state.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace quillory::user {

class UserSessionController;

class UserSessionNotifier final : public QObject {
    Q_OBJECT

public:
    // The value before any controller is attached.
    static UserSessionState build();

    explicit UserSessionNotifier(QObject* parent = nullptr);
    ~UserSessionNotifier() override;

    const UserSessionState& state() const { return state_; }

    // Mirrors the controller now and on every change; a second call with the
    // same controller only takes its current state. Throws StateError for no controller.
    void init(UserSessionController* controller);
    // Stops following the attached controller and forgets it.
    void dispose();

    QCoro::Task<bool> signInWithPassword(QString email, QString password);
    QCoro::Task<bool> signInWithPhone(QString code, QString phone);
    QCoro::Task<bool> signInWithDesktopSocial(QString provider);
    QCoro::Task<bool> signInWithQQ();
    QCoro::Task<bool> signInWithWechat(UserAuthWebViewLauncher launcher);
    QCoro::Task<bool> signInWithGoogle(UserAuthWebViewLauncher launcher);
    QCoro::Task<bool> signInWithApple();
    QCoro::Task<bool> signInWithHuawei();
    QCoro::Task<bool> signInWithLegacyAmbrel(QString email, QString password);
    QCoro::Task<bool> signInWithLegacyAmbrelQQ();
    QCoro::Task<bool> signInWithLegacyAmbrelWechat();
    QCoro::Task<std::optional<UserRegisterOutcome>> registerWithPassword(UserRegistrationRequest request);
    QCoro::Task<std::optional<bool>> checkEmailAvailability(QString email);
    QCoro::Task<bool> verifyEmailCode(QString code, QString email);
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneLoginCode(QString phone);
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneBindCode(QString phone);
    QCoro::Task<void> resendVerifyEmail(QString email);
    QCoro::Task<QString> requestPasswordReset(QString email);
    // These answer true once the controller has finished; errors are passed on.
    QCoro::Task<bool> updateProfile(UserProfileUpdate update);
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<bool> bindPhone(QString code, QString phone);
    QCoro::Task<bool> bindEmail(QString email, QString password);
    QCoro::Task<UserAuthBindingsSnapshot> loadBindings();
    // None when the server answered without a bindings list.
    QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbindProvider(QString providerId);
    QCoro::Task<void> deleteAccount();
    QCoro::Task<bool> linkLegacyAmbrel(QString email, QString password);
    QCoro::Task<bool> linkLegacyAmbrelWithQQ();
    QCoro::Task<bool> linkLegacyAmbrelWithWechat();

Q_SIGNALS:
    void changed();

private:
    void setValue(const UserSessionState& next);
    UserSessionController& attached() const;

    UserSessionState state_;
    QPointer<UserSessionController> controller_;
    QMetaObject::Connection listener_;
};

// The process-wide holder the screens and the access-token readers use.
UserSessionNotifier& userSessionProvider();

}  // namespace quillory::user
