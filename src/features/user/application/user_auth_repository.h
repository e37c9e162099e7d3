#pragma once
// The account server's operations as the session controller runs them.
// Every operation is asynchronous and fails with UserAuthError for answers
// of the server (or the token store's own errors).

#include "features/user/domain/legacy_ambrel_account.h"
#include "features/user/domain/online_avatar.h"
#include "features/user/domain/user_auth_results.h"
#include "features/user/domain/user_session_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quillory::user {

struct UserRegistrationRequest {
    QString email;
    std::optional<QString> inviteCode;
    std::optional<QVariantMap> inviteContext;
    QString nickname;
    QString password;
};

// Each member left empty is not sent.
struct UserProfileUpdate {
    std::optional<QString> avatarUrl;
    std::optional<QString> bio;
    std::optional<QString> coverUrl;
    std::optional<QString> displayName;
};

// Asked when a new refresh token arrives (a restore's rotated one, a
// sign-in's first): false once someone else has signed in or out since the
// request started. Empty means current.
using UserSessionStillCurrent = std::function<bool()>;

// Opens a provider's authorisation page in a web view and yields the link it
// ended on, or nothing when closed; used only by the web-view roads.
using UserAuthWebViewLauncher = std::function<QCoro::Task<std::optional<QString>>(QUrl authorizationUri)>;

class UserAuthRepository {
public:
    virtual ~UserAuthRepository() = default;

    // Signed in, or the guest state; never fails for server or network reasons.
    // A rotated token that is no longer current is not stored but revoked.
    virtual QCoro::Task<UserSessionState> restoreSession(UserSessionStillCurrent stillCurrent) = 0;
    // This installation's guest; sends nothing.
    virtual QCoro::Task<UserSessionState> signInAnonymously() = 0;
    // Forgets the refresh token and tells the server; only the token store can make it fail.
    virtual QCoro::Task<void> signOut() = 0;

    // Every operation given a stillCurrent stores its new refresh token only
    // while it is current; otherwise the token is revoked, nothing is stored,
    // and the operation fails with UserSessionOvertakenError.
    virtual QCoro::Task<UserSessionState> signInWithPassword(QString email, QString password,
                                                             UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<UserPhoneBindCodeResult> sendPhoneLoginCode(QString phone) = 0;
    virtual QCoro::Task<UserSessionState> signInWithPhone(QString code, QString phone,
                                                          UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<UserRegisterOutcome> registerWithPasswordOutcome(UserRegistrationRequest request,
                                                                         UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<std::optional<bool>> checkEmailAvailability(QString email) = 0;
    virtual QCoro::Task<UserSessionState> verifyEmailCode(QString code, QString email,
                                                          UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<void> resendVerifyEmail(QString email) = 0;
    // The server's message.
    virtual QCoro::Task<QString> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> changePassword(QString token, QString currentPassword, QString newPassword) = 0;
    virtual QCoro::Task<UserSessionState> updateProfile(UserProfileUpdate update, UserSessionState state) = 0;
    virtual QCoro::Task<UserPhoneBindCodeResult> sendPhoneBindCode(QString phone) = 0;
    virtual QCoro::Task<UserSessionState> bindPhone(QString code, UserSessionState state, QString phone) = 0;
    virtual QCoro::Task<UserSessionState> bindEmail(UserSessionState state, QString email, QString password) = 0;
    virtual QCoro::Task<UserAuthBindingsSnapshot> loadBindings(QString token) = 0;
    // None when the answer carries no bindings list.
    virtual QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbindAuthProvider(QString token,
                                                                                    QString providerId) = 0;
    // Sign-in through the system browser: "wechat", "qq" or "google".
    virtual QCoro::Task<UserSessionState> signInWithDesktopSocial(QString provider,
                                                                  UserSessionStillCurrent stillCurrent) = 0;
    // The provider SDK roads; each fails before any request where the
    // platform has no such road. Only QQ's reaches the server once
    // authorised; the others stop at the SDK this build lacks and store nothing.
    virtual QCoro::Task<UserSessionState> signInWithQQ(UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<UserSessionState> signInWithWechat(UserAuthWebViewLauncher launcher) = 0;
    virtual QCoro::Task<UserSessionState> signInWithGoogle(UserAuthWebViewLauncher launcher) = 0;
    virtual QCoro::Task<UserSessionState> signInWithApple() = 0;
    virtual QCoro::Task<UserSessionState> signInWithHuawei() = 0;
    virtual QCoro::Task<LegacyAmbrelSocialProof> authorizeLegacyAmbrelQQ() = 0;
    // The WeChat authorisation code.
    virtual QCoro::Task<QString> authorizeLegacyAmbrelWechat() = 0;
    // The legacy edition's account carried over to a new account.
    virtual QCoro::Task<UserSessionState> upgradeFromLegacyAmbrel(QString email, QString password,
                                                                  UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelSocial(QString accessToken, QString provider,
                                                                        QString uid,
                                                                        UserSessionStillCurrent stillCurrent) = 0;
    virtual QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelWechatCode(QString code,
                                                                            UserSessionStillCurrent stillCurrent) = 0;
    // Links a legacy account to the signed-in one.
    virtual QCoro::Task<void> linkLegacyAmbrel(QString token, QString email, QString password) = 0;
    // A QQ-authorised legacy account: the provider sent is always "qq".
    virtual QCoro::Task<void> linkLegacyAmbrelSocial(QString token, QString accessToken, QString uid) = 0;
    virtual QCoro::Task<void> linkLegacyAmbrelWechatCode(QString token, QString code) = 0;
    // The author card of the linked legacy account.
    virtual QCoro::Task<LegacyAmbrelUserCard> fetchLegacyAmbrelUserCard(QString token) = 0;
    virtual QCoro::Task<LegacyAmbrelUserCard> updateLegacyAmbrelUserCard(QString token,
                                                                        LegacyAmbrelUserCardUpdate update) = 0;
    // Deletes the account, then the stored refresh token while stillCurrent
    // holds (whoever signed in since owns the store).
    virtual QCoro::Task<void> deleteAccount(QString token, UserSessionStillCurrent stillCurrent) = 0;

    // The avatar catalogue; no token is sent.
    virtual QCoro::Task<QList<OnlineAvatarCategory>> listAvatarCategories() = 0;
    virtual QCoro::Task<OnlineAvatarPage> listAvatarsByCategory(qint64 categoryId, int start = 0, int limit = 50) = 0;
};

}  // namespace quillory::user
