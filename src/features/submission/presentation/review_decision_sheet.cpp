/*
 * Lets a reviewer pick one of three outcomes for a submission, add a note, and hand both to an
 * awaiting caller. The content widget stores the chosen status and reads the note straight from
 * the editor. A change to either ends in refresh, which renews the placeholder, the button's text
 * and its enabled state. The button emits submitted, upon which the sheet function stores the
 * result and closes the panel. The coroutine then resumes and returns the stored decision, or
 * nothing when the sheet closed without a value.
 */
#include "features/submission/presentation/review_decision_sheet.h"

#include "core/text.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_segmented_control.h"
#include "shell/app_sheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::submission {
namespace {

// Indexed by segment position, so the order must match the labels given to the segmented control:
// index 1 is revisionRequired and reads 退修.
constexpr SubmissionStatus kChoices[] = {SubmissionStatus::approved, SubmissionStatus::revisionRequired,
                                         SubmissionStatus::rejected};

}  // namespace

ReviewDecisionSheetContent::ReviewDecisionSheetContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("review-decision-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(14);
    auto* title = new QLabel(l10n::AppLocalizations::of().communityReviewReasonDialogTitle());
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    choices_ = new panels::PanelSegmentedControl(
        controls::SharedPanelColors::fromTheme(cards::cardTheme()),
        {QStringLiteral("通过"), QStringLiteral("退修"), QStringLiteral("拒绝")}, 0, [this](int index) { choose(index); });
    choices_->setObjectName(QStringLiteral("review-decision-choices"));
    column->addWidget(choices_, 0, Qt::AlignLeft);
    note_ = new QPlainTextEdit;
    note_->setObjectName(QStringLiteral("review-decision-note"));
    // The note is held between two and four text lines plus 16 pixels: a line spacing of 20 gives
    // 56 to 96.
    const int line = note_->fontMetrics().lineSpacing();
    note_->setMinimumHeight(2 * line + 16);
    note_->setMaximumHeight(4 * line + 16);
    connect(note_, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(note_);
    submit_ = new QPushButton;
    submit_->setObjectName(QStringLiteral("review-decision-submit"));
    submit_->setProperty("appButton", QStringLiteral("filled"));
    submit_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::send));
    // The condition is checked again at the click, so submitted is not emitted for a decision that
    // still lacks its note.
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (canSubmit()) Q_EMIT submitted();
    });
    column->addWidget(submit_);
    // Runs last because it writes to both note_ and submit_.
    refresh();
}

void ReviewDecisionSheetContent::choose(int index) {
    // An index out of range leaves the decision and the control as they were.
    if (index < 0 || index >= int(std::size(kChoices))) return;
    decision_ = kChoices[index];
    // Keeps the control in step when choose is called from code.
    choices_->setSelectedIndex(index);
    refresh();
}

bool ReviewDecisionSheetContent::canSubmit() const {
    return decision_ == SubmissionStatus::approved || !text::isBlank(note_->toPlainText());
}

ReviewDecision ReviewDecisionSheetContent::result() const {
    return {decision_, text::trimmed(note_->toPlainText())};
}

void ReviewDecisionSheetContent::refresh() {
    note_->setPlaceholderText(decision_ == SubmissionStatus::approved ? QStringLiteral("审核备注（选填）")
                                                                      : QStringLiteral("审核备注（必填）"));
    submit_->setText(submissionStatusLabel(l10n::AppLocalizations::of(), decision_));
    submit_->setEnabled(canSubmit());
}

void ReviewDecisionSheetContent::mousePressEvent(QMouseEvent* event) {
    // A press beside the fields takes the focus from the note.
    note_->clearFocus();
    QWidget::mousePressEvent(event);
}

QCoro::Task<std::optional<ReviewDecision>> showReviewDecisionSheet(QWidget* parent) {
    if (parent == nullptr) co_return std::nullopt;
    // Shared with the panel's callbacks, so the value outlives the widget that fills it.
    auto result = std::make_shared<std::optional<ReviewDecision>>();
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = 520;
    config.contentKey = QStringLiteral("reviewDecisionSheet");
    const app::AppPanelContent content = [result](app::AppPanel& panel) -> QWidget* {
        auto* sheet = new ReviewDecisionSheetContent;
        // The sheet is also the connection's context, so the lambda with its raw pointer goes when
        // the widget does. The result is stored before close, because the coroutine reads it after
        // the panel has closed.
        QObject::connect(sheet, &ReviewDecisionSheetContent::submitted, sheet, [sheet, result, &panel] {
            *result = sheet->result();
            panel.close(true);
        });
        return sheet;
    };
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(parent);
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(context, config, content);
    const std::optional<QVariant> closed = co_await shown;
    if (!closed) co_return std::nullopt;
    co_return *result;
}

}  // namespace quillory::submission

#include "moc_review_decision_sheet.cpp"
