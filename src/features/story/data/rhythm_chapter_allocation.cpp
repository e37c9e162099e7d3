/*
 * Splits a run of chapters into consecutive ranges in one pass: each child but the last takes its
 * rounded share of the chapters and weight still left, and the last takes the rest. The overload
 * without minimums passes an empty list, so every floor is 1.
 */
#include "features/story/data/rhythm_chapter_allocation.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace quillory::story {

std::vector<RhythmTreeChapterRange> allocateRhythmChapterRanges(int firstChapter, int chapterCount,
                                                                const std::vector<int>& weights) {
    return allocateRhythmChapterRanges(firstChapter, chapterCount, weights, {});
}

std::vector<RhythmTreeChapterRange> allocateRhythmChapterRanges(int firstChapter, int chapterCount,
                                                                const std::vector<int>& weights,
                                                                const std::vector<int>& minimums) {
    std::vector<RhythmTreeChapterRange> ranges;
    const int children = static_cast<int>(weights.size());
    if (children == 0) {
        return ranges;
    }
    ranges.reserve(weights.size());
    std::vector<qint64> floors(weights.size(), 1);
    for (std::size_t i = 0; i < floors.size() && i < minimums.size(); ++i) {
        floors[i] = std::max(minimums[i], 1);
    }
    qint64 reservedAfter = 0;
    qint64 weightLeft = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weightLeft += std::max(weights[i], 1);
        reservedAfter += floors[i];
    }
    int start = firstChapter;
    // Raised to the sum of the floors, so what remains always covers this child and the later
    // ones; otherwise the clamp's low bound could exceed its high one.
    qint64 remaining = std::max<qint64>(chapterCount, reservedAfter);
    for (int i = 0; i < children; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int weight = std::max(weights[index], 1);
        reservedAfter -= floors[index];
        qint64 size = remaining;
        if (i + 1 < children) {
            // Ten chapters from 1 with weights 1, 2, 1: round(10 * 1 / 4) = 3, then round(7 * 2 /
            // 3) = 5, then the last 2, giving 1-3, 4-8 and 9-10.
            const double share = std::round(double(remaining) * double(weight) / double(weightLeft));
            size = std::clamp<qint64>(qint64(share), floors[index], remaining - reservedAfter);
        }
        ranges.push_back({start, static_cast<int>(start + size - 1)});
        start += static_cast<int>(size);
        remaining -= size;
        weightLeft -= weight;
    }
    return ranges;
}

}  // namespace quillory::story
