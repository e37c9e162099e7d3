/*
 * Answers the sign-in capability questions with constants, apart from the Huawei one, which awaits
 * the shared availability object.
 */
#include "features/user/data/user_auth_platform_checks.h"

#include "features/user/data/huawei_hms_availability.h"

namespace quillory::user {

QqSignInAvailability UserAuthPlatformChecks::resolveQQSignInAvailability() {
    // The environment itself is given as the reason, not qqNotInstalled, so the answer does not
    // depend on an installed QQ.
    return QqSignInAvailability::unsupportedEnvironment;
}

bool UserAuthPlatformChecks::canUseNativeWechatSignIn() { return false; }

bool UserAuthPlatformChecks::wechatWebViewFallbackSupported() { return false; }

bool UserAuthPlatformChecks::googleSignInSupported() { return false; }

bool UserAuthPlatformChecks::appleIdCredentialAvailable() { return false; }

QCoro::Task<bool> UserAuthPlatformChecks::canUseNativeHuaweiSignIn() {
    const bool available = co_await HuaweiHmsAvailability::instance().check();
    co_return available;
}

}  // namespace quillory::user
