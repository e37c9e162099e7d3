#pragma once
// The native side of the notification channel: what answers its three
// methods on this system. A handler throws NotificationHandlerMissing when
// nothing here can show notifications, which the channel turns into its
// no-handler results; any other error passes through unchanged.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace quillory::platform {

class NotificationHandlerMissing final : public AppError {
public:
    NotificationHandlerMissing()
        : AppError(QStringLiteral("missing_plugin"), QStringLiteral("No notification handler on this system.")) {}
};

class NotificationMethodHandler {
public:
    virtual ~NotificationMethodHandler() = default;
    // The reply of the method; an invalid QVariant is a null reply.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) = 0;
};

}  // namespace quillory::platform
