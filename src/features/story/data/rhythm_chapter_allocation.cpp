#include "features/story/data/rhythm_chapter_allocation.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace quillory::story {

std::vector<RhythmTreeChapterRange> allocateRhythmChapterRanges(int firstChapter, int chapterCount,
                                                                const std::vector<int>& weights) {
    std::vector<RhythmTreeChapterRange> ranges;
    const int children = static_cast<int>(weights.size());
    if (children == 0) {
        return ranges;
    }
    ranges.reserve(weights.size());
    int start = firstChapter;
    qint64 remaining = std::max(chapterCount, children);
    qint64 weightLeft = 0;
    for (const int weight : weights) {
        weightLeft += std::max(weight, 1);
    }
    for (int i = 0; i < children; ++i) {
        const int weight = std::max(weights[static_cast<std::size_t>(i)], 1);
        qint64 size = remaining;
        if (i + 1 < children) {
            const double share = std::round(double(remaining) * double(weight) / double(weightLeft));
            size = std::clamp<qint64>(qint64(share), 1, remaining - (children - 1 - i));
        }
        ranges.push_back({start, static_cast<int>(start + size - 1)});
        start += static_cast<int>(size);
        remaining -= size;
        weightLeft -= weight;
    }
    return ranges;
}

}  // namespace quillory::story
