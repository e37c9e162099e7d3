/*
 * Signs in through the system browser and returns the code that comes back to a listener on this
 * machine. launchDesktopSocialCode starts the listener, puts its port and a fresh nonce into the
 * start address, opens the browser and waits. The listener's handler checks each request against
 * that nonce, port and provider; the first match stores the code and ends the wait, while the
 * attempt timer ends it with a timeout error. Both sides meet in one shared DesktopSocialAttempt.
 * The listener is closed on success and on failure before the result leaves.
 */
#include "features/user/data/desktop_social_sign_in.h"

#include "features/user/domain/user_auth_error.h"
#include "shell/app_url_launcher.h"
#include "core/app_error.h"
#include "core/later_deleted.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace quillory::user {

namespace {

// What one attempt shares with its request handler.
struct DesktopSocialAttempt {
    // Zero until listen() has run. The handler is built before the port is known, so it reads the
    // port from here at request time.
    int port = 0;
    std::optional<DesktopSocialCode> accepted;
    SharedCompletion done;
    // Not owned: the listener holds the handler and the handler holds this struct, so an owning
    // pointer would form a cycle that never frees.
    QObject* listener = nullptr;
};

// Control characters written as \uXXXX, so request text cannot forge console lines.
QString desktopSocialEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Names the query keys only: values may be codes or nonces.
void desktopSocialLogRejected(const LoopbackCallbackListener::Request& request, int port, const QString& provider) {
    QStringList keys;
    for (const auto& [key, value] : desktopSocialQueryItems(request.uri)) {
        keys.append(desktopSocialEscaped(key));
    }
    // Without noquote, QDebug would quote the text and escape the backslashes again. The provider
    // is printed as it is because launchDesktopSocialCode checked it before the handler existed.
    qDebug().noquote() << QStringLiteral("[AUTH] loopback callback rejected: method=") +
                              desktopSocialEscaped(request.method) + QStringLiteral(" path=") +
                              desktopSocialEscaped(request.uri.path(QUrl::FullyEncoded)) + QStringLiteral(" host=") +
                              desktopSocialEscaped(request.host) + QStringLiteral(" expectedHost=127.0.0.1:") +
                              QString::number(port) + QStringLiteral(" provider=") + provider +
                              QStringLiteral(" queryKeys=") + keys.join(u',');
}

}  // namespace

// Six 32-bit words from the system generator make 24 bytes, written as 48 hex digits, which need
// no escaping in a URL.
QString makeDesktopSocialNonce() {
    std::array<quint32, 6> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(words.size() * sizeof(quint32))).toHex());
}

// Reorders the arguments for the parser. The nonce and the provider are both QString, so the
// compiler would not notice if they were swapped.
std::optional<DesktopSocialCode> parseLoopbackRequest(const LoopbackCallbackListener::Request& request,
                                                      const QString& expectedNonce, int port,
                                                      const QString& provider) {
    return parseDesktopSocialCallback(request.host, request.method, expectedNonce, port, provider, request.uri);
}

QCoro::Task<DesktopSocialCode> launchDesktopSocialCode(DesktopSocialSignInServices services, QUrl apiBase,
                                                       bool chinese, QString provider) {
    // Checked first, so an unknown provider opens neither a port nor a browser.
    if (!isDesktopSocialProvider(provider)) {
        throw UserAuthArgumentError(QStringLiteral("Unsupported desktop sign-in provider: ") + provider);
    }
    const QString completionText = chinese ? QStringLiteral("登录授权已完成，请返回Quillory。")
                                           : QStringLiteral("Sign-in complete. You can return to Quillory.");
    const QString completedText = chinese ? QStringLiteral("登录授权已完成，可关闭此页面。")
                                          : QStringLiteral("Sign-in already completed. You can close this page.");
    const QString nonce = makeDesktopSocialNonce();
    // services is this coroutine's own copy, so timers filled in here belong to this attempt
    // alone.
    if (!services.attemptTimer) {
        services.attemptTimer = std::make_shared<QtSingleShotTimer>();
    }
    if (!services.connectionTimer) {
        services.connectionTimer = std::make_shared<QtSingleShotTimer>();
    }

    auto attempt = std::make_shared<DesktopSocialAttempt>();
    LoopbackCallbackListener::Handler handler = [attempt, nonce, provider, completionText,
                                                 completedText](const LoopbackCallbackListener::Request& request) {
        // Checked before looking at accepted, so a bad request is rejected even after the sign-in
        // is complete. A repeated valid one gets the second text and neither replaces the code nor
        // finishes the wait again.
        const std::optional<DesktopSocialCode> code = parseLoopbackRequest(request, nonce, attempt->port, provider);
        if (!code) {
            desktopSocialLogRejected(request, attempt->port, provider);
            return LoopbackCallbackListener::invalidResponse();
        }
        if (attempt->accepted) {
            return LoopbackCallbackListener::page(completedText);
        }
        attempt->accepted = code;
        // The waiting attempt resumes from the event loop, not inside the socket's signal.
        QMetaObject::invokeMethod(
            attempt->listener, [attempt] { attempt->done.finish(); }, Qt::QueuedConnection);
        return LoopbackCallbackListener::page(completionText);
    };
    // Deleted later: the attempt may end inside one of the listener's own events.
    const LaterDeleted<LoopbackCallbackListener> listener(
        new LoopbackCallbackListener(std::move(handler), services.connectionTimer, services.listenerLimits));
    attempt->listener = listener.get();
    listener->listen();
    // The listener and port must be in place before the handler runs; no co_await lies between
    // listen() and here. The start address below needs the port as well.
    attempt->port = listener->port();

    const QUrl start = desktopSocialStartUrl(apiBase, provider, attempt->port, nonce);
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> opening = services.launcher->launchExternal(start.toString(QUrl::FullyEncoded));
        const bool opened = co_await opening;
        if (!opened) throw UserAuthBrowserUnopenedError();
        // Started once the browser is open, so the time spent launching it does not count towards
        // waitLimit. The callback shares ownership of the attempt, which stays valid however late
        // it fires.
        services.attemptTimer->singleShot(services.waitLimit, listener.get(), [attempt] {
            attempt->done.finish(std::make_exception_ptr(
                UserAuthTimeoutError(QStringLiteral("The browser sign-in was not completed in time."))));
        });
        co_await attempt->done.wait();
        // Gives the completion page up to flushLimit to go out before close(). An exception from
        // here fails the attempt too, although a code was accepted.
        co_await listener->flush(services.flushLimit);
    } catch (...) {
        // Held back instead of leaving at once, so that close() runs on every path.
        failure = std::current_exception();
    }
    listener->close();
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Filled on this path: the handler stores the code before it queues the finish that ends the
    // wait without an error.
    DesktopSocialCode code = *attempt->accepted;
    co_return code;
}

// The lambda is no coroutine itself; it passes a copy of services into the task, so a running
// attempt does not depend on the source staying alive.
DesktopSocialCodeSource browserDesktopSocialCodeSource(DesktopSocialSignInServices services) {
    return [services](QUrl apiBase, bool chinese, QString provider) {
        return launchDesktopSocialCode(services, std::move(apiBase), chinese, std::move(provider));
    };
}

}  // namespace quillory::user
