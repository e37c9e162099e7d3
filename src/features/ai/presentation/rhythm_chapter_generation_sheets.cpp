/*
 * Builds the screens on which the author picks, reviews and confirms chapter slots, and turns
 * their answers into typed results. Each show function opens a panel, waits for it to close and
 * reads the QVariant it was closed with; an answer of the wrong kind or none means that the author
 * backed out. The count sheet returns the first slots of the plan. The review sheet checks its
 * cards through selectedRhythmChapterSelections and passes the outcome through a shared vector,
 * since the panel's own answer is only a yes or no. Cards, candidates, target numbers and slots
 * are matched by index throughout.
 */
#include "features/ai/presentation/rhythm_chapter_generation_sheets.h"

#include "core/text.h"
#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/rhythm_generation_review_card.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "l10n/placeholders.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/controls/app_chips.h"
#include "shell/app_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quillory::ai {

namespace {

using story::RhythmChapterGenerationCandidate;
using story::RhythmChapterGenerationSelection;
using story::RhythmChapterSlot;
using story::RhythmChapterSlotBlock;
using story::RhythmChapterSlotPlan;
using story::RhythmChapterSlotStatus;

// Every status except missing means that a chapter already occupies the slot. Such a slot gets
// only a summary and keeps its title, while a missing one becomes a new chapter.
bool rcgsHoldsChapter(const RhythmChapterSlot& slot) { return slot.status != RhythmChapterSlotStatus::missing; }

// The body of the count sheet: facts about the range, a chip for each possible count, and a list
// of the slots that the chosen count covers. Clicking a chip changes count_ and redraws the list;
// the accept button closes the panel with count_ as its answer.
class RhythmChapterCountView final : public QWidget {
public:
    RhythmChapterCountView(const story::RhythmTreeOutlineNode& beat, RhythmChapterSlotPlan plan, app::AppPanel& panel)
        : plan_(std::move(plan)), panel_(panel) {
        setObjectName(u"rhythm-chapter-count"_qs);
        // Three is the starting choice unless the plan allows fewer: a maximum of 5 starts at 3, a
        // maximum of 2 starts at 2.
        count_ = std::min(3, plan_.maxGenerateCount());
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        addRhythmNodeHeading(column, this, beat.title, beat.summary);
        auto* facts = new controls::AppChipRow(8, this);
        // The label is optional in the plan; without one the range chip shows only its prefix.
        const QString label = plan_.rangeLabel.value_or(QString());
        const QString complete = QString::number(plan_.existingWithSummaryCount);
        const QString needing = QString::number(plan_.existingEmptySummaryCount);
        const QString appendable = QString::number(plan_.appendableCount);
        for (const QString& fact : {rhythmSummaryText(u"范围 "_qs + label, u"Range "_qs + label),
                                    rhythmSummaryText(u"已有 "_qs + complete + u" 章"_qs, complete + u" complete"_qs),
                                    rhythmSummaryText(u"待补概要 "_qs + needing + u" 章"_qs, needing + u" need summaries"_qs),
                                    rhythmSummaryText(u"可补建 "_qs + appendable + u" 章"_qs, appendable + u" appendable"_qs)}) {
            facts->addChip(new controls::AppPillLabel(fact));
        }
        column->addWidget(facts);
        column->addWidget(rhythmGenerationLabel(rhythmSummaryText(u"生成数量"_qs, u"Count"_qs), u"labelLarge"_qs, this));
        auto* chips = new controls::AppChipRow(8, this);
        auto* group = new QButtonGroup(this);
        // Counts start at 1, so the sheet offers no chip for an empty batch.
        for (int n = 1; n <= plan_.maxGenerateCount(); ++n) {
            auto* chip = new controls::AppChip(controls::AppChipKind::Choice, QString::number(n));
            chip->setObjectName(u"rhythm-chapter-count-"_qs + QString::number(n));
            chip->setFont(rhythmCountChipFont(chip->font()));
            // The chip that starts checked must match count_, because the accept button sends
            // count_ and does not ask the button group.
            chip->setChecked(n == count_);
            // The group makes the chips exclusive, so checking one unchecks the one before.
            group->addButton(chip, n);
            connect(chip, &QAbstractButton::clicked, this, [this, n] {
                count_ = n;
                showBatch();
            });
            chips->addChip(chip);
        }
        column->addWidget(chips);
        column->addWidget(rhythmGenerationLabel(rhythmSummaryText(u"本次会处理"_qs, u"This batch"_qs), u"labelLarge"_qs, this));
        // The batch list has its own container, so showBatch can empty and refill it without
        // touching the chips whose click started the redraw.
        batch_ = new QWidget(this);
        batch_->setObjectName(u"rhythm-chapter-batch"_qs);
        new QVBoxLayout(batch_);
        batch_->layout()->setContentsMargins(0, 0, 0, 0);
        column->addWidget(batch_);
        QLabel* note = rhythmGenerationLabel(rhythmSummaryText(u"预计 1 次模型调用；只生成章节标题与概要，不写正文。"_qs,
                                                               u"Estimated 1 model call; only chapter titles and summaries are generated, not prose."_qs),
                                             u"bodySmall"_qs, this, u"rhythm-chapter-note"_qs);
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
        // The panel is closed with a plain int. showRhythmChapterCountSheet tests for exactly that
        // type, so a change of count_'s type must be made there too.
        column->addLayout(rhythmSheetButtons(this, u"rhythm-chapter-count-cancel"_qs, u"rhythm-chapter-count-accept"_qs,
                                             rhythmSummaryText(u"生成"_qs, u"Generate"_qs), panel_,
                                             [this] { panel_.close(count_); })
                              .row);
        column->addStretch();
        // The first fill has to wait until batch_ and its layout exist, since showBatch uses both.
        showBatch();
    }

private:
    // Rebuilds the list from nothing on each change of count, showing the same leading slots that
    // showRhythmChapterCountSheet will return. With a count of 2, the first two generatable slots
    // are listed.
    void showBatch() {
        // takeAt hands the item over to the caller, and deleting a layout item does not delete its
        // widget, so both are deleted here. Without the first delete the old lines would stay on
        // as children of batch_.
        while (QLayoutItem* item = batch_->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const std::vector<RhythmChapterSlot> slots = plan_.generatableSlots();
        const QColor primary = rhythmGenerationPrimaryColour();
        // The second bound guards the index in case the plan offers fewer slots than the count.
        for (int i = 0; i < count_ && i < int(slots.size()); ++i) {
            const RhythmChapterSlot& slot = slots[i];
            const bool holds = rcgsHoldsChapter(slot);
            auto* line = new QWidget(batch_);
            line->setObjectName(u"rhythm-chapter-batch-"_qs + QString::number(i));
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 2, 0, 2);
            auto* icon = new QLabel(line);
            // The icon repeats the text's distinction: a note for a summary to fill, a plus for a
            // new chapter.
            icon->setPixmap(appearance::AppIcon::icon(holds ? appearance::AppIconRole::editNote : appearance::AppIconRole::addCircle,
                                                      primary, 18)
                                .pixmap(18, 18));
            row->addWidget(icon);
            const QString number = QString::number(slot.chapterNumber);
            row->addWidget(rhythmGenerationLabel(
                holds ? rhythmSummaryText(u"第"_qs + number + u"章 · 补齐概要"_qs, u"Chapter "_qs + number + u" · Fill summary"_qs)
                      : rhythmSummaryText(u"第"_qs + number + u"章 · 新建章节"_qs, u"Chapter "_qs + number + u" · New chapter"_qs),
                u"bodyMedium"_qs, line, u"rhythm-chapter-batch-text-"_qs + QString::number(i)), 1);
            batch_->layout()->addWidget(line);
        }
    }

    // The view's own copy, since showBatch reads it again long after construction.
    RhythmChapterSlotPlan plan_;
    // Not owned; the panel must outlive this view, because the accept button closes it through
    // this reference.
    app::AppPanel& panel_;
    // The count now chosen, between 1 and the plan's maximum once the constructor has run for a
    // plan that can generate.
    int count_ = 0;
    QWidget* batch_ = nullptr;
};

// The review's cards, one per slot: a held chapter keeps its title.
std::vector<RhythmReviewCardSpec> rcgsReviewCards(const std::vector<RhythmChapterGenerationCandidate>& candidates,
                                                  const std::vector<RhythmChapterSlot>& slots) {
    std::vector<RhythmReviewCardSpec> cards;
    // Candidate i belongs to slot i. If the lists differ in length, the surplus of the longer one
    // gets no card.
    for (std::size_t i = 0; i < candidates.size() && i < slots.size(); ++i) {
        const QString n = QString::number(i);
        const bool holds = rcgsHoldsChapter(slots[i]);
        const QString number = QString::number(slots[i].chapterNumber);
        RhythmReviewCardSpec spec;
        spec.label = rhythmSummaryText(u"第"_qs + number + u'章', u"Chapter "_qs + number);
        spec.tag = holds ? rhythmSummaryText(u"补概要"_qs, u"Fill summary"_qs) : rhythmSummaryText(u"新建"_qs, u"New"_qs);
        spec.titleLabel = rhythmSummaryText(u"章节标题"_qs, u"Chapter title"_qs);
        spec.summaryLabel = rhythmSummaryText(u"章节概要"_qs, u"Chapter summary"_qs);
        spec.title = candidates[i].title;
        spec.summary = candidates[i].summary;
        // The title of a held chapter is locked here, and selectedRhythmChapterSelections ignores
        // the card's title for it as well.
        spec.titleEditable = !holds;
        if (holds) spec.titleHint = rhythmSummaryText(u"已有章节保留原标题"_qs, u"Existing title is kept"_qs);
        // Object names end in the card's index, not the chapter number: the first card is 0 even
        // when it stands for chapter 12.
        spec.checkKey = u"rhythm-chapter-check-"_qs + n;
        spec.titleKey = u"rhythm-chapter-title-"_qs + n;
        spec.summaryKey = u"rhythm-chapter-summary-"_qs + n;
        // A pair of line counts for the summary field, the same on each card.
        spec.summaryLines = {2, 6};
        cards.push_back(spec);
    }
    return cards;
}

}  // namespace

// Asks canGenerate first, so the block value is turned into text only for a plan that is really
// stopped.
std::optional<QString> rhythmChapterBlockMessage(const RhythmChapterSlotPlan& plan) {
    if (plan.canGenerate()) return std::nullopt;
    switch (plan.block) {
    case RhythmChapterSlotBlock::invalidRange:
        return rhythmSummaryText(u"当前小节奏的章节范围无效，请先调整范围。"_qs, u"This rhythm has an invalid chapter range."_qs);
    case RhythmChapterSlotBlock::outsideParent:
        return rhythmSummaryText(u"小节奏范围超出父级大节奏范围，请先调整范围。"_qs,
                                 u"This rhythm range is outside its parent stage range."_qs);
    case RhythmChapterSlotBlock::overlapsSibling:
        return rhythmSummaryText(u"小节奏范围与同级节奏重叠，请先调整范围。"_qs, u"This rhythm range overlaps a sibling rhythm."_qs);
    case RhythmChapterSlotBlock::middleGap:
        return rhythmSummaryText(u"范围内已有章节之间有空缺，不能自动中间插入。请先补齐前序章节或调整范围。"_qs,
                                 u"Existing chapters have a gap inside this range. Fill earlier chapters first or adjust the range."_qs);
    case RhythmChapterSlotBlock::gapBeforeAppendPoint:
        return rhythmSummaryText(u"小节奏范围之前仍有章节未补齐，不能直接从本范围尾部补建。请先补齐前序章节。"_qs,
                                 u"Chapters before this rhythm range are still missing. Fill them before appending from this range."_qs);
    case RhythmChapterSlotBlock::allComplete:
        return rhythmSummaryText(u"小节奏范围内的章节都已具备概要。"_qs, u"All chapters in this rhythm range already have summaries."_qs);
    // These two name no specific obstacle, so they leave the switch for the general sentence
    // below, which also covers a plan that cannot generate though its block is none.
    case RhythmChapterSlotBlock::noTargets:
    case RhythmChapterSlotBlock::none:
        break;
    }
    return rhythmSummaryText(u"当前没有可生成的章节槽位。"_qs, u"There are no chapter slots to generate right now."_qs);
}

// Works in two passes. The first checks and collects the ticked cards, the second checks that the
// new chapters among the slots were chosen without a hole. The first violation throws, so the
// caller gets either a complete list or none at all.
std::vector<RhythmChapterGenerationSelection> selectedRhythmChapterSelections(
    const std::vector<RhythmChapterDraft>& drafts, const std::vector<RhythmChapterGenerationCandidate>& candidates,
    const std::vector<int>& targetNumbers, const std::vector<RhythmChapterSlot>& slots) {
    std::vector<RhythmChapterGenerationSelection> selections;
    QSet<QString> titles;
    QSet<int> chosen;
    for (std::size_t i = 0; i < drafts.size() && i < candidates.size() && i < slots.size(); ++i) {
        // Unticked cards are skipped before the checks, so a blank or overlong text on them does
        // no harm.
        if (!drafts[i].selected) continue;
        const RhythmChapterSlot& slot = slots[i];
        const int number = candidates[i].chapterNumber;
        // The candidate, the requested number and the slot must all name the same chapter.
        // Otherwise a summary could land in the wrong chapter, for instance a text for chapter 7
        // in the slot of chapter 6.
        if (i >= targetNumbers.size() || number != targetNumbers[i] || number != slot.chapterNumber) {
            throw story::RhythmAiFormatError(u"章节号与槽位不一致"_qs);
        }
        // An existing chapter takes its title from the snapshot, whatever the card holds. That
        // title still has to pass the checks below, so a held chapter with a blank title is
        // refused.
        const QString title = slot.snapshot ? text::trimmed(slot.snapshot->title) : text::trimmed(drafts[i].title);
        const QString summary = text::trimmed(drafts[i].summary);
        if (title.isEmpty() || summary.isEmpty()) throw story::RhythmAiFormatError(u"标题和概要不能为空"_qs);
        // Sizes are taken after trimming and count UTF-16 units, so a character outside the basic
        // plane counts twice. A title of exactly 80 passes and one of 81 throws.
        if (title.size() > 80 || summary.size() > 600) {
            throw story::RhythmAiFormatError(u"标题最多 80 字，概要最多 600 字"_qs);
        }
        // Compares trimmed titles exactly, with case, and only among the ticked cards. Kept titles
        // of existing chapters take part too, so a new chapter cannot share one with them in the
        // same batch.
        if (titles.contains(title)) throw story::RhythmAiFormatError(u"章节标题不能重复"_qs);
        titles.insert(title);
        chosen.insert(slot.chapterNumber);
        selections.push_back({slot, {number, title, summary}});
    }
    // New chapters go at the append point, so a left-out one stops the later ones.
    bool gap = false;
    // Runs over all slots, not only the ticked ones, to see what was left out. With 5 held and 6
    // and 7 missing, choosing 5 and 7 throws, since 6 set the gap; choosing 6 alone passes,
    // because held slots are ignored.
    for (const RhythmChapterSlot& slot : slots) {
        if (rcgsHoldsChapter(slot)) continue;
        if (!chosen.contains(slot.chapterNumber)) {
            gap = true;
        } else if (gap) {
            throw story::RhythmAiFormatError(u"缺失章节需要按顺序生成"_qs);
        }
    }
    return selections;
}

// Shows the reason together with the range's counts, so the author can see what to repair. It
// returns nothing, because the flow ends here whichever way the dialog is closed.
QCoro::Task<void> showRhythmChapterBlockedDialog(QWidget* context, RhythmChapterSlotPlan plan) {
    // A plan that can generate would give an empty explanation; the flow calls this only for plans
    // that cannot.
    const QString explanation = rhythmChapterBlockMessage(plan).value_or(QString());
    const QString label = plan.rangeLabel.value_or(QString());
    const QString complete = QString::number(plan.existingWithSummaryCount);
    const QString needing = QString::number(plan.existingEmptySummaryCount);
    const QString missing = QString::number(plan.missingCount);
    const QString counts = rhythmSummaryText(
        u"范围 "_qs + label + u"：已有 "_qs + complete + u" 章，待补概要 "_qs + needing + u" 章，缺失 "_qs + missing + u" 章。"_qs,
        u"Range "_qs + label + u": "_qs + complete + u" complete, "_qs + needing + u" need summaries, "_qs + missing +
            u" missing."_qs);
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationDialog(
        context, rhythmSummaryText(u"暂不能生成章节"_qs, u"Chapter generation unavailable"_qs), u"rhythm-chapter-blocked-dialog"_qs,
        [explanation, counts](app::AppPanel& panel) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(u"rhythm-chapter-blocked"_qs);
            root->setFixedWidth(420);
            auto* column = new QVBoxLayout(root);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            column->addWidget(rhythmGenerationLabel(explanation, u"bodyMedium"_qs, root, u"rhythm-chapter-blocked-reason"_qs));
            column->addWidget(rhythmGenerationLabel(counts, u"bodySmall"_qs, root, u"rhythm-chapter-blocked-counts"_qs));
            auto* foot = new QHBoxLayout;
            foot->addStretch();
            QPushButton* close = rhythmGenerationButton(rhythmSummaryText(u"关闭"_qs, u"Close"_qs),
                                                        u"rhythm-chapter-blocked-close"_qs, RhythmButtonKind::text, root);
            // The click handler needs the panel after this builder has returned, so it keeps a
            // copy of the pointer and not a reference to the parameter.
            app::AppPanel* handle = &panel;
            QObject::connect(close, &QPushButton::clicked, root, [handle] { handle->close(); });
            foot->addWidget(close);
            column->addLayout(foot);
            return root;
        });
    co_await shown;
}

// The sheet answers only with a number; the slots are taken here from the same plan that the view
// displayed.
QCoro::Task<std::optional<std::vector<RhythmChapterSlot>>> showRhythmChapterCountSheet(QWidget* context,
                                                                                       story::RhythmTreeOutlineNode beat,
                                                                                       RhythmChapterSlotPlan plan) {
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationSheet(
        context, rhythmSummaryText(u"生成章节规划"_qs, u"Generate chapter plans"_qs), u"rhythm-chapter-count-sheet"_qs,
        [beat, plan](app::AppPanel& panel) -> QWidget* { return rhythmSheetScroll(new RhythmChapterCountView(beat, plan, panel)); });
    const std::optional<QVariant> answer = co_await shown;
    // A cancelled or dismissed sheet carries no int, so the type test keeps it apart from a chosen
    // count.
    if (!answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    std::vector<RhythmChapterSlot> batch = plan.generatableSlots();
    // Clamps the answer to between zero and the number of slots, then keeps the front of the list:
    // an answer of 3 with five slots leaves the first three. Cutting from the end keeps the slots
    // in order with no hole.
    batch.resize(std::min(batch.size(), std::size_t(std::max(0, answer->toInt()))));
    co_return batch;
}

// Candidates, target numbers and slots must have matching order, since a card's index is used to
// look in all three.
QCoro::Task<std::optional<std::vector<RhythmChapterGenerationSelection>>> showRhythmChapterReviewSheet(
    QWidget* context, std::vector<RhythmChapterGenerationCandidate> candidates, std::vector<int> targetNumbers,
    std::vector<RhythmChapterSlot> slots) {
    // Shared by the card callback and this coroutine: the callback fills it while the sheet is
    // open, and it is read after the sheet has closed.
    auto accepted = std::make_shared<std::vector<RhythmChapterGenerationSelection>>();
    const QString n = QString::number(candidates.size());
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationSheet(
        context, rhythmSummaryText(u"审核 "_qs + n + u" 章规划"_qs, u"Review "_qs + n + u" chapter plans"_qs),
        u"rhythm-chapter-review-sheet"_qs, [candidates, targetNumbers, slots, accepted](app::AppPanel& panel) -> QWidget* {
            return rhythmSheetScroll(new RhythmReviewView(
                {.objectName = u"rhythm-chapter-review"_qs,
                 .errorName = u"rhythm-chapter-review-error"_qs,
                 .cancelName = u"rhythm-chapter-review-cancel"_qs,
                 .applyName = u"rhythm-chapter-review-accept"_qs,
                 .noneChosen = rhythmSummaryText(u"至少选择一章"_qs, u"Select at least one chapter"_qs),
                 .cards = rcgsReviewCards(candidates, slots),
                 .take =
                     [accepted, candidates, targetNumbers, slots](const std::vector<RhythmProposalDraft>& drafts) {
                         *accepted = selectedRhythmChapterSelections(drafts, candidates, targetNumbers, slots);
                         // False means that no card was ticked, the case noneChosen has its text
                         // for. If the selection check throws, the assignment above does not take
                         // place and the exception leaves through this callback.
                         return !accepted->empty();
                     }},
                panel));
        });
    const std::optional<QVariant> answer = co_await shown;
    // Without a true answer the vector is ignored, even if an earlier attempt to apply had filled
    // it.
    if (!answer || !answer->toBool()) co_return std::nullopt;
    std::vector<RhythmChapterGenerationSelection> result = *accepted;
    co_return result;
}

// Lists the chapters exactly as they will be passed to the write, with kept titles for existing
// chapters and edited ones for new chapters.
QCoro::Task<bool> showRhythmChapterFinalConfirm(QWidget* context, std::vector<RhythmChapterGenerationSelection> selections) {
    QStringList lines;
    for (const RhythmChapterGenerationSelection& selection : selections) {
        lines << u"第"_qs + QString::number(selection.candidate.chapterNumber) + u"章 · "_qs + selection.candidate.title;
    }
    const QString n = QString::number(selections.size());
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationDialog(
        context,
        rhythmSummaryText(u"确认写入 "_qs + n + u" 章"_qs,
                          u"Write "_qs + l10n::countedNoun(n, u"chapter", u"chapters") + u"?"_qs),
        u"rhythm-chapter-confirm-dialog"_qs,
        rhythmConfirmationContent(
            u"rhythm-chapter-confirm"_qs,
            rhythmSummaryText(
                u"只写入章节标题与概要，不生成正文；已有章节保留原标题。"_qs,
                u"Only titles and summaries are written, not prose. Existing titles are kept."_qs),
            lines, rhythmSummaryText(u"写入"_qs, u"Write"_qs)));
    const std::optional<QVariant> answer = co_await shown;
    // Closing the dialog without an answer counts as a refusal.
    co_return answer && answer->toBool();
}

}  // namespace quillory::ai
