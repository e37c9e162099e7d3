/*
 * Declares the credit wallet's repository over the account server. The three fetches go through
 * one request frame, and the static parsers and query builder they use can be called alone,
 * without a network or a token. The access token is an argument of each fetch and is not a member.
 */
#pragma once
// The credit wallet endpoints of the account server, in the wallet's
// request frame (WalletServerFrame).

#include "features/wallet/data/wallet_repository.h"
#include "features/wallet/data/wallet_server_frame.h"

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
    // Taken from the frame, so there is one time limit to change.
    static constexpr std::chrono::milliseconds kRequestLimit = WalletServerFrame::kRequestLimit;
    // Sent in the ledger query and also used as the page size when the answer gives no usable one.
    static constexpr int kLedgerPageSize = 20;

    // Leaving out the timer makes the frame create a Qt one; passing one lets the caller control
    // when the limit fires.
    QuilloryWalletRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                             std::shared_ptr<QNetworkAccessManager> network,
                             std::shared_ptr<SingleShotTimer> timers = nullptr);
    ~QuilloryWalletRepository() override;

    QCoro::Task<std::optional<WalletBalance>> fetchBalance(QString accessToken) override;
    QCoro::Task<WalletLedgerPage> fetchLedger(QString accessToken, WalletLedgerDirection direction,
                                              int page = 1) override;
    QCoro::Task<QList<CreditCapability>> fetchCreditCapabilities(QString accessToken) override;

    // As WalletServerFrame::decodeResponse.
    static json::Json decodeResponse(int status, const QByteArray& body);
    static WalletBalance parseBalance(const json::Json& answer);
    static WalletLedgerPage parseLedger(const json::Json& answer, int requestedPage);
    static QList<CreditCapability> parseCapabilities(const json::Json& answer);
    static QString ledgerQuery(WalletLedgerDirection direction, int page);

private:
    // The only state of the class: it shares ownership of the configuration, the network manager
    // and the timer.
    WalletServerFrame frame_;
};

}  // namespace quillory::wallet
