#pragma once
// The payload modes of story suggestions that carry notes for the author
// and change no story data when applied.

#include <QString>

#include <optional>

namespace quillory::story {

class AiStorySuggestionModes {
public:
    // "rhythm_assessment", "book_rhythm", "book_quality" and
    // "chapter_analysis_review_note"; an absent mode is not one of them.
    static bool isReadOnlyAnalysis(const std::optional<QString>& mode);
};

}  // namespace quillory::story
