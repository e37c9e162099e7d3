/*
 * Reads a refresh token from a callback link and builds the query pieces that name the pop-up
 * bridge page. Empty text means disabled and passes from one query builder to the next.
 */
#include "features/user/domain/auth_popup_query.h"

#include "features/user/domain/desktop_social_callback.h"
#include "core/query_component.h"
#include "core/text.h"

namespace quillory::user {

std::optional<QString> refreshTokenFromCallbackUri(const QUrl& callback) {
    for (const auto& [key, value] : desktopSocialQueryItems(callback)) {
        if (key == u"refreshToken") {
            const QString token = text::trimmed(value);
            // The first "refreshToken" decides: if it is blank, a later one is not consulted.
            return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        }
    }
    return std::nullopt;
}

QUrl buildAuthPopupBridgeUri(const QUrl& base) {
    // Relative resolution replaces the last path segment, so a base path of "/app/" gives
    // "/app/auth-popup-bridge.html" but "/app" gives "/auth-popup-bridge.html".
    const QUrl resolved = base.resolved(QUrl(QStringLiteral("auth-popup-bridge.html")));
    QUrl bridge;
    bridge.setScheme(resolved.scheme());
    bridge.setHost(resolved.host());
    if (resolved.port() != -1) {
        bridge.setPort(resolved.port());
    }
    // The path is handed over still encoded and set in tolerant mode, so existing percent escapes
    // are kept.
    bridge.setPath(resolved.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return bridge;
}

QString authPopupBridgeQuery(const QUrl& base, bool enabled) {
    if (!enabled) {
        return QString();
    }
    return QStringLiteral("&popupBridge=") + encodeUriComponent(buildAuthPopupBridgeUri(base).toString());
}

QString authWechatPopupQuery(const QUrl& base, bool enabled) {
    const QString bridge = authPopupBridgeQuery(base, enabled);
    return bridge.isEmpty() ? QString() : QStringLiteral("&popup=1") + bridge;
}

}  // namespace quillory::user
