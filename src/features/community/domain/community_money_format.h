#pragma once
// How the academy promotion pages write money and share rates. Money comes
// as whole fen and is written from the integer, so no rounding of a double
// ever decides a digit.

#include <QString>
#include <QtGlobal>

namespace quillory::community {

// Yuan with exactly two decimals, the sign when negative: 12345 → "123.45", -50 → "-0.50".
QString communityYuan(qint64 fen);
// Yuan as the shortest decimal with at least one digit after the point: 150 → "1.5", 100 → "1.0".
QString communityPlainYuan(qint64 fen);
// The rate as a percent: no decimal when rate × 100 lies within 1e-9 of a
// whole number (0.07 → "7%"), else one (0.125 → "12.5%").
QString communityPercent(double rate);

}  // namespace quillory::community
