#pragma once
// The marker at the start of the label of every suggestion the whole-book
// analysis makes, and the test that recognises analyses of this analyzer.

#include <QString>

#include <optional>

namespace quillory::ai {

// "【MVP_ANALYZER:chapter_analysis_mvp_1|PROMPT:analyze_chapter.v1|SCHEMA:1】"
QString wholeBookAnalyzerMarker();

// Whether the stored prompt holds the analyzer's prefix anywhere (later
// prompt or schema versions of it included); an absent prompt does not.
bool isCurrentWholeBookAnalysisPrompt(const std::optional<QString>& prompt);

}  // namespace quillory::ai
