#pragma once
// The client of the account server. Every URL is the configuration's current
// API base followed by the path; answers are JSON objects, and a status
// outside 200-299 is a UserAuthError. A reply that never arrives (refused,
// reset) is a UserAuthTransportError, so callers can tell a server that
// rejected a token from one that could not be reached. No request has a time
// limit of its own, and no secret is logged.

#include "features/user/application/user_auth_repository.h"
#include "features/user/domain/desktop_social_callback.h"
#include "core/app_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace quillory::user {

class UserAuthFeatureConfig;
class UserTokenStore;

// The account server could not be reached or broke off its answer.
class UserAuthTransportError final : public AppError {
public:
    explicit UserAuthTransportError(QString message)
        : AppError(QStringLiteral("user_auth_transport_failed"), std::move(message)) {}
};

class QuilloryUserAuthRepository final : public UserAuthRepository {
public:
    // network, when given, must outlive the repository; otherwise the
    // repository makes its own. Either way one client serves every request.
    // codeSource defaults to the browser sign-in through the desktop's URL handler.
    QuilloryUserAuthRepository(std::shared_ptr<const UserAuthFeatureConfig> config,
                               std::shared_ptr<UserTokenStore> tokens, QNetworkAccessManager* network = nullptr,
                               DesktopSocialCodeSource codeSource = {});
    ~QuilloryUserAuthRepository() override;

    QCoro::Task<UserSessionState> restoreSession(UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserSessionState> signInAnonymously() override;
    QCoro::Task<void> signOut() override;

    QCoro::Task<UserSessionState> signInWithPassword(QString email, QString password,
                                                     UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneLoginCode(QString phone) override;
    QCoro::Task<UserSessionState> signInWithPhone(QString code, QString phone,
                                                  UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserRegisterOutcome> registerWithPasswordOutcome(UserRegistrationRequest request,
                                                                 UserSessionStillCurrent stillCurrent) override;
    // Nothing for a blank address and for every failure.
    QCoro::Task<std::optional<bool>> checkEmailAvailability(QString email) override;
    QCoro::Task<UserSessionState> verifyEmailCode(QString code, QString email,
                                                  UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<void> resendVerifyEmail(QString email) override;
    QCoro::Task<QString> requestPasswordReset(QString email) override;
    QCoro::Task<void> changePassword(QString token, QString currentPassword, QString newPassword) override;
    QCoro::Task<UserSessionState> updateProfile(UserProfileUpdate update, UserSessionState state) override;
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneBindCode(QString phone) override;
    QCoro::Task<UserSessionState> bindPhone(QString code, UserSessionState state, QString phone) override;
    QCoro::Task<UserSessionState> bindEmail(UserSessionState state, QString email, QString password) override;
    QCoro::Task<UserAuthBindingsSnapshot> loadBindings(QString token) override;
    QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbindAuthProvider(QString token, QString providerId) override;
    QCoro::Task<void> deleteAccount(QString token, UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<QList<OnlineAvatarCategory>> listAvatarCategories() override;
    QCoro::Task<OnlineAvatarPage> listAvatarsByCategory(qint64 categoryId, int start, int limit) override;

    // An http(s) URL as it is; any other text is a path on the account server.
    QString resolveAvatarImageUrl(const QString& picture) const;

    // The code from the browser sign-in, exchanged with the server. Fails
    // with StateError "授权来源不一致" when the callback names another
    // provider, and "QQ 授权回调配置无效" for a QQ redirect that is not a bare
    // https link ending in "/auth/qq/callback".
    QCoro::Task<UserSessionState> signInWithDesktopSocial(QString provider, UserSessionStillCurrent stillCurrent) override;
    // Refused by this platform's checks before any request.
    QCoro::Task<UserSessionState> signInWithQQ(UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserSessionState> signInWithWechat(UserAuthWebViewLauncher launcher) override;
    QCoro::Task<UserSessionState> signInWithGoogle(UserAuthWebViewLauncher launcher) override;
    QCoro::Task<UserSessionState> signInWithApple() override;
    QCoro::Task<UserSessionState> signInWithHuawei() override;
    QCoro::Task<LegacyAmbrelSocialProof> authorizeLegacyAmbrelQQ() override;
    QCoro::Task<QString> authorizeLegacyAmbrelWechat() override;
    // An upgrade answer must prove the legacy account with a positive
    // "migration"."legacyUserId", else StateError.
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrel(QString email, QString password,
                                                          UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelSocial(QString accessToken, QString provider, QString uid,
                                                                UserSessionStillCurrent stillCurrent) override;
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelWechatCode(QString code,
                                                                    UserSessionStillCurrent stillCurrent) override;
    // Link answers are ignored.
    QCoro::Task<void> linkLegacyAmbrel(QString token, QString email, QString password) override;
    QCoro::Task<void> linkLegacyAmbrelSocial(QString token, QString accessToken, QString uid) override;
    QCoro::Task<void> linkLegacyAmbrelWechatCode(QString token, QString code) override;
    QCoro::Task<LegacyAmbrelUserCard> fetchLegacyAmbrelUserCard(QString token) override;
    // Sends all eight editable members, blank or absent ones as null.
    QCoro::Task<LegacyAmbrelUserCard> updateLegacyAmbrelUserCard(QString token,
                                                                LegacyAmbrelUserCardUpdate update) override;

private:
    using Json = nlohmann::ordered_json;
    enum class Method { get, post, patch, del };

    // The headers of a request with a body: Content-Type, the application
    // language, and the bearer token when one is given and not empty.
    static QList<std::pair<QByteArray, QByteArray>> buildJsonHeaders(const std::optional<QString>& token);

    QCoro::Task<Json> getJson(QString path, std::optional<QString> token);
    QCoro::Task<Json> postJson(QString path, Json body, std::optional<QString> token);
    QCoro::Task<Json> patchJson(QString path, QString token, Json body);
    QCoro::Task<Json> deleteJson(QString path, QString token);
    QCoro::Task<Json> send(Method method, QString path, std::optional<QString> token, QByteArray payload);

    // Tells the server to forget a refresh token; its failures are ignored.
    QCoro::Task<void> revokeRefreshToken(QString refreshToken);
    // Stores the refresh token while stillCurrent holds (else revokes it and
    // throws UserSessionOvertakenError), then asks "/user/me" with the access token.
    QCoro::Task<UserSessionState> consumeAuthPayload(Json answer, UserSessionStillCurrent stillCurrent);
    // The "user" record of "/user/me".
    QCoro::Task<Json> loadCurrentUser(QString accessToken);
    QCoro::Task<UserSessionState> stateFromCurrentUser(QString accessToken);
    QCoro::Task<UserSessionState> authenticate(QString path, Json body, UserSessionStillCurrent stillCurrent);
    // POST "/migration/ambrel/upgrade": the legacy id checked, then signed in.
    QCoro::Task<UserSessionState> upgradeLegacy(Json body, UserSessionStillCurrent stillCurrent);
    QCoro::Task<void> linkLegacy(QString token, Json body);

    std::shared_ptr<const UserAuthFeatureConfig> config_;
    std::shared_ptr<UserTokenStore> tokens_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    QNetworkAccessManager* network_;
    DesktopSocialCodeSource codeSource_;
};

}  // namespace quillory::user
