/*
 * Takes one beat from an author's request to written chapter titles and summaries. Cheap checks on
 * the beat come first, then the settings gate, then the block and chapters are read and turned
 * into a slot plan. The author's chosen slots become the targets of one model call, whose parsed
 * candidates pass through review and confirmation before the service writes them. Control may
 * return after a long wait at nearly every step, so the page is tested again before the flow goes
 * on. Stopping early yields false.
 */
#include "features/ai/presentation/rhythm_chapter_generation_flow.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/ai/presentation/rhythm_chapter_generation_sheets.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/story/application/rhythm_chapter_generation_service.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "l10n/placeholders.h"

#include <QPointer>

namespace quillory::ai {

// Walks the chapters in the order given and keeps those that lie in the parent's range and have a
// summary. The range comes from the parent, not the beat, so the prompt can also quote chapters
// next to the beat.
QString rhythmChapterAdjacentContext(const story::RhythmTreeOutlineNode& beat,
                                     const std::vector<database::StoryChapter>& chapters,
                                     const story::RhythmTreeOutlineNode& parent) {
    QStringList lines;
    for (const database::StoryChapter& chapter : chapters) {
        // sortOrder counts from zero while the ranges count from one: sortOrder 4 is chapter 5,
        // which a parent range of 5 to 8 includes.
        const int number = int(chapter.sortOrder) + 1;
        const QString summary = text::trimmed(chapter.summary);
        if (number < parent.startChapter || number > parent.endChapter || summary.isEmpty()) continue;
        lines << u"第"_qs + QString::number(number) + u"章 "_qs + chapter.title + u"："_qs + summary;
        // The limit counts accepted lines, so chapters skipped for range or a blank summary don't
        // use it up.
        if (lines.size() == 4) break;
    }
    if (!lines.isEmpty()) return lines.join(u'\n');
    // With nothing to quote, the beat describes itself, so the reference is not left empty.
    return u"本小节奏《"_qs + beat.title + u"》："_qs + beat.summary;
}

QCoro::Task<bool> showRhythmChapterGenerationFlow(AiAccessTokenReader tokenReader, story::RhythmTreeOutlineNode beat,
                                                  QWidget* context, AiBillingListener onBilling,
                                                  story::RhythmTreeOutlineNode parent, story::StoryRepository& repository,
                                                  QString workId, RhythmGenerationFlowServices services) {
    // The page can be destroyed while the coroutine is suspended. The QPointer then turns null,
    // where the raw context pointer would dangle.
    const QPointer<QWidget> screen(context);
    // services is a by-value parameter and lives in the coroutine frame, so the reference captured
    // here holds across the awaits.
    const auto message = [&services, screen](const QString& text) {
        if (!screen.isNull() && services.showMessage) services.showMessage(text);
    };
    const QString noSource = rhythmSummaryText(u"当前小节奏缺少章节来源"_qs, u"This rhythm has no chapter source"_qs);
    if (beat.level != story::RhythmTreeOutlineLevel::beat) {
        message(rhythmSummaryText(u"只有小节奏可以生成章节"_qs, u"Only minor rhythms can generate chapters"_qs));
        co_return false;
    }
    if (text::isBlank(beat.summary)) {
        message(rhythmSummaryText(u"请先填写本节点概要"_qs, u"Add this node summary first"_qs));
        co_return false;
    }
    // Without a block id there is nothing to look up, so this ends before the gate reads settings
    // or asks for a token.
    if (!beat.blockId) {
        message(noSource);
        co_return false;
    }
    // The gate tells the author itself why it refused, so an empty result needs no further message
    // here.
    const std::optional<RhythmGenerationSettings> settings = co_await passRhythmGenerationGate(screen, tokenReader, services);
    if (!settings || screen.isNull()) co_return false;

    std::optional<database::StoryBlock> block;
    std::vector<database::StoryChapter> chapters;
    // The handler only stores the exception. The page is checked first, and the text is built
    // afterwards from the stored error.
    std::exception_ptr unreadable;
    try {
        QCoro::Task<std::optional<database::StoryBlock>> loadingBlock = repository.blocks().getBlock(*beat.blockId);
        block = co_await loadingBlock;
        // Chapters are listed only once the block is known to exist. A missing block skips the
        // second read and is reported below with the same text as a missing block id.
        if (block) {
            QCoro::Task<std::vector<database::StoryChapter>> listing = repository.listChapters(workId);
            chapters = co_await listing;
        }
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (screen.isNull()) co_return false;
    if (unreadable) {
        message(rhythmSummaryText(u"加载章节失败"_qs, u"Failed to load chapters"_qs) + u"："_qs + failureText(unreadable));
        co_return false;
    }
    if (!block) {
        message(noSource);
        co_return false;
    }

    std::vector<story::RhythmChapterSnapshot> snapshots;
    for (const database::StoryChapter& chapter : chapters) snapshots.push_back(story::rhythmChapterSnapshotOf(chapter));
    // The plan is made from snapshots of the chapters as read now. The same plan later goes to the
    // service along with the selections.
    const story::RhythmChapterSlotPlan plan = story::buildRhythmChapterSlotPlanFor(snapshots, beat, parent);
    if (!plan.canGenerate()) {
        co_await showRhythmChapterBlockedDialog(screen.data(), plan);
        co_return false;
    }
    const std::optional<std::vector<story::RhythmChapterSlot>> batch =
        co_await showRhythmChapterCountSheet(screen.data(), beat, plan);
    if (!batch || batch->empty() || screen.isNull()) co_return false;

    // Targets and targetNumbers are filled in the order of the batch. The review matches them by
    // index, so the two lists and the batch must keep the same order.
    std::vector<story::RhythmChapterGenerationTarget> targets;
    std::vector<int> targetNumbers;
    for (const story::RhythmChapterSlot& slot : *batch) {
        std::optional<QString> existingTitle;
        // Only a slot with a snapshot passes a title to the prompt; for a new chapter the optional
        // stays empty.
        if (slot.snapshot) existingTitle = slot.snapshot->title;
        targets.push_back({slot.chapterNumber, existingTitle});
        targetNumbers.push_back(slot.chapterNumber);
    }
    const QString reference = rhythmChapterAdjacentContext(beat, chapters, parent);

    std::vector<story::RhythmChapterGenerationCandidate> candidates;
    RhythmGenerationAiStep step;
    step.progressTitle = rhythmSummaryText(u"正在生成章节规划"_qs, u"Generating chapter plans"_qs);
    step.prepare = [reference, beat, targets]() -> QCoro::Task<story::SummaryAiPrompt> {
        // The book's language, read from the beat and its neighbours, else the app's.
        const bool english = detectWritingOutputLanguage(beat.title + u'\n' + beat.summary + u'\n' + reference,
                                                         appWritingOutputLanguage()) == WritingOutputLanguage::english;
        co_return story::buildRhythmChapterGenerationPrompt(
            reference, beat.summary, beat.title, targets,
            english ? story::RhythmPromptLanguage::english : story::RhythmPromptLanguage::chinese);
    };
    // candidates is captured by reference and lives in this frame, which stays suspended while the
    // step runs. An exception from the parser goes back to the step runner, which sorts it into a
    // format message or the error dialog.
    step.accept = [&candidates, targets](const QString& reply) {
        candidates = story::parseRhythmChapterGenerationCandidates(reply, targets);
    };
    const bool answered =
        co_await runRhythmGenerationAiStep(screen, *settings, tokenReader, onBilling, services, std::move(step));
    if (!answered || screen.isNull()) co_return false;

    const std::optional<std::vector<story::RhythmChapterGenerationSelection>> selections =
        co_await showRhythmChapterReviewSheet(screen.data(), candidates, targetNumbers, *batch);
    if (!selections || selections->empty() || screen.isNull()) co_return false;
    // This is the last point at which the author can back out; the write starts right after it.
    const bool confirmed = co_await showRhythmChapterFinalConfirm(screen.data(), *selections);
    if (!confirmed || screen.isNull()) co_return false;

    std::optional<story::RhythmChapterGenerationResult> result;
    std::optional<QString> failure;
    try {
        story::RhythmChapterGenerationService service(repository);
        QCoro::Task<story::RhythmChapterGenerationResult> writing =
            service.apply(beat, plan, parent, *selections, *block, workId);
        result = co_await writing;
    } catch (const story::RhythmChapterGenerationException& error) {
        // The service's own exception already carries a message for the author, so it is shown
        // without the general prefix used for other failures.
        failure = error.message();
    } catch (...) {
        failure = rhythmSummaryText(u"章节写入失败"_qs, u"Chapter write failed"_qs) + u"："_qs +
                  failureText(std::current_exception());
    }
    if (failure) {
        message(*failure);
        co_return false;
    }
    const QString created = QString::number(result->createdCount);
    const QString filled = QString::number(result->filledCount);
    message(rhythmSummaryText(u"已生成 "_qs + created + u" 章、补齐 "_qs + filled + u" 章概要"_qs,
                              u"Created "_qs + l10n::countedNoun(created, u"chapter", u"chapters") +
                                  u" and filled "_qs + l10n::countedNoun(filled, u"summary", u"summaries")));
    // Filled summaries count as much as new chapters: 0 created and 2 filled gives true, 0 and 0
    // gives false.
    co_return result->createdCount + result->filledCount > 0;
}

}  // namespace quillory::ai
