#pragma once
// The cash earnings endpoints of the account server, in the wallet's request
// frame (WalletServerFrame). The payee text, the tax note and the token are
// never logged or kept.

#include "features/wallet/data/cash_repository.h"
#include "features/wallet/data/wallet_server_frame.h"

#include <memory>

namespace quillory::wallet {

class QuilloryCashRepository final : public CashRepository {
public:
    static constexpr int kPageSize = 20;

    QuilloryCashRepository(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                           std::shared_ptr<QNetworkAccessManager> network,
                           std::shared_ptr<SingleShotTimer> timers = nullptr);

    QCoro::Task<std::optional<CashSummary>> fetchSummary(QString accessToken) override;
    QCoro::Task<CashLedgerPage> fetchLedger(QString accessToken, int page = 1) override;
    QCoro::Task<CashSettlementPage> fetchSettlements(QString accessToken, int page = 1) override;
    QCoro::Task<QList<CashWithdrawRequest>> fetchWithdrawHistory(QString accessToken) override;
    QCoro::Task<CashWithdrawRequest> submitWithdraw(QString accessToken, qint64 amountFen, QString payeeInfo,
                                                    std::optional<QString> taxNote, QString idempotencyKey) override;

    static CashLedgerPage parseLedger(const json::Json& answer, int requestedPage);
    static CashSettlementPage parseSettlements(const json::Json& answer, int requestedPage);
    // amountFen, payeeInfo, then taxNote trimmed when it is not blank.
    static QByteArray withdrawBody(qint64 amountFen, const QString& payeeInfo, const std::optional<QString>& taxNote);

private:
    WalletServerFrame frame_;
};

}  // namespace quillory::wallet
