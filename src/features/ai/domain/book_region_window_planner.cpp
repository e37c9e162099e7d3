/*
 * Packs chapter summaries greedily into windows in one pass over the sorted chapters. Each chapter
 * is first checked for identity, order and size, then joins the open window or closes it and
 * starts the next. A summary is not split, and the first bad chapter throws, so no partial plan is
 * returned.
 */
#include "features/ai/domain/book_region_window_planner.h"

#include "features/ai/domain/token_estimate.h"
#include "core/app_error.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace quillory::ai {

std::vector<BookRegionWindow> BookRegionWindowPlanner::plan(std::vector<BookRegionChapter> chapters) const {
    std::vector<BookRegionWindow> windows;
    if (chapters.empty()) {
        return windows;
    }
    std::stable_sort(chapters.begin(), chapters.end(), [](const BookRegionChapter& a, const BookRegionChapter& b) {
        return a.chapterNumber < b.chapterNumber;
    });
    QSet<QString> seen;
    seen.reserve(qsizetype(chapters.size()));
    std::optional<int> previous;
    BookRegionWindow open;
    qint64 characters = 0;
    qint64 tokens = 0;
    for (BookRegionChapter& chapter : chapters) {
        // The first number may be any from 1 up: 5, 6, 7 passes, while 3, 4, 6 and 4, 4 throw at
        // their last entry.
        if (seen.contains(chapter.chapterId) || chapter.chapterNumber < 1 ||
            (previous && chapter.chapterNumber != *previous + 1)) {
            throw StateError(QStringLiteral("区域导航要求无重复且连续的章节身份和顺序。"));
        }
        seen.insert(chapter.chapterId);
        previous = chapter.chapterNumber;
        chapter.summary = text::trimmed(chapter.summary);
        if (chapter.summary.isEmpty()) {
            throw StateError(QStringLiteral("第%1章缺少可用概要。").arg(chapter.chapterNumber));
        }
        const qint64 length = chapter.summary.size();
        const qint64 chapterTokens = estimateTokens(chapter.summary);
        // A summary that passes here fits an empty window, so closing the open one below makes
        // room for its text.
        if (length > limits_.maxCharacters || chapterTokens > limits_.maxTokens) {
            throw StateError(QStringLiteral("第%1章概要已超过单窗口预算。").arg(chapter.chapterNumber));
        }
        // Under a limit of 5,000 units, summaries of 2,000, 2,500 and 1,000 make two windows, as
        // 4,500 + 1,000 is too much. The empty check keeps out a window without chapters, on which
        // front() and back() would be undefined.
        if (!open.chapters.empty() &&
            (open.chapters.size() >= std::size_t(limits_.maxChapters) || characters + length > limits_.maxCharacters ||
             tokens + chapterTokens > limits_.maxTokens)) {
            windows.push_back(std::move(open));
            open = {};
            characters = 0;
            tokens = 0;
        }
        open.chapters.push_back(std::move(chapter));
        characters += length;
        tokens += chapterTokens;
    }
    if (!open.chapters.empty()) {
        windows.push_back(std::move(open));
    }
    return windows;
}

}  // namespace quillory::ai
