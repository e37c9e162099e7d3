#pragma once
// Opens links with the system: the browser for web links, the registered
// program for other schemes. Stateless: one instance serves the process.

#include "core/app_error.h"

#include <QCoroTask>

#include <functional>

class QUrl;

namespace quillory::app {

// A link handed to an opener that cannot take its scheme.
class UrlLaunchError : public AppError {
public:
    explicit UrlLaunchError(QString message) : AppError(QStringLiteral("invalid_argument"), std::move(message)) {}
};

class AppUrlLauncher {
public:
    // Asks the system to open the link; true when it did.
    using Opener = std::function<bool(const QUrl&)>;
    using AsyncOpener = std::function<QCoro::Task<bool>(QUrl)>;
    // Told of each address that nothing opened (the opener answered false or
    // threw), so it can be offered to copy. It is the user's only notice of it.
    using UnopenedNotice = std::function<void(const QUrl&)>;

    // opener defaults to the desktop's opener, which answers its real outcome.
    explicit AppUrlLauncher(Opener opener = {});
    explicit AppUrlLauncher(AsyncOpener opener, UnopenedNotice unopened = {});

    // The link in an in-app browser view; the desktop has none, so the
    // browser opens it. Only http and https; another scheme throws
    // UrlLaunchError. False for text that is no link.
    QCoro::Task<bool> launchInAppBrowserView(QString text) const;
    // The link in the program registered for its scheme. False for text that is no link.
    QCoro::Task<bool> launchExternal(QString text) const;
    // A link that came from server or user content: opened externally only
    // with http, https or mailto; anything else answers false unopened.
    QCoro::Task<bool> launchContentLink(QString text) const;

    // Lenient parse; nothing for text that is no absolute link.
    static std::optional<QUrl> parseLink(const QString& text);

private:
    QCoro::Task<bool> open(QUrl url) const;

    AsyncOpener opener_;
    UnopenedNotice unopened_;
};

}  // namespace quillory::app
