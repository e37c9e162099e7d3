/*
 * Lets the author edit a chapter's title and summary in a sheet and hands the result back without
 * storing anything. showChapterMetaEditorSheet() builds the form inside a sheet and waits for it
 * to close; save() passes the trimmed texts to a callback that puts them into a shared answer and
 * closes the sheet with true. A close without that true gives std::nullopt.
 */
#include "features/story/presentation/chapter_meta_editor_sheet.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story {
namespace {

QLabel* metaLabel(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 13, 600, cards::cardTheme().scheme().onSurfaceVariant, parent);
}

}  // namespace

ChapterMetaEditorForm::ChapterMetaEditorForm(const QString& summary, const QString& title,
                                             std::function<void(const ChapterMetaEdit&)> onSave,
                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), onSave_(std::move(onSave)) {
    setObjectName(QStringLiteral("chapter-meta-editor"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(metaLabel(
        l10n::textOr(QStringLiteral("chapterDetail.titleLabel"), {QStringLiteral("Title"), QStringLiteral("标题")}),
        this));
    title_ = new QLineEdit(title, this);
    title_->setObjectName(QStringLiteral("chapter-meta-title-field"));
    column->addWidget(title_);
    column->addSpacing(4);
    column->addWidget(metaLabel(l10n::textOr(QStringLiteral("chapterDetail.editSummary"),
                                             {QStringLiteral("Edit summary"), QStringLiteral("编辑概要")}),
                                this));
    summary_ = new QPlainTextEdit(summary, this);
    summary_->setObjectName(QStringLiteral("chapter-meta-summary-field"));
    summary_->setTabChangesFocus(true);
    const QString hint = l10n::textOr(
        QStringLiteral("chapterDetail.summaryHint"),
        {QStringLiteral("Describe what happens in this chapter; AI prose and context both read it."),
         QStringLiteral("写清本章发生了什么；AI 生成正文与上下文都会读它。")});
    summary_->setPlaceholderText(hint);
    const int line = summary_->fontMetrics().lineSpacing();
    // Keeps the field between 4 and 12 lines plus 24 pixels: from 104 to 264 at a line spacing of
    // 20.
    summary_->setMinimumHeight(4 * line + 24);
    summary_->setMaximumHeight(12 * line + 24);
    column->addWidget(summary_, 1);
    QLabel* explanation = panels::panelLabel(hint, 12, 400, scheme.onSurfaceVariant, this);
    explanation->setWordWrap(true);
    explanation->setMaximumHeight(3 * explanation->fontMetrics().lineSpacing() + 2);
    column->addWidget(explanation);
    // Takes the height that the capped field cannot use and keeps the buttons at the bottom.
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("chapter-meta-cancel"));
    cancel->setProperty("appButton", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) onCancel();
    });
    row->addWidget(cancel);
    ok_ = new QPushButton(l10n::textOf(QStringLiteral("confirm")), this);
    ok_->setObjectName(QStringLiteral("chapter-meta-save"));
    connect(ok_, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(ok_);
    column->addLayout(row);

    connect(title_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });
    // The constructor's title was set before the connection above, so the handler has not seen it
    // and the button's first state is set by hand. A title of spaces only leaves it disabled.
    ok_->setEnabled(!title.trimmed().isEmpty());
    setFocusProxy(title_);
}

void ChapterMetaEditorForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is requested through the queue so that the showing is finished first; with the form as
    // context the call is dropped if the form is deleted before it runs.
    QMetaObject::invokeMethod(this, [this] { title_->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void ChapterMetaEditorForm::save() {
    const QString title = title_->text().trimmed();
    // Repeats the button's check, so an empty title is not passed on whoever calls save(); the
    // summary may be empty.
    if (title.isEmpty()) return;
    // Both values are strings, so the compiler would not notice if their order, summary then
    // title, were swapped.
    if (onSave_) onSave_({summary_->toPlainText().trimmed(), title});
}

QCoro::Task<std::optional<ChapterMetaEdit>> showChapterMetaEditorSheet(QWidget* context, QString summary,
                                                                       QString title) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = l10n::textOr(QStringLiteral("chapterDetail.editMeta"),
                                {QStringLiteral("Edit chapter"), QStringLiteral("编辑章")});
    config.maxWidth = 620;
    config.showDragHandle = surface.isPhone();
    // Equal limits fix the sheet's height, so it does not change with the content.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("chapter-meta-sheet");
    // The closing value is only a flag, so the edit itself travels through this holder, shared by
    // the form's callback and this coroutine.
    const auto answer = std::make_shared<std::optional<ChapterMetaEdit>>();
    const app::AppPanelContent content = [answer, summary, title](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new ChapterMetaEditorForm(
            summary, title,
            [handle, answer](const ChapterMetaEdit& edit) {
                *answer = edit;
                // The answer is written before the close, since the close is what lets the waiting
                // coroutine go on and read it.
                handle->close(QVariant(true));
            },
            [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // Cancel closes without a value and a save closes with true, so only a saved edit gets past
    // this line.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    const std::optional<ChapterMetaEdit> result = *answer;
    co_return result;
}

}  // namespace quillory::story

#include "moc_chapter_meta_editor_sheet.cpp"
