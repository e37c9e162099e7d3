#pragma once
// The proportional split of a run of chapters over weighted children, shared
// by the tree seeds and the mutation service.

#include <vector>

namespace quillory::story {

// Inclusive storage numbers.
struct RhythmTreeChapterRange {
    int startChapter = 1;
    int endChapter = 1;
    int count() const { return endChapter - startChapter + 1; }
    friend bool operator==(const RhythmTreeChapterRange&, const RhythmTreeChapterRange&) = default;
};

// One range per weight, in order, from firstChapter on. Every child gets at
// least one chapter, so with fewer chapters than children the ranges run
// past the last one. A weight below 1 counts as 1; sizes are rounded halves
// away from zero and leave one chapter for each later child; the last child
// takes what remains.
std::vector<RhythmTreeChapterRange> allocateRhythmChapterRanges(int firstChapter, int chapterCount,
                                                                const std::vector<int>& weights);
// The same split where child i gets at least minimums[i] chapters (a
// minimum below 1, or a missing one, counts as 1), the later children's
// minimums held back in place of one chapter each.
std::vector<RhythmTreeChapterRange> allocateRhythmChapterRanges(int firstChapter, int chapterCount,
                                                                const std::vector<int>& weights,
                                                                const std::vector<int>& minimums);

}  // namespace quillory::story
