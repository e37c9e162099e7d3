/*
 * Lists the section rules in a table and runs them one after another on a shared mapping.
 */
#include "features/ai/application/chapter_analysis_rules.h"

namespace quillory::ai {

const std::vector<ChapterAnalysisRule>& chapterAnalysisRules() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The order of entries is the order of execution.
    static const std::vector<ChapterAnalysisRule> rules = {
        {"chapter", &applyChapterSectionRule},
        {"characters", &applyCharactersSectionRule},
        {"events", &applyEventsSectionRule},
        {"bondEventCandidates", &applyBondEventCandidatesSectionRule},
        {"worldElements", &applyWorldElementsSectionRule},
        {"factions", &applyFactionsSectionRule},
        {"powerStages", &applyPowerStagesSectionRule},
        {"worldConflicts", &applyWorldConflictsSectionRule},
        {"foreshadowings", &applyForeshadowingsSectionRule},
        {"resolvedForeshadowings", &applyResolvedForeshadowingsSectionRule},
        {"rhythmAssessment", &applyRhythmAssessmentSectionRule},
        {"outlineCreates", &applyOutlineCreatesSectionRule},
        {"outlineUpdates", &applyOutlineUpdatesSectionRule},
        {"stateChanges", &applyStateChangesSectionRule},
        {"continuityChecks", &applyContinuityChecksSectionRule},
        {"graphProposals", &applyGraphProposalsSectionRule},
    };
    return rules;
}

QCoro::Task<void> applyChapterAnalysisRules(ChapterAnalysisMapping& mapping) {
    for (const ChapterAnalysisRule& rule : chapterAnalysisRules()) {
        // Each rule finishes before the next starts. An exception skips the remaining rules, and
        // nothing here undoes what earlier ones did. The mapping must outlive the task.
        co_await rule.apply(mapping);
    }
}

}  // namespace quillory::ai
