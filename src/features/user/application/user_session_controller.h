#pragma once
// The one session of the process: restores the last account at start-up
// within a time limit and falls back to a guest, runs the account actions
// against the account client, keeps the access token in memory, remembers
// the signed-in identity for the next start, and tells its listeners
// (changed) after every change of state.

#include "shell/app_route_session.h"
#include "features/user/application/user_auth_repository.h"
#include "features/user/domain/user_session_account.h"
#include "features/user/domain/user_session_state.h"
#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {

class ExplicitSignOutMarker;
class UserDefaultAvatarPicker;
class UserIdentitySnapshotStore;

struct UserSessionControllerServices {
    std::shared_ptr<UserAuthRepository> repository;
    std::shared_ptr<UserIdentitySnapshotStore> snapshots;
    std::shared_ptr<ExplicitSignOutMarker> signOutMarker;
    // A Qt timer when none is given.
    std::shared_ptr<SingleShotTimer> timer;
    // No default avatar is assigned when none is given.
    std::shared_ptr<UserDefaultAvatarPicker> defaultAvatars;
    // Display name of an account without nickname and usable e-mail.
    QString signedInDisplayNameFallback;
};

class UserSessionController final : public QObject, public app::AppRouteSession {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRestoreTimeLimit{6000};

    UserSessionController(std::optional<UserIdentity> rememberedIdentity, UserSessionControllerServices services,
                          QObject* parent = nullptr);
    ~UserSessionController() override;

    const UserSessionState& state() const { return state_; }
    bool isAuthenticated() const { return state_.isAuthenticated(); }
    bool isAnonymousGuest() const { return state_.isAnonymousGuest(); }
    bool explicitlySignedOut() const { return explicitlySignedOut_; }
    // Diagnostic of the last automatic legacy upgrade, for its coordinator.
    const std::optional<QString>& lastLegacyUpgradeFailure() const { return lastLegacyUpgradeFailure_; }

    app::AppRouteSessionState routeSessionState() const override;

    // Starts the restore once per process without waiting for it; false on
    // every later call.
    bool startBackgroundRestore();
    // Ends signed in or as a guest; never stays bootstrapping.
    QCoro::Task<void> bootstrap();

    // Tokens issued to another client: signs in the given user record, as a
    // change of account.
    void applyTokenRefresh(const QString& accessToken, const json::Json& userRecord);
    // The signed-in account once its sign-in has settled; nothing for a
    // guest, and nothing while a change of account is under way, so that no
    // token refresh begun for the account on its way out counts as current.
    std::optional<UserSessionAccount> settledAccount() const;
    // A token refresh of the given account: applied only while it is still
    // the settled account; false, and nothing changed, otherwise. It is no
    // change of account, so work begun for the account goes on.
    bool applyTokenRefreshFor(const UserSessionAccount& account, const QString& accessToken,
                              const json::Json& userRecord);

    // Sign-in style actions: false with the error text in a guest state.
    QCoro::Task<bool> signInWithPassword(QString email, QString password);
    QCoro::Task<bool> signInWithPhone(QString code, QString phone);
    QCoro::Task<bool> signInWithDesktopSocial(QString provider);
    QCoro::Task<bool> signInWithQQ();
    QCoro::Task<bool> signInWithWechat(UserAuthWebViewLauncher launcher);
    QCoro::Task<bool> signInWithGoogle(UserAuthWebViewLauncher launcher);
    QCoro::Task<bool> signInWithApple();
    QCoro::Task<bool> signInWithHuawei();
    // The legacy edition's account, carried over and signed in.
    QCoro::Task<bool> signInWithLegacyAmbrel(QString email, QString password);
    QCoro::Task<bool> signInWithLegacyAmbrelQQ();
    QCoro::Task<bool> signInWithLegacyAmbrelWechat();
    QCoro::Task<std::optional<UserRegisterOutcome>> registerWithPassword(UserRegistrationRequest request);
    // False with the error text in a failure state.
    QCoro::Task<bool> verifyEmailCode(QString code, QString email);

    // Account management: the error goes into a failure state and is passed on.
    QCoro::Task<QString> requestPasswordReset(QString email);
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<void> updateProfile(UserProfileUpdate update);
    QCoro::Task<void> bindPhone(QString code, QString phone);
    QCoro::Task<void> bindEmail(QString email, QString password);
    QCoro::Task<void> deleteAccount();
    QCoro::Task<void> signOut();

    // Legacy link: false at once unless signed in; a failure goes into a failure state.
    QCoro::Task<bool> linkLegacyAmbrel(QString email, QString password);
    QCoro::Task<bool> linkLegacyAmbrelWithQQ();
    QCoro::Task<bool> linkLegacyAmbrelWithWechat();
    // Automatic legacy upgrade of a guest: false with a diagnostic and a silent guest fallback.
    QCoro::Task<bool> tryUpgradeFromLegacyAmbrel(QString email, QString password);
    QCoro::Task<bool> tryUpgradeFromLegacyAmbrelSocial(QString provider, QString uid, QString accessToken = {});

    // These leave the state alone.
    QCoro::Task<UserAuthBindingsSnapshot> loadBindings();
    QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbindProvider(QString providerId);
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneLoginCode(QString phone);
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneBindCode(QString phone);
    QCoro::Task<void> resendVerifyEmail(QString email);
    // Nothing when the server cannot tell.
    QCoro::Task<std::optional<bool>> checkEmailAvailability(QString email);

    // The text a failure shows to people.
    static QString normalizeErrorMessage(const std::exception_ptr& error);
    // White space runs as one blank, trimmed, cut to 160 characters and "…".
    static QString diagnosticSnippet(const QString& message);

Q_SIGNALS:
    void changed();

private:
    void setState(UserSessionState next);
    void setBusy();
    void setFailure(const QString& message);
    void syncIdentitySnapshot(const UserSessionState& next);
    void maybeAssignDefaultAvatar(const UserSessionState& next);
    bool hasAvatar() const;
    QCoro::Task<void> assignDefaultAvatar(UserSessionState signedIn, QString displayName);
    QCoro::Task<void> fallbackToGuest(QString message);
    QCoro::Task<void> fallbackToGuestSilently();
    QCoro::Task<bool> completeSignIn(QCoro::Task<UserSessionState> request, quint64 started);
    // Busy, then the request started, then its state or the guest fallback.
    QCoro::Task<bool> signInThrough(std::function<QCoro::Task<UserSessionState>(UserSessionStillCurrent)> request);
    // Guarded by a signed-in session; the request gets the trimmed token.
    QCoro::Task<bool> linkThrough(std::function<QCoro::Task<void>(QString token)> request);
    QCoro::Task<void> completeAccountChange(QCoro::Task<UserSessionState> request, quint64 started);
    QCoro::Task<void> switchToGuestAfterSignOut();
    QCoro::Task<bool> completeLegacyUpgrade(QCoro::Task<UserSessionState> request, bool withMessage, quint64 started);
    void requireToken() const;
    void requireAuthenticated(const QString& message) const;
    QString resolveDisplayName(const json::Json& userRecord) const;
    // Called as an action that may change who is signed in starts, so that
    // no earlier restore, default avatar or token refresh can answer into
    // its session.
    void advanceGeneration() { ++generation_; }
    UserSessionState signedInStateFrom(const QString& accessToken, const json::Json& userRecord) const;
    // True while the given generation lasts, and once the controller is gone
    // with the process (the token is then kept for the next start).
    UserSessionStillCurrent stillCurrentFor(quint64 generation);

    struct RestoreAttempt;

    UserSessionControllerServices services_;
    UserSessionState state_;
    bool explicitlySignedOut_ = false;
    std::optional<QString> lastLegacyUpgradeFailure_;
    bool restoreStarted_ = false;
    bool snapshotSynced_ = false;
    std::optional<QString> lastSnapshotSignature_;
    bool defaultAvatarAttempted_ = false;
    quint64 generation_ = 0;
    // The generation whose action last set a state other than busy: behind
    // generation_ while a change of account is under way.
    quint64 settledGeneration_ = 0;
};

}  // namespace quillory::user
