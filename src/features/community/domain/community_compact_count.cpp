/*
 * Formats a count as plain digits, which negative counts get too, or as rounded ten-thousands.
 */
#include "features/community/domain/community_compact_count.h"

namespace quillory::community {

QString communityCompactCount(qint64 count) {
    if (count < 10000) return QString::number(count);
    // Adding 500 rounds to the nearest thousand: 12345 becomes 12845 / 1000 = 12 tenths, shown as
    // 1.2, and 99999 becomes 100 tenths, shown as 10.0.
    const qint64 tenths = (count + 500) / 1000;
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + QStringLiteral("万");
}

}  // namespace quillory::community
