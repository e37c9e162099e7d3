#pragma once
// How automatic chapter numbers read; the label itself is built by the
// chapter title formatter. A work keeps its style's storage string in the
// tag "config:chapter_number_style:".

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <array>

namespace quillory::library {

enum class ChapterNumberStyle { ChapterArabic, ChapterCn, HuiArabic, HuiCn, KeArabic, KeCn };

inline constexpr std::array kChapterNumberStyles = {ChapterNumberStyle::ChapterArabic, ChapterNumberStyle::ChapterCn,
                                                    ChapterNumberStyle::HuiArabic,     ChapterNumberStyle::HuiCn,
                                                    ChapterNumberStyle::KeArabic,      ChapterNumberStyle::KeCn};

// "chapter-arabic", "chapter-cn", "hui-arabic", "hui-cn", "ke-arabic", "ke-cn".
QString storageValue(ChapterNumberStyle style);
// The style whose storage string equals the text exactly; ChapterArabic for
// anything else, a null text included.
ChapterNumberStyle chapterNumberStyleFromStorage(QStringView text);
// The localisation key of the style's name: "numberingStyle_" and the storage string.
QString displayNameKey(ChapterNumberStyle style);
// "ChapterNumberStyle.chapterArabic" and so on.
QString textForm(ChapterNumberStyle style);

}  // namespace quillory::library

// Declared beside the type, so every use (test data columns among them) sees
// the declaration before it instantiates the type's meta type.
Q_DECLARE_METATYPE(quillory::library::ChapterNumberStyle)
