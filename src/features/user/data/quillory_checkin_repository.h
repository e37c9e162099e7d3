#pragma once
// The daily check-in endpoints of the account server. The base is read from
// the configuration at every request; the access token goes unchanged after
// "Bearer ". Failed answers are StateErrors with the server's message, its
// error code, or "HTTP <status>".

#include "features/user/data/checkin_repository.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>

#include <memory>

class QNetworkAccessManager;

namespace quillory::user {

class UserAuthFeatureConfig;

class QuilloryCheckinRepository final : public CheckinRepository {
public:
    using Json = nlohmann::ordered_json;

    explicit QuilloryCheckinRepository(std::shared_ptr<const UserAuthFeatureConfig> config);
    ~QuilloryCheckinRepository() override;

    // None when the server answers UNAUTHORIZED.
    QCoro::Task<std::optional<CheckinStatus>> fetchStatus(QString accessToken) override;
    // Every failure is passed on.
    QCoro::Task<CheckinClaimResult> claimToday(QString accessToken) override;

    // An empty body is an empty object, any other non-object {"raw": value};
    // a body that is not JSON, or a status outside 200-299, throws.
    static Json decodeResponse(int status, const QByteArray& body);
    static CheckinStatus parseStatus(const Json& answer);
    static CheckinClaimResult parseClaim(const Json& answer);

private:
    QCoro::Task<Json> send(bool claim, QString accessToken);

    std::shared_ptr<const UserAuthFeatureConfig> config_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quillory::user
