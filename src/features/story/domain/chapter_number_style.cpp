/*
 * Maps each chapter number style to its text forms and maps storage text back to a style.
 * storageValue is the base: the reverse look-up and the localisation key are both derived from it,
 * so changing one of its strings changes all three.
 */
#include "features/story/domain/chapter_number_style.h"

namespace quillory::library {

QString storageValue(ChapterNumberStyle style) {
    // There is no default label; each enumerator returns, and reaching the end with any other
    // value is undefined behaviour.
    switch (style) {
    case ChapterNumberStyle::ChapterArabic:
        return QStringLiteral("chapter-arabic");
    case ChapterNumberStyle::ChapterCn:
        return QStringLiteral("chapter-cn");
    case ChapterNumberStyle::HuiArabic:
        return QStringLiteral("hui-arabic");
    case ChapterNumberStyle::HuiCn:
        return QStringLiteral("hui-cn");
    case ChapterNumberStyle::KeArabic:
        return QStringLiteral("ke-arabic");
    case ChapterNumberStyle::KeCn:
        return QStringLiteral("ke-cn");
    }
    Q_UNREACHABLE();
}

ChapterNumberStyle chapterNumberStyleFromStorage(QStringView text) {
    // Searches the list in the header, so a new style must be added there as well as to both
    // switches; otherwise its stored text would read back as ChapterArabic.
    for (const ChapterNumberStyle style : kChapterNumberStyles) {
        if (text == storageValue(style)) {
            return style;
        }
    }
    return ChapterNumberStyle::ChapterArabic;
}

QString displayNameKey(ChapterNumberStyle style) { return QStringLiteral("numberingStyle_") + storageValue(style); }

QString textForm(ChapterNumberStyle style) {
    switch (style) {
    case ChapterNumberStyle::ChapterArabic:
        return QStringLiteral("ChapterNumberStyle.chapterArabic");
    case ChapterNumberStyle::ChapterCn:
        return QStringLiteral("ChapterNumberStyle.chapterCn");
    case ChapterNumberStyle::HuiArabic:
        return QStringLiteral("ChapterNumberStyle.huiArabic");
    case ChapterNumberStyle::HuiCn:
        return QStringLiteral("ChapterNumberStyle.huiCn");
    case ChapterNumberStyle::KeArabic:
        return QStringLiteral("ChapterNumberStyle.keArabic");
    case ChapterNumberStyle::KeCn:
        return QStringLiteral("ChapterNumberStyle.keCn");
    }
    Q_UNREACHABLE();
}

}  // namespace quillory::library
