/*
 * Turns each channel call into a named method with a map of arguments, sends it to the native
 * handler and checks the type of the reply. The helper invoke() folds an absent handler and one
 * that reports itself missing into an empty optional, and each method then decides what that
 * means: a default answer for the two permission calls, an exception for showing.
 */
#include "features/notification/data/notification_platform_channel.h"

#include "platform/notifications/notification_method_handler.h"

#include <optional>

namespace quillory::notification {
namespace {

// The reply, or none when no handler answers the channel.
QCoro::Task<std::optional<QVariant>> invoke(std::shared_ptr<platform::NotificationMethodHandler> handler, QString method,
                                            QVariantMap arguments) {
    if (!handler) co_return std::nullopt;
    try {
        QCoro::Task<QVariant> calling = handler->invoke(std::move(method), std::move(arguments));
        QVariant reply = co_await calling;
        co_return reply;
    } catch (const platform::NotificationHandlerMissing&) {
        // Only a missing handler is absorbed; other exceptions from it pass on to the awaiting
        // caller.
        co_return std::nullopt;
    }
}

}  // namespace

NotificationPlatformChannel::NotificationPlatformChannel(std::shared_ptr<platform::NotificationMethodHandler> handler)
    : handler_(std::move(handler)) {}

QCoro::Task<NotificationPermissionStatus> NotificationPlatformChannel::getAuthorizationStatus() {
    QCoro::Task<std::optional<QVariant>> calling = invoke(handler_, QStringLiteral("getAuthorizationStatus"), {});
    const std::optional<QVariant> reply = co_await calling;
    // An invalid QVariant is a reply without a value and counts here like no reply at all.
    if (!reply || !reply->isValid()) co_return NotificationPermissionStatus::unsupported;
    if (reply->typeId() != QMetaType::QString) {
        throw StateError(QStringLiteral("getAuthorizationStatus answered a value that is not text."));
    }
    co_return notificationPermissionFromReply(reply->toString());
}

QCoro::Task<bool> NotificationPlatformChannel::requestAuthorization() {
    QCoro::Task<std::optional<QVariant>> calling = invoke(handler_, QStringLiteral("requestAuthorization"), {});
    const std::optional<QVariant> reply = co_await calling;
    if (!reply || !reply->isValid()) co_return false;
    // The type must match exactly: a reply of 1 or "true" throws instead of being converted.
    if (reply->typeId() != QMetaType::Bool) {
        throw StateError(QStringLiteral("requestAuthorization answered a value that is not a boolean."));
    }
    co_return reply->toBool();
}

QCoro::Task<void> NotificationPlatformChannel::showLocalNotification(QString title, QString body) {
    QVariantMap arguments{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    QCoro::Task<std::optional<QVariant>> calling = invoke(handler_, QStringLiteral("showLocalNotification"), arguments);
    const std::optional<QVariant> reply = co_await calling;
    // Only an absent reply fails. An invalid QVariant still means that a handler answered, so it
    // counts as success here.
    if (!reply) throw UnsupportedNotificationError();
}

}  // namespace quillory::notification
