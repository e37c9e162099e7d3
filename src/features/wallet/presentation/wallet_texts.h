#pragma once
// The words the wallet pages derive from the server's values: the status of
// a balance, the currency's name, the credit rules of the AI capabilities and
// the lines of a ledger entry. Each in the installed localisation.

#include "features/wallet/domain/wallet_types.h"

#include <QString>

namespace quillory::wallet {

// The localisation key of the balance's status line.
QString walletStatusKey(const WalletBalance& balance);
// The server's name, unless it is blank or a generic name of the credits.
QString walletDisplayCurrencyName(const QString& currencyName);

QString creditCapabilityTitle(const CreditCapability& capability);
QString creditCapabilityDescription(const CreditCapability& capability);
// The capabilities the rules section lists, in server order.
QList<CreditCapability> shownCreditCapabilities(const QList<CreditCapability>& capabilities);

// The localisation key of a ledger source's word; blank for an unlisted one.
QString walletSourceKey(const QString& source);
// The source word (or the raw source), a blank and the direction word.
QString walletLedgerTitle(const WalletLedgerItem& item);
// The note line when there is one, then the time line, joined by a line break.
QString walletLedgerSubtitle(const WalletLedgerItem& item, const QString& languageCode);
// "+" or "-" by direction, then the amount.
QString walletLedgerAmount(const WalletLedgerItem& item);

}  // namespace quillory::wallet
