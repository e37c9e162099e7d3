#pragma once
// The small link helpers of the web build's pop-up sign-in. On the desktop
// they are called with enabled false and give empty text.

#include <QString>
#include <QUrl>

#include <optional>

namespace quillory::user {

// The "refreshToken" query value, trimmed; nothing when absent or blank.
std::optional<QString> refreshTokenFromCallbackUri(const QUrl& callback);

// "auth-popup-bridge.html" resolved against the base, keeping only scheme,
// host, the port when one is stated, and path.
QUrl buildAuthPopupBridgeUri(const QUrl& base);

// "&popupBridge=" and the encoded bridge link when enabled, else "".
QString authPopupBridgeQuery(const QUrl& base, bool enabled);

// "&popup=1" followed by authPopupBridgeQuery when that is not empty, else "".
QString authWechatPopupQuery(const QUrl& base, bool enabled);

}  // namespace quillory::user
