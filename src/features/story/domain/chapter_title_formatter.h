#pragma once
// The title a chapter shows in lists, headers and the contents: with
// automatic numbering, its number label in the work's style ("第12章",
// "Chapter 12") before the author's title.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter_kind.h"

#include <QString>
#include <QStringView>

namespace quillory::library {

// Prefaces and appendices are never numbered; an empty title gives the label alone.
QString formatChapterTitle(bool autoNumbering, int chapterNumber, NouvraChapterKind kind, QStringView languageCode,
                           ChapterNumberStyle style, QStringView title);
// Chinese form for language codes starting with "zh" in any case; the
// English forms always use digits.
QString buildChapterNumberLabel(int chapterNumber, QStringView languageCode, ChapterNumberStyle style);
// 1 to 99,999 in Chinese numerals; below 1 and from 100,000 in digits.
QString toChineseChapterNumber(int number);

}  // namespace quillory::library
