#include "shell/app_url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillory::app {

AppUrlLauncher::AppUrlLauncher(Opener opener)
    : opener_(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

std::optional<QUrl> AppUrlLauncher::parseLink(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    // Without a scheme the system would take the text for a local file.
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

QCoro::Task<bool> AppUrlLauncher::launchInAppBrowserView(QString text) const {
    const std::optional<QUrl> url = parseLink(text);
    if (!url) co_return false;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        throw UrlLaunchError(QStringLiteral("An in-app browser view opens only http and https links, not %1").arg(scheme));
    }
    co_return opener_(*url);
}

QCoro::Task<bool> AppUrlLauncher::launchExternal(QString text) const {
    const std::optional<QUrl> url = parseLink(text);
    if (!url) co_return false;
    co_return opener_(*url);
}

QCoro::Task<bool> AppUrlLauncher::launchContentLink(QString text) const {
    const std::optional<QUrl> url = parseLink(text);
    if (!url) co_return false;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
        co_return false;
    }
    co_return opener_(*url);
}

}  // namespace quillory::app
