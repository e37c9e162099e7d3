#pragma once
// The notification channel "quillory/notifications" on the application
// side: its three methods and how their native replies read. Without a
// native handler the permission reads unsupported, a request answers false
// and showing fails with "Native notifications are not available.".

#include "features/notification/domain/notification_status.h"
#include "core/app_error.h"

#include <QCoroTask>

#include <memory>

namespace quillory::platform {
class NotificationMethodHandler;
}

namespace quillory::notification {

class UnsupportedNotificationError final : public AppError {
public:
    UnsupportedNotificationError()
        : AppError(QStringLiteral("unsupported_operation"), QStringLiteral("Native notifications are not available.")) {}
};

class NotificationPlatformChannel {
public:
    static QString name() { return QStringLiteral("quillory/notifications"); }

    // No handler: a platform that does not answer the channel.
    explicit NotificationPlatformChannel(std::shared_ptr<platform::NotificationMethodHandler> handler);

    // Fails when the reply is not text.
    QCoro::Task<NotificationPermissionStatus> getAuthorizationStatus();
    // Fails when the reply is not a boolean.
    QCoro::Task<bool> requestAuthorization();
    QCoro::Task<void> showLocalNotification(QString title, QString body);

private:
    std::shared_ptr<platform::NotificationMethodHandler> handler_;
};

}  // namespace quillory::notification
