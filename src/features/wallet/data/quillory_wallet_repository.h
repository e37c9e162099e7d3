#pragma once
// The wallet endpoints of the account server, in the check-in repository's
// request and reply frame: the base is read from the configuration at every
// request, the token travels only in "Authorization", 401 fails as
// "UNAUTHORIZED". Each request ends after 30 s at most, failing like a
// network failure, so no screen waits for ever.

#include "features/wallet/data/wallet_repository.h"

#include <QByteArray>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {
class UserAuthFeatureConfig;
}

namespace quillory::wallet {

class QuilloryWalletRepository final : public WalletRepository {
public:
    static constexpr std::chrono::milliseconds kRequestLimit{30000};
    static constexpr int kLedgerPageSize = 20;

    QuilloryWalletRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                             std::shared_ptr<QNetworkAccessManager> network,
                             std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~QuilloryWalletRepository() override;

    QCoro::Task<std::optional<WalletBalance>> fetchBalance(QString accessToken) override;
    QCoro::Task<WalletLedgerPage> fetchLedger(QString accessToken, WalletLedgerDirection direction,
                                              int page = 1) override;
    QCoro::Task<QList<CreditCapability>> fetchCreditCapabilities(QString accessToken) override;

    // An empty body is an empty object, any other non-object {"raw": value};
    // a body that is not JSON, or a status outside 200-299, throws.
    static json::Json decodeResponse(int status, const QByteArray& body);
    static WalletBalance parseBalance(const json::Json& answer);
    static WalletLedgerPage parseLedger(const json::Json& answer, int requestedPage);
    static QList<CreditCapability> parseCapabilities(const json::Json& answer);
    static QString ledgerQuery(WalletLedgerDirection direction, int page);

private:
    QCoro::Task<json::Json> getJson(QString pathAndQuery, QString accessToken);

    std::shared_ptr<const user::UserAuthFeatureConfig> config_;
    std::shared_ptr<QNetworkAccessManager> network_;
    std::shared_ptr<SingleShotTimer> timers_;
};

}  // namespace quillory::wallet
