#pragma once
// What a chapter title run is made of: the candidates in their four fixed
// styles, the request with the material sent, the preflight counts, the
// prepared draft and the run's result, and the two messages of the prompt.

#include "features/ai/domain/chapter_title_generation_preferences.h"
#include "features/ai/domain/chat_message.h"
#include "features/ai/domain/context_block.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// "balanced", "poetic", "plain", "suspense", in that order.
const QStringList& chapterTitleStyles();

inline constexpr int kChapterTitleMinSummaryChars = 120;
inline constexpr int kChapterTitleMinContentChars = 300;

struct ChapterTitleCandidate {
    QString title;
    QString reason;
    QString style;
    // {"title", "reason", "style"}.
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const ChapterTitleCandidate&, const ChapterTitleCandidate&) = default;
};

struct ChapterTitleGenerationRequest {
    QString workId;
    QString chapterId;
    QString originalTitle;
    QString chapterSummary;
    // The excerpt or the cut full text; empty when no body is sent.
    QString chapterText;
    QStringList previousTitles;
    std::optional<QString> rhythmNodeTitle;
    // Never filled by this flow.
    std::optional<QString> workTitle;
    ChapterTitleGenerationPreferences preferences;
    // The book's language: it picks the prompt's language and the title length unit.
    WritingOutputLanguage language = WritingOutputLanguage::chinese;

    ChapterTitleLengthBand lengthBand() const { return preferences.lengthBand(language); }
    // The ids and the chapter text are left out.
    nlohmann::ordered_json toPromptJson() const;
    ChapterTitleGenerationRequest copyWith(const ChapterTitleGenerationPreferences& newPreferences) const;
};

struct ChapterTitlePreflight {
    // Code points of the trimmed summary and of the whole trimmed body.
    int summaryChars = 0;
    int contentChars = 0;
    bool canGenerate() const {
        return summaryChars >= kChapterTitleMinSummaryChars || contentChars >= kChapterTitleMinContentChars;
    }
};

struct ChapterTitleGenerationDraft {
    ChapterTitleGenerationRequest request;
    std::vector<ContextBlock> contextBlocks;
    double temperature = 0.7;
    ChapterTitlePreflight preflight;
    // The chapter's own "第…章" to keep; empty when there is none to keep.
    QString numberPrefix;
};

struct ChapterTitleGenerationRunResult {
    // One to four, in style order; fewer than four when the reply held no more usable ones.
    std::vector<ChapterTitleCandidate> candidates;
    std::optional<QString> suggestionId;

    bool isShort() const { return candidates.size() < static_cast<std::size_t>(chapterTitleStyles().size()); }
};

// The system message, then the user message, both in the book's language
// with the band of that language.
QList<ChatMessage> buildChapterTitlePrompt(const std::vector<ContextBlock>& blocks,
                                           const ChapterTitleGenerationPreferences& preferences,
                                           const QString& userHint,
                                           WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
