// The chapter planner's two AI flows: summaries for chapters of the beat
// that have none, and a summary drawn from one chapter's text. Both rest on
// what they read before the request and check it again before they write.

#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_dialogs.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "features/story/domain/summary_change.h"
#include "features/story/domain/summary_prompts.h"
#include "l10n/localized_text.h"
#include "shell/app_confirm_dialog.h"

#include <QPointer>

#include <set>

namespace quillory::library {

namespace {

// One request covers at most this many chapters. With five unsummarised chapters in the beat, the
// first three in slot order are taken and the other two wait for another run.
constexpr int kMostOutlineTargets = 3;
// Caps the summarised chapters quoted as context. The same chapters feed the language detection,
// so a long beat is judged by its own wording and its first four summaries.
constexpr int kReferenceChapters = 4;

// The range and wording count as well as the node, because the prompt is built from the beat's
// title and summary and the targets come from its range. An edit to any of them makes the reviewed
// answer out of date.
bool samePlannerBeat(const RhythmTreeMinorBeatSelection& a, const RhythmTreeMinorBeatSelection& b) {
    return a.nodeId == b.nodeId && a.startChapter == b.startChapter && a.endChapter == b.endChapter &&
           a.title == b.title && a.summary == b.summary;
}

// The id is not compared because the caller rereads the block by that very id. What is left to
// detect is a change of content or revision since the first reading.
bool samePlannerBlock(const database::StoryBlock& a, const database::StoryBlock& b) {
    return a.revision == b.revision && a.updatedAt == b.updatedAt && a.payloadJson == b.payloadJson &&
           a.title == b.title && a.summary == b.summary;
}

// The sort order matters here because chapter numbers are derived from it. If a chapter moved from
// order 4 to 6, the answer for chapter 5 would no longer belong to it.
bool samePlannerTarget(const database::StoryChapter& a, const database::StoryChapter& b) {
    return a.workId == b.workId && a.sortOrder == b.sortOrder && a.title == b.title &&
           a.summary == b.summary && a.revision == b.revision && a.contentHash == b.contentHash &&
           a.updatedAt == b.updatedAt;
}

}  // namespace

// Picks the targets, reads the beat's block, asks for consent, sends the prompt, lets the user
// review the answer, then hands the accepted part to writeOutlines. The drawer can be destroyed
// during any await, so self is tested after each one before a member is touched.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::proposeChapterOutlines() {
    if (!inputs_.onGenerateOutlines || loading_ || busy_ || !aiEnabled_ || !inputs_.repository) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    std::vector<database::StoryChapter> targets;
    // Slots without a chapter are passed over, since there is nothing to attach a summary to. The
    // copies kept here later serve as the picture of each chapter before the request.
    for (const PlannerChapterSlot& slot : buildSlots()) {
        if (slot.chapter && plannerSummaryMissing(*slot.chapter)) targets.push_back(*slot.chapter);
        if (int(targets.size()) == kMostOutlineTargets) break;
    }
    if (targets.empty()) {
        showMessage(plannerText("aiOutlineEmpty"));
        co_return;
    }
    // The selection in inputs_ can change while this coroutine waits. This copy fixes which beat
    // the request is about and is what every later check compares with.
    const RhythmTreeMinorBeatSelection remembered = inputs_.selection;
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    QCoro::Task<std::optional<database::StoryBlock>> readingBlock =
        repository->blocks().getBlock(remembered.blockId);
    // An empty result does not stop the flow. It is passed on to writeOutlines, which then leaves
    // out its check of the block.
    const std::optional<database::StoryBlock> block = co_await readingBlock;
    // The null test has to come first: inputs_ is a member and must not be read once the drawer is
    // gone.
    if (self.isNull() || inputs_.selection.nodeId != remembered.nodeId) co_return;

    app::AppConfirmation consent;
    consent.contentKey = QStringLiteral("rhythm-ai-outline-consent");
    consent.title = plannerText("aiOutlineConsentTitle");
    consent.body =
        plannerText("aiOutlineConsentBody", {{QStringLiteral("count"), QString::number(targets.size())}});
    consent.cancelText = plannerText("expansionCancel");
    consent.confirmText = plannerText("aiOutlineStart");
    consent.bodyName = QStringLiteral("rhythm-ai-outline-consent-body");
    consent.cancelName = QStringLiteral("rhythm-ai-outline-consent-cancel");
    consent.confirmName = QStringLiteral("rhythm-ai-outline-consent-start");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(consent));
    const bool yes = co_await asking;
    // Busy has not been raised yet, so declining can return straight away with nothing to reset.
    if (!yes || self.isNull() || inputs_.selection.nodeId != remembered.nodeId) co_return;

    // From here the flow must reach setBusy(false) at the end. The early returns inside the try
    // are taken only when the drawer no longer exists, and exceptions are caught below.
    setBusy(true);
    // A local copy keeps the callable alive through its own await, even if inputs_ is replaced or
    // the drawer destroyed meanwhile.
    const auto generate = inputs_.onGenerateOutlines;
    bool failed = false;
    try {
        std::vector<database::StoryChapter> referenced;
        QString bookText = remembered.title + u'\n' + remembered.summary;
        for (const database::StoryChapter& chapter : inRangeChapters()) {
            if (plannerSummaryMissing(chapter)) continue;
            referenced.push_back(chapter);
            bookText += u'\n' + chapter.title + u'\n' + chapter.summary;
            if (int(referenced.size()) == kReferenceChapters) break;
        }
        // The book's language, read from the beat and its chapters, else the app's.
        const bool english = ai::detectWritingOutputLanguage(bookText, ai::appWritingOutputLanguage()) ==
                             ai::WritingOutputLanguage::english;
        // Each reference line joins title and summary with the colon of the detected language, the
        // half-width one for English and the full-width one otherwise.
        QStringList reference;
        for (const database::StoryChapter& chapter : referenced) {
            reference << chapter.title + (english ? QStringLiteral(": ") : QStringLiteral("：")) + chapter.summary;
        }
        std::vector<story::RhythmChapterOutlineTarget> outlineTargets;
        std::vector<int> numbers;
        // Sort orders count from zero and the chapter numbers in the prompt from one, so order 0
        // is sent as chapter 1. The parser gets the same numbers to match the answer against.
        for (const database::StoryChapter& chapter : targets) {
            outlineTargets.push_back({int(chapter.sortOrder) + 1, chapter.title});
            numbers.push_back(int(chapter.sortOrder) + 1);
        }
        const story::SummaryAiPrompt prompt = story::buildRhythmChapterOutlinePrompt(
            reference.join(QLatin1Char('\n')), remembered.summary, remembered.title, outlineTargets,
            english ? story::RhythmPromptLanguage::english : story::RhythmPromptLanguage::chinese);
        QCoro::Task<QString> asked = generate(prompt);
        const QString answer = co_await asked;
        // Parsing works on locals alone, so it can run before the test that the drawer survived
        // the request.
        const std::vector<story::RhythmChapterOutlineCandidate> candidates =
            story::parseRhythmChapterOutlineCandidates(answer, numbers);
        if (self.isNull()) co_return;
        // Another beat chosen meanwhile ends the flow without a word.
        if (inputs_.selection.nodeId == remembered.nodeId) {
            // The dialog calls this from its own button handler, at a time this coroutine does not
            // control, hence the guarded pointer instead of a plain this.
            const std::function<void(const QString&)> notify = [self](const QString& text) {
                if (!self.isNull()) self->showMessage(text);
            };
            QCoro::Task<std::optional<std::vector<story::RhythmChapterOutlineCandidate>>> reviewing =
                showChapterOutlineReviewDialog(this, candidates, notify);
            const std::optional<std::vector<story::RhythmChapterOutlineCandidate>> accepted =
                co_await reviewing;
            if (self.isNull()) co_return;
            // The review can stay open for long, so the beat is compared again. This is a quick
            // test by node; writeOutlines makes the full comparison inside its transaction.
            if (accepted && !accepted->empty() && inputs_.selection.nodeId == remembered.nodeId) {
                QCoro::Task<void> writing = writeOutlines(remembered, block, targets, *accepted);
                co_await writing;
                if (self.isNull()) co_return;
                // The reload follows the write and precedes the message, so the drawer already
                // holds the saved summaries when success is announced. A throw from writeOutlines
                // skips both.
                QCoro::Task<void> reading = reload();
                co_await reading;
                if (self.isNull()) co_return;
                // The count is of accepted chapters, not of those proposed: three suggestions with
                // one unticked report 2.
                showMessage(plannerText("aiOutlineSuccess",
                                        {{QStringLiteral("count"), QString::number(accepted->size())}}));
            }
        }
    } catch (const std::exception&) {
        // Only a flag is set here, because the drawer may be gone by now. The message waits for
        // the null test that follows.
        failed = true;
    }
    if (self.isNull()) co_return;
    // The failure's own text stays internal.
    if (failed) showMessage(plannerText("aiOutlineFailed"));
    setBusy(false);
}

// Parameters are taken by value so that the coroutine's frame owns them across its awaits. Any
// mismatch throws, and the caller turns that into its failure message.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::writeOutlines(
    RhythmTreeMinorBeatSelection remembered, std::optional<database::StoryBlock> block,
    std::vector<database::StoryChapter> targets, std::vector<story::RhythmChapterOutlineCandidate> accepted) {
    std::map<int, QString> byNumber;
    std::set<int> targetNumbers;
    for (const database::StoryChapter& chapter : targets) targetNumbers.insert(int(chapter.sortOrder) + 1);
    for (const story::RhythmChapterOutlineCandidate& candidate : accepted) {
        // With targets 4, 5 and 6, a candidate for chapter 7 throws, and so does a second one for
        // chapter 5. This runs before the transaction opens, so a bad selection costs no database
        // work.
        if (!targetNumbers.contains(candidate.chapterNumber) || byNumber.contains(candidate.chapterNumber)) {
            throw StateError(QStringLiteral("Invalid chapter outline selection"));
        }
        byNumber.emplace(candidate.chapterNumber, candidate.summary);
    }
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    // The checks and the writes stand or fall together.
    auto write = [&](database::Transaction& tx) -> QCoro::Task<void> {
        // Stricter than the caller's test by node: an edited title, summary or range on the same
        // node also stops the write.
        if (self.isNull() || !samePlannerBeat(self->inputs_.selection, remembered)) {
            throw StateError(QStringLiteral("Selected rhythm changed while reviewing"));
        }
        // The block is reread through the transaction, and one that has been deleted since counts
        // as changed.
        if (block) {
            QCoro::Task<std::optional<database::StoryBlock>> reading =
                repository->blocks().getBlock(block->id, &tx);
            const std::optional<database::StoryBlock> fresh = co_await reading;
            if (!fresh || !samePlannerBlock(*fresh, *block)) {
                throw StateError(QStringLiteral("Rhythm source changed while reviewing"));
            }
        }
        // Every target is checked before the first write, including those the user unticked. If
        // one of three suggestions was accepted, a change to either of the other two chapters
        // still cancels it, since all three shaped the request.
        for (const database::StoryChapter& target : targets) {
            QCoro::Task<database::StoryChapter> reading = repository->getChapterOrThrow(target.id, &tx);
            const database::StoryChapter fresh = co_await reading;
            if (!samePlannerTarget(fresh, target) || !plannerSummaryMissing(fresh)) {
                throw StateError(QStringLiteral("Chapter changed while reviewing AI suggestions"));
            }
        }
        for (const database::StoryChapter& target : targets) {
            // An unticked chapter has no entry in the map and is left as it was. The key is the
            // same one-based number that was used to build the prompt.
            const auto found = byNumber.find(int(target.sortOrder) + 1);
            if (found == byNumber.end()) continue;
            QCoro::Task<database::StoryChapter> saving = repository->updateChapterOutline(
                target.id, found->second, target.title, QStringLiteral("ai"), &tx);
            co_await saving;
        }
    };
    // The lambda holds references to this frame's locals. That works because the frame stays
    // suspended here until the transaction is done.
    co_await repository->database().transaction(write);
}

// Reads the chapter's source, asks for consent, generates a summary, has it reviewed, and saves it
// under the chapter's lock. The argument serves only for its id; title, summary and text come from
// the fresh reading.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::reviewProseSummary(database::StoryChapter chapter) {
    if (!inputs_.onGenerateOutlines || busy_ || !inputs_.repository) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    // Raised before the first await, so a second call returns at the guard above while this one is
    // still reading or asking.
    setBusy(true);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const auto generate = inputs_.onGenerateOutlines;
    const auto offer = inputs_.onOfferAncestorReview;
    std::optional<QString> failure;
    try {
        QCoro::Task<story::StoryChapterSourceSnapshot> reading =
            repository->readVerifiedChapterSource(chapter.id);
        const story::StoryChapterSourceSnapshot source = co_await reading;
        if (self.isNull()) co_return;
        // Tested before the consent, so the user is not asked to approve a request with nothing to
        // summarise. The throw lands in the catch below and is shown as the reason for the
        // failure.
        if (text::trimmed(source.markdown).isEmpty()) throw StateError(plannerText("proseEmpty"));

        app::AppConfirmation consent;
        consent.contentKey = QStringLiteral("rhythm-prose-consent");
        consent.title = plannerText("proseReview");
        consent.body = plannerText("proseBilling");
        consent.cancelText = plannerText("proseReject");
        consent.confirmText = plannerText("proseGenerate");
        consent.cancelName = QStringLiteral("rhythm-prose-consent-reject");
        consent.confirmName = QStringLiteral("rhythm-prose-consent-generate");
        QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(consent));
        const bool yes = co_await asking;
        if (self.isNull()) co_return;
        // Declining skips the whole branch and falls through to the end, where busy is cleared.
        if (yes) {
            const story::SummaryAiPrompt prompt = story::buildChapterProseSummaryPrompt(
                source.chapter.title, source.chapter.summary, source.markdown);
            QCoro::Task<QString> asked = generate(prompt);
            const QString generated = co_await asked;
            if (self.isNull()) co_return;
            // Outer whitespace is ignored: an answer of " Ann leaves. " equals a stored "Ann
            // leaves." and ends the flow with a message instead of a review.
            if (text::trimmed(generated) == text::trimmed(source.chapter.summary)) {
                showMessage(plannerText("proseUnchanged"));
            } else {
                QCoro::Task<std::optional<QString>> reviewing =
                    showProseSummaryReviewDialog(this, text::trimmed(generated));
                const std::optional<QString> accepted = co_await reviewing;
                if (self.isNull()) co_return;
                if (accepted && !text::trimmed(*accepted).isEmpty()) {
                    const database::StoryChapter before = source.chapter;
                    const QString text = *accepted;
                    // Ordered with chapter saves by the chapter's lock; the accept checks once more.
                    auto review = [&](const story::ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
                        // Passing the guard instead of the id ties this reading to the lock
                        // already held.
                        QCoro::Task<story::StoryChapterSourceSnapshot> again =
                            repository->readVerifiedChapterSource(guard);
                        const story::StoryChapterSourceSnapshot fresh = co_await again;
                        // The review gave time for other edits. A difference in any of these four
                        // means the summary was drawn from, or would replace, something the user
                        // has since changed.
                        if (fresh.chapter.revision != before.revision ||
                            fresh.chapter.contentHash != before.contentHash ||
                            fresh.chapter.summary != before.summary || fresh.chapter.title != before.title) {
                            throw StateError(plannerText("proseStale"));
                        }
                        story::SummaryTargetSnapshot target;
                        target.targetId = before.id;
                        target.summary = before.summary;
                        target.revision = before.revision;
                        target.isChapter = true;
                        const story::SummaryPreparedChange change = story::prepareSummaryChange(
                            story::SummarySyncDirection::fromChapterToRhythm, text, target, true);
                        if (change.state != story::SummaryProposalState::ready) co_return;
                        QCoro::Task<void> accepting = repository->acceptChapterSummaryChange(change.proposal);
                        co_await accepting;
                    };
                    QCoro::Task<void> locked = repository->withChapterSourceLock(before.id, review);
                    co_await locked;
                    QCoro::Task<void> rereading = reload();
                    co_await rereading;
                    if (self.isNull()) co_return;
                    showMessage(plannerText("proseSaved"));
                    // The inner try keeps a failed offer away from the outer catch, which would
                    // report the already saved summary as failed.
                    if (offer) {
                        try {
                            QCoro::Task<void> offering = offer(before.id);
                            co_await offering;
                        } catch (const std::exception&) {
                            // The offer is a courtesy; the summary is saved.
                        }
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        // Unlike the outline flow, the error's text is kept and shown, so the messages thrown
        // above for empty or stale text reach the user.
        failure = l10n::ErrorText(error).text();
    }
    if (self.isNull()) co_return;
    if (failure) showMessage(plannerText("proseFailed", {{QStringLiteral("error"), *failure}}));
    setBusy(false);
}

}  // namespace quillory::library
