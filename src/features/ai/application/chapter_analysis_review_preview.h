#pragma once
// What the review of a chapter analysis shows of one suggestion: its title,
// tags, the current and proposed title and summary side by side, and the
// facts the analysis attached, chosen by the payload's "mode".
//
// A payload text member holding another kind of value fails the preview
// (AiValueTypeError), as does a chapter summary suggestion whose chapter is
// gone (database::RowNotFoundError).

#include "core/json.h"
#include "data/database/tables.h"
#include "features/ai/application/chapter_analysis_review_strings.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct ChapterAnalysisPreviewDetail {
    QString label;
    QString value;

    bool operator==(const ChapterAnalysisPreviewDetail&) const = default;
};

struct ChapterAnalysisPreview {
    QString title;
    // Shown as chips after the status chip.
    QStringList tags;
    QString currentTitle;
    QString proposedTitle;
    QString currentSummary;
    QString proposedSummary;
    std::vector<ChapterAnalysisPreviewDetail> details;

    bool hasTitleComparison() const;
    bool hasSummaryComparison() const;
};

// The payload readers of the review.
namespace review_payload {
// The decoded object; an empty object for anything else.
json::Json decodePayload(const QString& text);
// The value when it is an object; an empty object otherwise.
json::Json coerceMap(const json::Json* value);
// A text member: absent or null reads as the empty text; another kind fails.
QString text(const json::Json& map, std::string_view key);
// A list: its elements' text forms trimmed, empty ones dropped, joined by
// " / "; nothing: the empty text; anything else its text form, trimmed.
QString displayValue(const json::Json* value);
// displayValue for a list; the empty text for anything else.
QString joinList(const json::Json* value);
QString displayOrPlaceholder(const QString& text, const ChapterAnalysisReviewStrings& strings);
}  // namespace review_payload

// The previews of each mode, from the rows they read.
ChapterAnalysisPreview chapterMetaPreview(const json::Json& payload, const std::optional<database::StoryChapter>& chapter,
                                          const ChapterAnalysisReviewStrings& strings);
ChapterAnalysisPreview blockPreview(const json::Json& payload, bool update,
                                    const std::optional<database::StoryBlock>& existing,
                                    const ChapterAnalysisReviewStrings& strings);
ChapterAnalysisPreview relationshipPreview(const json::Json& payload, const ChapterAnalysisReviewStrings& strings);
ChapterAnalysisPreview rhythmPreview(const json::Json& payload, const ChapterAnalysisReviewStrings& strings);
ChapterAnalysisPreview reviewNotePreview(const json::Json& payload, const ChapterAnalysisReviewStrings& strings);
ChapterAnalysisPreview genericPreview(const QString& mode, const json::Json& payload,
                                      const ChapterAnalysisReviewStrings& strings);

// Reads what the suggestion's mode needs (its chapter, its target block) and builds its preview.
QCoro::Task<ChapterAnalysisPreview> buildChapterAnalysisPreview(story::StoryRepository& repository,
                                                                database::StorySuggestion suggestion,
                                                                ChapterAnalysisReviewStrings strings);

// The payload's mode is one that is only read, never applied.
bool isReadOnlyAnalysisSuggestion(const database::StorySuggestion& suggestion);

}  // namespace quillory::ai
