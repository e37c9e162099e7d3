#pragma once
// The section rules of a chapter analysis, in the order the mapper applies
// them. Each rule reads its section by the shared reading conventions and
// creates its suggestions at once through the mapping. A section without a
// rule yet is still read by its kind, so a section of the wrong kind fails
// the mapping whichever rules exist.

#include <QCoroTask>

#include <string_view>
#include <vector>

namespace quillory::ai {

class ChapterAnalysisMapping;

enum class ChapterAnalysisSectionKind {
    List,
    // Used only when it is a list.
    OptionalList,
    Object,
};

struct ChapterAnalysisRule {
    std::string_view section;
    ChapterAnalysisSectionKind kind;
    // Nothing yet: the section is only read.
    QCoro::Task<void> (*apply)(ChapterAnalysisMapping& mapping) = nullptr;
};

const std::vector<ChapterAnalysisRule>& chapterAnalysisRules();

// Runs every rule in order.
QCoro::Task<void> applyChapterAnalysisRules(ChapterAnalysisMapping& mapping);

// The rules of the chapter, its characters and its events.
QCoro::Task<void> applyChapterSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyCharactersSectionRule(ChapterAnalysisMapping& mapping);
QCoro::Task<void> applyEventsSectionRule(ChapterAnalysisMapping& mapping);

}  // namespace quillory::ai
