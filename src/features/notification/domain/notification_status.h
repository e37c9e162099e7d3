#pragma once
// What the notification developer page shows: the permission for local
// notifications and the push status of the account on the server.

#include "core/json.h"

#include <QString>

namespace quillory::notification {

enum class NotificationPermissionStatus { notDetermined, authorized, denied, unsupported };

// "notDetermined", "authorized" and "denied" give those; any other text unsupported.
NotificationPermissionStatus notificationPermissionFromReply(const QString& reply);

struct NotificationBackendStatus {
    bool apnsConfigured = false;
    qint64 iosDeviceCount = 0;
    bool androidSupported = false;

    // Booleans only for JSON true; the count an integer, a fraction cut
    // towards zero, anything else 0. Other keys are ignored.
    static NotificationBackendStatus fromJson(const json::Json& object);
    friend bool operator==(const NotificationBackendStatus&, const NotificationBackendStatus&) = default;
};

}  // namespace quillory::notification
