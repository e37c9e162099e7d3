#pragma once
// The push-notification status of the signed-in account: GET "/push/status"
// under the account server's base, with the session's bearer token, over an
// HTTP client of its own that close() shuts. A request ends after 15 s, and
// the base must be https or this machine's loopback.

#include "features/notification/domain/notification_status.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::notification {

struct NotificationAccount {
    // The account server's base for the current backend environment.
    std::function<QString()> apiBaseUrl;
    // The session's access token; none when not signed in.
    std::function<std::optional<QString>()> accessToken;
};

class NotificationRepository {
public:
    static constexpr std::chrono::milliseconds kRequestLimit{15'000};

    explicit NotificationRepository(NotificationAccount account, std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~NotificationRepository();

    // Fails with a StateError: signed out (before any request), an address
    // that is not allowed, no answer in time, or a status outside 2xx with
    // the reply's "message", else "error", else "HTTP <status>".
    QCoro::Task<NotificationBackendStatus> loadBackendStatus();
    // Shuts the HTTP client; later loads fail.
    void close();

    // The base's own path with "/push/status" appended, each "//" made "/".
    static QString statusAddress(const QString& apiBaseUrl);

private:
    NotificationAccount account_;
    std::shared_ptr<SingleShotTimer> timers_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quillory::notification
