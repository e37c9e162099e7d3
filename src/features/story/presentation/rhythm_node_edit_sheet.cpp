/*
 * Builds the edit form for a rhythm node and shows it in a sheet that a coroutine awaits. The form
 * keeps the node as it was given and compares the fields with it, which decides whether submitting
 * is allowed and what restoring brings back. Each text change, whether typed, merged or restored,
 * runs through the same signal to refresh the submit button. A submitted draft travels through a
 * shared slot, and the sheet's own result says only whether that slot is to be read.
 */
#include "features/story/presentation/rhythm_node_edit_sheet.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story {
namespace {

// A field of a fixed number of lines, plain text only; Tab leaves it.
QPlainTextEdit* lineField(const QString& name, const QString& text, int minLines, int maxLines, QWidget* parent) {
    // The height may range from minLines to maxLines, after which the text scrolls. With a line
    // spacing of 20 and a document margin of 4, chrome is 16 + 2 + 8 = 26, so the title field (1
    // to 2 lines) is 46 to 66 high.
    auto* field = new QPlainTextEdit(text, parent);
    field->setObjectName(name);
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    // The theme's field padding (8 above and below) and its border.
    const int chrome = 2 * 8 + 2 + int(2 * field->document()->documentMargin());
    field->setMinimumHeight(minLines * line + chrome);
    field->setMaximumHeight(maxLines * line + chrome);
    return field;
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 13, 600, cards::cardTheme().scheme().onSurfaceVariant, parent);
}

}  // namespace

// Merging twice changes nothing the second time: "A" with "B" gives "A", a blank line and "B", and
// that text already contains "B". The test is a case-sensitive search for the whole trimmed
// content anywhere in the summary.
QString mergeRhythmNodeContent(const QString& summary, const QString& content) {
    const QString addition = content.trimmed();
    const QString current = summary.trimmed();
    if (addition.isEmpty()) return current;
    if (current.isEmpty()) return addition;
    if (current.contains(addition)) return current;
    return current + QStringLiteral("\n\n") + addition;
}

RhythmNodeEditForm::RhythmNodeEditForm(RhythmTreeOutlineNode node,
                                       std::function<void(const RhythmNodeEditDraft&)> onSubmit, QWidget* parent)
    : QWidget(parent), node_(std::move(node)), onSubmit_(std::move(onSubmit)) {
    setObjectName(QStringLiteral("rhythm-node-edit-form"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it and the fields inside.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* fields = new QVBoxLayout(list);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    fields->addWidget(fieldLabel(l10n::textOf(QStringLiteral("rhythmTree.toolbar.title")), list));
    title_ = lineField(QStringLiteral("rhythm-edit-title"), node_.title, 1, 2, list);
    fields->addWidget(title_);
    fields->addSpacing(4);
    fields->addWidget(fieldLabel(l10n::textOf(QStringLiteral("rhythmTree.toolbar.summary")), list));
    summary_ = lineField(QStringLiteral("rhythm-edit-summary"), node_.summary, 3, 12, list);
    fields->addWidget(summary_);
    QLabel* hint = panels::panelLabel(l10n::textOf(QStringLiteral("rhythmTree.editSheet.summaryHint")), 12, 400,
                                      scheme.onSurfaceVariant, list);
    hint->setWordWrap(true);
    fields->addWidget(hint);
    // The merge box appears only for a node whose content is more than white space; it is decided
    // once here, and stays in place after a merge.
    if (!node_.content.trimmed().isEmpty()) {
        auto* box = new panels::PanelBox(12, scheme.surfaceContainerHigh, scheme.outlineVariant, list);
        box->setObjectName(QStringLiteral("rhythm-edit-legacy-content"));
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(12, 10, 12, 8);
        inside->setSpacing(4);
        QLabel* legacy = panels::panelLabel(l10n::textOf(QStringLiteral("rhythmTree.editSheet.legacyContentHint")),
                                            13, 400, scheme.onSurface, box);
        legacy->setWordWrap(true);
        inside->addWidget(legacy);
        auto* merge = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.editSheet.mergeContent")), box);
        merge->setObjectName(QStringLiteral("rhythm-edit-merge-content"));
        merge->setFlat(true);
        connect(merge, &QPushButton::clicked, this, [this] { mergeLegacyContent(); });
        inside->addWidget(merge, 0, Qt::AlignLeft);
        fields->addWidget(box);
    }
    // Takes up the spare height, so the fields stay together at the top when the sheet is taller
    // than they are.
    fields->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // The buttons sit outside the scroll area and so stay in view however long the summary grows.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* restoreButton = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.view.restoreDraft")), this);
    restoreButton->setObjectName(QStringLiteral("rhythm-edit-restore"));
    restoreButton->setProperty("appButton", QStringLiteral("outlined"));
    connect(restoreButton, &QPushButton::clicked, this, [this] { restore(); });
    row->addWidget(restoreButton);
    row->addStretch(1);
    submit_ = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.view.submitDraft")), this);
    submit_->setObjectName(QStringLiteral("rhythm-edit-submit"));
    connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
    row->addWidget(submit_);
    column->addLayout(row);

    // Connected only after submit_ exists, since refreshSubmit uses it. The initial texts were set
    // before these connections and sent nothing here, hence the direct call at the end.
    connect(title_, &QPlainTextEdit::textChanged, this, [this] { refreshSubmit(); });
    connect(summary_, &QPlainTextEdit::textChanged, this, [this] { refreshSubmit(); });
    setFocusProxy(title_);
    refreshSubmit();
}

void RhythmNodeEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Queued so the title takes the focus after the current show handling is done, not in the
    // middle of it. With the form as context object, the call is dropped if the form is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] { title_->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

bool RhythmNodeEditForm::isChanged() const {
    return title_->toPlainText().trimmed() != node_.title || summary_->toPlainText().trimmed() != node_.summary;
}

// A blank title blocks submitting, but a blank summary does not: clearing the summary counts as a
// change like any other.
bool RhythmNodeEditForm::canSubmit() const { return isChanged() && !title_->toPlainText().trimmed().isEmpty(); }

void RhythmNodeEditForm::refreshSubmit() { submit_->setEnabled(canSubmit()); }

// Changes only the summary field; node_.content keeps its text, and the draft carries no content.
// Replacing the text with setPlainText also clears the field's undo history.
void RhythmNodeEditForm::mergeLegacyContent() {
    if (node_.content.trimmed().isEmpty()) return;
    summary_->setPlainText(mergeRhythmNodeContent(summary_->toPlainText(), node_.content));
}

void RhythmNodeEditForm::restore() {
    title_->setPlainText(node_.title);
    summary_->setPlainText(node_.summary);
}

// Checks again because the method is public and can be called without the button. The draft holds
// trimmed texts, the same form that isChanged compares.
void RhythmNodeEditForm::submit() {
    if (!canSubmit()) return;
    if (onSubmit_) onSubmit_({title_->toPlainText().trimmed(), summary_->toPlainText().trimmed()});
}

// The node is taken by value, so it lives in the coroutine's frame and does not depend on the
// caller's copy. A null context ends the task with no draft before any surface is looked up.
QCoro::Task<std::optional<RhythmNodeEditDraft>> showRhythmNodeEditSheet(QWidget* context, RhythmTreeOutlineNode node) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("rhythmTree.editSheet.title"));
    config.maxWidth = 620;
    config.showDragHandle = surface.isPhone();
    // Equal lower and upper bounds fix the height, so the sheet does not resize as the summary
    // field grows.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("rhythm-node-edit-sheet");
    // The answer stays here; the panel closes with a mark only.
    const auto answer = std::make_shared<std::optional<RhythmNodeEditDraft>>();
    // Shared so that the content function can be copied cheaply and can build a form more than
    // once, each with its own copy of the node. The node parameter is moved from here on.
    const auto held = std::make_shared<RhythmTreeOutlineNode>(std::move(node));
    const app::AppPanelContent content = [answer, held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new RhythmNodeEditForm(*held, [handle, answer](const RhythmNodeEditDraft& draft) {
            *answer = draft;
            // Must follow the assignment above: closing lets the waiting coroutine go on, and it
            // reads the answer then.
            handle->close(QVariant(true));
        });
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // A sheet dismissed in another way brings no value or a false one, and counts as cancelled
    // even if the author had typed changes.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    const std::optional<RhythmNodeEditDraft> result = *answer;
    co_return result;
}

}  // namespace quillory::story

#include "moc_rhythm_node_edit_sheet.cpp"
