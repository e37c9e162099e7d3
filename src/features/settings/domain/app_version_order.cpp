/*
 * Splits versions into numeric parts and compares them left to right, where the first difference
 * decides.
 */
#include "features/settings/domain/app_version_order.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::settings {

QList<qint64> appVersionParts(const QString& version) {
    QString core = text::trimmed(version);
    if (core.startsWith(u'v') || core.startsWith(u'V')) {
        core.remove(0, 1);
    }
    // Suffixes go before the split, because their dots would add parts: "2.0.0-beta.5" must give
    // 2, 0, 0.
    core = core.section(u'+', 0, 0);
    core = core.section(u'-', 0, 0);
    QList<qint64> parts;
    for (const QString& piece : core.split(u'.')) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok);
        // A bad or overflowing piece keeps its place as 0: "1.x.3" gives 1, 0, 3.
        parts.append(ok ? number : 0);
    }
    return parts;
}

int compareAppVersions(const QString& left, const QString& right) {
    const QList<qint64> a = appVersionParts(left);
    const QList<qint64> b = appVersionParts(right);
    const qsizetype count = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace quillory::settings
