/*
 * Builds the planner's four dialogs and the text lookup they share with the drawer. Each dialog
 * function is a coroutine: it gives up at once on a null anchor, hands the panel a builder for its
 * body, waits for the panel to close and turns the closing value into an optional result. Simple
 * answers travel in the closing value itself, while structured ones are put in a shared slot just
 * before closing, with true as the sign that the slot is filled. Cancelling yields an empty
 * optional. No dialog stores anything; the caller receives the edited values and decides what to
 * write.
 */
#include "features/library/presentation/rhythm_tree_chapter_planner_dialogs.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace quillory::library {

// Takes the short key, so "proseEmpty" looks up "rhythmTree.drawer.proseEmpty". Texts outside that
// prefix, such as the edit dialog's cancel and save, have to go through l10n::textOf directly.
QString plannerText(const char* key, const l10n::TextArgs& args) {
    // The drawer's keys share one prefix; the catalogue holds each whole.
    const QString prefix = QStringLiteral("rhythmTree.drawer.");
    return l10n::textOf(prefix + QLatin1String(key), args);
}

namespace {

// The left and right margins also enter the panel's width below, so changing them here keeps the
// content width as it is.
const QMargins kPlannerDialogPadding(24, 8, 24, 20);

// Common settings for the four dialogs. They differ only in the content key, the title and the
// width of their content.
app::AppPanelOptions plannerDialogOptions(const QString& key, const QString& title, int contentWidth) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = key;
    options.showAlertTitle = true;
    options.title = title;
    options.contentPadding = kPlannerDialogPadding;
    // The width given is that of the content, so the padding is added on top: 420 becomes 420 + 24
    // + 24 = 468. Bodies with a fixed width pass the same number here, which lets them fit
    // exactly.
    options.maxWidth = contentWidth + kPlannerDialogPadding.left() + kPlannerDialogPadding.right();
    // Without a current theme the options keep the palette they were constructed with.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    return options;
}

// The button is returned without a parent. It gets one when its row is added to the body's layout,
// and from then on the body owns it.
QPushButton* plannerTextButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFlat(true);
    return button;
}

// Marks the dialog's main action as the default button. Each dialog creates one of these and uses
// the flat kind for the rest.
QPushButton* plannerFilledButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setDefault(true);
    return button;
}

// A field of lines rows high at least and at most.
void setPlannerLineRange(QPlainTextEdit* field, int fewest, int most) {
    // The height is worked out once from the font at the time of the call. With a line spacing of
    // 20, a range of 4 to 6 rows gives 92 to 132 pixels.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * fewest + 12);
    field->setMaximumHeight(line * most + 12);
}

// Keeps the field's text within limit characters as it is typed or pasted.
void limitPlannerLength(QPlainTextEdit* field, int limit) {
    // Cutting the text sets it again and so fires this signal a second time; that pass finds the
    // length equal to the limit and returns, which ends the recursion. Text already in the field
    // when this is connected is not looked at until the first change. The size counts UTF-16
    // units, so an emoji usually counts as two or more.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = field->toPlainText();
        if (text.size() <= limit) return;
        field->setPlainText(text.left(limit));
        // Replacing the whole text puts the cursor back at the start. Moving it to the end lets
        // the user go on typing from there.
        QTextCursor cursor = field->textCursor();
        cursor.movePosition(QTextCursor::End);
        field->setTextCursor(cursor);
    });
}

// The panel closes when its anchor goes.
void closePlannerWithOwner(const QPointer<QWidget>& owner, QWidget* body, app::AppPanel& panel) {
    app::AppPanel* handle = &panel;
    // The body is the connection's context, so the link is dropped when the body is destroyed and
    // the panel's pointer is not used through it afterwards.
    if (!owner.isNull())
        QObject::connect(owner.data(), &QObject::destroyed, body, [handle] { handle->close(); });
}

}  // namespace

// Explains how many chapters are missing or outlined and returns the route the user picks: create,
// manual or outlines. An empty optional means the dialog was left without a choice.
QCoro::Task<std::optional<PlannerExpansionAnswer>> showPlannerExpansionDialog(QWidget* anchor,
                                                                              PlannerExpansionOffer offer) {
    // The anchor is a plain pointer from the caller, so it is guarded before the builder captures
    // it.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const std::function<QWidget*(app::AppPanel&)> content = [owner, offer](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("rhythm-expansion-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        auto* text = new QLabel(plannerText("expansionExplanation",
                                            {{QStringLiteral("missing"), QString::number(offer.missing)},
                                             {QStringLiteral("outlined"), QString::number(offer.outlined)},
                                             {QStringLiteral("total"), QString::number(offer.total)}}));
        text->setObjectName(QStringLiteral("rhythm-expansion-text"));
        text->setWordWrap(true);
        column->addWidget(text);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        app::AppPanel* handle = &panel;
        QPushButton* cancel =
            plannerTextButton(plannerText("expansionCancel"), QStringLiteral("rhythm-expansion-cancel"));
        QObject::connect(cancel, &QPushButton::clicked, body, [handle] { handle->close(); });
        row->addWidget(cancel);
        // This route appears only if the caller offers it. Its button sits between cancel and the
        // main action.
        if (offer.outlines) {
            QPushButton* outlines =
                plannerTextButton(plannerText("aiOutlineEntry"), QStringLiteral("rhythm-expansion-outlines"));
            outlines->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::editNote));
            QObject::connect(outlines, &QPushButton::clicked, body,
                             [handle] { handle->close(int(PlannerExpansionAnswer::outlines)); });
            row->addWidget(outlines);
        }
        // One button serves two cases. With 2 chapters missing it reads as create and answers
        // create; with 0 missing it reads as edit and answers manual.
        const bool create = offer.missing > 0;
        QPushButton* main = plannerFilledButton(
            create ? plannerText("expansionCreate") : plannerText("expansionEdit"),
            create ? QStringLiteral("rhythm-expansion-create") : QStringLiteral("rhythm-expansion-edit"));
        const PlannerExpansionAnswer answer =
            create ? PlannerExpansionAnswer::create : PlannerExpansionAnswer::manual;
        // The answer is fixed while the dialog is built and captured by value, as the handler runs
        // long after these locals are gone. It crosses the panel as an int and is cast back after
        // the await.
        QObject::connect(main, &QPushButton::clicked, body, [handle, answer] { handle->close(int(answer)); });
        row->addWidget(main);
        column->addLayout(row);
        closePlannerWithOwner(owner, body, panel);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        plannerDialogOptions(QStringLiteral("rhythm-planner-expansion"), plannerText("expandChapters"), 420),
        content);
    const std::optional<QVariant> closed = co_await opening;
    // Validity is tested rather than truth, so an answer whose number is 0 still counts as a
    // choice.
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return PlannerExpansionAnswer(closed->toInt());
}

// Edits one chapter's title and summary, starting from the given texts. The number appears only in
// the dialog's title. On save both texts come back trimmed; the summary may be empty, the title
// may not.
QCoro::Task<std::optional<PlannerChapterEditResult>> showPlannerChapterEditDialog(QWidget* anchor, int number,
                                                                                  QString title,
                                                                                  QString summary) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    // The save handler and this coroutine each hold the slot through a shared pointer, so it stays
    // valid whichever of them ends first. It is empty until a save succeeds.
    const auto answer = std::make_shared<std::optional<PlannerChapterEditResult>>();
    const std::function<QWidget*(app::AppPanel&)> content = [owner, title, summary,
                                                             answer](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("rhythm-chapter-edit-dialog"));
        body->setFixedWidth(420);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* titleCaption = new QLabel(plannerText("chapterTitle"));
        auto* titleField = new QLineEdit(title);
        titleField->setObjectName(QStringLiteral("rhythm-chapter-edit-title"));
        titleCaption->setBuddy(titleField);
        auto* error = new QLabel(plannerText("titleRequired"));
        error->setObjectName(QStringLiteral("rhythm-chapter-edit-error"));
        // The label's palette is copied, changed and set back, since the getter gives read access
        // only. WindowText is the role a label draws its text with.
        QPalette warning = error->palette();
        warning.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
        error->setPalette(warning);
        error->hide();
        auto* summaryCaption = new QLabel(plannerText("chapterSummary"));
        auto* summaryField = new QPlainTextEdit(summary);
        summaryField->setObjectName(QStringLiteral("rhythm-chapter-edit-summary"));
        setPlannerLineRange(summaryField, 4, 6);
        summaryCaption->setBuddy(summaryField);
        column->addWidget(titleCaption);
        column->addWidget(titleField);
        column->addWidget(error);
        column->addSpacing(8);
        column->addWidget(summaryCaption);
        column->addWidget(summaryField);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        app::AppPanel* handle = &panel;
        QPushButton* cancel = plannerTextButton(l10n::textOf(QStringLiteral("cancel")),
                                                QStringLiteral("rhythm-chapter-edit-cancel"));
        QPushButton* save = plannerFilledButton(l10n::textOf(QStringLiteral("save")),
                                                QStringLiteral("rhythm-chapter-edit-save"));
        row->addWidget(cancel);
        row->addWidget(save);
        column->addSpacing(12);
        column->addLayout(row);
        QObject::connect(cancel, &QPushButton::clicked, body, [handle] { handle->close(); });
        // The form is checked only on save.
        QObject::connect(
            save, &QPushButton::clicked, body, [handle, titleField, summaryField, error, answer] {
                // A title of blanks alone trims to nothing, so the error appears and the dialog
                // stays open with both fields untouched. " Dawn " is accepted and returned as
                // "Dawn".
                const QString trimmedTitle = text::trimmed(titleField->text());
                if (trimmedTitle.isEmpty()) {
                    error->show();
                    return;
                }
                *answer = PlannerChapterEditResult{trimmedTitle, text::trimmed(summaryField->toPlainText())};
                // The slot must be filled before this call, because closing lets the waiting
                // coroutine go on and read it.
                handle->close(true);
            });
        closePlannerWithOwner(owner, body, panel);
        titleField->setFocus();
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        plannerDialogOptions(
            QStringLiteral("rhythm-planner-edit"),
            plannerText("editDialogTitle", {{QStringLiteral("number"), QString::number(number)}}), 420),
        content);
    const std::optional<QVariant> closed = co_await opening;
    // Only save closes with true. Any other way out gives an empty optional, and the slot is not
    // read.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    std::optional<PlannerChapterEditResult> result = *answer;
    co_return result;
}

// Shows one tick and one editable summary per candidate and returns the ticked ones in their given
// order, with the edited text. An empty candidate list would come back as an empty vector, which
// the outline flow treats as nothing accepted.
QCoro::Task<std::optional<std::vector<story::RhythmChapterOutlineCandidate>>> showChapterOutlineReviewDialog(
    QWidget* anchor, std::vector<story::RhythmChapterOutlineCandidate> candidates,
    std::function<void(const QString&)> showMessage) {
    using Accepted = std::vector<story::RhythmChapterOutlineCandidate>;
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const auto answer = std::make_shared<std::optional<Accepted>>();
    const std::function<QWidget*(app::AppPanel&)> content = [owner, candidates, showMessage,
                                                             answer](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("rhythm-ai-outline-review"));
        body->setFixedWidth(460);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        // Both lists run in step with the candidates: index i is the same chapter in all three.
        // They are shared because the handlers need them after the builder has returned; the
        // widgets themselves belong to the body.
        auto ticks = std::make_shared<std::vector<QCheckBox*>>();
        auto fields = std::make_shared<std::vector<QPlainTextEdit*>>();
        for (const story::RhythmChapterOutlineCandidate& candidate : candidates) {
            const QString number = QString::number(candidate.chapterNumber);
            auto* tick =
                new QCheckBox(plannerText("aiOutlineChapterLabel", {{QStringLiteral("number"), number}}));
            // The chapter number makes each name unique within the dialog, such as
            // rhythm-ai-chapter-check-5 for chapter 5.
            tick->setObjectName(QStringLiteral("rhythm-ai-chapter-check-") + number);
            // Everything starts ticked, so apply can start enabled and its state needs no working
            // out until a tick changes.
            tick->setChecked(true);
            auto* field = new QPlainTextEdit(candidate.summary);
            field->setObjectName(QStringLiteral("rhythm-ai-chapter-summary-") + number);
            field->setPlaceholderText(plannerText("chapterSummary"));
            field->setAccessibleName(plannerText("chapterSummary"));
            setPlannerLineRange(field, 2, 4);
            // The candidate's text is already in the field, so an overlong one is not cut until it
            // is edited. The length test in the apply handler covers that case.
            limitPlannerLength(field, kPlannerOutlineMaxLength);
            // Unticking keeps the text.
            QObject::connect(tick, &QCheckBox::toggled, field, &QWidget::setEnabled);
            rows->addWidget(tick);
            rows->addWidget(field);
            ticks->push_back(tick);
            fields->push_back(field);
        }
        // The stretch takes up spare height, so a short list stays at the top of the scroll area.
        rows->addStretch(1);
        scroll->setWidget(list);
        // Measured after all rows are in, or the hint would be too small. A list 300 high asks for
        // 300 and shows whole; one of 600 asks for 420 and may scroll.
        scroll->setMinimumHeight(std::min(420, list->sizeHint().height()));
        column->addWidget(scroll, 1);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        app::AppPanel* handle = &panel;
        QPushButton* cancel =
            plannerTextButton(plannerText("expansionCancel"), QStringLiteral("rhythm-ai-outline-cancel"));
        QPushButton* apply =
            plannerFilledButton(plannerText("aiOutlineApply"), QStringLiteral("rhythm-ai-outline-apply"));
        row->addWidget(cancel);
        row->addWidget(apply);
        column->addLayout(row);
        // Looks through all ticks on each change, so apply is off exactly when none is set. The
        // lambda takes no argument; Qt drops the signal's bool.
        const auto followTicks = [ticks, apply] {
            bool any = false;
            for (QCheckBox* tick : *ticks) any = any || tick->isChecked();
            apply->setEnabled(any);
        };
        for (QCheckBox* tick : *ticks) QObject::connect(tick, &QCheckBox::toggled, apply, followTicks);
        QObject::connect(cancel, &QPushButton::clicked, body, [handle] { handle->close(); });
        QObject::connect(apply, &QPushButton::clicked, body,
                         [handle, ticks, fields, candidates, showMessage, answer] {
                             Accepted accepted;
                             for (std::size_t i = 0; i < candidates.size(); ++i) {
                                 // Unticked rows are skipped before any test, so a blank summary
                                 // there does not block the others.
                                 if (!(*ticks)[i]->isChecked()) continue;
                                 const QString summary = text::trimmed((*fields)[i]->toPlainText());
                                 // One bad row stops the whole apply: the message is shown, the
                                 // dialog stays open and the shared slot is left alone, as the
                                 // results so far sit in a local vector. Length is measured after
                                 // trimming, so outer blanks do not count against the limit.
                                 if (summary.isEmpty() || summary.size() > kPlannerOutlineMaxLength) {
                                     if (showMessage) showMessage(plannerText("aiOutlineInvalid"));
                                     return;
                                 }
                                 // The number comes from the candidate and cannot be edited here.
                                 // writeOutlines relies on it to find the chapter again.
                                 accepted.push_back({candidates[i].chapterNumber, summary});
                             }
                             *answer = std::move(accepted);
                             handle->close(true);
                         });
        closePlannerWithOwner(owner, body, panel);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(),
                            plannerDialogOptions(QStringLiteral("rhythm-ai-outline-review"),
                                                 plannerText("aiOutlineReviewTitle"), 460),
                            content);
    const std::optional<QVariant> closed = co_await opening;
    if (!closed || !closed->toBool()) co_return std::nullopt;
    std::optional<Accepted> result = *answer;
    co_return result;
}

// Shows a generated summary for editing and returns the text as it stands on accept. A single
// string fits in the closing value, so this dialog needs no shared slot.
QCoro::Task<std::optional<QString>> showProseSummaryReviewDialog(QWidget* anchor, QString text) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const std::function<QWidget*(app::AppPanel&)> content = [owner, text](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("rhythm-prose-review"));
        body->setFixedWidth(440);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* caption = new QLabel(plannerText("proseCandidate"));
        auto* field = new QPlainTextEdit(text);
        field->setObjectName(QStringLiteral("rhythm-prose-candidate"));
        caption->setBuddy(field);
        setPlannerLineRange(field, 4, 10);
        limitPlannerLength(field, kPlannerProseMaxLength);
        column->addWidget(caption);
        column->addWidget(field);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        app::AppPanel* handle = &panel;
        QPushButton* reject =
            plannerTextButton(plannerText("proseReject"), QStringLiteral("rhythm-prose-reject"));
        QPushButton* accept =
            plannerFilledButton(plannerText("proseAccept"), QStringLiteral("rhythm-prose-accept"));
        row->addWidget(reject);
        row->addWidget(accept);
        column->addSpacing(12);
        column->addLayout(row);
        QObject::connect(reject, &QPushButton::clicked, body, [handle] { handle->close(); });
        // The text is read at the moment of the click, so it includes the user's edits. It is
        // passed on untrimmed; reviewProseSummary tests for blank text itself.
        QObject::connect(accept, &QPushButton::clicked, body,
                         [handle, field] { handle->close(field->toPlainText()); });
        closePlannerWithOwner(owner, body, panel);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        plannerDialogOptions(QStringLiteral("rhythm-prose-review"), plannerText("proseReview"), 440),
        content);
    const std::optional<QVariant> closed = co_await opening;
    // A cleared field still closes with a valid, empty string, so accepting nothing returns an
    // empty text, while rejecting returns no value at all.
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return closed->toString();
}

}  // namespace quillory::library
