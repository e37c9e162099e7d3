/*
 * Runs a small title and summary form inside an app sheet and hands the trimmed texts back through
 * a coroutine. The create and edit functions differ only in sheet config, button label and
 * starting texts; both wait on showRhythmNodeSheet, which builds a RhythmNodeSheet as the panel's
 * content. Submitting stores the texts in an optional shared by the callbacks and the waiting
 * coroutine, then closes the panel, and the coroutine reads them once it resumes.
 */
#include "features/library/presentation/library_rhythm_node_sheets.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::library {
namespace {

// Sets the height of the box only; a longer summary is accepted and scrolls.
constexpr int kSummaryLines = 3;

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QStringLiteral("labelMedium"));
    return label;
}

// The strings and config are taken by value because the coroutine frame must own them while the
// sheet is open.
QCoro::Task<std::optional<RhythmNodeSheetResult>> showRhythmNodeSheet(QWidget* anchor, app::AppSheetConfig config,
                                                                      QString submitLabel, QString title,
                                                                      QString summary) {
    // The anchor can be destroyed during the wait below, so it is held weakly and tested again
    // after it.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    // The answer stays here; the panel closes with a mark only.
    const auto answer = std::make_shared<std::optional<RhythmNodeSheetResult>>();
    // Captures by value, so the factory stays valid whenever the sheet calls it; copying answer
    // shares the one optional rather than duplicating it.
    const app::AppPanelContent content = [owner, answer, submitLabel, title, summary](app::AppPanel& panel) {
        app::AppPanel* handle = &panel;
        auto* sheet = new RhythmNodeSheet(
            submitLabel, title, summary,
            [handle, answer](const RhythmNodeSheetResult& result) {
                *answer = result;
                // Must follow the store above, since closing is what lets the waiting coroutine go
                // on and read the answer.
                handle->close(QVariant(true));
            },
            [handle] { handle->close(); });
        // Closes the sheet when the anchor goes. With sheet as context, Qt drops the connection
        // once the form is deleted, so handle is not called through after that.
        if (!owner.isNull()) QObject::connect(owner.data(), &QObject::destroyed, sheet, [handle] { handle->close(); });
        return static_cast<QWidget*>(sheet);
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(owner.data()), std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // An anchor that went away meanwhile discards even a submitted answer. A sheet closed without
    // submitting leaves answer empty, so that path yields nothing either.
    if (!closed || owner.isNull()) co_return std::nullopt;
    const std::optional<RhythmNodeSheetResult> result = *answer;
    co_return result;
}

}  // namespace

RhythmNodeSheet::RhythmNodeSheet(const QString& submitLabel, const QString& initialTitle,
                                 const QString& initialSummary,
                                 std::function<void(const RhythmNodeSheetResult&)> onSubmit,
                                 std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), onSubmit_(std::move(onSubmit)) {
    setObjectName(QStringLiteral("rhythm-node-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 20);
    column->setSpacing(8);
    column->addWidget(fieldLabel(l10n::textOf(QStringLiteral("designGraphInspectorLabelField")), this));
    title_ = new QLineEdit(initialTitle, this);
    title_->setObjectName(QStringLiteral("rhythm-node-title"));
    column->addWidget(title_);
    column->addSpacing(8);
    column->addWidget(fieldLabel(l10n::textOf(QStringLiteral("designGraphInspectorSummaryField")), this));
    summary_ = new QPlainTextEdit(initialSummary, this);
    summary_->setObjectName(QStringLiteral("rhythm-node-summary"));
    // Tab moves on to the buttons instead of entering a tab character in the summary.
    summary_->setTabChangesFocus(true);
    const QMargins margins = summary_->contentsMargins();
    // Adds up everything around the text so that three full lines fit. With a line spacing of 16,
    // a document margin of 4, top and bottom margins of 1 and a frame of 1, that is 48 + 8 + 2 + 2
    // = 60.
    summary_->setFixedHeight(kSummaryLines * summary_->fontMetrics().lineSpacing() +
                             int(2 * summary_->document()->documentMargin()) + margins.top() + margins.bottom() +
                             2 * summary_->frameWidth());
    column->addWidget(summary_);
    column->addSpacing(12);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("rhythm-node-cancel"));
    cancel->setFlat(true);
    row->addWidget(cancel);
    submit_ = new QPushButton(submitLabel, this);
    submit_->setObjectName(QStringLiteral("rhythm-node-submit"));
    submit_->setDefault(true);
    row->addWidget(submit_);
    column->addLayout(row);
    setFocusProxy(title_);

    // The cancel handler lives in this connection alone, unlike onSubmit_, which submit() needs as
    // a member. Either may be empty.
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) onCancel();
    });
    connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
    // Return submits from the title line only; in the summary it starts a new line.
    connect(title_, &QLineEdit::returnPressed, this, [this] { submit(); });
}

// The queued call runs from the event loop after the show has finished, and is dropped if the form
// is deleted first.
void RhythmNodeSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the panel has placed its own first focus.
    QMetaObject::invokeMethod(this, [this] { title_->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// Shared by the button and the Return key. The trimmed title is tested, so one of spaces alone
// counts as blank and nothing is reported; an empty summary is accepted. " Act one " is reported
// as "Act one", while the field keeps what was typed.
void RhythmNodeSheet::submit() {
    const QString title = text::trimmed(title_->text());
    if (title.isEmpty()) return;
    if (onSubmit_) onSubmit_({title, text::trimmed(summary_->toPlainText())});
}

// The caller names the sheet because the same empty form serves more than one kind of new node.
QCoro::Task<std::optional<RhythmNodeSheetResult>> showRhythmNodeCreateSheet(QWidget* anchor, QString sheetTitle) {
    app::AppSheetConfig config;
    config.title = std::move(sheetTitle);
    config.maxWidth = 560;
    config.maxHeightFraction = 0.9;
    config.minHeightFraction = 0.5;
    config.contentKey = QStringLiteral("rhythm-node-create-sheet");
    QCoro::Task<std::optional<RhythmNodeSheetResult>> shown = showRhythmNodeSheet(
        anchor, std::move(config), l10n::textOf(QStringLiteral("coverActionAdd")), QString(), QString());
    co_return co_await shown;
}

// Starts from the node's present texts. The result carries both fields even if nothing was
// changed, so a caller that wants to skip an idle save has to compare.
QCoro::Task<std::optional<RhythmNodeSheetResult>> showRhythmNodeEditSheet(QWidget* anchor, QString title,
                                                                          QString summary) {
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("designGraphActionEditNode"));
    config.maxWidth = 620;
    config.contentKey = QStringLiteral("rhythm-node-edit-sheet");
    QCoro::Task<std::optional<RhythmNodeSheetResult>> shown = showRhythmNodeSheet(
        anchor, std::move(config), l10n::textOf(QStringLiteral("save")), std::move(title), std::move(summary));
    co_return co_await shown;
}

}  // namespace quillory::library

#include "moc_library_rhythm_node_sheets.cpp"
