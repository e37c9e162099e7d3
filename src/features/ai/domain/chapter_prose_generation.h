#pragma once
// What a first draft of a chapter is written from: the target length, how
// much story material goes in, the point of view, the summary gate, the
// prepared draft and the two messages sent for it.

#include "features/ai/domain/context_block.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace quillory::ai {

// `automatic` follows the previous chapter's person.
enum class ChapterProsePov { automatic, thirdPerson, firstPerson };

enum class ChapterProseMaterialProfile { summaryOnly, withRhythm, fullContext };

// The offered targets, in the order the sheet shows them.
inline constexpr std::array<int, 7> kChapterProseTargetChoices{1500, 2000, 2500, 3000, 4000, 5000, 6000};
inline constexpr int kChapterProseMinSummaryChars = 50;

// The nearest offered target; a tie keeps the smaller one.
int chapterProseSnapToChoice(int value);
// target × 0.85 and × 1.15, halves away from zero.
int chapterProseMinChars(int target);
int chapterProseMaxChars(int target);

struct ChapterProseGenerationPreferences {
    int targetChars = 2000;
    ChapterProseMaterialProfile materialProfile = ChapterProseMaterialProfile::withRhythm;
    ChapterProsePov pov = ChapterProsePov::automatic;

    int minChars() const { return chapterProseMinChars(targetChars); }
    int maxChars() const { return chapterProseMaxChars(targetChars); }
    ChapterProseGenerationPreferences copyWith(std::optional<ChapterProseMaterialProfile> material,
                                               std::optional<ChapterProsePov> newPov,
                                               std::optional<int> target) const;
    friend bool operator==(const ChapterProseGenerationPreferences&,
                           const ChapterProseGenerationPreferences&) = default;
};

struct ChapterProsePreflight {
    // Code points of the trimmed summary.
    int summaryChars = 0;
    int missingSummaryChars() const {
        return summaryChars < kChapterProseMinSummaryChars ? kChapterProseMinSummaryChars - summaryChars : 0;
    }
    bool canGenerate() const { return summaryChars >= kChapterProseMinSummaryChars; }
};

// Everything one generation needs, read once when it is prepared.
struct ChapterProseGenerationDraft {
    QString chapterId;
    QString chapterTitle;
    int chapterNumber = 1;
    std::vector<ContextBlock> contextBlocks;
    int contextTokens = 0;
    int tokenBudget = 0;
    int droppedBlockCount = 0;
    ChapterProseGenerationPreferences preferences;
    ChapterProsePreflight preflight;
    QString summary;
    QString nextChapterSummary;
    QStringList knownNames;
    // Code points of the trimmed body when it was prepared.
    int existingBodyChars = 0;

    // A point-of-view change needs no new preparation.
    ChapterProseGenerationDraft withPov(ChapterProsePov pov) const;
};

struct ChapterProsePrompt {
    QString system;
    QString user;
};

// Fails with a StateError when there are no blocks at all.
ChapterProsePrompt buildChapterProsePrompt(const std::vector<ContextBlock>& blocks,
                                           const ChapterProseGenerationPreferences& preferences,
                                           const QString& authorNote);

}  // namespace quillory::ai
