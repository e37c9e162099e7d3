#pragma once
// Money as every page shows it: yuan with two decimals and thousands
// separators, the sign before the currency, the same in every language.

#include <QString>

namespace quillory::l10n {

// 1234567 → "¥12,345.67", -500 → "-¥5.00", 0 → "¥0.00"; whole fen, no double on the way.
QString formatMoneyFen(qint64 fen);

}  // namespace quillory::l10n
