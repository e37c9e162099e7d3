/*
 * Reads, writes and adjusts the settings for generated chapter titles, and measures a title
 * against the length they allow. fromJson is the one place that forces numbers into range;
 * withLengthBand and copyWith store what they are given. lengthBand picks the character or word
 * limits for a language, and the resulting band judges titles through lengthOf and admits. The
 * names from chapterTitleBodyStrategyName serve both toJson and fromJson, so the two stay in step.
 */
#include "features/ai/domain/chapter_title_generation_preferences.h"

#include "core/json.h"
#include "core/text.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <algorithm>
#include <limits>

namespace quillory::ai {
namespace {

// Returns 64 bits so that callers can clamp before narrowing to int; narrowing first could turn a
// huge number into a small one that passes the clamp. A number written as 5.0 is not an integer to
// the JSON library, so it throws.
qint64 chapterTitleInt(const json::Json& object, const char* key, qint64 fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_number_integer()) throw AiValueTypeError(QString::fromLatin1(key));
    // A huge unsigned value only has to stay above every clamp.
    return value->is_number_unsigned() ? static_cast<qint64>(std::min<quint64>(
                                             value->get<quint64>(), std::numeric_limits<qint64>::max()))
                                       : value->get<qint64>();
}

bool chapterTitleBool(const json::Json& object, const char* key, bool fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw AiValueTypeError(QString::fromLatin1(key));
    return value->get<bool>();
}

QString chapterTitleText(const json::Json& object, const char* key, const QString& fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_string()) throw AiValueTypeError(QString::fromLatin1(key));
    return json::toQString(value->get<std::string>());
}

}  // namespace

// These names are the stored form: fromJson compares against them, so renaming one makes settings
// saved under the old name fall back to the default strategy.
QString chapterTitleBodyStrategyName(ChapterTitleBodyStrategy strategy) {
    switch (strategy) {
        case ChapterTitleBodyStrategy::summaryFirst:
            return QStringLiteral("summary_first");
        case ChapterTitleBodyStrategy::summaryWithExcerpt:
            return QStringLiteral("summary_with_excerpt");
        case ChapterTitleBodyStrategy::fulltext:
            return QStringLiteral("fulltext");
    }
    // Each enumerator has returned by now. Coming here with some other value is undefined
    // behaviour, so a new enumerator needs its own case.
    Q_UNREACHABLE();
    return {};
}

// In word mode a word is counted at its first non-space character, when inWord is still false.
// Leading, trailing and repeated spaces therefore add nothing: "  The  Long Road " gives 3, and an
// empty title gives 0.
int ChapterTitleLengthBand::lengthOf(const QString& title) const {
    if (!countsWords) return text::codePointCount(title);
    int words = 0;
    bool inWord = false;
    for (const QChar c : title) {
        const bool space = c.isSpace();
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// Both ends of the band are inclusive. Word bands carry a second limit, because a few very long
// words could pass the word count: with a band of 1 to 8, three words of 61 code points in total
// are refused.
bool ChapterTitleLengthBand::admits(const QString& title) const {
    const int length = lengthOf(title);
    if (length < min || length > max) return false;
    return !countsWords || text::codePointCount(title) <= kChapterTitleMaxLatinChars;
}

// Every language other than english is measured in characters. The first two values are the chosen
// limits, the last two the fixed bounds those limits may move within.
ChapterTitleLengthBand ChapterTitleGenerationPreferences::lengthBand(WritingOutputLanguage language) const {
    if (language == WritingOutputLanguage::english) {
        return ChapterTitleLengthBand{minWords, maxWords, true, kChapterTitleMinWords, kChapterTitleMaxWords};
    }
    return ChapterTitleLengthBand{minLength, maxLength, false, kChapterTitleMinChars, kChapterTitleMaxChars};
}

// Replaces one pair of limits and leaves the other language's pair untouched, so both survive a
// switch of language. The values are not clamped here.
ChapterTitleGenerationPreferences ChapterTitleGenerationPreferences::withLengthBand(WritingOutputLanguage language,
                                                                                  int min, int max) const {
    ChapterTitleGenerationPreferences copy = *this;
    if (language == WritingOutputLanguage::english) {
        copy.minWords = min;
        copy.maxWords = max;
    } else {
        copy.minLength = min;
        copy.maxLength = max;
    }
    return copy;
}

ChapterTitleGenerationPreferences ChapterTitleGenerationPreferences::fromJson(const json::Json& object) {
    const ChapterTitleGenerationPreferences defaults;
    ChapterTitleGenerationPreferences preferences;
    // The clamped minimum is kept as a 64-bit local because it is also the lower bound for
    // maxLength. That keeps the minimum from exceeding the maximum: 9 and 4 are read as 9 and 9.
    // It also meets std::clamp's demand that low is not above high, since the minimum is at most
    // 12 by then.
    const qint64 minLength =
        std::clamp<qint64>(chapterTitleInt(object, "minLength", defaults.minLength), kChapterTitleMinChars,
                           kChapterTitleMaxChars);
    preferences.minLength = static_cast<int>(minLength);
    preferences.maxLength = static_cast<int>(std::clamp<qint64>(
        chapterTitleInt(object, "maxLength", defaults.maxLength), minLength, kChapterTitleMaxChars));
    preferences.keepOriginalKeywords =
        chapterTitleBool(object, "keepOriginalKeywords", defaults.keepOriginalKeywords);
    // Any text is accepted and kept as it is; only a value of another type throws.
    preferences.spoilerLevel = chapterTitleText(object, "spoilerLevel", defaults.spoilerLevel);
    const QString strategy =
        chapterTitleText(object, "bodyStrategy", chapterTitleBodyStrategyName(defaults.bodyStrategy));
    // Only the two other strategies are tested. "summary_first" and unknown names both leave the
    // member at its initial value, so this chain depends on summaryFirst being the struct's
    // default.
    if (strategy == chapterTitleBodyStrategyName(ChapterTitleBodyStrategy::summaryWithExcerpt)) {
        preferences.bodyStrategy = ChapterTitleBodyStrategy::summaryWithExcerpt;
    } else if (strategy == chapterTitleBodyStrategyName(ChapterTitleBodyStrategy::fulltext)) {
        preferences.bodyStrategy = ChapterTitleBodyStrategy::fulltext;
    }
    preferences.includeThemeSummary =
        chapterTitleBool(object, "includeThemeSummary", defaults.includeThemeSummary);
    preferences.includePreviousTitles =
        chapterTitleBool(object, "includePreviousTitles", defaults.includePreviousTitles);
    // Held within 1 to 5, so 0 reads as 1 and 9 as 5. Leaving earlier titles out is the job of
    // includePreviousTitles, not of a zero count.
    preferences.previousTitleCount = static_cast<int>(
        std::clamp<qint64>(chapterTitleInt(object, "previousTitleCount", defaults.previousTitleCount), 1, 5));
    // Same scheme as for the character limits. A lone "minWords" of 10 also lifts the maximum,
    // because the default of 8 is clamped up to 10.
    const qint64 minWords = std::clamp<qint64>(chapterTitleInt(object, "minWords", defaults.minWords),
                                               kChapterTitleMinWords, kChapterTitleMaxWords);
    preferences.minWords = static_cast<int>(minWords);
    preferences.maxWords = static_cast<int>(
        std::clamp<qint64>(chapterTitleInt(object, "maxWords", defaults.maxWords), minWords, kChapterTitleMaxWords));
    return preferences;
}

// The object keeps insertion order, so the order of these assignments is the order of the members
// in the output.
json::Json ChapterTitleGenerationPreferences::toJson() const {
    json::Json object = json::Json::object();
    object["minLength"] = minLength;
    object["maxLength"] = maxLength;
    object["keepOriginalKeywords"] = keepOriginalKeywords;
    object["spoilerLevel"] = json::toUtf8(spoilerLevel);
    object["bodyStrategy"] = json::toUtf8(chapterTitleBodyStrategyName(bodyStrategy));
    object["includeThemeSummary"] = includeThemeSummary;
    object["includePreviousTitles"] = includePreviousTitles;
    object["previousTitleCount"] = previousTitleCount;
    object["minWords"] = minWords;
    object["maxWords"] = maxWords;
    return object;
}

// Each test asks whether the optional is set, not what it holds, so false, 0 and an empty text do
// replace the current value.
ChapterTitleGenerationPreferences ChapterTitleGenerationPreferences::copyWith(
    const ChapterTitleGenerationPreferenceChanges& changes) const {
    ChapterTitleGenerationPreferences copy = *this;
    if (changes.minLength) copy.minLength = *changes.minLength;
    if (changes.maxLength) copy.maxLength = *changes.maxLength;
    if (changes.keepOriginalKeywords) copy.keepOriginalKeywords = *changes.keepOriginalKeywords;
    if (changes.spoilerLevel) copy.spoilerLevel = *changes.spoilerLevel;
    if (changes.bodyStrategy) copy.bodyStrategy = *changes.bodyStrategy;
    if (changes.includeThemeSummary) copy.includeThemeSummary = *changes.includeThemeSummary;
    if (changes.includePreviousTitles) copy.includePreviousTitles = *changes.includePreviousTitles;
    if (changes.previousTitleCount) copy.previousTitleCount = *changes.previousTitleCount;
    if (changes.minWords) copy.minWords = *changes.minWords;
    if (changes.maxWords) copy.maxWords = *changes.maxWords;
    return copy;
}

}  // namespace quillory::ai
