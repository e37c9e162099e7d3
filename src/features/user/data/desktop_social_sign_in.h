#pragma once
// Sign-in through the system browser: one attempt opens a listener on
// 127.0.0.1, sends the browser to the server's start page for the provider
// with the listener's port and a fresh nonce, and waits for the first
// callback that carries exactly this attempt's nonce and provider. The
// listener is closed on every way out. No code, nonce or token is logged.

#include "features/user/data/loopback_callback_listener.h"
#include "features/user/domain/desktop_social_callback.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::app {
class AppUrlLauncher;
}

namespace quillory::user {

struct DesktopSocialSignInServices {
    std::shared_ptr<const app::AppUrlLauncher> launcher;
    // The attempt's wait; Qt timers when none is given.
    std::shared_ptr<SingleShotTimer> attemptTimer;
    // The listener's idle and flush limits; Qt timers when none is given.
    std::shared_ptr<SingleShotTimer> connectionTimer;
    std::chrono::milliseconds waitLimit{180'000};
    // How long the accepted reply may take to leave before the listener closes.
    std::chrono::milliseconds flushLimit{1'000};
    LoopbackCallbackListener::Limits listenerLimits;
};

// 48 lowercase hexadecimal digits of 24 bytes from the system's secure generator.
QString makeDesktopSocialNonce();

std::optional<DesktopSocialCode> parseLoopbackRequest(const LoopbackCallbackListener::Request& request,
                                                      const QString& expectedNonce, int port,
                                                      const QString& provider);

// Fails with UserAuthArgumentError for a provider other than "wechat", "qq"
// or "google" (nothing opened), StateError "无法打开系统浏览器完成授权。" when
// the browser cannot be opened, UserAuthTimeoutError when no callback is
// accepted in time, and the bind's error when no port can be had.
QCoro::Task<DesktopSocialCode> launchDesktopSocialCode(DesktopSocialSignInServices services, QUrl apiBase,
                                                       bool chinese, QString provider);

// launchDesktopSocialCode with these services.
DesktopSocialCodeSource browserDesktopSocialCodeSource(DesktopSocialSignInServices services);

}  // namespace quillory::user
