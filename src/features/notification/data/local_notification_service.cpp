/*
 * Forwards the permission query, the permission request and the sample notification to the shared
 * channel, one call each; a failure there reaches whoever awaits the returned task.
 */
#include "features/notification/data/local_notification_service.h"

namespace quillory::notification {

LocalNotificationService::LocalNotificationService(std::shared_ptr<NotificationPlatformChannel> channel)
    : channel_(std::move(channel)) {}

QCoro::Task<NotificationPermissionStatus> LocalNotificationService::loadPermissionStatus() {
    QCoro::Task<NotificationPermissionStatus> asking = channel_->getAuthorizationStatus();
    co_return co_await asking;
}

QCoro::Task<bool> LocalNotificationService::requestPermission() {
    QCoro::Task<bool> asking = channel_->requestAuthorization();
    co_return co_await asking;
}

// Both strings come by value, so the coroutine's own frame holds them and the caller's may go.
QCoro::Task<void> LocalNotificationService::showTestNotification(QString title, QString body) {
    QCoro::Task<void> showing = channel_->showLocalNotification(std::move(title), std::move(body));
    co_await showing;
}

}  // namespace quillory::notification
