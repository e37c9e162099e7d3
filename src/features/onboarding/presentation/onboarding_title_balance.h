#pragma once
// Titles with a full-width comma break after their first comma when they do
// not fit on one line, so the two halves read as two phrases.

#include <QString>

class QFontMetricsF;

namespace quillory::onboarding {

QString balanceTitle(const QString& title, const QFontMetricsF& metrics, double availableWidth);

}  // namespace quillory::onboarding
