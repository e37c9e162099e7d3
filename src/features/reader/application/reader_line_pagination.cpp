/*
 * Turns a chapter's paragraphs into pages of measured lines. paginateReaderChapter derives the
 * measurements from the style and viewport, layout() stacks the lines of each paragraph on one
 * running y, and paginateLines cuts that column into index ranges, which are then copied into
 * pages. Three kinds of offset are in play: positions in the indented layout text, positions in
 * the chapter's source, and indices into the line list. ReaderPaginationCache sits in front and
 * reuses finished pages, while findReaderPageIndexForSourceOffset leads from a source offset back
 * to a page.
 */
#include "features/reader/application/reader_line_pagination.h"

#include "features/reader/domain/reader_positions.h"

#include <QDebug>
#include <QHash>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

namespace {

Qt::Alignment paginationAlignment(ReaderTextAlign align) {
    switch (align) {
    case ReaderTextAlign::center:
        return Qt::AlignHCenter;
    case ReaderTextAlign::right:
        return Qt::AlignRight;
    case ReaderTextAlign::justify:
        return Qt::AlignJustify;
    case ReaderTextAlign::left:
        break;
    }
    return Qt::AlignLeft;
}

// Stands in for a paragraph that got no usable line: one unwrapped line over its whole source
// range. It carries no layout and keeps lineNumber at -1, so code that draws lines must check for
// that.
ReaderLineFragment paginationFallbackLine(const ReaderPaginationParagraph& paragraph, const ReaderPaginationStyle& style,
                                double y) {
    ReaderLineFragment line;
    line.paragraphIndex = paragraph.paragraphIndex;
    line.text = paragraph.text;
    line.sourceStart = paragraph.sourceStart;
    line.sourceEnd = paragraph.sourceStart + paragraph.text.size();
    line.paragraphSourceStart = paragraph.sourceStart;
    line.top = y;
    // A font size of zero or less is replaced by 16, so the line still takes up height and later
    // lines move down.
    const double size = style.textStyle.fontSize > 0 ? style.textStyle.fontSize : 16.0;
    line.bottom = y + std::max(1.0, size);
    line.firstLine = true;
    return line;
}

// Lays the paragraph out once and keeps the layout for drawing: each line
// box is the strut's exact height with the baseline where the leading,
// split in proportion to ascent and descent, puts it.
std::vector<ReaderLineFragment> layoutPaginationParagraph(const ReaderPaginationParagraph& paragraph,
                                                          const ReaderPaginationStyle& style, double y) {
    std::vector<ReaderLineFragment> lines;
    if (paragraph.text.isEmpty()) {
        return lines;
    }
    const QString indent = buildReaderIndentText(style.indentCount);
    // The indent is laid out as real characters so that wrapping allows for it; positions in the
    // layout are therefore ahead of the paragraph text by indentLength.
    const QString measured = indent + paragraph.text;
    const qsizetype length = measured.size();
    const qsizetype indentLength = indent.size();

    auto layout = std::make_shared<QTextLayout>(measured, style.textStyle.font());
    QTextOption option(paginationAlignment(style.textAlign));
    // Breaks inside a word when no word boundary fits, so a long run without spaces stays within
    // the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    // Keeps the shaped text after endLayout(), since the same layout is used again for drawing.
    layout->setCacheEnabled(true);
    const double width = std::max(1.0, style.maxLineWidth);
    const double box = style.strutStyle.lineBoxHeight();
    layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        const double ascent = line.ascent();
        const double descent = line.descent();
        // With a box of 30, ascent 16 and descent 4 the baseline is at 30 * 16 / 20 = 24, so the
        // first line is placed at 24 - 16 = 8 and the next at 38. Without usable metrics the
        // baseline is the bottom of the box.
        const double baseline = ascent + descent > 0 ? box * ascent / (ascent + descent) : box;
        line.setPosition(QPointF(0.0, i * box + baseline - ascent));
    }
    layout->endLayout();

    const std::shared_ptr<const QTextLayout> shared = layout;
    qsizetype e = 0;
    for (int i = 0; i < layout->lineCount() && e < length; ++i) {
        const QTextLine line = layout->lineAt(i);
        // Starting no earlier than the end of the previous fragment keeps ranges in order and free
        // of overlap; a line left with nothing is skipped and takes no height in the page column.
        const qsizetype s = std::max<qsizetype>(std::clamp<qsizetype>(line.textStart(), 0, length), e);
        const qsizetype f = std::clamp<qsizetype>(line.textStart() + line.textLength(), s, length);
        if (s >= f) {
            continue;
        }
        ReaderLineFragment fragment;
        fragment.paragraphIndex = paragraph.paragraphIndex;
        // Only the line at layout position 0 drops the indent. With an indent of 2, a first line
        // over 0..12 yields 10 characters, source offsets 0..10 from the paragraph start and
        // layoutStart 2; a second line over 12..22 yields source 10..20.
        const qsizetype dropped = s == 0 ? std::min(indentLength, f - s) : 0;
        fragment.text = measured.mid(s + dropped, f - s - dropped);
        fragment.sourceStart = paragraph.sourceStart + std::max<qsizetype>(0, s - indentLength);
        fragment.sourceEnd = paragraph.sourceStart + std::max<qsizetype>(0, f - indentLength);
        fragment.top = y;
        fragment.bottom = y + box;
        y = fragment.bottom;
        fragment.firstLine = s == 0;
        fragment.layout = shared;
        // This is the layout's own line number, not the fragment's place in the list, so it still
        // fits the layout after a skipped line.
        fragment.lineNumber = i;
        fragment.layoutStart = static_cast<int>(s + dropped);
        fragment.paragraphSourceStart = paragraph.sourceStart;
        lines.push_back(std::move(fragment));
        e = f;
    }
    if (lines.empty()) {
        qDebug().noquote() << QStringLiteral(
                                  "[ReaderPaginationDebug] paragraph %1 produced no line fragments from "
                                  "computeLineMetrics/getLineBoundary (textLength=%2); falling back to a single "
                                  "unwrapped line.")
                                  .arg(paragraph.paragraphIndex)
                                  .arg(paragraph.text.size());
        lines.push_back(paginationFallbackLine(paragraph, style, y));
    }
    return lines;
}

}  // namespace

QString buildReaderIndentText(int count) { return count < 1 ? QString() : QString(count, QChar(0x3000)); }

std::vector<ReaderLineFragment> ReaderChapterPagination::linesForPage(const ReaderPageSlice& slice) const {
    // The end index is exclusive. A slice that is empty or begins past the lines gives nothing,
    // and one reaching too far is cut below.
    if (slice.firstLineIndex >= slice.endLineIndex || slice.firstLineIndex >= lines.size()) {
        return {};
    }
    const std::size_t end = std::min(slice.endLineIndex, lines.size());
    return {lines.begin() + static_cast<std::ptrdiff_t>(slice.firstLineIndex),
            lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

ReaderChapterPagination ReaderLinePaginationEngine::layout(const ReaderPaginationInput& input) {
    ReaderChapterPagination result;
    double y = 0.0;
    for (const ReaderPaginationParagraph& paragraph : input.paragraphs) {
        std::vector<ReaderLineFragment> lines = layoutPaginationParagraph(paragraph, input.style, y);
        // An empty paragraph adds neither a line nor its spacing.
        if (lines.empty()) {
            continue;
        }
        // The spacing becomes a gap between the bottom of one line and the top of the next, so
        // paginateLines counts it without knowing about paragraphs.
        y = lines.back().bottom + input.style.paragraphSpacing;
        std::move(lines.begin(), lines.end(), std::back_inserter(result.lines));
    }
    result.pages = paginateLines(result.lines, input.style.pageHeight, input.style.overflowRatio);
    return result;
}

std::vector<ReaderPageSlice> ReaderLinePaginationEngine::paginateLines(const std::vector<ReaderLineFragment>& lines,
                                                                       double pageHeight, double overflowRatio) {
    std::vector<ReaderPageSlice> pages;
    if (lines.empty()) {
        return pages;
    }
    double total = 0.0;
    for (const ReaderLineFragment& line : lines) {
        total += line.bottom - line.top;
    }
    const double average = total / static_cast<double>(lines.size());
    // Lines of 30 at a ratio of 0.04 give a guard of 1.2, so a page of 700 has a limit of 698.8.
    // Without spacing, 23 lines reach 690 and fit; the 24th would reach 720 and opens the next
    // page.
    const double guard = std::clamp(average * overflowRatio, 0.75, 3.0);
    const double limit = std::max(1.0, pageHeight - guard);

    std::size_t first = 0;
    double pageTop = lines.front().top;
    // Starts at the second line, so a page takes its first line even when that line alone is
    // taller than the limit.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].bottom - pageTop > limit) {
            pages.push_back({first, i, lines[first].sourceStart, lines[i - 1].sourceEnd});
            first = i;
            // Measuring from the line's own top leaves out the paragraph gap before it, so a new
            // page does not begin with blank space.
            pageTop = lines[i].top;
        }
    }
    // The lines since the last cut form the final page; lines is not empty here, so it holds at
    // least one.
    pages.push_back({first, lines.size(), lines[first].sourceStart, lines.back().sourceEnd});
    return pages;
}

ReaderMeasuredPages paginateReaderChapter(const QColor& textColor, const QStringList& paragraphs,
                                          const ReaderStyleState& style, const QSizeF& viewport) {
    ReaderPaginationInput input;
    input.style.textStyle = buildReaderBodyTextStyle(textColor, style);
    input.style.strutStyle = buildReaderBodyStrutStyle(style);
    input.style.textAlign = style.textAlign;
    // The lower bounds of 120 for the width and 160 for the height keep layout going in a tiny or
    // not yet sized viewport.
    input.style.maxLineWidth = std::max(120.0, viewport.width() - style.marginLeft - style.marginRight);
    const double top = std::max(12.0, style.marginTop);
    const double bottom = std::max(12.0, style.marginBottom);
    // The style's overflow guard comes off here, and paginateLines takes its own line-based guard
    // off the result.
    input.style.pageHeight = std::max(160.0, viewport.height() - top - bottom - readerHeaderBandHeight(style) -
                                                 readerFooterBandHeight(style) - resolveReaderOverflowGuard(style));
    input.style.paragraphSpacing = resolveReaderParagraphSpacingPixels(style);
    input.style.indentCount = resolveReaderIndentCount(style);

    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
    input.paragraphs.reserve(static_cast<std::size_t>(paragraphs.size()));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const qint64 start = static_cast<std::size_t>(i) < starts.size() ? starts[static_cast<std::size_t>(i)] : 0;
        input.paragraphs.push_back({i, paragraphs.at(i), start});
    }

    const ReaderChapterPagination pagination = ReaderLinePaginationEngine::layout(input);
    ReaderMeasuredPages pages;
    // The single empty page keeps index 0 valid, which is also the lowest index
    // findReaderPageIndexForSourceOffset returns.
    if (pagination.pages.empty()) {
        pages.push_back({});
        return pages;
    }
    pages.reserve(pagination.pages.size());
    for (const ReaderPageSlice& slice : pagination.pages) {
        ReaderMeasuredPage page{slice.sourceStart, slice.sourceEnd, {}};
        const std::size_t end = std::min(slice.endLineIndex, pagination.lines.size());
        for (std::size_t i = slice.firstLineIndex; i < end; ++i) {
            const ReaderLineFragment& line = pagination.lines[i];
            // The layout is shared, not copied: a paragraph split over two pages has both point at
            // one layout, with lineNumber telling their lines apart. The vertical positions stay
            // behind, as they belong to the uncut column.
            page.lines.push_back({line.paragraphIndex, line.text, line.sourceStart, line.sourceEnd, line.firstLine,
                                  line.layout, line.lineNumber, line.layoutStart, line.paragraphSourceStart});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Walks the pages in order and takes the first that ends after the offset. For pages 0..100 and
// 102..200, offset 99 gives page 0, 100 and 101 give page 1, and 200 gives page 1 as the last
// page's own end. An offset of 250 passes them all and also gives page 1.
int findReaderPageIndexForSourceOffset(const ReaderMeasuredPages& pages, qint64 sourceOffset) {
    int lastPassed = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const ReaderMeasuredPage& page = pages[i];
        const int index = static_cast<int>(i);
        if (sourceOffset < page.sourceStart || sourceOffset < page.sourceEnd) {
            return index;
        }
        if (i + 1 == pages.size() && sourceOffset == page.sourceEnd) {
            return index;
        }
        lastPassed = index;
        // The offset is at or past the page's end here, so this matches only a line that reaches
        // beyond the range its page states.
        for (const ReaderLineEntry& line : page.lines) {
            if (sourceOffset < line.sourceEnd || sourceOffset < line.sourceStart) {
                return index;
            }
        }
    }
    return lastPassed;
}

bool ReaderPaginationCacheKey::operator==(const ReaderPaginationCacheKey& other) const {
    return chapterId == other.chapterId && contentHash == other.contentHash && maxWidth == other.maxWidth &&
           maxHeight == other.maxHeight && styleSignature == other.styleSignature && textColor == other.textColor;
}

std::shared_ptr<const ReaderMeasuredPages> ReaderPaginationCache::resolve(const QString& chapterId,
                                                                          const QString& content,
                                                                          const QStringList& paragraphs,
                                                                          const QColor& textColor,
                                                                          const ReaderStyleState& style,
                                                                          const QSizeF& viewport) {
    // The key holds a hash of content but nothing of paragraphs, so callers must pass paragraphs
    // that follow from the content, style and other keyed values; a change in them alone still
    // finds the old entry.
    const ReaderPaginationCacheKey key{chapterId,
                                       static_cast<std::size_t>(qHash(content)),
                                       viewport.width(),
                                       viewport.height(),
                                       readerPaginationSignature(style),
                                       static_cast<quint32>(textColor.rgba())};
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            // Moves the entry to the front without copying it, which keeps the list ordered by
            // last use.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().pages;
        }
    }
    ++misses_;
    auto pages = std::make_shared<const ReaderMeasuredPages>(paginateReaderChapter(textColor, paragraphs, style, viewport));
    entries_.push_front({key, pages});
    // Drops the entry unused for longest. Only the cache's reference goes; a view still holding
    // those pages keeps them alive through its shared_ptr.
    while (entries_.size() > kCapacity) {
        entries_.pop_back();
    }
    return pages;
}

}  // namespace quillory::reader
