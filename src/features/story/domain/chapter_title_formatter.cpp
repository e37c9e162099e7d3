/*
 * Builds the text shown for a chapter by trimming the author's title and, where numbering applies,
 * putting a number label in front. formatChapterTitle decides whether a label is wanted, and
 * buildChapterNumberLabel picks the Chinese or English form from the language code. The style then
 * selects the unit word and, in the Chinese form alone, the kind of numeral. No state is kept
 * between calls.
 */
#include "features/story/domain/chapter_title_formatter.h"

#include "core/text.h"

namespace quillory::library {
namespace {

bool usesChineseNumerals(ChapterNumberStyle style) {
    return style == ChapterNumberStyle::ChapterCn || style == ChapterNumberStyle::HuiCn ||
           style == ChapterNumberStyle::KeCn;
}

// The digit and numeral variants of a style share one unit. The chapter styles leave the switch
// and meet the return below it, which also covers a value outside the enum.
QString chineseLabelSuffix(ChapterNumberStyle style) {
    switch (style) {
    case ChapterNumberStyle::HuiArabic:
    case ChapterNumberStyle::HuiCn: return QStringLiteral("回");
    case ChapterNumberStyle::KeArabic:
    case ChapterNumberStyle::KeCn: return QStringLiteral("课");
    case ChapterNumberStyle::ChapterArabic:
    case ChapterNumberStyle::ChapterCn: break;
    }
    return QStringLiteral("章");
}

QString englishLabelPrefix(ChapterNumberStyle style) {
    switch (style) {
    case ChapterNumberStyle::HuiArabic:
    case ChapterNumberStyle::HuiCn: return QStringLiteral("Part ");
    case ChapterNumberStyle::KeArabic:
    case ChapterNumberStyle::KeCn: return QStringLiteral("Lesson ");
    case ChapterNumberStyle::ChapterArabic:
    case ChapterNumberStyle::ChapterCn: break;
    }
    return QStringLiteral("Chapter ");
}

}  // namespace

QString toChineseChapterNumber(int number) {
    // The place characters end at 万, so larger numbers keep their digits.
    if (number < 1 || number >= 100'000) return QString::number(number);
    static constexpr char16_t kDigits[] = u"零一二三四五六七八九";
    // The leading null makes the index equal the power of ten, so kPlaces[1] is 十 and kPlaces[4]
    // is 万. Index 0 is never read, because the units digit gets no place character.
    static constexpr char16_t kPlaces[] = u"\0十百千万";
    const QString digits = QString::number(number);
    QString written;
    bool pendingZero = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(i).digitValue();
        const qsizetype place = digits.size() - 1 - i;
        if (digit == 0) {
            // A zero is only remembered here and written when a later nonzero digit follows. A run
            // of zeros thus becomes one 零 and trailing zeros vanish: 1005 gives 一千零五, 1000 gives
            // 一千.
            pendingZero = !written.isEmpty() && place > 0;
            continue;
        }
        if (pendingZero) written += u'零';
        // A leading one in the tens place is dropped: 12 gives 十二, while 112 keeps it as 一百一十二.
        if (!(digit == 1 && place == 1 && written.isEmpty())) written += QChar(kDigits[digit]);
        if (place > 0) written += QChar(kPlaces[place]);
        pendingZero = false;
    }
    return written.isEmpty() ? QStringLiteral("零") : written;
}

QString buildChapterNumberLabel(int chapterNumber, QStringView languageCode, ChapterNumberStyle style) {
    if (languageCode.toString().toLower().startsWith(QStringLiteral("zh"))) {
        const QString numeral =
            usesChineseNumerals(style) ? toChineseChapterNumber(chapterNumber) : QString::number(chapterNumber);
        return u'第' + numeral + chineseLabelSuffix(style);
    }
    return englishLabelPrefix(style) + QString::number(chapterNumber);
}

QString formatChapterTitle(bool autoNumbering, int chapterNumber, NouvraChapterKind kind, QStringView languageCode,
                           ChapterNumberStyle style, QStringView title) {
    const QString trimmedTitle = text::trimmed(title);
    if (!autoNumbering || kind != NouvraChapterKind::Chapter) return trimmedTitle;
    const QString label = buildChapterNumberLabel(chapterNumber, languageCode, style);
    return trimmedTitle.isEmpty() ? label : label + u' ' + trimmedTitle;
}

}  // namespace quillory::library
