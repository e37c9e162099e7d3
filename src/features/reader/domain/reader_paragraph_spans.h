#pragma once
// The styled runs of one line of the chapter, as ranges over its text drawn
// on top of the laid-out glyphs: annotations, the search hit and the passage
// read aloud. Runs never change where glyphs stand; emphasis is drawn as a
// bolder stroke over the same glyphs.

#include "features/reader/domain/reader_state_records.h"

#include <QColor>

#include <optional>
#include <vector>

namespace quillory::reader {

enum class ReaderTextRunKind { plain, annotation, searchHit, speech };

struct ReaderTextRun {
    ReaderTextRunKind kind = ReaderTextRunKind::plain;
    // Within the line's text, end exclusive.
    qint64 start = 0;
    qint64 end = 0;
    std::optional<QColor> background;
    std::optional<QColor> underline;
    double underlineThickness = 0.0;
    bool emphasis = false;
    // The annotation of an annotated run, into the list given.
    std::optional<std::size_t> annotationIndex;

    bool operator==(const ReaderTextRun&) const = default;
};

struct ReaderParagraphSpanOptions {
    bool includeDecorationSpans = true;
    bool includeEmphasisSpans = true;
    std::optional<ReaderTextLocator> searchHighlightLocator;
    QColor ttsHighlightColor;
    std::optional<qint64> ttsHighlightStart;
    std::optional<qint64> ttsHighlightEnd;
    // Where the text begins in its paragraph: a line after the paragraph's
    // first places an annotation without a locator by paragraph offsets.
    qint64 paragraphOffset = 0;
};

// The text covers source offsets sourceStart..sourceEnd. Annotations are
// taken by start, skipped when empty, overlapping an earlier run or past the
// text; the search hit and the speech follow only where nothing was drawn
// yet. Plain runs fill the gaps, so the runs cover the text exactly once.
std::vector<ReaderTextRun> buildReaderParagraphSpans(const QColor& baseTextColor,
                                                     const std::vector<ReaderAnnotationSnapshot>& annotations,
                                                     qint64 sourceEnd, qint64 sourceStart, qint64 textLength,
                                                     const ReaderParagraphSpanOptions& options = {});

}  // namespace quillory::reader
