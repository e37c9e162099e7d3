#pragma once
// Chapter planning of one beat: a slot per chapter number of the beat's
// range with its state, and whether generation may run at all. Numbers are
// storage numbers (sort order + 1 over every chapter of the work). New
// chapters are only ever created at the work's append point, so the plan
// refuses a beat whose missing chapters are not the next ones to come.

#include <QString>

#include <optional>
#include <vector>

namespace quillory::story {

// One chapter row as planning sees it.
struct RhythmChapterSnapshot {
    QString chapterId;
    int chapterNumber = 0;
    int sortOrder = 0;
    QString title;
    QString summary;
    qint64 revision = 0;
    std::optional<QString> contentHash;
    qint64 updatedAt = 0;
    // "chapter", "preface" or "appendix".
    QString kind;

    bool isAppendix() const { return kind == QStringLiteral("appendix"); }
    friend bool operator==(const RhythmChapterSnapshot&, const RhythmChapterSnapshot&) = default;
};

// Inclusive.
struct RhythmChapterRange {
    int startChapter = 1;
    int endChapter = 1;
    friend bool operator==(const RhythmChapterRange&, const RhythmChapterRange&) = default;
};

enum class RhythmChapterSlotStatus { missing, existingEmptySummary, existingWithSummary };

struct RhythmChapterSlot {
    int chapterNumber = 0;
    RhythmChapterSlotStatus status = RhythmChapterSlotStatus::missing;
    // Absent for a missing slot.
    std::optional<RhythmChapterSnapshot> snapshot;
    friend bool operator==(const RhythmChapterSlot&, const RhythmChapterSlot&) = default;
};

// Why generation cannot run; none when it can.
enum class RhythmChapterSlotBlock {
    none,
    invalidRange,
    outsideParent,
    overlapsSibling,
    middleGap,
    gapBeforeAppendPoint,
    allComplete,
    noTargets,
};

struct RhythmChapterSlotPlan {
    // Ascending; empty when a range check blocks the plan.
    std::vector<RhythmChapterSlot> slots;
    RhythmChapterSlotBlock block = RhythmChapterSlotBlock::none;
    int existingWithSummaryCount = 0;
    int existingEmptySummaryCount = 0;
    int missingCount = 0;
    // Missing slots that can be created now: 0 or missingCount.
    int appendableCount = 0;
    // "第6-8章"; absent when a range check blocks the plan.
    std::optional<QString> rangeLabel;

    // The slots without a summary, ascending; none unless the plan is unblocked.
    std::vector<RhythmChapterSlot> generatableSlots() const;
    // The generatable slots, at most kMaxGeneratedChapters.
    int maxGenerateCount() const;
    bool canGenerate() const;
};

// Chapters one generation asks for and writes at most.
inline constexpr int kMaxGeneratedChapters = 5;

// The number a new body chapter gets: the first appendix's (the new chapter
// goes before it), else one past the largest, 1 for a work without chapters.
int resolveNextAppendableChapterNumber(const std::vector<RhythmChapterSnapshot>& chapters);

// chapters: every chapter of the work, in any order (a later duplicate
// number wins). An appendix fills no slot: a new chapter takes its number and
// it moves on. Pure; never fails.
RhythmChapterSlotPlan buildRhythmChapterSlotPlan(const std::vector<RhythmChapterSnapshot>& chapters,
                                                 int startChapter, int endChapter,
                                                 const RhythmChapterRange& parentRange,
                                                 const std::vector<RhythmChapterRange>& siblingRanges);

// A title and summary the AI planned for one chapter number.
struct RhythmChapterGenerationCandidate {
    int chapterNumber = 0;
    QString title;
    QString summary;
    friend bool operator==(const RhythmChapterGenerationCandidate&,
                           const RhythmChapterGenerationCandidate&) = default;
};

// A slot the author chose for generation; existingTitle is the title of the
// chapter in it, when there is one.
struct RhythmChapterGenerationTarget {
    int chapterNumber = 0;
    std::optional<QString> existingTitle;
};

// A reviewed slot with the candidate as the author left it.
struct RhythmChapterGenerationSelection {
    RhythmChapterSlot slot;
    RhythmChapterGenerationCandidate candidate;
};

}  // namespace quillory::story
