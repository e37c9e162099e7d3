#pragma once
// Calendar months of the statistics page, each named by its first day.

#include <QDate>

namespace quillory::stats {

QDate statsMonthStart(QDate day);
// The day before the first of the next month.
QDate statsMonthEnd(QDate day);
// The first day of the neighbouring month (step +1 or -1).
QDate shiftStatsMonth(QDate month, int step);
// True while month lies before the month of today.
bool canMoveToNextMonth(QDate month, QDate today);

}  // namespace quillory::stats
