/*
 * Takes one chapter through analysis: an adoption that was cut off earlier is finished first, and
 * only when there is none is the gateway asked, with transient errors retried after a wait. An
 * attempt turns the chapter into trimmed context blocks, composes the prompt from them, stores the
 * reply's suggestions and adopts them. Token usage and summary changes go to the run's items along
 * the way. Both routes build their counts through the same mapping, but only a reply received here
 * adds tokens and cost.
 */
#include "features/ai/application/whole_book_chapter_step.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"
#include "core/timer_delay.h"
#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/application/context_assembler.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/prompt_budget_enforcer.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/ai/domain/whole_book_run_errors.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/story/data/story_repository.h"

namespace quillory::ai {
namespace {

// Serves for both sides of a logged summary change, so the two snapshots always have the same
// keys. A chapter without an update time gets an explicit null, not a missing key.
json::Json chapterSummaryState(const database::StoryChapter& chapter) {
    json::Json state = json::Json::object();
    state["summary"] = json::toUtf8(chapter.summary);
    state["summarySource"] = json::toUtf8(chapter.summarySource);
    state["summaryUpdatedAt"] = chapter.summaryUpdatedAt ? json::Json(*chapter.summaryUpdatedAt) : json::Json(nullptr);
    return state;
}

// Whatever the reply leaves out counts as zero, each value on its own: 1200 prompt tokens with no
// completion count and no billing give 1200, 0 and 0.0.
WholeBookChapterUsage chapterUsage(const AiJsonResult& reply) {
    WholeBookChapterUsage usage;
    if (reply.usage) {
        usage.inputTokens = reply.usage->promptTokens.value_or(0);
        usage.outputTokens = reply.usage->completionTokens.value_or(0);
    }
    usage.cost = reply.billing ? reply.billing->billedUnits : 0.0;
    return usage;
}

WholeBookChapterWriteResult chapterWriteResult(const AutoAdoptOutcome& outcome, const WholeBookChapterUsage& usage,
                                               const QString& chapterTitle) {
    WholeBookChapterWriteResult result = wholeBookAdoptionResult(outcome, chapterTitle);
    result.inputTokens = usage.inputTokens;
    result.outputTokens = usage.outputTokens;
    result.cost = usage.cost;
    return result;
}

// An exception_ptr can't be inspected directly, so it is rethrown here to let the handlers test
// its type. The pointer must not be null.
bool isUnanswered(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AiTransportError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The repositories, gateway, mapper and adopter are held by reference and must outlive the step.
// The timers are shared, and a retry wait dereferences them, so they must be set.
WholeBookChapterStep::WholeBookChapterStep(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                           AiPromptConfigStore& settings, BackendAiService& gateway,
                                           std::shared_ptr<SingleShotTimer> timers, AiSuggestionMapper& mapper,
                                           BookAnalysisAutoAdopter& adopter,
                                           std::chrono::milliseconds requestTimeLimit)
    : stories_(stories),
      runs_(runs),
      settings_(settings),
      gateway_(gateway),
      timers_(std::move(timers)),
      mapper_(mapper),
      adopter_(adopter),
      requestTimeLimit_(requestTimeLimit) {}

// The sort order counts from zero, so 0 is labelled as chapter 1. Only whether a previous summary
// was given enters the label, not its text; whitespace alone counts as none.
QString WholeBookChapterStep::promptLabel(int sortOrder, const QString& previousSummary) {
    return wholeBookAnalyzerMarker() + QStringLiteral("\n整书增量分析：第%1章；").arg(sortOrder + 1) +
           (text::isBlank(previousSummary) ? QStringLiteral("无前章摘要") : QStringLiteral("已带前章摘要"));
}

// The request is taken by value so that it lives in this coroutine's frame while the steps below,
// which hold it by reference, are suspended.
QCoro::Task<WholeBookChapterWriteResult> WholeBookChapterStep::analyzeWithRetry(WholeBookChapterRequest request) {
    // Runs before any request so that a chapter whose reply was already received isn't sent again.
    // It stands outside the try, so an error here goes straight to the caller without a retry.
    std::optional<WholeBookChapterWriteResult> finished = co_await finishInterrupted(request);
    if (finished) co_return std::move(*finished);
    int retries = 0;
    for (;;) {
        // The failure is carried out of the handler because co_await isn't allowed inside a catch
        // block, and the retry wait below needs it.
        std::exception_ptr failure;
        try {
            WholeBookChapterWriteResult result = co_await analyze(request);
            co_return result;
        } catch (...) {
            failure = std::current_exception();
        }
        // Read only after a failed attempt: a stop request prevents further retries but never
        // discards a finished result. The callback may be empty.
        const bool stop = request.stopRequested && request.stopRequested();
        // The count is tested before it is raised, so a limit of 2 would allow three attempts: the
        // failures at 0 and 1 wait, the one at 2 is raised.
        if (isWholeBookRunFatalError(failure) || stop || !isTransientAiError(failure) ||
            retries >= kWholeBookChapterRetries) {
            if (isUnanswered(failure)) {
                // Recorded by its code, as the gateway's own failures are.
                throw AiGatewayException(wholeBookAiErrorCode(failure));
            }
            std::rethrow_exception(failure);
        }
        ++retries;
        if (request.reportRetry) {
            request.reportRetry(wholeBookRetryMessage(request.position, wholeBookAiErrorCode(failure), retries));
        }
        co_await delayFor(*timers_, wholeBookRetryDelay(retries));
    }
}

QCoro::Task<WholeBookChapterWriteResult> WholeBookChapterStep::analyze(const WholeBookChapterRequest& request) {
    // Must be read before adoption, since it is the state the summary is compared with at the end.
    // Each retry reads it afresh.
    const database::StoryChapter before = co_await stories_.getChapterOrThrow(request.chapter.id);
    const QString previousSummary = text::trimmed(request.previousSummary);
    const QString action = aiFunctionName(AiFunctionType::analyzeChapter);
    const ContinuePromptConfig config = co_await settings_.loadPromptConfigForAction(action);
    // The analysis is asked, and its context framed, in the chapter's own language.
    const std::optional<QString> markdown = co_await stories_.readChapterMarkdown(request.chapter.id);
    // A chapter without stored text is judged by its title alone. The same inputs go to the budget
    // enforcer and the composer, so trimming works with the settings the final prompt is composed
    // with.
    const PromptComposerInputs inputs{
        .outputLanguage = detectWritingOutputLanguage(before.title + u'\n' + markdown.value_or(QString()),
                                                      appWritingOutputLanguage())};
    ContextAssembler assembler(stories_, inputs.outputLanguage);
    const AssembledContext assembled =
        co_await assembler.assembleWithReport(request.workId, request.chapter.id, config, true);
    const std::vector<ContextBlock> kept =
        PromptBudgetEnforcer()
            .enforce(assembled.blocks, config.tokenBudget, AiFunctionType::analyzeChapter, inputs, composer_)
            .blocks;
    const std::vector<ChatMessage> composed =
        composer_.compose(kept, true, AiFunctionType::analyzeChapter, inputs);
    AiServiceJsonOptions options;
    options.qualityTier = request.qualityTier;
    options.temperature = AiPromptRecipeCatalog::defaultTemperatureForFunctionName(action);
    options.maxOutputTokens = 0;
    // Set per request, so every retry starts with the full limit again.
    options.totalTimeLimit = requestTimeLimit_;
    QList<ChatMessage> messages(composed.begin(), composed.end());
    const AiJsonResult reply = co_await gateway_.analyzeJsonWithOptions(action, std::move(messages), options);
    const WholeBookChapterUsage usage = chapterUsage(reply);
    // Comes before mapping and adoption, either of which may throw: the reply's usage is then
    // already on record. A chapter retried after such an error can therefore hold several usage
    // items.
    co_await recordUsage(request, usage);

    const QString label = promptLabel(int(request.chapter.sortOrder), previousSummary);
    const SuggestionResult mapped = co_await mapper_.createProposedSuggestions(
        json::dumpCompactText(reply.data), request.chapter.id, label, AiFunctionType::analyzeChapter, request.workId);
    // The mapper returns its error as a value; raising it stops adoption and lets the retry loop
    // judge it like other failures.
    if (mapped.error) {
        throw StateError(*mapped.error);
    }
    const AutoAdoptOutcome outcome = co_await adopter_.adopt(request.chapter, request.runId, mapped.suggestionIds);
    co_await recordSummaryChange(request, before);
    co_return chapterWriteResult(outcome, usage, request.chapter.title);
}

// An empty result means there was nothing to finish and the chapter needs a normal analysis.
QCoro::Task<std::optional<WholeBookChapterWriteResult>> WholeBookChapterStep::finishInterrupted(
    const WholeBookChapterRequest& request) {
    const database::StoryChapter before = co_await stories_.getChapterOrThrow(request.chapter.id);
    const std::optional<AutoAdoptOutcome> outcome = co_await adopter_.finishInterrupted(before, request.runId);
    if (!outcome) co_return std::nullopt;
    co_await recordSummaryChange(request, before);
    // The reply was paid for by the run that was cut off.
    std::optional<WholeBookChapterWriteResult> result = wholeBookAdoptionResult(*outcome, request.chapter.title);
    co_return result;
}

// The update time is stored but not compared: the same text from the same source with a newer time
// logs nothing.
QCoro::Task<void> WholeBookChapterStep::recordSummaryChange(const WholeBookChapterRequest& request,
                                                            const database::StoryChapter& before) {
    const database::StoryChapter after = co_await stories_.getChapterOrThrow(request.chapter.id);
    if (after.summary != before.summary || after.summarySource != before.summarySource) {
        AnalysisRunItemDraft item{.runId = request.runId,
                                  .chapterId = request.chapter.id,
                                  .kind = QStringLiteral("chapter_summary"),
                                  .action = QStringLiteral("update"),
                                  .after = chapterSummaryState(after),
                                  .before = chapterSummaryState(before)};
        co_await runs_.addItem(std::move(item));
    }
}

// An item is written even when the reply reported no usage, with zeros in it.
QCoro::Task<void> WholeBookChapterStep::recordUsage(const WholeBookChapterRequest& request,
                                                    WholeBookChapterUsage usage) {
    AnalysisRunItemDraft item{.runId = request.runId,
                              .chapterId = request.chapter.id,
                              .kind = WholeBookChapterUsage::itemKind(),
                              .action = QStringLiteral("skip"),
                              .after = usage.toJson()};
    co_await runs_.addItem(std::move(item));
}

// The keys must stay the same as those fromJson reads, or stored usage would come back as zero.
json::Json WholeBookChapterUsage::toJson() const {
    return json::Json{{"inputTokens", inputTokens}, {"outputTokens", outputTokens}, {"cost", cost}};
}

// Tolerates incomplete records: a non-object gives all zeros, and {"inputTokens": 900} gives 900,
// 0 and 0.0.
WholeBookChapterUsage WholeBookChapterUsage::fromJson(const json::Json& stored) {
    WholeBookChapterUsage usage;
    if (!stored.is_object()) return usage;
    usage.inputTokens = json::readInt(stored, "inputTokens").value_or(0);
    usage.outputTokens = json::readInt(stored, "outputTokens").value_or(0);
    usage.cost = json::readDouble(stored, "cost").value_or(0.0);
    return usage;
}

// Copied field by field, so a counter added to the outcome is lost unless it is added here too.
// Tokens and cost are left for the caller to fill in.
WholeBookChapterWriteResult wholeBookAdoptionResult(const AutoAdoptOutcome& outcome, const QString& chapterTitle) {
    WholeBookChapterWriteResult result;
    result.charactersCreated = outcome.charactersCreated;
    result.charactersUpdated = outcome.charactersUpdated;
    result.eventsCreated = outcome.eventsCreated;
    result.relationshipsChanged = outcome.relationshipsChanged;
    result.worldFactsCreated = outcome.worldFactsCreated;
    result.worldFactsUpdated = outcome.worldFactsUpdated;
    result.factionsWritten = outcome.factionsWritten;
    result.powerStagesWritten = outcome.powerStagesWritten;
    result.foreshadowingsWritten = outcome.foreshadowingsWritten;
    result.quotaSkipped = outcome.quotaSkipped;
    result.duplicatesSkipped = outcome.duplicatesSkipped;
    result.factsFailed = outcome.factsFailed;
    result.needsReview = outcome.needsReview;
    result.chapterFactsAdded = outcome.chapterFactsAdded;
    result.chapterFactsChanged = outcome.chapterFactsChanged;
    result.chapterFactsRemoved = outcome.chapterFactsRemoved;
    result.unchangedGraphSkipped = outcome.unchangedGraphSkipped;
    result.identityConflicts = outcome.identityConflicts;
    // Facts that could not be adopted are reported beside the counts and don't fail the chapter.
    // The title leads each label, as in "Title · label", to tell chapters apart in the run's list.
    for (const AutoAdoptFailure& failure : outcome.failures) {
        result.failures.push_back({chapterTitle + QStringLiteral(" · ") + failure.label(), failure.message,
                                   WholeBookAnalysisFailureKind::fact});
    }
    return result;
}

// The id is taken by value so that it survives the suspension, while the repository must outlive
// the task. A summary of only whitespace comes back empty.
QCoro::Task<QString> readWholeBookChapterSummary(story::StoryRepository& stories, QString chapterId) {
    const database::StoryChapter chapter = co_await stories.getChapterOrThrow(chapterId);
    co_return text::trimmed(chapter.summary);
}

}  // namespace quillory::ai
