/*
 * Turns link text into a URL and hands it to one opener function. The launch methods parse first,
 * differ in the schemes they let through, and end in open, which awaits the opener, sends the
 * notice of a failure and then answers or rethrows. A synchronous opener is wrapped in a
 * coroutine, so open has a single form to await.
 */
#include "shell/app_url_launcher.h"

#include "platform/system/desktop_url_opener.h"

#include <QUrl>

#include <exception>

namespace quillory::app {
namespace {

QCoro::Task<bool> answered(bool opened) { co_return opened; }

QCoro::Task<bool> openOnDesktop(QUrl url) { return platform::DesktopUrlOpener().open(std::move(url)); }

}  // namespace

AppUrlLauncher::AppUrlLauncher(Opener opener) {
    if (opener) {
        opener_ = [opener = std::move(opener)](QUrl url) { return answered(opener(url)); };
    } else {
        opener_ = openOnDesktop;
    }
}

AppUrlLauncher::AppUrlLauncher(AsyncOpener opener, UnopenedNotice unopened)
    : opener_(opener ? std::move(opener) : AsyncOpener(openOnDesktop)), unopened_(std::move(unopened)) {}

QCoro::Task<bool> AppUrlLauncher::open(QUrl url) const {
    // Copied before the wait: a caller may let the launcher go meanwhile.
    const UnopenedNotice unopened = unopened_;
    bool opened = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> opening = opener_(url);
        opened = co_await opening;
    } catch (...) {
        // Kept instead of passed on at once, so that the notice goes out before the caller sees
        // the exception.
        failure = std::current_exception();
    }
    // The one notice of a failed open: callers add none of their own.
    if (!opened && unopened) unopened(url);
    if (failure) std::rethrow_exception(failure);
    co_return opened;
}

std::optional<QUrl> AppUrlLauncher::parseLink(const QString& text) {
    // Tolerant parsing takes plain words too: notes.txt is a valid relative URL with an empty
    // scheme, and only the scheme test turns it away.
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
        // Reaches the caller when the task is awaited. As open is not called, no notice is sent.
        throw UrlLaunchError(QStringLiteral("An in-app browser view opens only http and https links, not %1").arg(scheme));
    }
    QCoro::Task<bool> opening = open(*url);
    co_return co_await opening;
}

QCoro::Task<bool> AppUrlLauncher::launchExternal(QString text) const {
    const std::optional<QUrl> url = parseLink(text);
    if (!url) co_return false;
    QCoro::Task<bool> opening = open(*url);
    co_return co_await opening;
}

QCoro::Task<bool> AppUrlLauncher::launchContentLink(QString text) const {
    const std::optional<QUrl> url = parseLink(text);
    if (!url) co_return false;
    const QString scheme = url->scheme().toLower();
    // Unlike launchInAppBrowserView, a refused scheme is an ordinary false here: a file link in
    // content neither throws nor causes a notice.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
        co_return false;
    }
    QCoro::Task<bool> opening = open(*url);
    co_return co_await opening;
}

}  // namespace quillory::app
