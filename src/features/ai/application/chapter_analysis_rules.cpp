#include "features/ai/application/chapter_analysis_rules.h"

#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/domain/chapter_analysis_reader.h"

namespace quillory::ai {

const std::vector<ChapterAnalysisRule>& chapterAnalysisRules() {
    using Kind = ChapterAnalysisSectionKind;
    static const std::vector<ChapterAnalysisRule> rules = {
        {"chapter", Kind::Object, &applyChapterSectionRule},
        {"characters", Kind::List, &applyCharactersSectionRule},
        {"events", Kind::List, &applyEventsSectionRule},
        {"bondEventCandidates", Kind::List},
        {"worldElements", Kind::List},
        {"factions", Kind::List},
        {"powerStages", Kind::List},
        {"worldConflicts", Kind::List},
        {"foreshadowings", Kind::List},
        {"resolvedForeshadowings", Kind::List},
        {"rhythmAssessment", Kind::Object},
        {"outlineCreates", Kind::OptionalList},
        {"outlineUpdates", Kind::OptionalList},
        {"stateChanges", Kind::List},
        {"continuityChecks", Kind::List},
        {"graphProposals", Kind::List},
    };
    return rules;
}

QCoro::Task<void> applyChapterAnalysisRules(ChapterAnalysisMapping& mapping) {
    for (const ChapterAnalysisRule& rule : chapterAnalysisRules()) {
        if (rule.apply != nullptr) {
            co_await rule.apply(mapping);
            continue;
        }
        switch (rule.kind) {
            case ChapterAnalysisSectionKind::List:
                chapterAnalysisList(mapping.document, rule.section);
                break;
            case ChapterAnalysisSectionKind::OptionalList:
                break;
            case ChapterAnalysisSectionKind::Object:
                chapterAnalysisObject(mapping.document, rule.section);
                break;
        }
    }
}

}  // namespace quillory::ai
