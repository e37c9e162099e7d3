#pragma once
// Word counts as the library, its summaries and the community cards show them.

#include <QString>
#include <QStringView>

namespace quillory::l10n {

// 999 → "999", 1234 → "1.2k", 123456 → "12.3w": no unit below a thousand.
QString formatWordCount(qint64 count);
// Below a thousand the unit is written ("999字", "999 words"); language means
// Chinese when it begins with "zh".
QString formatWordCountStandalone(qint64 count, QStringView language);
// Chinese "1.2万"; other languages "1.5k", "2.5m".
QString formatWordCountCompact(qint64 count, QStringView language);
// One decimal digit, a trailing ".0" dropped: 12.0 → "12", 1.5 → "1.5".
QString compactDecimal(double value);

}  // namespace quillory::l10n
