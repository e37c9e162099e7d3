/*
 * Hands out the current prompt line and looks for its marker anywhere in a stored prompt.
 */
#include "features/ai/domain/whole_book_analyzer_marker.h"

namespace quillory::ai {

QString wholeBookAnalyzerMarker() { return kCurrentWholeBookAnalyzerPromptLine; }

bool isCurrentWholeBookAnalysisPrompt(const std::optional<QString>& prompt) {
    return prompt && prompt->contains(kCurrentWholeBookAnalyzerMarker);
}

}  // namespace quillory::ai
