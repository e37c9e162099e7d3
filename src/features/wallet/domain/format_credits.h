#pragma once
// The one way a credit amount is written: whole amounts as plain integers,
// others with exactly two decimals, rounded half away from zero on the exact
// value of the double (2.675 is stored just below the half and gives 2.67).

#include <QString>

namespace quillory::wallet {

QString formatCredits(double amount);

}  // namespace quillory::wallet
