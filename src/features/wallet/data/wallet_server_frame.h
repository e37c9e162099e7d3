#pragma once
// The request and reply frame of the account server's wallet endpoints,
// shared by the credit and the cash repositories: the base is read from the
// configuration at every request, the token travels only in
// "Authorization", and each request ends after 30 s at most, failing like a
// network failure, so no screen waits for ever.

#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {
class UserAuthFeatureConfig;
}

namespace quillory::wallet {

class WalletServerFrame {
public:
    static constexpr std::chrono::milliseconds kRequestLimit{30000};

    struct Answer {
        int status = 0;
        QByteArray body;
    };

    WalletServerFrame(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                      std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<SingleShotTimer> timers);

    // An empty body is an empty object, any other non-object {"raw": value};
    // a body that is not JSON, or a status outside 200-299, throws a
    // StateError: "UNAUTHORIZED" for 401, else the message, the error or "HTTP <n>".
    static json::Json decodeResponse(int status, const QByteArray& body);
    // The body's JSON as decodeResponse reads it, whatever the status; a body that is not JSON throws.
    static json::Json decodeBody(const QByteArray& body);

    QCoro::Task<json::Json> getJson(QString pathAndQuery, QString accessToken) const;
    // The status and body as they came; a network failure or the time limit throws.
    QCoro::Task<Answer> postJson(QString path, QString accessToken, QByteArray body,
                                 QList<std::pair<QByteArray, QByteArray>> headers) const;

private:
    std::shared_ptr<const user::UserAuthFeatureConfig> config_;
    std::shared_ptr<QNetworkAccessManager> network_;
    std::shared_ptr<SingleShotTimer> timers_;
};

}  // namespace quillory::wallet
