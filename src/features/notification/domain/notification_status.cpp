/*
 * Reads the two outside forms of notification state, a permission word and a JSON status object,
 * into plain values. Neither reader rejects unknown input: it falls back to unsupported, false or
 * 0.
 */
#include "features/notification/domain/notification_status.h"

#include <cmath>
#include <limits>

namespace quillory::notification {

NotificationPermissionStatus notificationPermissionFromReply(const QString& reply) {
    if (reply == u"notDetermined") return NotificationPermissionStatus::notDetermined;
    if (reply == u"authorized") return NotificationPermissionStatus::authorized;
    if (reply == u"denied") return NotificationPermissionStatus::denied;
    return NotificationPermissionStatus::unsupported;
}

NotificationBackendStatus NotificationBackendStatus::fromJson(const json::Json& object) {
    NotificationBackendStatus status;
    if (!object.is_object()) return status;
    // A missing key, null, 1 or "true" all read false.
    const auto isTrue = [&object](const char* key) {
        const auto found = object.find(key);
        return found != object.end() && found->is_boolean() && found->get<bool>();
    };
    status.apnsConfigured = isTrue("apnsConfigured");
    status.androidSupported = isTrue("androidSupported");
    const auto count = object.find("iosDeviceCount");
    if (count != object.end()) {
        if (count->is_number_integer()) {
            // An unsigned value above the qint64 maximum is held at that maximum, since a plain
            // cast would turn it negative.
            status.iosDeviceCount = count->is_number_unsigned()
                                        ? qint64(std::min<quint64>(count->get<quint64>(), quint64(std::numeric_limits<qint64>::max())))
                                        : count->get<qint64>();
        } else if (count->is_number_float()) {
            // 2.9 reads 2 and -2.9 reads -2. The bound 9.0e18 lies below 2^63, about 9.22e18, so
            // the cast fits.
            const double value = std::trunc(count->get<double>());
            // Out of range or not a number reads 0, never an overflowing cast.
            if (std::isfinite(value) && std::abs(value) < 9.0e18) status.iosDeviceCount = qint64(value);
        }
    }
    return status;
}

}  // namespace quillory::notification
