/*
 * Turns the deployment settings and the system language into one checked configuration, then
 * answers which server to call and which sign-in methods to offer. Construction does the work that
 * can fail: each base is normalised and must pass the endpoint check before an object exists, and
 * the default display names are fixed there. The chosen server and the application language are
 * looked up again on each call, so a later change shows in the next answer. The offered methods
 * start as a list chosen by language and are then filtered by platform and provider settings.
 */
#include "features/user/domain/user_auth_feature_config.h"

#include "features/user/domain/user_deployment_settings.h"
#include "core/app_error.h"
#include "core/secure_endpoint.h"
#include "core/text.h"
#include "l10n/app_language.h"
#include "l10n/locale_tag.h"

#include <QUrl>

namespace quillory::user {

namespace {

// Hands the base back unchanged so that the check can wrap the normalising call. Strict parsing
// keeps QUrl from repairing a malformed address before it is judged.
QString userConfigSecureBase(const QString& base) {
    if (!isSecureEndpoint(QUrl(base, QUrl::StrictMode))) {
        throw StateError(QStringLiteral("The account server must be an https address: ") + base);
    }
    return base;
}

QString userConfigPick(bool chinese, const char* zh, const char* en) {
    return QString::fromUtf8(chinese ? zh : en);
}

}  // namespace

QString userLoginMethodText(UserLoginMethod method) {
    const char* name = "emailPassword";
    switch (method) {
    case UserLoginMethod::emailPassword:
        name = "emailPassword";
        break;
    case UserLoginMethod::phoneOtp:
        name = "phoneOtp";
        break;
    case UserLoginMethod::wechat:
        name = "wechat";
        break;
    case UserLoginMethod::google:
        name = "google";
        break;
    case UserLoginMethod::github:
        name = "github";
        break;
    case UserLoginMethod::apple:
        name = "apple";
        break;
    case UserLoginMethod::huawei:
        name = "huawei";
        break;
    case UserLoginMethod::qq:
        name = "qq";
        break;
    }
    return QStringLiteral("UserLoginMethod.") + QLatin1String(name);
}

// " RemoteDev " is trimmed and lowered to "remotedev" and selects development, while a misspelling
// such as "develop" matches neither word and selects production.
UserBackendEnvironment resolveBackendEnvironment(QStringView text) {
    const QString value = text::trimmed(text).toLower();
    return value == u"dev" || value == u"remotedev" ? UserBackendEnvironment::remoteDev
                                                    : UserBackendEnvironment::remoteProd;
}

UserBackendEnvironment resolveDefaultBackendEnvironment() {
    return resolveBackendEnvironment(QStringView(deployment::kBackendEnvironment));
}

UserDeploymentSettings UserDeploymentSettings::shipped() {
    // The order must follow the field order of the struct. All five fields are QString, so two
    // swapped values would still compile.
    return {QString::fromUtf16(deployment::kDevelopmentApiBaseUrl),
            QString::fromUtf16(deployment::kProductionApiBaseUrl), QString::fromUtf16(deployment::kWechatAppId),
            QString::fromUtf16(deployment::kWechatUniversalLink), QString::fromUtf16(deployment::kQqAppId)};
}

QString UserAuthFeatureConfig::systemLanguageCode() {
    return l10n::systemLocaleTag().canonicalLanguage();
}

// The initialisers move the provider ids out of settings; the two bases are left in place because
// the body still reads them.
UserAuthFeatureConfig::UserAuthFeatureConfig(UserBackendEnvironment environment, UserDeploymentSettings settings,
                                             const QString& systemLanguage)
    : wechatAppId_(std::move(settings.wechatAppId)),
      wechatUniversalLink_(std::move(settings.wechatUniversalLink)),
      qqAppId_(std::move(settings.qqAppId)),
      environment_(environment) {
    // A blank development base has nothing to fall back on but itself.
    developmentApiBaseUrl_ =
        userConfigSecureBase(normalizeApiBaseUrl(settings.developmentApiBaseUrl, settings.developmentApiBaseUrl));
    // Must come after the development base is set: a blank production base falls back to that
    // already normalised value.
    productionApiBaseUrl_ =
        userConfigSecureBase(normalizeApiBaseUrl(settings.productionApiBaseUrl, developmentApiBaseUrl_));
    // Compares with the bare language code, so a full tag such as "zh-CN" would get the English
    // names. A change of application language later does not alter these four texts.
    const bool chinese = systemLanguage.toLower() == u"zh";
    anonymousDisplayName_ = userConfigPick(chinese, "匿名", "anonymous");
    signedInDisplayNameFallback_ = userConfigPick(chinese, "已登录用户", "signed-in user");
    avatarCategoryDefaultTitle_ = userConfigPick(chinese, "默认分组", "Default");
    avatarItemFallbackName_ = userConfigPick(chinese, "默认头像", "Avatar");
}

// Blanks go first, then every trailing slash: " /api// " becomes "/api". The fallback passes
// through the same slash loop, and two blank inputs give an empty string.
QString UserAuthFeatureConfig::normalizeApiBaseUrl(const QString& raw, const QString& developmentBase) {
    QString base = text::trimmed(raw);
    if (base.isEmpty()) {
        base = text::trimmed(developmentBase);
    }
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

// Returns a reference to one of the two stored bases. After setEnvironment a caller must ask
// again, since a reference kept from before still names the earlier server.
const QString& UserAuthFeatureConfig::apiBaseUrl() const {
    return environment_ == UserBackendEnvironment::remoteProd ? productionApiBaseUrl_ : developmentApiBaseUrl_;
}

QList<UserLoginMethod> UserAuthFeatureConfig::loginMethods() const {
    if (l10n::AppLanguage::isChinese()) {
        return {UserLoginMethod::emailPassword, UserLoginMethod::phoneOtp, UserLoginMethod::qq,
                UserLoginMethod::wechat,        UserLoginMethod::apple,    UserLoginMethod::huawei};
    }
    return {UserLoginMethod::emailPassword, UserLoginMethod::google, UserLoginMethod::apple};
}

// Keeps the display order of loginMethods. On the desktop, Chinese leaves e-mail, phone and
// WeChat, because QQ, Apple and Huawei are refused there; other languages leave e-mail and Google.
QList<UserLoginMethod> UserAuthFeatureConfig::effectiveLoginMethods() const {
    QList<UserLoginMethod> methods;
    for (const UserLoginMethod method : loginMethods()) {
        if (isLoginMethodAvailable(method, currentLoginPlatform(), *this)) {
            methods.append(method);
        }
    }
    return methods;
}

// Asks the unfiltered list, so platform availability plays no part in the answer.
bool UserAuthFeatureConfig::supportsEmailPassword() const {
    return loginMethods().contains(UserLoginMethod::emailPassword);
}

bool isLoginMethodAvailable(UserLoginMethod method, UserLoginPlatform platform, const UserAuthFeatureConfig& config) {
    switch (method) {
    case UserLoginMethod::emailPassword:
    case UserLoginMethod::phoneOtp:
    case UserLoginMethod::github:
    // Every platform can reach these two, on the desktop through the browser.
    case UserLoginMethod::google:
    case UserLoginMethod::wechat:
        return true;
    case UserLoginMethod::qq: {
        if (platform != UserLoginPlatform::android && platform != UserLoginPlatform::ios) {
            return false;
        }
        bool ok = false;
        // The id must be a whole decimal number of at least 1: "12ab", "0", a blank id or one too
        // large for 64 bits hides the method.
        const qlonglong id = text::trimmed(config.qqAppId()).toLongLong(&ok, 10);
        return ok && id >= 1;
    }
    case UserLoginMethod::apple:
        return platform == UserLoginPlatform::ios || platform == UserLoginPlatform::macos;
    case UserLoginMethod::huawei:
        // The flag is optional, and an unset optional is unequal to false. The method is therefore
        // offered until setHuaweiHmsAvailable(false) is called.
        return platform == UserLoginPlatform::android && config.huaweiHmsAvailable() != false;
    }
    // Reached just for a value outside the enumerators. With no default label, compilers can warn
    // when a new method lacks a case.
    return false;
}

}  // namespace quillory::user
