#pragma once
// The idempotency key of a withdrawal whose outcome is not known yet, kept
// per account in the preferences (across a restart) so that asking again
// for the same amount and payee repeats the request the server may already
// hold instead of making a second one. The payee is kept only as a digest.
//
//     if (std::optional<QString> kept = pending.keyFor(account, fen, payee)) key = *kept;
//     pending.remember(account, key, fen, payee);   // before the request goes out
//     ... answered: pending.forget(account);

#include "features/wallet/domain/cash_types.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::wallet {

class CashWithdrawPendingKeys {
public:
    static QString preferenceKey(const QString& accountId);

    explicit CashWithdrawPendingKeys(std::shared_ptr<platform::PreferenceStore> preferences);

    // The kept key when this account's unresolved withdrawal has this amount and payee.
    std::optional<QString> keyFor(const QString& accountId, qint64 amountFen, const QString& payee) const;
    // Replaces the account's earlier one. A preference that cannot be kept
    // leaves the key for this process only: it is logged, not thrown.
    void remember(const QString& accountId, const QString& key, qint64 amountFen, const QString& payee);
    void forget(const QString& accountId);
    // The server's plan shows this month's request: whatever was pending
    // landed, or would now be refused by the once-a-month rule.
    void resolveWith(const QString& accountId, const CashWithdrawPlan& plan);

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::wallet
