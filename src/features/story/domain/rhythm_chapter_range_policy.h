#pragma once
// How the beats' chapter ranges move when the work's chapters or the tree's
// order change. Pure rules: each takes the current ranges (and, where needed,
// the chapters) and returns a plan that the repository applies in one
// transaction. All numbers are storage numbers (sort order + 1); ranges are
// inclusive and empty when the end is below the start.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::story {

struct RhythmChapterNumberRange {
    int startChapter = 1;
    int endChapter = 0;

    bool isEmpty() const { return endChapter < startChapter; }
    int count() const { return isEmpty() ? 0 : endChapter - startChapter + 1; }
    bool contains(int number) const { return number >= startChapter && number <= endChapter; }
    // Empty: [n, n]; an end already at or past n: unchanged; else [start, n].
    RhythmChapterNumberRange extendEnd(int number) const;
    RhythmChapterNumberRange shift() const { return {startChapter + 1, endChapter + 1}; }
    // "[3,7]".
    QString toString() const;

    friend bool operator==(const RhythmChapterNumberRange&, const RhythmChapterNumberRange&) = default;
};

// One beat as input of the rules; chapterIds stay empty until assignChapters.
struct RhythmBeatSlot {
    QString blockId;
    int order = 0;
    RhythmChapterNumberRange range;
    QStringList chapterIds;
};

// The new range of a beat, a stage or the book.
struct RhythmBeatRangeUpdate {
    QString blockId;
    RhythmChapterNumberRange range;
    friend bool operator==(const RhythmBeatRangeUpdate&, const RhythmBeatRangeUpdate&) = default;
};

// The chapter's new storage number; its sort order becomes number - 1.
struct RhythmChapterNumberUpdate {
    QString chapterId;
    int number = 0;
    friend bool operator==(const RhythmChapterNumberUpdate&, const RhythmChapterNumberUpdate&) = default;
};

// Beat updates apply in list order; only redistribute renumbers chapters.
struct RhythmChapterRangePlan {
    std::vector<RhythmBeatRangeUpdate> beatUpdates;
    std::vector<RhythmChapterNumberUpdate> chapterUpdates;
};

// One chapter of the work, in sort order, as the range rules see it.
struct RhythmRangeChapter {
    QString chapterId;
    // "chapter", "preface" or "appendix".
    QString kind;
    int storageNumber = 0;
};

class RhythmChapterRangePolicy {
public:
    // A body chapter was appended after every range: it joins the last beat
    // (stage order, then beat order); the stage and the book follow when
    // given. Updates for changed ranges: beat, stage, book.
    static RhythmChapterRangePlan extendForAppend(const std::optional<QString>& bookBlockId,
                                                  const std::optional<RhythmChapterNumberRange>& bookRange,
                                                  const RhythmBeatSlot& lastBeat,
                                                  const std::optional<QString>& stageBlockId,
                                                  const std::optional<RhythmChapterNumberRange>& stageRange,
                                                  int chapterNumber);

    // A body chapter took the number and every chapter from it on moved up
    // by one. Ranges from the number on shift, a range around it grows at
    // its end. Changed ranges of the beats, then the last stage and the book.
    static RhythmChapterRangePlan shiftForInsert(
        const std::vector<RhythmBeatSlot>& beats, const std::optional<QString>& bookBlockId,
        const std::optional<RhythmChapterNumberRange>& bookRange, int chapterNumber,
        const std::optional<QString>& lastStageBlockId,
        const std::optional<RhythmChapterNumberRange>& lastStageRange);

    // Every body chapter goes to the beat of smallest order (first in the
    // list among equals) whose range holds it; others go to none.
    static std::vector<RhythmBeatSlot> assignChapters(const std::vector<RhythmBeatSlot>& beats,
                                                      const std::vector<RhythmRangeChapter>& chapterSlots);

    // The beats arrive in their new order; their chapters are renumbered to
    // follow it inside the numbers the beats held, each beat keeping its
    // chapters' relative order. heldElsewhere: numbers of chapters that get
    // no update (outside every beat, preface, appendix), never handed out.
    // When the numbers run short the remaining beats keep their ranges. An
    // empty beat without chapters takes no number and stays empty at its
    // place in the sequence. One beat update per beat, then the chapter
    // updates.
    static RhythmChapterRangePlan redistribute(const QHash<QString, int>& numberByChapterId,
                                               const std::optional<RhythmChapterNumberRange>& scope,
                                               const std::vector<RhythmBeatSlot>& beats,
                                               const QSet<int>& heldElsewhere);

    // The author set one beat of a stage to [startChapter, endChapter],
    // clamped to the parent. Its neighbours give or take the difference at
    // the near end, never beyond the parent's ends; siblings further away
    // that the new range reaches are cut
    // back to it. Updates for changed ranges, in sibling order; an unknown
    // beat gives an empty plan.
    static RhythmChapterRangePlan absorbSiblings(int endChapter, const RhythmChapterNumberRange& parentRange,
                                                 const std::vector<RhythmBeatSlot>& siblings,
                                                 int startChapter, const QString& beatBlockId);
};

}  // namespace quillory::story
