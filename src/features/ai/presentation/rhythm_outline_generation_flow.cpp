/*
 * Carries one outline node to a batch of saved children in a single coroutine, where each step
 * narrows what the next may use: a usable node, settings, a count, parsed candidates, the accepted
 * subset, their ranges and finally the write. Early exits are plain returns, since
 * createChildrenBatch comes last and leaves nothing to undo before it. The calling widget is held
 * through a QPointer and tested again after the waits, because it can be destroyed while the
 * coroutine is suspended.
 */
#include "features/ai/presentation/rhythm_outline_generation_flow.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/ai/presentation/rhythm_outline_generation_sheets.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/rhythm_generation_prompts.h"

#include <QPointer>

namespace quillory::ai {

QCoro::Task<void> showRhythmOutlineGenerationFlow(AiAccessTokenReader tokenReader, QWidget* context,
                                                  story::RhythmTreeOutlineNode node, AiBillingListener onBilling,
                                                  story::StoryRepository& repository, QString workId,
                                                  RhythmGenerationFlowServices services) {
    const QPointer<QWidget> screen(context);
    // The services parameter lives in the coroutine frame, so capturing it by reference holds for
    // the whole flow. Once the screen is gone, the text is dropped.
    const auto message = [&services, screen](const QString& text) {
        if (!screen.isNull() && services.showMessage) services.showMessage(text);
    };
    if (node.level == story::RhythmTreeOutlineLevel::beat) {
        message(rhythmSummaryText(u"小节奏不能继续生成下级节奏"_qs, u"A minor rhythm cannot have rhythm children"_qs));
        co_return;
    }
    if (node.isPlaceholder()) {
        message(rhythmSummaryText(u"当前节点不可生成下级"_qs, u"This node cannot generate children"_qs));
        co_return;
    }
    if (text::isBlank(node.summary)) {
        message(rhythmSummaryText(u"请先填写本节点概要"_qs, u"Add this node summary first"_qs));
        co_return;
    }
    // An empty result ends the flow without a further message from here.
    const std::optional<RhythmGenerationSettings> settings = co_await passRhythmGenerationGate(screen, tokenReader, services);
    if (!settings || screen.isNull()) co_return;

    story::RhythmTreeMutationService mutations(services.db, repository);
    const std::optional<int> count = co_await showRhythmOutlineCountSheet(screen.data(), mutations, node);
    if (!count || screen.isNull()) co_return;

    std::vector<story::RhythmAiChildBatchCandidate> candidates;
    RhythmGenerationAiStep step;
    step.progressTitle = rhythmSummaryText(u"正在生成下级节奏"_qs, u"Generating child rhythms"_qs);
    // One number serves both lambdas, so the count asked for in the prompt is also the count the
    // reply is parsed against.
    const int wanted = *count;
    story::StoryRepository* stories = &repository;
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so the
    // step holding it has to stay alive until the prompt is built.
    step.prepare = [stories, workId, node, wanted]() -> QCoro::Task<story::SummaryAiPrompt> {
        QCoro::Task<database::StoryWork> loading = stories->getWorkOrThrow(workId);
        const database::StoryWork work = co_await loading;
        // The book's language, read from its own words, else the app's.
        const bool english = detectWritingOutputLanguage(node.title + u'\n' + node.summary + u'\n' + work.summary,
                                                         appWritingOutputLanguage()) == WritingOutputLanguage::english;
        // The child kind follows the parent level: in an English work, a count of 3 under a book
        // asks for 3 "stage" items, and under a stage for 3 "beat" items.
        const bool underBook = node.level == story::RhythmTreeOutlineLevel::book;
        const QString kind = english ? (underBook ? u"stage"_qs : u"beat"_qs) : (underBook ? u"大节奏"_qs : u"小节奏"_qs);
        co_return story::buildRhythmAiChildBatchPrompt(
            wanted, kind, node.summary, node.title, text::trimmed(work.summary),
            english ? story::RhythmPromptLanguage::english : story::RhythmPromptLanguage::chinese);
    };
    step.accept = [&candidates, wanted](const QString& reply) {
        candidates = story::parseRhythmAiChildBatchCandidates(reply, wanted);
    };
    const bool answered =
        co_await runRhythmGenerationAiStep(screen, *settings, tokenReader, onBilling, services, std::move(step));
    if (!answered || screen.isNull()) co_return;

    const std::optional<std::vector<story::RhythmAiChildBatchCandidate>> accepted =
        co_await showRhythmOutlineReviewSheet(screen.data(), candidates);
    if (!accepted || accepted->empty() || screen.isNull()) co_return;

    // Fewer accepted than generated: the ranges are those of the accepted count.
    std::vector<story::RhythmChildRange> ranges;
    std::optional<QString> refused;
    // A StateError becomes the text shown to the author; another exception type leaves the
    // coroutine and reaches its awaiter.
    try {
        QCoro::Task<std::vector<story::RhythmChildRange>> previewing =
            mutations.previewChildRanges(int(accepted->size()), node.id());
        ranges = co_await previewing;
    } catch (const StateError& error) {
        refused = error.message();
    }
    if (refused) {
        message(*refused);
        co_return;
    }
    if (screen.isNull()) co_return;
    // Ranges and candidates are paired by index from here on. With 3 accepted and 2 ranges, the
    // confirmation would list just two of the children.
    if (ranges.size() != accepted->size()) {
        message(rhythmSummaryText(u"章节范围预览不完整，请重试"_qs, u"Chapter range preview is incomplete. Try again."_qs));
        co_return;
    }
    const bool confirmed = co_await showRhythmOutlineFinalConfirm(screen.data(), *accepted, ranges);
    if (!confirmed || screen.isNull()) co_return;

    std::optional<QString> failure;
    // Unlike the preview above, the write catches every exception type, so a failed creation ends
    // in a message.
    try {
        QCoro::Task<std::vector<database::StoryGraphNode>> creating = mutations.createChildrenBatch(*accepted, node.id());
        co_await creating;
    } catch (const StateError& error) {
        failure = error.message();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (failure) {
        message(*failure);
        co_return;
    }
    // No screen check is needed after the write, because message makes its own.
    const QString n = QString::number(accepted->size());
    message(rhythmSummaryText(u"已生成 "_qs + n + u" 个下级节奏"_qs, n + u" child rhythms created"_qs));
}

}  // namespace quillory::ai
