#pragma once
// How chapter titles are generated: the length band, spoilers, which text of
// the chapter the model reads and which neighbours' titles it sees.

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quillory::ai {

enum class ChapterTitleBodyStrategy { summaryFirst, summaryWithExcerpt, fulltext };

// "summary_first", "summary_with_excerpt", "fulltext".
QString chapterTitleBodyStrategyName(ChapterTitleBodyStrategy strategy);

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

    friend bool operator==(const ChapterTitleGenerationPreferences&,
                           const ChapterTitleGenerationPreferences&) = default;
};

}  // namespace quillory::ai
