#pragma once
// The callback of the sign-in through the system browser: the server sends
// the browser to a listener on 127.0.0.1 with the attempt's nonce, the
// provider and a one-time code. Pure checks, no side effects.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace quillory::user {

struct DesktopSocialCode {
    QString code;  // 1 to 2048 UTF-16 units
    QString provider;  // "wechat", "qq" or "google"
    // What the server gave the provider as its redirect (the QQ exchange needs it).
    std::optional<QString> redirectUri;

    friend bool operator==(const DesktopSocialCode&, const DesktopSocialCode&) = default;
};

// How the account client obtains a code for the provider; the browser
// sign-in in the product, another source in tests.
using DesktopSocialCodeSource =
    std::function<QCoro::Task<DesktopSocialCode>(QUrl apiBase, bool chinese, QString provider)>;

// "wechat", "qq" or "google", exactly.
bool isDesktopSocialProvider(const QString& provider);

// The query's pairs in order, each side decoded; pieces without a key are skipped.
QList<std::pair<QString, QString>> desktopSocialQueryItems(const QUrl& uri);

// The callback only when every check passes, in this order: GET, the path
// "/callback", a Host of 127.0.0.1 or localhost with the port, no fragment,
// "nonce", "provider" and "code" once each, the nonce (compared in constant
// time) and the provider as expected, a code of 1 to 2048 units, and
// "redirectUri" at most once.
std::optional<DesktopSocialCode> parseDesktopSocialCallback(const QString& host, const QString& method,
                                                            const QString& expectedNonce, int port,
                                                            const QString& provider, const QUrl& uri);

// The server's start page for the provider: the base's path without trailing
// "/" and "/auth/desktop/<provider>/start", the query exactly port and nonce.
QUrl desktopSocialStartUrl(const QUrl& apiBase, const QString& provider, int port, const QString& nonce);

}  // namespace quillory::user
