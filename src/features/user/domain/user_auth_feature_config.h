#pragma once
// The account configuration of the process: the development and production
// API bases, the provider application ids, the chosen server, the sign-in
// methods for the application language and platform, and the default display
// names, picked once from the system locale.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::user {

enum class UserBackendEnvironment { remoteDev, remoteProd };

enum class UserLoginMethod { emailPassword, phoneOtp, wechat, google, github, apple, huawei, qq };
// "UserLoginMethod." followed by the value's name.
QString userLoginMethodText(UserLoginMethod method);

enum class UserLoginPlatform { android, ios, macos, desktop, web };

// "dev" or "remotedev" in any case and with blanks around select development;
// every other text selects production.
UserBackendEnvironment resolveBackendEnvironment(QStringView text);
// The build's environment text; production in the shipped build.
UserBackendEnvironment resolveDefaultBackendEnvironment();

struct UserDeploymentSettings {
    QString developmentApiBaseUrl;
    QString productionApiBaseUrl;
    QString wechatAppId;
    QString wechatUniversalLink;
    QString qqAppId;

    // The values this build ships with.
    static UserDeploymentSettings shipped();
};

struct UserBackendEnvironmentSnapshot {
    UserBackendEnvironment environment = UserBackendEnvironment::remoteProd;
    QString apiBaseUrl;

    friend bool operator==(const UserBackendEnvironmentSnapshot&, const UserBackendEnvironmentSnapshot&) = default;
};

class UserAuthFeatureConfig {
public:
    // The language code of the operating system's locale, deprecated codes
    // mapped to their current form, in lower case.
    static QString systemLanguageCode();

    // Throws StateError when a base, once normalised, is neither https nor
    // http on a loopback host: passwords and tokens must not travel in the clear.
    explicit UserAuthFeatureConfig(UserBackendEnvironment environment,
                                   UserDeploymentSettings settings = UserDeploymentSettings::shipped(),
                                   const QString& systemLanguage = systemLanguageCode());

    // Trimmed, without any trailing "/"; blank gives the development base.
    static QString normalizeApiBaseUrl(const QString& raw, const QString& developmentBase);

    const QString& developmentApiBaseUrl() const { return developmentApiBaseUrl_; }
    const QString& productionApiBaseUrl() const { return productionApiBaseUrl_; }
    const QString& wechatAppId() const { return wechatAppId_; }
    const QString& wechatUniversalLink() const { return wechatUniversalLink_; }
    const QString& qqAppId() const { return qqAppId_; }
    const QString& anonymousDisplayName() const { return anonymousDisplayName_; }
    const QString& signedInDisplayNameFallback() const { return signedInDisplayNameFallback_; }
    const QString& avatarCategoryDefaultTitle() const { return avatarCategoryDefaultTitle_; }
    const QString& avatarItemFallbackName() const { return avatarItemFallbackName_; }

    UserBackendEnvironment environment() const { return environment_; }
    void setEnvironment(UserBackendEnvironment environment) { environment_ = environment; }
    const std::optional<bool>& huaweiHmsAvailable() const { return huaweiHmsAvailable_; }
    void setHuaweiHmsAvailable(bool available) { huaweiHmsAvailable_ = available; }

    // The current base: production for remoteProd, else development.
    const QString& apiBaseUrl() const;
    UserBackendEnvironmentSnapshot snapshot() const { return {environment_, apiBaseUrl()}; }

    // For the application language at the moment of the call, in display order.
    QList<UserLoginMethod> loginMethods() const;
    // loginMethods without those the current platform cannot offer.
    QList<UserLoginMethod> effectiveLoginMethods() const;
    bool supportsEmailPassword() const;

    static UserLoginPlatform currentLoginPlatform() { return UserLoginPlatform::desktop; }

private:
    QString developmentApiBaseUrl_;
    QString productionApiBaseUrl_;
    QString wechatAppId_;
    QString wechatUniversalLink_;
    QString qqAppId_;
    QString anonymousDisplayName_;
    QString signedInDisplayNameFallback_;
    QString avatarCategoryDefaultTitle_;
    QString avatarItemFallbackName_;
    UserBackendEnvironment environment_;
    std::optional<bool> huaweiHmsAvailable_;
};

// Whether the platform can offer the method with this configuration.
bool isLoginMethodAvailable(UserLoginMethod method, UserLoginPlatform platform, const UserAuthFeatureConfig& config);

}  // namespace quillory::user
