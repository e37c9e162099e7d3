/*
 * Works out new chapter numbers and block ranges when chapters are appended, inserted or dealt out
 * again, or when one beat takes over others' chapters. Inputs stay untouched: the result is a plan
 * of updates or, from assignChapters, a new list of beats. Ranges include both ends, and an empty
 * one is written with its end one below its start. The beats from assignChapters can go on to
 * redistribute, which sizes a beat by its chapterIds. redistribute lists every beat in its plan,
 * the other plans only blocks whose range changes.
 */
#include "features/story/domain/rhythm_chapter_range_policy.h"

#include <algorithm>

namespace quillory::story {
namespace {

// Slots of another kind, such as a preface or an appendix, are never assigned to a beat.
const QString kRcrpBodyKind = QStringLiteral("chapter");

void rcrpAddWhenChanged(RhythmChapterRangePlan& plan, const QString& blockId,
                        const RhythmChapterNumberRange& before, const RhythmChapterNumberRange& after) {
    if (after != before) {
        plan.beatUpdates.push_back({blockId, after});
    }
}

// A chapter inserted at `number`: ranges from it on move up, a range around it grows.
RhythmChapterNumberRange rcrpShiftedForInsert(const RhythmChapterNumberRange& range, int number) {
    // For an insert at 5, [1,4] stays, [3,7] grows to [3,8] and [5,8] moves up as a whole.
    if (range.isEmpty() || range.endChapter < number) {
        return range;
    }
    if (range.startChapter >= number) {
        return range.shift();
    }
    return {range.startChapter, range.endChapter + 1};
}

// A beat with chapters needs one number per chapter; one without keeps its
// size. An empty beat stays empty: a number given to it would overlap the
// neighbour that holds it.
int rcrpSizeOf(const RhythmBeatSlot& beat) {
    if (!beat.chapterIds.isEmpty()) {
        return static_cast<int>(beat.chapterIds.size());
    }
    return beat.range.count();
}

}  // namespace

// [1,4] extended to 6 gives [1,6], and extended to 3 stays as it is. An empty range drops its old
// start and becomes the single number.
RhythmChapterNumberRange RhythmChapterNumberRange::extendEnd(int number) const {
    if (isEmpty()) {
        return {number, number};
    }
    if (endChapter >= number) {
        return *this;
    }
    return {startChapter, number};
}

QString RhythmChapterNumberRange::toString() const {
    return QStringLiteral("[%1,%2]").arg(startChapter).arg(endChapter);
}

RhythmChapterRangePlan RhythmChapterRangePolicy::extendForAppend(
    const std::optional<QString>& bookBlockId, const std::optional<RhythmChapterNumberRange>& bookRange,
    const RhythmBeatSlot& lastBeat, const std::optional<QString>& stageBlockId,
    const std::optional<RhythmChapterNumberRange>& stageRange, int chapterNumber) {
    RhythmChapterRangePlan plan;
    rcrpAddWhenChanged(plan, lastBeat.blockId, lastBeat.range, lastBeat.range.extendEnd(chapterNumber));
    // Stage and book are optional; each is skipped unless both its id and its range are given.
    if (stageBlockId && stageRange) {
        rcrpAddWhenChanged(plan, *stageBlockId, *stageRange, stageRange->extendEnd(chapterNumber));
    }
    if (bookBlockId && bookRange) {
        rcrpAddWhenChanged(plan, *bookBlockId, *bookRange, bookRange->extendEnd(chapterNumber));
    }
    return plan;
}

RhythmChapterRangePlan RhythmChapterRangePolicy::shiftForInsert(
    const std::vector<RhythmBeatSlot>& beats, const std::optional<QString>& bookBlockId,
    const std::optional<RhythmChapterNumberRange>& bookRange, int chapterNumber,
    const std::optional<QString>& lastStageBlockId,
    const std::optional<RhythmChapterNumberRange>& lastStageRange) {
    RhythmChapterRangePlan plan;
    // Beats, stage and book go through the same shift, so a block that contains the insert point
    // grows by one at each level.
    for (const RhythmBeatSlot& beat : beats) {
        rcrpAddWhenChanged(plan, beat.blockId, beat.range, rcrpShiftedForInsert(beat.range, chapterNumber));
    }
    if (lastStageBlockId && lastStageRange) {
        rcrpAddWhenChanged(plan, *lastStageBlockId, *lastStageRange,
                           rcrpShiftedForInsert(*lastStageRange, chapterNumber));
    }
    if (bookBlockId && bookRange) {
        rcrpAddWhenChanged(plan, *bookBlockId, *bookRange, rcrpShiftedForInsert(*bookRange, chapterNumber));
    }
    return plan;
}

std::vector<RhythmBeatSlot> RhythmChapterRangePolicy::assignChapters(
    const std::vector<RhythmBeatSlot>& beats, const std::vector<RhythmRangeChapter>& chapterSlots) {
    std::vector<RhythmBeatSlot> assigned = beats;
    // Old assignments are dropped first; a chapter that no range covers therefore ends up in no
    // beat.
    for (RhythmBeatSlot& beat : assigned) {
        beat.chapterIds.clear();
    }
    for (const RhythmRangeChapter& slot : chapterSlots) {
        if (slot.kind != kRcrpBodyKind) {
            continue;
        }
        RhythmBeatSlot* owner = nullptr;
        for (RhythmBeatSlot& beat : assigned) {
            // Where ranges overlap, the beat with the lowest order wins, and on equal order the
            // one earlier in the list. Each chapter thus has at most one owner.
            if (beat.range.contains(slot.storageNumber) && (owner == nullptr || beat.order < owner->order)) {
                owner = &beat;
            }
        }
        if (owner != nullptr) {
            owner->chapterIds.append(slot.chapterId);
        }
    }
    return assigned;
}

// Collects the numbers the beats hold now, sorts them and deals them out in list order. Say beat A
// has two chapters numbered 4 and 6, and beat B has no chapters and the range [5,5]. The pool is
// 4, 5, 6, so A's chapters get 4 and 5 with range [4,5], and B gets [6,6].
RhythmChapterRangePlan RhythmChapterRangePolicy::redistribute(
    const QHash<QString, int>& numberByChapterId, const std::optional<RhythmChapterNumberRange>& scope,
    const std::vector<RhythmBeatSlot>& beats, const QSet<int>& heldElsewhere) {
    QSet<int> inPool;
    std::vector<int> pool;
    const auto add = [&](int number) {
        // Keeps out numbers held by other beats, numbers outside the scope, and repeats, which
        // arise when ranges overlap.
        if (!heldElsewhere.contains(number) && (!scope || scope->contains(number)) &&
            !inPool.contains(number)) {
            inPool.insert(number);
            pool.push_back(number);
        }
    };
    int demand = 0;
    for (const RhythmBeatSlot& beat : beats) {
        demand += rcrpSizeOf(beat);
        if (!beat.chapterIds.isEmpty()) {
            for (const QString& id : beat.chapterIds) {
                const auto found = numberByChapterId.constFind(id);
                // A chapter without a known number adds nothing to the pool but still counts in
                // demand, so the scope can supply a number for it.
                if (found != numberByChapterId.constEnd()) {
                    add(*found);
                }
            }
        } else {
            for (int number = beat.range.startChapter; number <= beat.range.endChapter; ++number) {
                add(number);
            }
        }
    }
    // Tops the pool up with the lowest free numbers of the scope until demand is met. Without a
    // scope the pool may stay short.
    if (scope) {
        for (int number = scope->startChapter;
             number <= scope->endChapter && pool.size() < static_cast<std::size_t>(demand); ++number) {
            add(number);
        }
    }
    // Scope numbers were added last and may be lower than the rest; dealing from the front needs
    // ascending order.
    std::sort(pool.begin(), pool.end());

    RhythmChapterRangePlan plan;
    std::size_t cursor = 0;
    for (const RhythmBeatSlot& beat : beats) {
        const auto size = static_cast<std::size_t>(rcrpSizeOf(beat));
        if (size == 0) {
            // Empty where the sequence has got to.
            const int at = cursor < pool.size() ? pool[cursor] : (pool.empty() ? beat.range.startChapter : pool.back() + 1);
            // With pool 4, 5, 6 and two numbers dealt, this writes [6,5]; with all three dealt,
            // [7,6].
            plan.beatUpdates.push_back({beat.blockId, {at, at - 1}});
            continue;
        }
        // A beat that cannot be filled whole keeps its range, and its chapters get no update. The
        // cursor stays put, so a smaller beat further on can still use what is left.
        if (pool.size() < cursor + size) {
            plan.beatUpdates.push_back({beat.blockId, beat.range});
            continue;
        }
        for (qsizetype j = 0; j < beat.chapterIds.size(); ++j) {
            // Chapters take ascending numbers in the order of chapterIds, so that order decides
            // the reading order within the beat.
            plan.chapterUpdates.push_back(
                {beat.chapterIds.at(j), pool[cursor + static_cast<std::size_t>(j)]});
        }
        plan.beatUpdates.push_back({beat.blockId, {pool[cursor], pool[cursor + size - 1]}});
        cursor += size;
    }
    return plan;
}

// Sets one beat's range and fits its siblings around it. Neighbours are found by index, so
// siblings must be in chapter order. With [1,5], [6,10], [11,15] in parent [1,15], setting the
// middle beat to 4..8 gives [1,3], [4,8], [9,15].
RhythmChapterRangePlan RhythmChapterRangePolicy::absorbSiblings(int endChapter,
                                                                const RhythmChapterNumberRange& parentRange,
                                                                const std::vector<RhythmBeatSlot>& siblings,
                                                                int startChapter,
                                                                const QString& beatBlockId) {
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [&beatBlockId](const RhythmBeatSlot& beat) { return beat.blockId == beatBlockId; });
    if (found == siblings.end()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(found - siblings.begin());
    const int start = std::max(startChapter, parentRange.startChapter);
    // The end never falls below the start, so a request for 8 to 5 becomes [8,8].
    const int end = std::max(std::min(endChapter, parentRange.endChapter), start);

    RhythmChapterRangePlan plan;
    for (std::size_t j = 0; j < siblings.size(); ++j) {
        const RhythmBeatSlot& sibling = siblings[j];
        const RhythmChapterNumberRange& range = sibling.range;
        if (j == index) {
            rcrpAddWhenChanged(plan, sibling.blockId, range, {start, end});
        } else if (j + 1 == index) {
            // The near neighbours follow the beat's new ends both ways, inside
            // the parent: an empty neighbour lying outside it would otherwise
            // grow into another stage's chapters.
            rcrpAddWhenChanged(plan, sibling.blockId, range,
                               {std::max(range.startChapter, parentRange.startChapter), start - 1});
        } else if (j == index + 1) {
            rcrpAddWhenChanged(plan, sibling.blockId, range,
                               {end + 1, std::min(range.endChapter, parentRange.endChapter)});
        } else if (j < index && range.endChapter >= start) {
            // Siblings further away only give way, so no two beats claim a chapter.
            plan.beatUpdates.push_back({sibling.blockId, {range.startChapter, start - 1}});
        } else if (j > index && range.startChapter <= end) {
            // Only the start moves here: with end 9, a distant [8,12] becomes [10,12].
            plan.beatUpdates.push_back({sibling.blockId, {end + 1, range.endChapter}});
        }
    }
    return plan;
}

}  // namespace quillory::story
