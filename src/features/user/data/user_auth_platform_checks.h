#pragma once
// What this build's platform answers to the provider SDK roads' checks. It is
// a desktop build without the QQ, WeChat, Google, Apple or Huawei SDKs, so
// every answer is no; sign-in with WeChat, QQ and Google goes through the
// system browser instead.

#include <QCoroTask>

namespace quillory::user {

enum class QqSignInAvailability { ready, qqNotInstalled, unsupportedEnvironment };

class UserAuthPlatformChecks {
public:
    static QqSignInAvailability resolveQQSignInAvailability();
    static bool canUseNativeWechatSignIn();
    static bool wechatWebViewFallbackSupported();
    static bool googleSignInSupported();
    static bool appleIdCredentialAvailable();
    // HuaweiHmsAvailability's answer.
    static QCoro::Task<bool> canUseNativeHuaweiSignIn();
};

}  // namespace quillory::user
