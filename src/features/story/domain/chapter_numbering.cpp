/*
 * Builds, in one pass over a work's rows, three look-ups for display numbers: by storage number,
 * by id, and a sorted list for ranges. After fromRows the queries only read them.
 */
#include "features/story/domain/chapter_numbering.h"

#include <algorithm>
#include <climits>

namespace quillory::story {

ChapterNumbering ChapterNumbering::fromRows(const QList<ChapterNumberingRow>& rows) {
    ChapterNumbering numbering;
    int counter = 0;
    for (const ChapterNumberingRow& row : rows) {
        if (row.kind == QStringView(kBodyChapterKind)) {
            ++counter;
            numbering.byStorage_.insert(row.sortOrder + 1, counter);
            numbering.storageOrder_.emplace_back(row.sortOrder + 1, counter);
            numbering.byId_.insert(row.id, counter);
        } else {
            // Stored as an empty optional so that displayNumberOfId can tell a known preface or
            // appendix from an unknown id, which gives 0.
            numbering.byId_.insert(row.id, std::nullopt);
        }
    }
    // One entry per storage number, with the display number the look-up by storage gives.
    std::vector<std::pair<int, int>>& order = numbering.storageOrder_;
    // Matters when body rows share a sort order. Two at 3, numbered 4 and 5, give (4,4) and (4,5);
    // unique keeps the first, and the loop below sets it to 5, the later insert in byStorage_.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                order.end());
    for (auto& entry : order) entry.second = numbering.byStorage_.value(entry.first);
    return numbering;
}

int ChapterNumbering::displayNumberOfStorage(int storageNumber) const {
    return byStorage_.value(storageNumber, 0);
}

std::optional<int> ChapterNumbering::displayNumberOfId(const QString& chapterId) const {
    const auto found = byId_.constFind(chapterId);
    return found == byId_.constEnd() ? std::optional<int>(0) : *found;
}

std::optional<ChapterDisplayRange> ChapterNumbering::displayRangeOfStorage(int first, int last) const {
    // INT_MIN sorts before any display number, so the search lands on the first entry whose
    // storage number is at least `first`. If `first` exceeds `last`, the loop ends at once and
    // nothing is returned.
    const auto begin = std::lower_bound(storageOrder_.begin(), storageOrder_.end(), std::pair<int, int>(first, INT_MIN));
    std::optional<ChapterDisplayRange> range;
    for (auto it = begin; it != storageOrder_.end() && it->first <= last; ++it) {
        if (!range) {
            range = ChapterDisplayRange{it->second, it->second};
        } else {
            range->lowest = std::min(range->lowest, it->second);
            range->highest = std::max(range->highest, it->second);
        }
    }
    return range;
}

}  // namespace quillory::story
