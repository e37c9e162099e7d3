#pragma once
// How chapter titles are generated: the length band, spoilers, which text of
// the chapter the model reads and which neighbours' titles it sees.

#include "features/ai/domain/writing_output_language.h"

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
    std::optional<int> minWords;
    std::optional<int> maxWords;
};

// The lengths a title may have in one book's language: characters for a
// Chinese book, words for a book in Latin letters, whose titles also stay
// within kChapterTitleMaxLatinChars code points.
struct ChapterTitleLengthBand {
    int min = 2;
    int max = 12;
    bool countsWords = false;
    int lowest = 2;
    int highest = 12;

    // Code points for characters, runs of non-space for words.
    int lengthOf(const QString& title) const;
    bool admits(const QString& title) const;
};

inline constexpr int kChapterTitleMaxLatinChars = 60;
inline constexpr int kChapterTitleMinChars = 2;
inline constexpr int kChapterTitleMaxChars = 12;
inline constexpr int kChapterTitleMinWords = 1;
inline constexpr int kChapterTitleMaxWords = 12;

struct ChapterTitleGenerationPreferences {
    int minLength = 2;
    int maxLength = 12;
    bool keepOriginalKeywords = false;
    QString spoilerLevel = QStringLiteral("medium");
    ChapterTitleBodyStrategy bodyStrategy = ChapterTitleBodyStrategy::summaryFirst;
    bool includeThemeSummary = true;
    bool includePreviousTitles = true;
    int previousTitleCount = 3;
    // The band of a book in Latin letters, in words.
    int minWords = 1;
    int maxWords = 8;

    ChapterTitleLengthBand lengthBand(WritingOutputLanguage language) const;
    // The same preferences with the band of that language set to [min, max].
    ChapterTitleGenerationPreferences withLengthBand(WritingOutputLanguage language, int min, int max) const;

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
