#pragma once
// Cash amounts as text and back, exactly: fen are whole 64-bit integers and
// never pass through a double. Also the ledger filter and the month headers
// the cash wallet groups its ledger by.

#include "features/wallet/domain/cash_types.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace quillory::wallet {

// Yuan with exactly two decimals, the sign kept: 12345 → "123.45", -5 → "-0.05".
QString fenToYuan(qint64 fen);

// Trimmed digits with an optional "." and more digits, in fen; the third and
// later decimals round half away from zero. None for anything else (signs,
// exponents, commas, "NaN", "inf") and for amounts beyond 64 bits.
std::optional<qint64> parseYuanToFen(QStringView text);

enum class CashLedgerFilter { all, share, withdraw, adjust };
bool matches(CashLedgerFilter filter, const CashLedgerItem& item);

// Each {name} of the values, in their order, replaced; unknown placeholders stay.
QString fillTemplate(QString text, const QList<std::pair<QString, QString>>& values);

// The first seven characters of a server timestamp ("2024-05"), or all of a shorter one.
QString cashMonthKeyOf(const QString& createdAt);
// headerTemplate with {year} and {month} ("2024-03" → 2024 and 3); a key without "-" as it is.
QString formatMonthKey(const QString& headerTemplate, const QString& key);

}  // namespace quillory::wallet
