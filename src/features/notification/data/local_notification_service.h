/*
 * A thin front over the channel that shares its ownership and keeps no other state.
 */
#pragma once
// Local notifications over the notification channel.

#include "features/notification/data/notification_platform_channel.h"

namespace quillory::notification {

class LocalNotificationService {
public:
    // channel must not be null: the methods dereference it unchecked.
    explicit LocalNotificationService(std::shared_ptr<NotificationPlatformChannel> channel);

    QCoro::Task<NotificationPermissionStatus> loadPermissionStatus();
    // True when granted.
    QCoro::Task<bool> requestPermission();
    // Throws UnsupportedNotificationError when no handler answers the channel.
    QCoro::Task<void> showTestNotification(QString title, QString body);

private:
    std::shared_ptr<NotificationPlatformChannel> channel_;
};

}  // namespace quillory::notification
