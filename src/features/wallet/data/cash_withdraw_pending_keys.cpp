/*
 * Stores one pending withdrawal per account as a two-element string list, the key followed by a
 * digest of amount and payee. A lookup recomputes that digest and hands the key back only on a
 * match, so both sides must build it the same way. An empty account id reads and writes nothing.
 */
#include "features/wallet/data/cash_withdraw_pending_keys.h"

#include "platform/preferences/preference_store.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QStringList>

namespace quillory::wallet {
namespace {

// The line break keeps amount and payee apart: 12 with "0abc" and 120 with "abc" would otherwise
// hash the same text, "120abc".
QString pendingPayeeDigest(qint64 amountFen, const QString& payee) {
    const QByteArray material = QByteArray::number(amountFen) + '\n' + payee.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex());
}

}  // namespace

QString CashWithdrawPendingKeys::preferenceKey(const QString& accountId) {
    return QStringLiteral("cash.withdraw.pendingKey.") + accountId;
}

CashWithdrawPendingKeys::CashWithdrawPendingKeys(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

std::optional<QString> CashWithdrawPendingKeys::keyFor(const QString& accountId, qint64 amountFen,
                                                       const QString& payee) const {
    if (accountId.isEmpty()) return std::nullopt;
    const std::optional<QStringList> kept = preferences_->readStringList(preferenceKey(accountId));
    // A list of another shape, or one with an empty key, counts as nothing kept.
    if (!kept || kept->size() != 2 || kept->at(0).isEmpty()) return std::nullopt;
    // A mismatch leaves the stored entry in place until remember or forget changes it.
    if (kept->at(1) != pendingPayeeDigest(amountFen, payee)) return std::nullopt;
    return kept->at(0);
}

void CashWithdrawPendingKeys::remember(const QString& accountId, const QString& key, qint64 amountFen,
                                       const QString& payee) {
    if (accountId.isEmpty()) return;
    try {
        preferences_->writeStringList(preferenceKey(accountId), {key, pendingPayeeDigest(amountFen, payee)});
    } catch (const platform::PreferenceWriteError& error) {
        qWarning().noquote() << "[CashWithdrawPendingKeys] the pending key is kept for this run only:"
                             << error.message();
    }
}

void CashWithdrawPendingKeys::forget(const QString& accountId) {
    if (accountId.isEmpty() || !preferences_->value(preferenceKey(accountId))) return;
    try {
        preferences_->remove(preferenceKey(accountId));
    } catch (const platform::PreferenceWriteError& error) {
        qWarning().noquote() << "[CashWithdrawPendingKeys] a resolved key stays stored:" << error.message();
    }
}

void CashWithdrawPendingKeys::resolveWith(const QString& accountId, const CashWithdrawPlan& plan) {
    // Without a request in the plan the outcome is still open, so the key stays.
    if (plan.currentMonthRequest) forget(accountId);
}

}  // namespace quillory::wallet
