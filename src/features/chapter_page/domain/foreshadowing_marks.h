#pragma once
// The foreshadowing marks of the open chapter: the plant and payoff anchors
// of a work's foreshadowing threads that lie in the chapter, as synthetic
// underline annotations the editor body decorates like the reader's own.
// Marks are never stored; their ids tell them apart from stored annotations.

#include "features/reader/domain/reader_state_records.h"
#include "features/story/domain/foreshadowing_entry.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace quillory::chapter_page {

inline constexpr QStringView kForeshadowingPlantMarkPrefix = u"foreshadowing:plant:";
inline constexpr QStringView kForeshadowingPayoffMarkPrefix = u"foreshadowing:payoff:";
inline constexpr QStringView kForeshadowingPlantMarkColor = u"#B07A2A";
inline constexpr QStringView kForeshadowingPayoffMarkColor = u"#2E9E7A";

// True for the id of a plant or payoff mark.
bool isForeshadowingMarkId(QStringView id);

// "paragraph:start:end" in decimal: the key two ranges share when they are the same.
QString foreshadowingRangeKey(qint64 paragraphIndex, qint64 start, qint64 end);

// The marks in thread order, each thread's plant before its payoff. An
// anchor gives a mark only when it lies in the chapter with a paragraph, a
// start below its end, and a range no existing annotation of the chapter
// nor an earlier mark already covers.
std::vector<reader::ReaderAnnotationSnapshot> buildForeshadowingMarks(
    const QString& chapterId, const QString& chapterTitle,
    const std::vector<story::ForeshadowingEntry>& entries,
    const std::vector<reader::ReaderAnnotationSnapshot>& existing, const QString& workId);

}  // namespace quillory::chapter_page
