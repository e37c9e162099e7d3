/*
 * Steps from the first day of a month, so moving by months never meets a day the target month
 * lacks.
 */
#include "features/stats/domain/stats_month.h"

namespace quillory::stats {

QDate statsMonthStart(QDate day) { return QDate(day.year(), day.month(), 1); }

// In a leap year February ends on the 29th, one day before the 1st of March.
QDate statsMonthEnd(QDate day) { return statsMonthStart(day).addMonths(1).addDays(-1); }

QDate shiftStatsMonth(QDate month, int step) { return statsMonthStart(month).addMonths(step); }

bool canMoveToNextMonth(QDate month, QDate today) {
    return month.year() < today.year() || (month.year() == today.year() && month.month() < today.month());
}

}  // namespace quillory::stats
