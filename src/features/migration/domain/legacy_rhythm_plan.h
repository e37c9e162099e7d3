#pragma once
// Turns the legacy volumes of a planned work's chapters back into structure:
// one stage per run of body chapters from the same volume, each cut into
// beats of at most five chapters. A work whose chapters carry no volume
// title gets no outline.

#include "features/migration/domain/legacy_import_plan_parts.h"

#include <QList>

namespace quillory::migration {

struct LegacyRhythmChapterInput {
    // 1-based among the body chapters: the plan's sort order + 1.
    int bodyPosition = 0;
    // The chapter numbering's number, or bodyPosition when it gives none.
    int displayNumber = 0;
    // UTF-16 code units of the Markdown without fenced blocks and white space.
    qint64 textLength = 0;
    std::optional<QString> volumeTitle;
    std::optional<QString> volumeSummary;

    friend bool operator==(const LegacyRhythmChapterInput&, const LegacyRhythmChapterInput&) = default;
};

struct LegacyRhythmBeatPlan {
    QString title;
    QString summary;
    int startChapter = 0;
    int endChapter = 0;

    friend bool operator==(const LegacyRhythmBeatPlan&, const LegacyRhythmBeatPlan&) = default;
};

struct LegacyRhythmStagePlan {
    QString title;
    QString summary;
    int startChapter = 0;
    int endChapter = 0;
    QList<LegacyRhythmBeatPlan> beats;

    friend bool operator==(const LegacyRhythmStagePlan&, const LegacyRhythmStagePlan&) = default;
};

// One input per chapter plan of kind chapter, in plan order.
QList<LegacyRhythmChapterInput> legacyRhythmChaptersFrom(const QList<LegacyChapterImportPlan>& chapters);
// Empty without inputs or when no input has a volume title.
QList<LegacyRhythmStagePlan> buildLegacyRhythmPlan(const QList<LegacyRhythmChapterInput>& inputs);

}  // namespace quillory::migration
