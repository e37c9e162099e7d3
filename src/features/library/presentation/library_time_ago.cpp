/*
 * Turns the gap between two millisecond timestamps into a short Chinese or English phrase, testing
 * units from largest to smallest so that the first non-zero one wins.
 */
#include "features/library/presentation/library_time_ago.h"

namespace quillory::library {

QString libraryTimeAgo(qint64 storedMs, qint64 nowMs, QStringView languageCode) {
    const bool chinese = languageCode == u"zh";
    const qint64 elapsed = nowMs - storedMs;
    const qint64 minutes = elapsed / 60'000;
    const qint64 hours = elapsed / 3'600'000;
    const qint64 days = elapsed / 86'400'000;
    // The strict comparison keeps day 30 in days: 30 gives "30d ago", while 31 and 59 both give
    // "1mo ago".
    if (days > 30) return QString::number(days / 30) + (chinese ? QStringLiteral("个月前") : QStringLiteral("mo ago"));
    if (days > 0) return QString::number(days) + (chinese ? QStringLiteral("天前") : QStringLiteral("d ago"));
    if (hours > 0) return QString::number(hours) + (chinese ? QStringLiteral("小时前") : QStringLiteral("h ago"));
    if (minutes > 0) return QString::number(minutes) + (chinese ? QStringLiteral("分钟前") : QStringLiteral("m ago"));
    return chinese ? QStringLiteral("刚刚") : QStringLiteral("just now");
}

}  // namespace quillory::library
