#pragma once
// Cuts a book's chapter summaries into windows that each fit one region
// navigation request: at most 20 chapters, 5,000 UTF-16 units of summary and
// 4,200 estimated tokens per window. Every planner uses these limits.

#include <QString>

#include <vector>

namespace quillory::ai {

struct BookRegionChapter {
    QString chapterId;
    int chapterNumber = 0;  // 1-based
    QString summary;

    friend bool operator==(const BookRegionChapter&, const BookRegionChapter&) = default;
};

// Chapters in ascending, gap-free order with trimmed summaries; never empty.
struct BookRegionWindow {
    std::vector<BookRegionChapter> chapters;

    int firstChapterNumber() const { return chapters.front().chapterNumber; }
    int lastChapterNumber() const { return chapters.back().chapterNumber; }

    friend bool operator==(const BookRegionWindow&, const BookRegionWindow&) = default;
};

struct BookRegionWindowLimits {
    int maxChapters = 20;
    int maxCharacters = 5'000;  // UTF-16 units of the trimmed summaries
    // With the token weights (at most 14 a unit, 20 a token) 5,000 units stay
    // near 3,500 tokens, so in the product the characters close a window first.
    int maxTokens = 4'200;
};

class BookRegionWindowPlanner {
public:
    explicit BookRegionWindowPlanner(BookRegionWindowLimits limits = {}) : limits_(limits) {}

    // Sorted by number first. A repeated id, a number below 1 or a gap, a
    // blank summary, or one summary over a window's budget fails with a
    // StateError carrying the author's text.
    std::vector<BookRegionWindow> plan(std::vector<BookRegionChapter> chapters) const;

private:
    BookRegionWindowLimits limits_;
};

}  // namespace quillory::ai
