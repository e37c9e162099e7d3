/*
 * Supplies the shared run settings, writes them as JSON and derives a chapter's fact caps from
 * them. A word count picks one scale factor, which is then applied to the seven per-chapter
 * maximums alike. The chapter limit and the continuity window are not scaled.
 */
#include "features/ai/domain/whole_book_analysis_options.h"

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

// The floor of 1 matters for a maximum of 0, which would otherwise scale to 0; a maximum of 1 at
// half scale already rounds from 0.5 to 1.
int scaledQuota(int maximum, double scale) {
    // std::lround takes halves away from zero (2.5 -> 3, 7.5 -> 8).
    return std::max(1, static_cast<int>(std::lround(maximum * scale)));
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const WholeBookAnalysisOptions& WholeBookAnalysisOptions::standard() {
    static const WholeBookAnalysisOptions options;
    return options;
}

json::Json WholeBookAnalysisOptions::toJson() const {
    json::Json object = json::Json::object();
    object["continuityWindow"] = continuityWindow;
    object["maxChapters"] = maxChapters;
    object["maxCharactersPerChapter"] = maxCharactersPerChapter;
    object["maxEventsPerChapter"] = maxEventsPerChapter;
    object["maxRelationshipsPerChapter"] = maxRelationshipsPerChapter;
    object["maxWorldFactsPerChapter"] = maxWorldFactsPerChapter;
    object["maxFactionsPerChapter"] = maxFactionsPerChapter;
    object["maxPowerStagesPerChapter"] = maxPowerStagesPerChapter;
    object["maxForeshadowingsPerChapter"] = maxForeshadowingsPerChapter;
    return object;
}

ChapterAnalysisQuota WholeBookAnalysisOptions::quotaForWordCount(qint64 wordCount) const {
    double scale = 1.0;
    // Both bounds are exclusive: 1,500 and 3,000 words keep scale 1.0. At 1,499 words the default
    // 5 characters become 3 and 3 events become 2; at 3,001 they become 8 and 5.
    if (wordCount < 1500) {
        scale = 0.5;
    } else if (wordCount > 3000) {
        scale = 1.5;
    }
    return {.characters = scaledQuota(maxCharactersPerChapter, scale),
            .events = scaledQuota(maxEventsPerChapter, scale),
            .relationships = scaledQuota(maxRelationshipsPerChapter, scale),
            .worldFacts = scaledQuota(maxWorldFactsPerChapter, scale),
            .factions = scaledQuota(maxFactionsPerChapter, scale),
            .powerStages = scaledQuota(maxPowerStagesPerChapter, scale),
            .foreshadowings = scaledQuota(maxForeshadowingsPerChapter, scale)};
}

}  // namespace quillory::ai
