/*
 * Wraps the three questions of child generation around shared sheet and dialog helpers: each hands
 * over its content, awaits a QVariant and turns it into a typed answer, with a dismissed sheet
 * read as no. The count view closes its panel with the number itself. The review sheet uses the
 * QVariant just as a yes, and passes the accepted items through a shared vector filled from the
 * checked drafts. The confirmation pairs those items with their chapter ranges.
 */
#include "features/ai/presentation/rhythm_outline_generation_sheets.h"

#include "core/app_error.h"
#include "core/text.h"
#include "core/spawn_logged.h"
#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/rhythm_generation_review_card.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "shared/controls/app_chips.h"
#include "shell/app_panel.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace quillory::ai {

namespace {

using story::RhythmAiChildBatchCandidate;
using story::RhythmChildRange;

// Used by both the preview pills and the confirmation lines, so a range reads the same in each:
// chapters 4 to 9 give 第4-9章.
QString rogsRangeText(const RhythmChildRange& range) {
    return u"第"_qs + QString::number(range.startChapter) + u'-' + QString::number(range.endChapter) + u'章';
}

// Keeps references to the service and the panel, so both must outlive the view. Every change of
// count goes through choose, which locks the generate button until load has a preview for that
// count.
class RhythmOutlineCountView final : public QWidget {
public:
    RhythmOutlineCountView(story::RhythmTreeMutationService& mutations, story::RhythmTreeOutlineNode node,
                           app::AppPanel& panel)
        : mutations_(mutations), node_(std::move(node)), panel_(panel) {
        setObjectName(u"rhythm-outline-count"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        addRhythmNodeHeading(column, this, node_.title, node_.summary);
        column->addWidget(rhythmGenerationLabel(rhythmSummaryText(u"生成数量"_qs, u"Count"_qs), u"labelLarge"_qs, this));
        auto* chips = new controls::AppChipRow(8, this);
        // A QButtonGroup is exclusive by default, so checking one chip unchecks the one before.
        auto* group = new QButtonGroup(this);
        for (int n = 1; n <= 5; ++n) {
            auto* chip = new controls::AppChip(controls::AppChipKind::Choice, QString::number(n));
            chip->setObjectName(u"rhythm-outline-count-"_qs + QString::number(n));
            chip->setFont(rhythmCountChipFont(chip->font()));
            chip->setChecked(n == count_);
            group->addButton(chip, n);
            // The signal is clicked, which setChecked does not emit, so marking the default chip
            // starts no load. Pressing the current chip again does emit it, which repeats the
            // preview and serves as a retry after a failure.
            connect(chip, &QAbstractButton::clicked, this, [this, n] { choose(n); });
            chips->addChip(chip);
        }
        column->addWidget(chips);
        column->addWidget(rhythmGenerationLabel(rhythmSummaryText(u"章节范围预览"_qs, u"Chapter range preview"_qs),
                                                u"labelLarge"_qs, this));
        loading_ = new QProgressBar(this);
        loading_->setObjectName(u"rhythm-outline-preview-loading"_qs);
        // A range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
        loading_->setRange(0, 0);
        loading_->setTextVisible(false);
        loading_->setMaximumHeight(4);
        column->addWidget(loading_);
        failure_ = rhythmGenerationErrorLabel(this, u"rhythm-outline-preview-error"_qs);
        column->addWidget(failure_);
        ranges_ = new controls::AppChipRow(8, this);
        ranges_->setObjectName(u"rhythm-outline-preview-ranges"_qs);
        column->addWidget(ranges_);
        QLabel* note = rhythmGenerationLabel(rhythmSummaryText(u"预计 1 次模型调用；生成结果需要逐条审阅后才会写入。"_qs,
                                                               u"Estimated 1 model call; generated items are written only after review."_qs),
                                             u"bodySmall"_qs, this, u"rhythm-outline-note"_qs);
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
        // The callback reads count_ when the button is pressed, not when the view is built, so it
        // closes the panel with the latest choice.
        const RhythmSheetButtons buttons =
            rhythmSheetButtons(this, u"rhythm-outline-cancel"_qs, u"rhythm-outline-generate"_qs,
                               rhythmSummaryText(u"生成"_qs, u"Generate"_qs), panel_, [this] { panel_.close(count_); });
        generate_ = buttons.accept;
        column->addLayout(buttons.row);
        column->addStretch();
        // Starts the first preview. It has to come last, because choose and load use the button,
        // the bar, the error label and the range row created above.
        choose(count_);
    }

private:
    void choose(int count) {
        count_ = count;
        ready_ = false;
        // Disabled before the load starts, so a preview of the previous count cannot approve the
        // new one.
        generate_->setEnabled(false);
        spawnLogged(load(), u"[rhythm-outline] preview failed: "_qs);
    }

    // Only the latest load decides; the area always shows the latest one.
    QCoro::Task<void> load() {
        // The number marks which load is current. The constructor's load is 1; choosing 2 and then
        // 5 quickly starts loads 2 and 3, and load 2 finds requestNumber_ at 3 when it resumes and
        // leaves the view alone.
        const int request = ++requestNumber_;
        showLoading();
        const QPointer<RhythmOutlineCountView> self(this);
        std::vector<RhythmChildRange> ranges;
        std::exception_ptr failure;
        try {
            QCoro::Task<std::vector<RhythmChildRange>> previewing = mutations_.previewChildRanges(count_, node_.id());
            ranges = co_await previewing;
        } catch (...) {
            // Kept for later, so that a failure of an outdated load is discarded by the check
            // below instead of being shown.
            failure = std::current_exception();
        }
        // The null test has to come first: requestNumber_ is a member, and reading it after the
        // view was destroyed during the wait would touch freed memory.
        if (self.isNull() || request != requestNumber_) co_return;
        // After a failure the button stays disabled until another choice loads successfully.
        ready_ = !failure;
        generate_->setEnabled(ready_);
        loading_->hide();
        if (failure) {
            failure_->setText(failureText(failure));
            failure_->show();
            co_return;
        }
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // The visible number starts at 1 and the object name at 0: a first range of chapters 1
            // to 10 reads "1: 第1-10章" and is named rhythm-outline-range-0.
            auto* pill = new controls::AppPillLabel(QString::number(i + 1) + u": "_qs + rogsRangeText(ranges[i]));
            pill->setObjectName(u"rhythm-outline-range-"_qs + QString::number(i));
            ranges_->addChip(pill);
        }
        ranges_->show();
    }

    // Clears what the previous load left, its error text and its pills. The loop relies on a
    // deleted pill leaving the row, since chipCount has to fall for it to end.
    void showLoading() {
        loading_->show();
        failure_->hide();
        failure_->clear();
        while (ranges_->chipCount() > 0) delete ranges_->chipAt(0);
        ranges_->hide();
    }

    story::RhythmTreeMutationService& mutations_;
    story::RhythmTreeOutlineNode node_;
    app::AppPanel& panel_;
    // The starting choice as well as the current one; the chip for 3 is checked when the view
    // opens.
    int count_ = 3;
    bool ready_ = false;
    int requestNumber_ = 0;
    QProgressBar* loading_ = nullptr;
    QLabel* failure_ = nullptr;
    controls::AppChipRow* ranges_ = nullptr;
    QPushButton* generate_ = nullptr;
};

// The review's cards, numbered in order.
std::vector<RhythmReviewCardSpec> rogsReviewCards(const std::vector<RhythmAiChildBatchCandidate>& candidates) {
    std::vector<RhythmReviewCardSpec> cards;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Keys use the zero-based index and labels the one-based number, so the card labelled
        // "Item 1" has keys ending in 0.
        const QString n = QString::number(i);
        RhythmReviewCardSpec spec;
        spec.label = rhythmSummaryText(u"第 "_qs + QString::number(i + 1) + u" 个"_qs, u"Item "_qs + QString::number(i + 1));
        spec.titleLabel = rhythmSummaryText(u"标题"_qs, u"Title"_qs);
        spec.summaryLabel = rhythmSummaryText(u"概要"_qs, u"Summary"_qs);
        spec.title = candidates[i].title;
        spec.summary = candidates[i].summary;
        spec.titleKey = u"rhythm-generate-title-"_qs + n;
        spec.summaryKey = u"rhythm-generate-summary-"_qs + n;
        spec.checkKey = u"rhythm-generate-check-"_qs + n;
        spec.summaryLines = {2, 5};
        cards.push_back(spec);
    }
    return cards;
}

}  // namespace

// Throws at the first bad draft, so no partial list is returned. Unselected drafts are skipped
// before the checks, and a blank title among them blocks nothing. With nothing selected the result
// is an empty vector, not an error.
std::vector<RhythmAiChildBatchCandidate> selectedRhythmChildCandidates(const std::vector<RhythmChildDraft>& drafts) {
    std::vector<RhythmAiChildBatchCandidate> accepted;
    QSet<QString> titles;
    for (const RhythmChildDraft& draft : drafts) {
        if (!draft.selected) continue;
        // Trimming comes before the checks, so lengths are measured on the text that is kept, and
        // "Storm" and " Storm " count as the same title.
        const QString title = text::trimmed(draft.title);
        const QString summary = text::trimmed(draft.summary);
        if (title.isEmpty() || summary.isEmpty()) throw story::RhythmAiFormatError(u"标题和概要不能为空"_qs);
        // The limits are inclusive: a title of 80 passes and one of 81 is refused. QString::size
        // counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts
        // as two.
        if (title.size() > 80 || summary.size() > 400) {
            throw story::RhythmAiFormatError(u"标题最多 80 字，概要最多 400 字"_qs);
        }
        // The comparison is exact, so "Storm" and "storm" may both be accepted.
        if (titles.contains(title)) throw story::RhythmAiFormatError(u"标题不能重复"_qs);
        titles.insert(title);
        accepted.push_back({title, summary});
    }
    return accepted;
}

QCoro::Task<std::optional<int>> showRhythmOutlineCountSheet(QWidget* context, story::RhythmTreeMutationService& mutations,
                                                            story::RhythmTreeOutlineNode node) {
    // The callback copies this pointer, not the service, which has to live until the sheet has
    // closed.
    story::RhythmTreeMutationService* service = &mutations;
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationSheet(
        context, rhythmSummaryText(u"向下生成下级节奏"_qs, u"Generate child rhythms"_qs), u"rhythm-outline-count-sheet"_qs,
        [service, node](app::AppPanel& panel) -> QWidget* {
            return rhythmSheetScroll(new RhythmOutlineCountView(*service, node, panel));
        });
    const std::optional<QVariant> answer = co_await shown;
    // The type is checked because toInt would turn an answer of another kind into a count of 0.
    if (!answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    co_return answer->toInt();
}

QCoro::Task<std::optional<std::vector<RhythmAiChildBatchCandidate>>> showRhythmOutlineReviewSheet(
    QWidget* context, std::vector<RhythmAiChildBatchCandidate> candidates) {
    // Shared by the take callback and this coroutine, so the list stays valid whichever of them is
    // finished first.
    auto accepted = std::make_shared<std::vector<RhythmAiChildBatchCandidate>>();
    const QString n = QString::number(candidates.size());
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationSheet(
        context, rhythmSummaryText(u"审核 "_qs + n + u" 个下级节奏"_qs, u"Review "_qs + n + u" child rhythms"_qs),
        u"rhythm-outline-review-sheet"_qs, [candidates, accepted](app::AppPanel& panel) -> QWidget* {
            return rhythmSheetScroll(new RhythmReviewView(
                {.objectName = u"rhythm-outline-review"_qs,
                 .errorName = u"rhythm-outline-review-error"_qs,
                 .cancelName = u"rhythm-outline-review-cancel"_qs,
                 .applyName = u"rhythm-outline-review-apply"_qs,
                 .noneChosen = rhythmSummaryText(u"至少选择一个下级"_qs, u"Select at least one child"_qs),
                 .cards = rogsReviewCards(candidates),
                 .take =
                     [accepted](const std::vector<RhythmProposalDraft>& drafts) {
                         *accepted = selectedRhythmChildCandidates(drafts);
                         // False reports an empty selection, the one case the draft check lets
                         // through without throwing.
                         return !accepted->empty();
                     }},
                panel));
        });
    const std::optional<QVariant> answer = co_await shown;
    if (!answer || !answer->toBool()) co_return std::nullopt;
    // Copied out, since the sheet's callbacks may still hold the shared vector.
    std::vector<RhythmAiChildBatchCandidate> result = *accepted;
    co_return result;
}

QCoro::Task<bool> showRhythmOutlineFinalConfirm(QWidget* context, std::vector<RhythmAiChildBatchCandidate> candidates,
                                                std::vector<RhythmChildRange> ranges) {
    QStringList lines;
    // Stops at the shorter list, so unequal sizes cannot read past an end. A candidate "Storm"
    // with chapters 4 to 9 gives the line "Storm · 第4-9章".
    for (std::size_t i = 0; i < candidates.size() && i < ranges.size(); ++i) {
        lines << candidates[i].title + u" · "_qs + rogsRangeText(ranges[i]);
    }
    const QString n = QString::number(candidates.size());
    QCoro::Task<std::optional<QVariant>> shown = showRhythmGenerationDialog(
        context, rhythmSummaryText(u"确认创建 "_qs + n + u" 个下级"_qs, u"Create "_qs + n + u" children?"_qs),
        u"rhythm-outline-confirm-dialog"_qs,
        rhythmConfirmationContent(u"rhythm-outline-confirm"_qs,
                                  rhythmSummaryText(u"创建后会按下列范围分配章节。已有下级不会被改动。"_qs,
                                                    u"Chapter ranges will be assigned as below. Existing children are not changed."_qs),
                                  lines, rhythmSummaryText(u"创建"_qs, u"Create"_qs)));
    const std::optional<QVariant> answer = co_await shown;
    // A dialog closed without an answer holds no value and counts as a refusal.
    co_return answer && answer->toBool();
}

}  // namespace quillory::ai
