#include "features/ai/application/chapter_analysis_mapping.h"

#include "features/ai/domain/chapter_evidence_cache.h"
#include "features/ai/domain/chapter_fact_collection.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

namespace quillory::ai {

ChapterAnalysisMapping::ChapterAnalysisMapping(story::StoryRepository& repository,
                                               const story::ChapterSourceLockGuard& guard,
                                               database::Transaction& tx, ChapterEvidenceCache& evidence,
                                               const json::Json& document)
    : repository(repository), guard(guard), tx(tx), document(document), evidence_(evidence) {}

std::optional<story::StoryEvidenceRef> ChapterAnalysisMapping::findEvidence(const QString& quote) const {
    return evidence_.find(chapterId, quote, sourceHash, chapterText);
}

story::ChapterFactSnapshot ChapterAnalysisMapping::collectFacts() const {
    return collectChapterFacts(document, chapterId, sourceHash, chapterText, evidence_);
}

json::Json ChapterAnalysisMapping::promptMap(const char* subType) const {
    json::Json map = json::Json::object();
    map["prompt"] = json::toUtf8(prompt);
    map["subType"] = subType;
    return map;
}

QCoro::Task<void> ChapterAnalysisMapping::propose(QString kind, QString targetType,
                                                  std::optional<QString> targetId, json::Json prompt,
                                                  json::Json payload) {
    story::StorySuggestionDraft draft{.workId = workId,
                                      .chapterId = chapterId,
                                      .kind = std::move(kind),
                                      .targetType = std::move(targetType),
                                      .targetId = std::move(targetId),
                                      .prompt = std::move(prompt),
                                      .payload = std::move(payload),
                                      .sourceContentHash = sourceHash,
                                      .status = QString()};
    const database::StorySuggestion created =
        co_await repository.suggestions().createSuggestion(std::move(draft), &tx);
    suggestionIds << created.id;
}

QCoro::Task<const std::vector<database::StoryBlock>*> ChapterAnalysisMapping::characterBlocks() {
    if (!characterBlocks_) {
        std::vector<database::StoryBlock> blocks =
            co_await repository.characters().listCharacterBlocks(workId, &tx);
        characterBlocks_ = std::move(blocks);
    }
    co_return &*characterBlocks_;
}

}  // namespace quillory::ai
