/*
 * Turns a finished AI answer into stored story suggestions and reports their ids, or a failure
 * text. createProposedSuggestions picks the path: a writing answer becomes one chapter patch, a
 * chapter analysis is parsed and mapped section by section, and other analyses are kept as raw
 * text. The chapter analysis path holds the chapter source lock throughout. Under it the answer is
 * parsed, the source read and the answer checked for candidates before a transaction opens. Inside
 * the transaction the chapter is read again and its hash compared, so the mapping works on the
 * text it was checked against.
 */
#include "features/ai/application/ai_suggestion_mapper.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/sql_value.h"
#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/application/chapter_analysis_rules.h"
#include "features/ai/application/rhythm_beat_anchor.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/ai/domain/chapter_fact_collection.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

#include <array>
#include <exception>

namespace quillory::ai {
namespace {

using database::StorySuggestion;
using database::Transaction;
using json::Json;

// The result is stored as the suggestion's kind. The query for earlier analyses below spells its
// kinds out as literals, one of them with this ai_ prefix, so a changed prefix must be changed
// there as well.
QString suggestionKindOf(AiFunctionType functionType) {
    return QStringLiteral("ai_") + aiFunctionName(functionType);
}

// Only expand, condense and polish replace text. Everything else falls to the default and appends,
// including an action added later without a case of its own.
QString writingApplyMode(AiFunctionType functionType) {
    switch (functionType) {
        case AiFunctionType::expand:
        case AiFunctionType::condense:
        case AiFunctionType::polish:
            return QStringLiteral("replace_markdown");
        default:
            return QStringLiteral("append_markdown");
    }
}

// The list sections whose objects count as candidates when a value has text.
constexpr std::array<std::string_view, 9> kCandidateListSections = {
    "worldElements",    "foreshadowings", "resolvedForeshadowings", "bondEventCandidates", "stateChanges",
    "continuityChecks", "graphProposals", "outlineUpdates",         "outlineCreates"};

// A section that is absent or not an array counts as empty rather than as an error, and a single
// entry with text is enough.
bool listHoldsTextualObject(const Json& document, std::string_view section) {
    const Json* list = json::presentMember(document, section);
    if (list == nullptr || !list->is_array()) {
        return false;
    }
    for (const Json& entry : *list) {
        if (analysisObjectHasText(entry)) {
            return true;
        }
    }
    return false;
}

// The mapping inside its transaction, steps 5.1 to 5.5.
QCoro::Task<SuggestionResult> mapChapterAnalysisInTransaction(ChapterAnalysisMapping& mapping) {
    story::StoryRepository& repository = mapping.repository;
    const story::StoryChapterSourceSnapshot current =
        co_await repository.readVerifiedChapterSource(mapping.chapterId, mapping.tx);
    // The source was first read before this transaction began, so the hash is compared again on
    // the row seen through it. Both sides are trimmed and a missing hash counts as empty: a stored
    // " a1 " still matches "a1".
    if (text::trimmed(current.chapter.contentHash.value_or(QString())) != mapping.sourceHash) {
        co_return SuggestionResult::failure(AiSuggestionMapper::kChapterChangedMessage);
    }

    // Rows match only for the same source hash, so suggestions made from an earlier text of the
    // chapter don't block a new analysis. Oldest first, with the id breaking ties, keeps the order
    // of reused ids stable.
    const std::vector<StorySuggestion> existing = co_await repository.database().selectRows<StorySuggestion>(
        // What a rolled-back run withdrew counts as never proposed, so the chapter may be analysed again.
        QStringLiteral("WHERE work_id = ? AND chapter_id = ? AND context_hash = ? AND kind IN "
                       "('ai_analyzeChapter', 'character_extract', 'relationship_extract') "
                       "AND status <> 'rolled_back' ORDER BY created_at ASC, id ASC"),
        database::sqlArgs(mapping.workId, mapping.chapterId, mapping.sourceHash), &mapping.tx);
    if (!existing.empty()) {
        const bool wholeBook = isWholeBookAnalysisPrompt(mapping.prompt);
        bool earlierRun = false;
        for (const StorySuggestion& suggestion : existing) {
            // One matching row is enough. It is the stored prompt of the earlier suggestion that
            // is tested here, while wholeBook looks at the prompt of this run.
            earlierRun = earlierRun || isCurrentWholeBookAnalysisPrompt(suggestion.promptJson);
        }
        // A whole-book run that meets its own earlier rows reuses them instead of mapping again,
        // so repeating it adds no duplicates. If the existing rows all come from other runs,
        // neither this branch nor the refusal below applies and the chapter is mapped afresh.
        if (wholeBook && earlierRun) {
            SuggestionResult reused;
            for (const StorySuggestion& suggestion : existing) {
                // Rows from other runs, or with another status, are left out. With one proposed,
                // one accepted and one otherwise settled whole-book row, two ids come back; the
                // list may also be empty and still be a success.
                if (isCurrentWholeBookAnalysisPrompt(suggestion.promptJson) &&
                    (suggestion.status == u"proposed" || suggestion.status == u"accepted")) {
                    reused.suggestionIds << suggestion.id;
                }
            }
            const std::optional<story::ChapterFactSnapshot> fresh =
                co_await repository.cards().getFreshChapterFactSnapshot(mapping.chapterId, &mapping.tx);
            // Facts are saved again only when no fresh snapshot exists. The rules are not applied
            // on this path, since the suggestions are already there.
            if (!fresh) {
                story::ChapterFactSnapshot facts = mapping.collectFacts();
                co_await repository.cards().saveChapterFactSnapshot(std::move(facts), &mapping.tx);
            }
            co_return reused;
        }
        // A run on a single chapter is refused by any row the query returned, whatever its status.
        if (!wholeBook) {
            co_return SuggestionResult::failure(AiSuggestionMapper::kAlreadyAnalysedMessage);
        }
    }

    // The rules must run before the ids are read from the mapping, as nothing else here fills
    // them. The facts go through the same transaction that the mapping carries.
    co_await applyChapterAnalysisRules(mapping);
    story::ChapterFactSnapshot facts = mapping.collectFacts();
    co_await repository.cards().saveChapterFactSnapshot(std::move(facts), &mapping.tx);
    SuggestionResult result;
    result.suggestionIds = mapping.suggestionIds;
    co_return result;
}

}  // namespace

AiSuggestionMapper::AiSuggestionMapper(story::StoryRepository& repository) : repository_(repository) {}

// Callers get exceptions from any of the three paths as a failure result, not as a throw. Each
// path is awaited inside the try, because an exception from a coroutine surfaces where it is
// awaited.
QCoro::Task<SuggestionResult> AiSuggestionMapper::createProposedSuggestions(QString output, QString chapterId,
                                                                            QString prompt,
                                                                            AiFunctionType functionType,
                                                                            QString workId) {
    std::exception_ptr failure;
    try {
        if (isWritingAction(functionType)) {
            co_return co_await createWritingSuggestion(functionType, std::move(output), std::move(workId),
                                                       std::move(chapterId), std::move(prompt));
        }
        if (functionType == AiFunctionType::analyzeChapter) {
            co_return co_await createChapterAnalysisSuggestions(std::move(output), std::move(chapterId),
                                                                std::move(prompt), std::move(workId));
        }
        co_return co_await createGenericAnalysisSuggestion(functionType, std::move(output), std::move(workId),
                                                           std::move(chapterId), std::move(prompt));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return SuggestionResult::failure(failureText(failure));
}

// The mapping is given the same evidence_ object, so the candidate check and the mapping look
// quotes up in the same place.
std::optional<story::StoryEvidenceRef> AiSuggestionMapper::findChapterEvidence(const QString& chapterId,
                                                                               const QString& quote,
                                                                               const QString& contentHash,
                                                                               const QString& chapterText) {
    return evidence_.find(chapterId, quote, contentHash, chapterText);
}

QCoro::Task<SuggestionResult> AiSuggestionMapper::createWritingSuggestion(AiFunctionType functionType,
                                                                          QString output, QString workId,
                                                                          QString chapterId, QString prompt) {
    // The patch is made from the chapter as it is now; its apply refuses
    // once the chapter moved on, so one result is never written in twice.
    const std::optional<database::StoryChapter> chapter = co_await repository_.findChapter(chapterId);
    // A missing chapter, a missing hash and a blank one all leave this unset instead of storing an
    // empty string; the suggestion is still created. For example "  a1 " becomes "a1", while "   "
    // becomes no hash.
    std::optional<QString> contextHash;
    if (chapter && chapter->contentHash && !text::isBlank(*chapter->contentHash)) {
        contextHash = text::trimmed(*chapter->contentHash);
    }
    const QString kind = suggestionKindOf(functionType);
    Json promptMap = Json::object();
    promptMap["prompt"] = json::toUtf8(prompt);
    promptMap["functionType"] = json::toUtf8(aiFunctionName(functionType));
    Json payload = Json::object();
    // The answer is stored as it came, without parsing. A polish result, for instance, gets mode
    // chapter_patch with applyMode replace_markdown, and its kind is repeated as actionKind.
    payload["mode"] = "chapter_patch";
    payload["applyMode"] = json::toUtf8(writingApplyMode(functionType));
    payload["text"] = json::toUtf8(output);
    payload["actionKind"] = json::toUtf8(kind);
    story::StorySuggestionDraft draft{.workId = workId,
                                      .chapterId = chapterId,
                                      .kind = kind,
                                      .targetType = QStringLiteral("chapter"),
                                      .targetId = chapterId,
                                      .prompt = std::move(promptMap),
                                      .payload = std::move(payload),
                                      .sourceContentHash = contextHash,
                                      .status = QString()};
    const database::StorySuggestion created =
        co_await repository_.suggestions().createSuggestion(std::move(draft));
    SuggestionResult result;
    result.suggestionIds << created.id;
    co_return result;
}

// The answer isn't parsed here, so malformed JSON is no failure on this path. No source hash is
// recorded, which leaves the suggestion untied to a particular text of the chapter.
QCoro::Task<SuggestionResult> AiSuggestionMapper::createGenericAnalysisSuggestion(
    AiFunctionType functionType, QString output, QString workId, QString chapterId, QString prompt) {
    Json promptMap = Json::object();
    promptMap["prompt"] = json::toUtf8(prompt);
    Json payload = Json::object();
    payload["mode"] = "analysis";
    payload["rawText"] = json::toUtf8(output);
    story::StorySuggestionDraft draft{.workId = workId,
                                      .chapterId = chapterId,
                                      .kind = suggestionKindOf(functionType),
                                      .targetType = QStringLiteral("chapter"),
                                      .targetId = chapterId,
                                      .prompt = std::move(promptMap),
                                      .payload = std::move(payload),
                                      .sourceContentHash = std::nullopt,
                                      .status = QString()};
    const database::StorySuggestion created =
        co_await repository_.suggestions().createSuggestion(std::move(draft));
    SuggestionResult result;
    result.suggestionIds << created.id;
    co_return result;
}

QCoro::Task<SuggestionResult> AiSuggestionMapper::createChapterAnalysisSuggestions(QString output,
                                                                                   QString chapterId,
                                                                                   QString prompt,
                                                                                   QString workId) {
    // The lambda is not a coroutine itself: it copies its captures into the by-value parameters of
    // the one it calls. Only the guard and this mapper are held by reference and must outlive the
    // returned task. chapterId is not captured because it is moved into the lock call; the locked
    // part takes it from the guard.
    auto locked = [this, output, prompt, workId](const story::ChapterSourceLockGuard& guard) {
        return createChapterAnalysisSuggestionsLocked(guard, output, prompt, workId);
    };
    co_return co_await repository_.withChapterSourceLock(std::move(chapterId), std::move(locked));
}

QCoro::Task<SuggestionResult> AiSuggestionMapper::createChapterAnalysisSuggestionsLocked(
    const story::ChapterSourceLockGuard& guard, QString output, QString prompt, QString workId) {
    const std::optional<Json> decoded = json::parse(output);
    // Only an object is accepted at the top level. "[1, 2]" fails here, while "{}" passes and ends
    // below as an empty result.
    if (!decoded || !decoded->is_object()) {
        co_return SuggestionResult::failure(kInvalidJsonMessage);
    }
    const Json& document = *decoded;
    const QString chapterId = guard.chapterId();
    const std::optional<RhythmBeatAnchor> anchor = co_await resolveRhythmBeatAnchor(repository_, chapterId);
    const story::StoryChapterSourceSnapshot source = co_await repository_.readVerifiedChapterSource(guard);
    // Hash and text come from the same snapshot, so quotes are searched in exactly the text the
    // hash stands for.
    const QString sourceHash = text::trimmed(source.chapter.contentHash.value_or(QString()));
    // An answer with nothing to propose is a success without ids, not a failure, and no
    // transaction is opened for it.
    if (!hasChapterAnalysisCandidates(document, chapterId, sourceHash, source.markdown)) {
        co_return SuggestionResult{};
    }
    // This lambda is a coroutine, and its captures live in the closure and in this frame, not in
    // its own frame. Awaiting the transaction here keeps the closure, the parsed document and the
    // other locals alive until the mapping is done.
    auto map = [&](Transaction& tx) -> QCoro::Task<SuggestionResult> {
        ChapterAnalysisMapping mapping(repository_, guard, tx, evidence_, document);
        mapping.workId = workId;
        mapping.chapterId = chapterId;
        mapping.prompt = prompt;
        mapping.sourceHash = sourceHash;
        mapping.chapterText = source.markdown;
        mapping.anchor = anchor;
        co_return co_await mapChapterAnalysisInTransaction(mapping);
    };
    co_return co_await repository_.database().transaction(map);
}

// Stops at the first hit. Sections differ in what they demand: chapter, rhythmAssessment and the
// plain lists need only some text, a character needs a name, and an event needs a title, a summary
// and a quote found in the chapter.
bool AiSuggestionMapper::hasChapterAnalysisCandidates(const Json& document, const QString& chapterId,
                                                      const QString& contentHash,
                                                      const QString& chapterText) {
    if (const Json* chapter = json::presentMember(document, "chapter");
        chapter != nullptr && analysisObjectHasText(*chapter)) {
        return true;
    }
    if (const Json* characters = json::presentMember(document, "characters");
        characters != nullptr && characters->is_array()) {
        for (const Json& character : *characters) {
            // A character described in detail but without a name doesn't count, since other fields
            // are not looked at.
            if (character.is_object() && analysisValueHasText(json::presentMember(character, "name"))) {
                return true;
            }
        }
    }
    if (const Json* events = json::presentMember(document, "events");
        events != nullptr && events->is_array()) {
        for (const Json& event : *events) {
            if (!event.is_object() || !analysisValueHasText(json::presentMember(event, "title")) ||
                !analysisValueHasText(json::presentMember(event, "summary"))) {
                continue;
            }
            const Json* quote = json::presentMember(event, "evidence");
            // A missing quote is looked up as an empty string, and a value that isn't a string is
            // turned into text first.
            const QString evidence = quote == nullptr ? QString() : text::trimmed(json::textForm(*quote));
            // An event whose quote can't be placed in the chapter is passed over, and the next one
            // is tried.
            if (findChapterEvidence(chapterId, evidence, contentHash, chapterText)) {
                return true;
            }
        }
    }
    // An answer whose only content sits in a section that is neither listed nor checked by name in
    // this method ends as an empty result, so a new section has to be added to the list.
    for (const std::string_view section : kCandidateListSections) {
        if (listHoldsTextualObject(document, section)) {
            return true;
        }
    }
    const Json* rhythm = json::presentMember(document, "rhythmAssessment");
    return rhythm != nullptr && analysisObjectHasText(*rhythm);
}

}  // namespace quillory::ai
