/*
 * Answers the notification channel's methods with calls on the given D-Bus connection. invoke()
 * picks the path by method name: the two authorization methods ask serviceAnswers(), and showing
 * goes to notify(). Both await callAsync(), so the event loop keeps running for up to
 * kCallTimeoutMs per call.
 */
#include "platform/notifications/desktop_notification_handler.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>

namespace quillory::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The reply of an asynchronous call, awaited on the event loop.
QCoro::Task<QDBusMessage> callAsync(QDBusConnection bus, QDBusMessage call, int timeoutMs) {
    // The coroutine frame owns the watcher, so it is still there when the wait resumes.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, timeoutMs));
    if (!watcher->isFinished()) co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

}  // namespace

DesktopNotificationHandler::DesktopNotificationHandler(QDBusConnection bus, QString productName, QString iconName)
    : bus_(std::move(bus)), productName_(std::move(productName)), iconName_(std::move(iconName)) {}

QCoro::Task<bool> DesktopNotificationHandler::serviceAnswers() {
    if (!bus_.isConnected()) co_return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
    QCoro::Task<QDBusMessage> calling = callAsync(bus_, call, kCallTimeoutMs);
    const QDBusMessage reply = co_await calling;
    // An error reply, a timeout among them, counts as no service.
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

QCoro::Task<void> DesktopNotificationHandler::notify(QString title, QString body) {
    if (!bus_.isConnected()) throw NotificationHandlerMissing();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The service matches the D-Bus signature, so the order and the explicit integer widths
    // matter. The 0 replaces no earlier notification, and -1 leaves the display time to the
    // service.
    call << productName_ << quint32(0) << iconName_ << title << body << QStringList() << QVariantMap() << qint32(-1);
    QCoro::Task<QDBusMessage> calling = callAsync(bus_, call, kCallTimeoutMs);
    const QDBusMessage reply = co_await calling;
    if (reply.type() == QDBusMessage::ReplyMessage) co_return;
    // Both errors mean that nobody owns the service name. Other failures, such as a timeout, keep
    // their message in a notification_failed error.
    if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown" ||
        reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner") {
        throw NotificationHandlerMissing();
    }
    throw AppError(QStringLiteral("notification_failed"), reply.errorMessage());
}

QCoro::Task<QVariant> DesktopNotificationHandler::invoke(QString method, QVariantMap arguments) {
    if (method == u"getAuthorizationStatus" || method == u"requestAuthorization") {
        QCoro::Task<bool> asking = serviceAnswers();
        const bool answers = co_await asking;
        if (!answers) throw NotificationHandlerMissing();
        // The user is not prompted: an answering service is enough for true.
        if (method == u"requestAuthorization") co_return QVariant(true);
        co_return QVariant(QStringLiteral("authorized"));
    }
    // A missing title or body becomes an empty string and is still sent.
    if (method == u"showLocalNotification") {
        QCoro::Task<void> showing =
            notify(arguments.value(QStringLiteral("title")).toString(), arguments.value(QStringLiteral("body")).toString());
        co_await showing;
        co_return QVariant();
    }
    // An unknown method ends like a missing service.
    throw NotificationHandlerMissing();
}

}  // namespace quillory::platform
