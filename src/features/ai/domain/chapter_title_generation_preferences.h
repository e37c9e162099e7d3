#pragma once
// How chapter titles are generated: the length band, spoilers, which text of
// the chapter the model reads and which neighbours' titles it sees.

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillory::ai {

enum class ChapterTitleBodyStrategy { summaryFirst, summaryWithExcerpt, fulltext };

// "summary_first", "summary_with_excerpt", "fulltext".
QString chapterTitleBodyStrategyName(ChapterTitleBodyStrategy strategy);

// What copyWith replaces; an unset member keeps the current value.
struct ChapterTitleGenerationPreferenceChanges {
    std::optional<int> minLength;
    std::optional<int> maxLength;
    std::optional<bool> keepOriginalKeywords;
    std::optional<QString> spoilerLevel;
    std::optional<ChapterTitleBodyStrategy> bodyStrategy;
    std::optional<bool> includeThemeSummary;
    std::optional<bool> includePreviousTitles;
    std::optional<int> previousTitleCount;
};

struct ChapterTitleGenerationPreferences {
    int minLength = 2;
    int maxLength = 12;
    bool keepOriginalKeywords = false;
    QString spoilerLevel = QStringLiteral("medium");
    ChapterTitleBodyStrategy bodyStrategy = ChapterTitleBodyStrategy::summaryFirst;
    bool includeThemeSummary = true;
    bool includePreviousTitles = true;
    int previousTitleCount = 3;

    // Missing members take their defaults and the lengths and count are
    // clamped; a present member of another JSON type throws AiValueTypeError.
    static ChapterTitleGenerationPreferences fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;
    // Applies no limits: the reader and the controls hold the values in range.
    ChapterTitleGenerationPreferences copyWith(const ChapterTitleGenerationPreferenceChanges& changes) const;

    friend bool operator==(const ChapterTitleGenerationPreferences&,
                           const ChapterTitleGenerationPreferences&) = default;
};

}  // namespace quillory::ai
