#pragma once
// Turns an AI result the author accepted, or one chapter of a whole-book
// analysis, into proposed story suggestions; it never accepts or applies
// them. A writing action gives one chapter patch, a summary one read-only
// analysis suggestion, and a chapter analysis one suggestion per usable item
// of its sections, each with its quote located in the chapter.
//
// A chapter analysis is mapped under the chapter's source lock, from the
// first read of the chapter to the commit, and all of its writes (the
// suggestions, a summary fill, the chapter card, the fact snapshot) happen in
// one transaction, so a failure leaves none of them.
//
//     AiSuggestionMapper mapper(repository);
//     const SuggestionResult result = co_await mapper.createProposedSuggestions(
//         output, chapterId, prompt, AiFunctionType::analyzeChapter, workId);
//     if (result.error) { ...show it... }

#include "core/json.h"
#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/chapter_evidence_cache.h"
#include "features/ai/domain/suggestion_result.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::database {
class Transaction;
}

namespace quillory::story {
class ChapterSourceLockGuard;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::ai {

class AiSuggestionMapper {
public:
    static inline const QString kInvalidJsonMessage =
        QStringLiteral("Chapter analysis output is not valid JSON.");
    static inline const QString kChapterChangedMessage = QStringLiteral("章节正文已更新，请重新分析。");
    static inline const QString kAlreadyAnalysedMessage = QStringLiteral("当前正文版本已存在章节分析建议。");

    explicit AiSuggestionMapper(story::StoryRepository& repository);

    AiSuggestionMapper(const AiSuggestionMapper&) = delete;
    AiSuggestionMapper& operator=(const AiSuggestionMapper&) = delete;

    // Never throws: a failure comes back as a result with no ids and the
    // failure's text.
    QCoro::Task<SuggestionResult> createProposedSuggestions(QString output, QString chapterId, QString prompt,
                                                            AiFunctionType functionType, QString workId);

    // The quote's place in the chapter text of that content hash.
    std::optional<story::StoryEvidenceRef> findChapterEvidence(const QString& chapterId, const QString& quote,
                                                               const QString& contentHash,
                                                               const QString& chapterText);
    const ChapterEvidenceCache& evidenceCache() const { return evidence_; }

private:
    QCoro::Task<SuggestionResult> createWritingSuggestion(AiFunctionType functionType, QString output,
                                                          QString workId, QString chapterId, QString prompt);
    QCoro::Task<SuggestionResult> createGenericAnalysisSuggestion(AiFunctionType functionType, QString output,
                                                                  QString workId, QString chapterId,
                                                                  QString prompt);
    QCoro::Task<SuggestionResult> createChapterAnalysisSuggestions(QString output, QString chapterId,
                                                                   QString prompt, QString workId);
    QCoro::Task<SuggestionResult> createChapterAnalysisSuggestionsLocked(
        const story::ChapterSourceLockGuard& guard, QString output, QString prompt, QString workId);
    bool hasChapterAnalysisCandidates(const json::Json& document, const QString& chapterId,
                                      const QString& contentHash, const QString& chapterText);

    story::StoryRepository& repository_;
    ChapterEvidenceCache evidence_;
};

}  // namespace quillory::ai
