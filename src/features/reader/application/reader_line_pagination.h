#pragma once
// Chapters cut into pages: every paragraph laid out once with QTextLayout in
// the body style and a forced line box, the lines stacked with the paragraph
// spacing between paragraphs, and a page cut wherever the next line would
// run past the page height less a small guard. Lines and pages carry the
// source offsets they cover. The laid-out QTextLayouts are kept, shared and
// never changed again, so a page is drawn from the very layout that
// measured it.

#include "features/reader/application/reader_body_typography.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

class QTextLayout;

namespace quillory::reader {

struct ReaderPaginationParagraph {
    qint64 paragraphIndex = 0;
    QString text;
    qint64 sourceStart = 0;
};

struct ReaderPaginationStyle {
    ReaderBodyTextStyle textStyle;
    ReaderBodyStrutStyle strutStyle;
    ReaderTextAlign textAlign = ReaderTextAlign::left;
    double maxLineWidth = 1.0;
    double pageHeight = 1.0;
    double paragraphSpacing = 0.0;
    int indentCount = 0;
    double overflowRatio = 0.04;
};

struct ReaderPaginationInput {
    std::vector<ReaderPaginationParagraph> paragraphs;
    ReaderPaginationStyle style;
};

// One laid-out line. The layout holds the indent followed by the paragraph
// text; layoutStart is where the line's text begins in it.
struct ReaderLineFragment {
    qint64 paragraphIndex = 0;
    QString text;
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
    double top = 0.0;
    double bottom = 0.0;
    bool firstLine = false;
    std::shared_ptr<const QTextLayout> layout;
    // -1 for the fallback line of a paragraph the layout gave no line for.
    int lineNumber = -1;
    int layoutStart = 0;
    // Where the line's paragraph starts in the chapter's source text.
    qint64 paragraphSourceStart = 0;
};

struct ReaderPageSlice {
    std::size_t firstLineIndex = 0;
    std::size_t endLineIndex = 0;
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
};

struct ReaderChapterPagination {
    std::vector<ReaderLineFragment> lines;
    std::vector<ReaderPageSlice> pages;

    std::vector<ReaderLineFragment> linesForPage(const ReaderPageSlice& slice) const;
};

class ReaderLinePaginationEngine {
public:
    static ReaderChapterPagination layout(const ReaderPaginationInput& input);
    // Pages over laid-out lines: a page ends before the first line whose
    // bottom lies more than pageHeight less clamp(0.04 x average line
    // height, 0.75, 3) below the page's first top. Every page holds a line.
    static std::vector<ReaderPageSlice> paginateLines(const std::vector<ReaderLineFragment>& lines,
                                                      double pageHeight, double overflowRatio = 0.04);
};

// U+3000 count times; empty below 1.
QString buildReaderIndentText(int count);

// A line as a page keeps it.
struct ReaderLineEntry {
    qint64 paragraphIndex = 0;
    QString text;
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
    bool firstLine = false;
    std::shared_ptr<const QTextLayout> layout;
    int lineNumber = -1;
    int layoutStart = 0;
    qint64 paragraphSourceStart = 0;
};

struct ReaderMeasuredPage {
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
    std::vector<ReaderLineEntry> lines;
};

using ReaderMeasuredPages = std::vector<ReaderMeasuredPage>;

// The chapter's visible paragraphs as pages of the viewport at the style:
// never an empty list (a chapter without text is one page 0..0).
ReaderMeasuredPages paginateReaderChapter(const QColor& textColor, const QStringList& paragraphs,
                                          const ReaderStyleState& style, const QSizeF& viewport);

// The first page whose range holds the offset (the last page also takes its
// own end), or the page after a gap that holds it; past every page the
// last page; 0 without pages.
int findReaderPageIndexForSourceOffset(const ReaderMeasuredPages& pages, qint64 sourceOffset);

// What one pagination result stands for. Sizes compare by value, so a NaN
// size equals no key.
struct ReaderPaginationCacheKey {
    QString chapterId;
    std::size_t contentHash = 0;
    double maxWidth = 0.0;
    double maxHeight = 0.0;
    std::size_t styleSignature = 0;
    quint32 textColor = 0;

    bool operator==(const ReaderPaginationCacheKey& other) const;
};

// The eight most recently used paginations of a content view.
class ReaderPaginationCache {
public:
    static constexpr std::size_t kCapacity = 8;

    std::shared_ptr<const ReaderMeasuredPages> resolve(const QString& chapterId, const QString& content,
                                                       const QStringList& paragraphs, const QColor& textColor,
                                                       const ReaderStyleState& style, const QSizeF& viewport);
    std::size_t size() const { return entries_.size(); }
    // Paginations done, not served from the cache.
    std::size_t misses() const { return misses_; }

private:
    struct Entry {
        ReaderPaginationCacheKey key;
        std::shared_ptr<const ReaderMeasuredPages> pages;
    };
    // Most recently used first.
    std::list<Entry> entries_;
    std::size_t misses_ = 0;
};

}  // namespace quillory::reader
