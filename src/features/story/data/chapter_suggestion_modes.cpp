#include "features/story/data/chapter_suggestion_modes.h"

#include "data/database/app_database.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/chapter_content_location.h"
#include "features/story/data/character_suggestion_payload.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_sql.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/domain/open_thread_list.h"
#include "features/story/domain/story_payload_members.h"
#include "core/app_error.h"
#include "core/clock.h"
#include "core/text.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryChapter;
using database::StorySuggestion;
using json::Json;

const QString kCsmMissingPatchTarget = QStringLiteral("Chapter suggestion missing chapter target");
const QString kCsmMissingMetaTarget = QStringLiteral("Chapter meta suggestion is missing a target chapter.");
const QString kCsmMissingWorkTarget = QStringLiteral("Work meta suggestion is missing a target work.");

QString csmNonEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

// The first genre as text, trimmed; nothing for an empty list or a non-list.
std::optional<QString> csmFirstGenre(const Json& payload) {
    const auto genres = payload.find("genres");
    if (genres == payload.end() || !genres->is_array() || genres->empty()) {
        return std::nullopt;
    }
    const Json& first = genres->front();
    return text::trimmed(first.is_string() ? json::toQString(first.get<std::string>()) : json::dumpCompactText(first));
}

}  // namespace

ChapterSuggestionModes::ChapterSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository,
                                               const Clock& clock)
    : db_(std::move(db)), repository_(repository), clock_(clock) {}

std::optional<QString> ChapterSuggestionModes::patchTarget(const StorySuggestion& suggestion) {
    return suggestion.targetId ? suggestion.targetId : suggestion.chapterId;
}

SuggestionApplyModes ChapterSuggestionModes::modes() {
    return {
        {kPatchMode, [this](const SuggestionApplyContext& context) { return applyChapterSuggestion(context); }},
        {QStringLiteral("chapter_meta"),
         [this](const SuggestionApplyContext& context) { return applyChapterMetaSuggestion(context); }},
        {QStringLiteral("work_meta"),
         [this](const SuggestionApplyContext& context) { return applyWorkMetaSuggestion(context); }},
    };
}

QCoro::Task<void> ChapterSuggestionModes::applyChapterSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const std::optional<QString> target = patchTarget(suggestion);
    if (!target) {
        throw StateError(kCsmMissingPatchTarget);
    }
    if (context.chapterLock == nullptr || context.chapterLock->chapterId() != *target) {
        throw StateError(StorySuggestionStore::kChangedDuringApplyMessage);
    }
    const StoryChapter chapter = co_await repository_.getChapterOrThrow(*target, &context.tx);
    if (chapter.workId != suggestion.workId) {
        throw StateError(kCsmMissingPatchTarget);
    }
    if (chapterContentLocation(chapter).format != ChapterContentFormat::Markdown) {
        throw StateError(kNotMarkdownMessage);
    }
    // A patch made from other text (or from none known) would repeat or
    // overwrite what the author has since.
    const QString contextHash = text::trimmed(csmNonEmpty(suggestion.contextHash));
    if (contextHash.isEmpty()) {
        throw StateError(StorySuggestionStore::kStaleMessage);
    }
    const StoryChapterSourceSnapshot source = co_await repository_.readVerifiedChapterSource(*target, context.tx);
    if (text::trimmed(csmNonEmpty(source.chapter.contentHash)) != contextHash) {
        throw StateError(StorySuggestionStore::kStaleMessage);
    }
    const QString text = payloadText(context.payload, "text").value_or(QString());
    QString markdown;
    if (payloadText(context.payload, "applyMode") == QStringLiteral("replace_markdown") || source.markdown.isEmpty()) {
        markdown = text;
    } else {
        markdown = source.markdown + QStringLiteral("\n\n") + text;
    }
    co_await repository_.saveChapterMarkdown(*context.chapterLock, std::move(markdown), std::nullopt, &context.tx);
}

QCoro::Task<void> ChapterSuggestionModes::applyChapterMetaSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const QString chapterId = !csmNonEmpty(suggestion.chapterId).isEmpty() ? *suggestion.chapterId
                                                                          : csmNonEmpty(suggestion.targetId);
    if (chapterId.isEmpty()) {
        throw StateError(kCsmMissingMetaTarget);
    }
    const StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId, &context.tx);
    if (chapter.workId != suggestion.workId) {
        throw StateError(kCsmMissingMetaTarget);
    }
    if (!text::trimmed(chapter.summary).isEmpty() && chapter.summarySource == QStringLiteral("manual") &&
        !context.authorReviewed) {
        throw StateError(kManualSummaryMessage);
    }
    const qint64 now = clock_.nowMs();
    const database::StoryChaptersCompanion values{.summary = payloadText(context.payload, "summary").value_or(QString()),
                                                  .summarySource = QStringLiteral("ai"),
                                                  .summaryUpdatedAt = now,
                                                  .updatedAt = now};
    co_await db_->update(values, sql::kById, sqlArgs(chapterId), &context.tx);
    const auto threads = context.payload.find("openThreads");
    const auto signals = context.payload.find("arcSignals");
    ChapterCardSave card{.workId = chapter.workId,
                         .chapterId = chapterId,
                         .contentHash = text::trimmed(csmNonEmpty(chapter.contentHash)),
                         .functionKind = payloadTrimmedText(context.payload, "function").value_or(QString()),
                         .signals = signals != context.payload.end() ? coerceObjectMap(*signals) : Json::object(),
                         .openThreads = threads != context.payload.end() ? readOpenThreadList(*threads) : QStringList(),
                         .factSnapshot = std::nullopt};
    co_await repository_.cards().saveChapterCard(std::move(card), &context.tx);
    co_await repository_.refreshWorkStats(chapter.workId, now, context.tx);
}

QCoro::Task<void> ChapterSuggestionModes::applyWorkMetaSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const QString workId = suggestion.targetId ? *suggestion.targetId : suggestion.workId;
    // Only the suggestion's own work.
    if (workId.isEmpty() || workId != suggestion.workId) {
        throw StateError(kCsmMissingWorkTarget);
    }
    const database::StoryWork work = co_await repository_.getWorkOrThrow(workId, &context.tx);
    const qint64 now = clock_.nowMs();
    const database::StoryWorksCompanion values{
        .summary = payloadText(context.payload, "summary").value_or(QString()),
        .primaryGenre = csmFirstGenre(context.payload).value_or(work.primaryGenre),
        .updatedAt = now};
    co_await db_->update(values, sql::kById, sqlArgs(workId), &context.tx);
    co_await repository_.refreshWorkStats(workId, now, context.tx);
}

}  // namespace quillory::story
