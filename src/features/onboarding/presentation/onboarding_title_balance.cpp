/*
 * Measures the whole title before touching it, so one that fits comes back unchanged.
 */
#include "features/onboarding/presentation/onboarding_title_balance.h"

#include <QFontMetricsF>

namespace quillory::onboarding {

namespace {

constexpr QChar kFullWidthComma = QChar(0xFF0C);

}  // namespace

QString balanceTitle(const QString& title, const QFontMetricsF& metrics, double availableWidth) {
    const qsizetype comma = title.indexOf(kFullWidthComma);
    if (comma < 0) return title;
    if (metrics.horizontalAdvance(title) <= availableWidth) return title;
    QString balanced = title;
    // Inserting at comma + 1 keeps the comma at the end of the first line.
    balanced.insert(comma + 1, QLatin1Char('\n'));
    return balanced;
}

}  // namespace quillory::onboarding
