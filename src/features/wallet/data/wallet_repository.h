#pragma once
// The credit wallet on the account server. Every call takes the user's
// non-blank access token; callers do not call without one.

#include "features/wallet/domain/wallet_types.h"

#include <QCoroTask>

#include <optional>

namespace quillory::wallet {

class WalletRepository {
public:
    virtual ~WalletRepository() = default;

    // None when the server answers 401.
    virtual QCoro::Task<std::optional<WalletBalance>> fetchBalance(QString accessToken) = 0;
    // Pages count from 1; a page below 1 asks for the first.
    virtual QCoro::Task<WalletLedgerPage> fetchLedger(QString accessToken, WalletLedgerDirection direction,
                                                      int page = 1) = 0;
    virtual QCoro::Task<QList<CreditCapability>> fetchCreditCapabilities(QString accessToken) = 0;
};

}  // namespace quillory::wallet
