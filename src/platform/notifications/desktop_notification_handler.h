#pragma once
// Notifications on a Linux desktop: the notification service on the session
// bus (org.freedesktop.Notifications). Permission is "authorized" while that
// service answers GetServerInformation, a request then answers true, and a
// notification is one Notify with the product's name and icon, the title
// and the body. Without the service the handler is missing.

#include "platform/notifications/notification_method_handler.h"

#include <QDBusConnection>

namespace quillory::platform {

class DesktopNotificationHandler final : public NotificationMethodHandler {
public:
    static constexpr int kCallTimeoutMs = 5000;

    DesktopNotificationHandler(QDBusConnection bus, QString productName, QString iconName);

    QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) override;

private:
    QCoro::Task<bool> serviceAnswers();
    QCoro::Task<void> notify(QString title, QString body);

    QDBusConnection bus_;
    QString productName_;
    QString iconName_;
};

}  // namespace quillory::platform
