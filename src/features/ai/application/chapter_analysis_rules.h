#pragma once
// The section rules of a chapter analysis, in the order the mapper applies
// them. Each rule reads its section by the shared reading conventions and
// creates its suggestions at once through the mapping; a section of the
// wrong kind fails the mapping.

#include <QCoroTask>

#include <string_view>
#include <vector>

namespace quillory::ai {

class ChapterAnalysisMapping;

struct ChapterAnalysisRule {
    std::string_view section;
    QCoro::Task<void> (*apply)(ChapterAnalysisMapping& mapping);
};

// All sixteen sections.
const std::vector<ChapterAnalysisRule>& chapterAnalysisRules();

// Runs every rule in order.
QCoro::Task<void> applyChapterAnalysisRules(ChapterAnalysisMapping& mapping);

// The chapter, its characters and its events.
QCoro::Task<void> applyChapterSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyCharactersSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyEventsSectionRule(ChapterAnalysisMapping& mapping);
// Relationship turning points on the bond graph.
QCoro::Task<void> applyBondEventCandidatesSectionRule(ChapterAnalysisMapping& mapping);
// The world: elements, factions, power stages and conflicts.
QCoro::Task<void> applyWorldElementsSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyFactionsSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyPowerStagesSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyWorldConflictsSectionRule(ChapterAnalysisMapping& mapping);
// Foreshadowing, pacing, the outline and the notes for the author.
QCoro::Task<void> applyForeshadowingsSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyResolvedForeshadowingsSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyRhythmAssessmentSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyOutlineCreatesSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyOutlineUpdatesSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyStateChangesSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyContinuityChecksSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyGraphProposalsSectionRule(ChapterAnalysisMapping& mapping);

}  // namespace quillory::ai
