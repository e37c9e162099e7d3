/*
 * Matches the mode by exact, case-sensitive comparison with a static list built on the first call;
 * an unlisted mode gives false, just like an absent one.
 */
#include "features/story/domain/ai_story_suggestion_modes.h"

#include <algorithm>
#include <array>

namespace quillory::story {

bool AiStorySuggestionModes::isReadOnlyAnalysis(const std::optional<QString>& mode) {
    static const std::array<QString, 4> readOnly = {
        QStringLiteral("rhythm_assessment"), QStringLiteral("book_rhythm"), QStringLiteral("book_quality"),
        QStringLiteral("chapter_analysis_review_note")};
    return mode && std::find(readOnly.begin(), readOnly.end(), *mode) != readOnly.end();
}

}  // namespace quillory::story
