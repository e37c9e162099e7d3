/*
 * Turns the raw text of a title reply into a stored suggestion that waits as "proposed".
 * buildDraft parses the text and fills the record without touching storage;
 * createProposedSuggestion writes that record and returns its id.
 */
#include "features/ai/application/chapter_title_suggestion_service.h"

#include "core/json.h"
#include "features/ai/domain/chapter_title_candidate_parser.h"
#include "features/story/data/story_repository.h"

namespace quillory::ai {

std::optional<story::StorySuggestionDraft> ChapterTitleSuggestionService::buildDraft(
    const QString& rawText, const ChapterTitleGenerationRequest& request) {
    const std::vector<ChapterTitleCandidate> candidates =
        ChapterTitleCandidateParser::parse(rawText, request.preferences, request.language);
    if (candidates.empty()) return std::nullopt;
    json::Json list = json::Json::array();
    for (const ChapterTitleCandidate& candidate : candidates) list.push_back(candidate.toJson());
    json::Json payload = json::Json::object();
    payload["mode"] = json::toUtf8(kMode);
    payload["originalTitle"] = json::toUtf8(request.originalTitle);
    payload["candidates"] = std::move(list);
    payload["preferences"] = request.preferences.toJson();
    // The reply is kept whole beside the parsed candidates, which may hold less than it did.
    payload["rawText"] = json::toUtf8(rawText);
    story::StorySuggestionDraft draft;
    draft.workId = request.workId;
    draft.chapterId = request.chapterId;
    draft.kind = kKind;
    draft.targetType = QStringLiteral("chapter");
    // The chapter is both the place of the suggestion and its target.
    draft.targetId = request.chapterId;
    draft.prompt = request.toPromptJson();
    draft.payload = std::move(payload);
    draft.status = QStringLiteral("proposed");
    return draft;
}

// Text and request are taken by value, so they last while the write is pending. The draft is
// tested before it is moved from.
QCoro::Task<std::optional<QString>> ChapterTitleSuggestionService::createProposedSuggestion(
    QString rawText, ChapterTitleGenerationRequest request) {
    std::optional<story::StorySuggestionDraft> draft = buildDraft(rawText, request);
    if (!draft) co_return std::nullopt;
    const database::StorySuggestion created = co_await repository_.suggestions().createSuggestion(std::move(*draft));
    co_return std::optional<QString>(created.id);
}

}  // namespace quillory::ai
