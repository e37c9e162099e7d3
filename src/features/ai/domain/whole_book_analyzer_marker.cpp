#include "features/ai/domain/whole_book_analyzer_marker.h"

namespace quillory::ai {

QString wholeBookAnalyzerMarker() {
    return QStringLiteral("【MVP_ANALYZER:chapter_analysis_mvp_1|PROMPT:analyze_chapter.v1|SCHEMA:1】");
}

bool isCurrentWholeBookAnalysisPrompt(const std::optional<QString>& prompt) {
    return prompt && prompt->contains(QStringLiteral("【MVP_ANALYZER:chapter_analysis_mvp_1"));
}

}  // namespace quillory::ai
