/*
 * Turns word counts into short labels with at most one decimal digit. Two scales exist:
 * formatWordCount keeps a trailing ".0", while the compact form drops it through compactDecimal.
 * The standalone form adds a unit to small counts and hands counts of a thousand or more to
 * formatWordCount.
 */
#include "l10n/word_count_format.h"

#include "l10n/placeholders.h"

namespace quillory::l10n {

namespace {

bool isChinese(QStringView language) { return language.startsWith(u"zh"); }

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace

QString compactDecimal(double value) {
    QString text = oneDecimal(value);
    if (text.endsWith(QLatin1String(".0"))) {
        text.chop(2);
    }
    return text;
}

QString formatWordCount(qint64 count) {
    if (count < 1000) {
        return QString::number(count);
    }
    // The fixed decimal stays here: 1000 gives "1.0k" and 20000 gives "2.0w".
    if (count < 10000) {
        return oneDecimal(static_cast<double>(count) / 1000) + u'k';
    }
    return oneDecimal(static_cast<double>(count) / 10000) + u'w';
}

QString formatWordCountStandalone(qint64 count, QStringView language) {
    if (count >= 1000) {
        return formatWordCount(count);
    }
    return isChinese(language) ? QString::number(count) + QStringLiteral("字")
                               : countedNoun(count, u"word", u"words");
}

QString formatWordCountCompact(qint64 count, QStringView language) {
    // Chinese keeps plain digits up to 9999, so 1500 stays "1500" where other languages show
    // "1.5k"; 10000 becomes "1万".
    if (isChinese(language)) {
        return count > 9999 ? compactDecimal(static_cast<double>(count) / 10000) + QStringLiteral("万")
                            : QString::number(count);
    }
    if (count > 999999) {
        return compactDecimal(static_cast<double>(count) / 1000000) + u'm';
    }
    if (count >= 1000) {
        return compactDecimal(static_cast<double>(count) / 1000) + u'k';
    }
    return QString::number(count);
}

}  // namespace quillory::l10n
