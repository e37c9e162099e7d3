/*
 * Formats a count for display, rounding large Chinese ones and grouping the digits of the rest.
 */
#include "features/community/domain/community_overview_count.h"

#include <cmath>
#include <cstdlib>

namespace quillory::community {

QString formatCommunityOverviewCount(qint64 count, QStringView languageCode) {
    if (languageCode == u"zh" && count > 9999) {
        // 12345 goes through 12.345 and 12 to "1.2"; 10000 gives "1.0", which is cut to "1".
        QString tens = QString::number(std::round(double(count) / 1000.0) / 10.0, 'f', 1);
        if (tens.endsWith(QStringLiteral(".0"))) tens.chop(2);
        return tens + QStringLiteral("万");
    }
    const QString digits = QString::number(std::llabs(count));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left are a multiple of three: 1234567 gets one with six
        // left and one with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.append(u',');
        grouped.append(digits[i]);
    }
    return count < 0 ? QStringLiteral("-") + grouped : grouped;
}

}  // namespace quillory::community
