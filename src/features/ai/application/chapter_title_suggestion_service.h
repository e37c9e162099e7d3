#pragma once
// Records a title run as one proposed suggestion of kind
// "ai_generateChapterTitle" whose payload lists the candidates, so the
// title the author picks is applied through it.

#include "features/ai/domain/chapter_title_generation.h"
#include "features/story/data/story_suggestion_store.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class ChapterTitleSuggestionService {
public:
    static inline const QString kKind = QStringLiteral("ai_generateChapterTitle");
    static inline const QString kMode = QStringLiteral("chapter_title_candidates");

    explicit ChapterTitleSuggestionService(story::StoryRepository& repository) : repository_(repository) {}

    // Nothing when the reply gives no candidate; no suggestion is made then.
    QCoro::Task<std::optional<QString>> createProposedSuggestion(QString rawText,
                                                                 ChapterTitleGenerationRequest request);
    static std::optional<story::StorySuggestionDraft> buildDraft(const QString& rawText,
                                                                 const ChapterTitleGenerationRequest& request);

private:
    story::StoryRepository& repository_;
};

}  // namespace quillory::ai
