/*
 * Turns a beat's inclusive chapter range and the work's chapter rows into a slot plan that says
 * whether generation may run. Range checks come first and return a plan holding only the block
 * reason. After them the chapters are sorted, the append point is found, and one slot per number
 * is classified and counted. The hole rules then compare the first missing number with the append
 * point. The member functions only read the finished block and slots, so both must be set before
 * they are asked.
 */
#include "features/story/domain/rhythm_chapter_slot_plan.h"

#include "core/text.h"

#include <QHash>

#include <algorithm>

namespace quillory::story {
namespace {

RhythmChapterSlotPlan slotPlanBlockedBy(RhythmChapterSlotBlock block) {
    RhythmChapterSlotPlan plan;
    plan.block = block;
    return plan;
}

// The pointers refer into chapters, so the caller's vector must outlive the result and stay
// unmodified. The stable sort keeps duplicate numbers in input order, which lets the later one win
// when the numbers are put in a hash.
std::vector<const RhythmChapterSnapshot*> slotPlanSorted(const std::vector<RhythmChapterSnapshot>& chapters) {
    std::vector<const RhythmChapterSnapshot*> sorted;
    sorted.reserve(chapters.size());
    for (const RhythmChapterSnapshot& chapter : chapters) {
        sorted.push_back(&chapter);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RhythmChapterSnapshot* a, const RhythmChapterSnapshot* b) {
                         return a->chapterNumber < b->chapterNumber;
                     });
    return sorted;
}

// With chapters 1 to 7 and an appendix at 8 the result is 8; without the appendix it is also 8,
// from 7 + 1. The list must be sorted, since both the first appendix and the last element are read
// from it.
int slotPlanAppendPoint(const std::vector<const RhythmChapterSnapshot*>& sorted) {
    const auto appendix =
        std::find_if(sorted.begin(), sorted.end(),
                     [](const RhythmChapterSnapshot* chapter) { return chapter->isAppendix(); });
    if (appendix != sorted.end()) {
        return (*appendix)->chapterNumber;
    }
    return sorted.empty() ? 1 : sorted.back()->chapterNumber + 1;
}

}  // namespace

std::vector<RhythmChapterSlot> RhythmChapterSlotPlan::generatableSlots() const {
    std::vector<RhythmChapterSlot> open;
    if (block != RhythmChapterSlotBlock::none) {
        return open;
    }
    for (const RhythmChapterSlot& slot : slots) {
        if (slot.status != RhythmChapterSlotStatus::existingWithSummary) {
            open.push_back(slot);
        }
    }
    return open;
}

int RhythmChapterSlotPlan::maxGenerateCount() const {
    if (block != RhythmChapterSlotBlock::none) {
        return 0;
    }
    const auto open = std::count_if(slots.begin(), slots.end(), [](const RhythmChapterSlot& slot) {
        return slot.status != RhythmChapterSlotStatus::existingWithSummary;
    });
    // Seven open slots give 5, two give 2.
    return static_cast<int>(std::min<qsizetype>(open, kMaxGeneratedChapters));
}

bool RhythmChapterSlotPlan::canGenerate() const {
    return block == RhythmChapterSlotBlock::none && maxGenerateCount() > 0;
}

int resolveNextAppendableChapterNumber(const std::vector<RhythmChapterSnapshot>& chapters) {
    return slotPlanAppendPoint(slotPlanSorted(chapters));
}

RhythmChapterSlotPlan buildRhythmChapterSlotPlan(const std::vector<RhythmChapterSnapshot>& chapters,
                                                 int startChapter, int endChapter,
                                                 const RhythmChapterRange& parentRange,
                                                 const std::vector<RhythmChapterRange>& siblingRanges) {
    if (startChapter < 1 || endChapter < startChapter) {
        return slotPlanBlockedBy(RhythmChapterSlotBlock::invalidRange);
    }
    const bool parentHoldsBeat =
        parentRange.startChapter >= 1 && parentRange.endChapter >= parentRange.startChapter &&
        startChapter >= parentRange.startChapter && endChapter <= parentRange.endChapter;
    if (!parentHoldsBeat) {
        return slotPlanBlockedBy(RhythmChapterSlotBlock::outsideParent);
    }
    const bool overlaps =
        std::any_of(siblingRanges.begin(), siblingRanges.end(), [&](const RhythmChapterRange& sibling) {
            // Both ends are inclusive, so [4,6] and [6,8] overlap at 6 while [4,5] and [6,8] do
            // not.
            return !(sibling.endChapter < startChapter || sibling.startChapter > endChapter);
        });
    if (overlaps) {
        return slotPlanBlockedBy(RhythmChapterSlotBlock::overlapsSibling);
    }

    const std::vector<const RhythmChapterSnapshot*> sorted = slotPlanSorted(chapters);
    const int appendPoint = slotPlanAppendPoint(sorted);
    QHash<int, const RhythmChapterSnapshot*> byNumber;
    for (const RhythmChapterSnapshot* chapter : sorted) {
        // An appendix at 8 leaves slot 8 missing, which matches an append point of 8.
        if (!chapter->isAppendix() && chapter->chapterNumber >= startChapter &&
            chapter->chapterNumber <= endChapter) {
            byNumber.insert(chapter->chapterNumber, chapter);
        }
    }

    RhythmChapterSlotPlan plan;
    plan.slots.reserve(static_cast<std::size_t>(endChapter - startChapter + 1));
    std::optional<int> firstMissing;
    bool existingAfterHole = false;
    // The counter is 64-bit so that stepping past an endChapter equal to the largest int cannot
    // overflow and the loop still ends.
    for (qint64 next = startChapter; next <= endChapter; ++next) {
        const int number = static_cast<int>(next);
        const RhythmChapterSnapshot* chapter = byNumber.value(number);
        if (chapter == nullptr) {
            plan.slots.push_back({number, RhythmChapterSlotStatus::missing, std::nullopt});
            ++plan.missingCount;
            if (!firstMissing) {
                firstMissing = number;
            }
            continue;
        }
        const bool hasSummary = !text::isBlank(chapter->summary);
        plan.slots.push_back({number,
                              hasSummary ? RhythmChapterSlotStatus::existingWithSummary
                                         : RhythmChapterSlotStatus::existingEmptySummary,
                              *chapter});
        ++(hasSummary ? plan.existingWithSummaryCount : plan.existingEmptySummaryCount);
        // Becomes true once an existing chapter follows a missing one, and stays true.
        existingAfterHole = existingAfterHole || firstMissing.has_value();
    }

    // Range 3-6 with only 5 missing is a middleGap. With chapters 1 to 4, range 4-6 first misses
    // 5, the append point, so both missing slots are appendable; range 6-8 first misses 6 and is
    // blocked.
    if (firstMissing) {
        if (existingAfterHole) {
            plan.block = RhythmChapterSlotBlock::middleGap;
        } else if (*firstMissing == appendPoint) {
            plan.appendableCount = plan.missingCount;
        } else {
            plan.block = RhythmChapterSlotBlock::gapBeforeAppendPoint;
        }
    }
    // A chapter with an empty summary is a target by itself, so its presence keeps the plan open
    // here.
    if (plan.block == RhythmChapterSlotBlock::none && plan.existingEmptySummaryCount == 0) {
        if (plan.missingCount == 0) {
            plan.block = RhythmChapterSlotBlock::allComplete;
        } else if (plan.appendableCount == 0) {
            plan.block = RhythmChapterSlotBlock::noTargets;
        }
    }
    plan.rangeLabel = QStringLiteral("第%1-%2章").arg(startChapter).arg(endChapter);
    return plan;
}

}  // namespace quillory::story
