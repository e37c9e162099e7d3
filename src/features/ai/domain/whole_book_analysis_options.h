#pragma once
// The fixed settings of a whole-book analysis run and the per-chapter caps
// on adopted facts they derive from a chapter's length.

#include "core/json.h"

#include <QtGlobal>

namespace quillory::ai {

// How many facts of each kind one chapter may adopt; each at least 1.
struct ChapterAnalysisQuota {
    int characters = 1;
    int events = 1;
    int relationships = 1;
    int worldFacts = 1;
    int factions = 1;
    int powerStages = 1;
    int foreshadowings = 1;

    friend bool operator==(const ChapterAnalysisQuota&, const ChapterAnalysisQuota&) = default;
};

struct WholeBookAnalysisOptions {
    int continuityWindow = 5;
    int maxChapters = 1000;  // above this many chapters the preflight warns
    int maxCharactersPerChapter = 5;
    int maxEventsPerChapter = 3;
    int maxRelationshipsPerChapter = 2;
    int maxWorldFactsPerChapter = 2;
    int maxFactionsPerChapter = 2;
    int maxPowerStagesPerChapter = 1;
    int maxForeshadowingsPerChapter = 2;

    // The one configuration every run uses.
    static const WholeBookAnalysisOptions& standard();

    // The nine keys in field order.
    json::Json toJson() const;
    // The caps scaled by the chapter's length: half below 1,500 words, as
    // they are up to 3,000, half again above; halves round away from zero.
    ChapterAnalysisQuota quotaForWordCount(qint64 wordCount) const;

    friend bool operator==(const WholeBookAnalysisOptions&, const WholeBookAnalysisOptions&) = default;
};

}  // namespace quillory::ai
