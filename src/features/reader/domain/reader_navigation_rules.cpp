/*
 * Computes the labels, positions and scroll offsets for moving through a book, from the arguments
 * alone and with no shared state. Progress is measured over the pageCount - 1 steps between pages,
 * so the first page is 0 and the last is 1. The seek reverses that mapping, and the chapter-page
 * label rounds the same way, so the label names the page the seek lands on.
 */
#include "features/reader/domain/reader_navigation_rules.h"

#include "features/reader/domain/reader_copy.h"

#include <algorithm>
#include <cmath>

namespace quillory::reader {

QString formatDrawerChapterTitle(int index, const ReaderChapterSnapshot& chapter) {
    const QString display = chapter.displayTitle.value_or(QString()).trimmed();
    if (!display.isEmpty()) return display;
    const QString title = chapter.title.trimmed();
    if (chapter.isSpecialChapter || title.startsWith(QStringLiteral("第"))) return title;
    // The title is appended after arg() has run, so a "%1" inside it stays literal. Index 0 gives
    // "第1章 ".
    return QStringLiteral("第%1章 ").arg(index + 1) + title;
}

qint64 readerBookmarkPosition(const ReaderBookmarkSnapshot& bookmark) {
    if (bookmark.locator) return bookmark.locator->startOffset;
    return std::llround(bookmark.scrollOffset);
}

double readerChapterProgress(int pageIndex, int pageCount) {
    if (pageCount <= 1) return 0;
    return std::clamp(double(pageIndex) / double(pageCount - 1), 0.0, 1.0);
}

QString readerDraftProgressLabel(double progress, ReaderProgressMode mode, int pageCount) {
    const int pages = std::max(pageCount, 1);
    switch (mode) {
        case ReaderProgressMode::percentage:
            return QString::number(std::lround(progress * 100)) + QStringLiteral("%");
        case ReaderProgressMode::chapterPage: {
            // With 5 pages, progress 0.5 gives round(0.5 * 4) + 1 = 3, shown as 3/5;
            // readerSeekTargetPage returns index 2 for the same input.
            const int spans = pageCount < 1 ? 0 : pageCount - 1;
            const long page = std::clamp(std::lround(progress * spans) + 1, 1L, long(pages));
            return QStringLiteral("%1/%2 ").arg(page).arg(pages) + ReaderCopy::pageSuffix();
        }
        case ReaderProgressMode::remainingPages: {
            const long remaining = std::clamp(std::lround((1 - progress) * pages), 0L, long(pages));
            return ReaderCopy::remainingPrefix() + QStringLiteral(" %1 ").arg(remaining) + ReaderCopy::pageSuffix();
        }
    }
    return {};
}

int readerSeekTargetPage(double progress, int pageCount) {
    if (pageCount <= 1) return 0;
    const long target = std::lround(std::clamp(progress, 0.0, 1.0) * (pageCount - 1));
    return int(std::clamp(target, 0L, long(pageCount - 1)));
}

int readerTocCenteredOffset(int index, int viewportHeight, int maximumOffset) {
    const int lead = std::max(0, (viewportHeight - kReaderTocRowHeight) / 2);
    // Index 10 in a 600 px viewport gives 560 - 272 = 288. The inner max keeps the upper bound
    // from falling below 0, which std::clamp requires.
    return std::clamp(index * kReaderTocRowHeight - lead, 0, std::max(0, maximumOffset));
}

}  // namespace quillory::reader
