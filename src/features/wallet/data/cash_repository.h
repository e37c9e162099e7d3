#pragma once
// The cash earnings on the account server. Every call takes the user's
// non-blank access token; callers do not call without one.

#include "features/wallet/domain/cash_types.h"

#include <QCoroTask>

#include <optional>

namespace quillory::wallet {

class CashRepository {
public:
    virtual ~CashRepository() = default;

    // None when the server answers 401.
    virtual QCoro::Task<std::optional<CashSummary>> fetchSummary(QString accessToken) = 0;
    // Pages count from 1; a page below 1 asks for the first.
    virtual QCoro::Task<CashLedgerPage> fetchLedger(QString accessToken, int page = 1) = 0;
    virtual QCoro::Task<CashSettlementPage> fetchSettlements(QString accessToken, int page = 1) = 0;
    virtual QCoro::Task<QList<CashWithdrawRequest>> fetchWithdrawHistory(QString accessToken) = 0;
    // A refusal throws CashWithdrawSubmitException; a failure to reach the
    // server comes as it was, since the request may have landed. A repeat
    // with the same idempotency key is the same request to the server.
    virtual QCoro::Task<CashWithdrawRequest> submitWithdraw(QString accessToken, qint64 amountFen, QString payeeInfo,
                                                            std::optional<QString> taxNote,
                                                            QString idempotencyKey) = 0;
};

}  // namespace quillory::wallet
