#pragma once
// The local, rule-based verdict on an AI panel result, made before the
// author decides on it: a level, the findings behind it and, for weak
// results, a hint the next retry merges into its prompt. No AI request is
// made. All texts are the product's fixed Chinese texts.
//
//     const AiQualityReview review = AiQualityReviewService::instance().reviewWriting(
//         texts, snapshot.hasUsableContext(), wholeText, AiFunctionType::polish);
//     if (review.retryHint) { ...offer a retry... }

#include "core/json.h"
#include "features/ai/domain/ai_function_type.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// In rising order of severity.
enum class AiQualityLevel { good, caution, retryRecommended };

struct AiQualitySignal {
    AiQualityLevel level = AiQualityLevel::good;
    QString title;
    QString message;

    friend bool operator==(const AiQualitySignal&, const AiQualitySignal&) = default;
};

struct AiQualityReview {
    AiQualityLevel level = AiQualityLevel::good;
    QString summary;
    std::vector<AiQualitySignal> signals;
    // Only for retryRecommended.
    std::optional<QString> retryHint;

    friend bool operator==(const AiQualityReview&, const AiQualityReview&) = default;
};

class AiQualityReviewService {
public:
    static const AiQualityReviewService& instance();

    // The candidate texts of the completed stream, whether the prompt had
    // usable context, the whole text and the writing action.
    AiQualityReview reviewWriting(const QStringList& candidateTexts, bool hasContext, const QString& wholeText,
                                  AiFunctionType action) const;
    // A chapter analysis document; a chapter "summary" that is present but
    // not text throws AiValueTypeError.
    AiQualityReview reviewChapterAnalysis(bool hasContext, const json::Json& payload) const;
    // The verdict on a chapter summary result: always good.
    AiQualityReview reviewChapterSummary() const;

private:
    AiQualityReviewService() = default;
};

}  // namespace quillory::ai
