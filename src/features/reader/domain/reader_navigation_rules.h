#pragma once
// The small rules of moving through a book from the drawer and the reading
// controls: how a contents row is titled, where a bookmark opens, how far
// through its chapter the reader is, and which page a seek lands on.

#include "features/reader/domain/reader_book.h"
#include "features/reader/domain/reader_state_records.h"
#include "features/reader/domain/reader_style_state.h"

#include <QString>

namespace quillory::reader {

inline constexpr int kReaderTocRowHeight = 56;

// The trimmed display title when not empty; else the trimmed title, with
// "第<index + 1>章 " before it unless the chapter is special or the title
// already starts with "第".
QString formatDrawerChapterTitle(int index, const ReaderChapterSnapshot& chapter);

// The locator's start, else the stored offset rounded half away from zero.
qint64 readerBookmarkPosition(const ReaderBookmarkSnapshot& bookmark);

// Page index / (count - 1); 0 for a single page.
double readerChapterProgress(int pageIndex, int pageCount);

// The label over the seek slider for a draft progress p (0..1).
QString readerDraftProgressLabel(double progress, ReaderProgressMode mode, int pageCount);

// The page a seek to progress lands on, within 0 .. pageCount - 1.
int readerSeekTargetPage(double progress, int pageCount);

// The scroll offset that centres the row at index among 56 px rows.
int readerTocCenteredOffset(int index, int viewportHeight, int maximumOffset);

}  // namespace quillory::reader
