/*
 * Edits the title and text of a forum article in a sheet and gives back the changed draft, or
 * nothing when it is closed without saving. The widget keeps the draft it was opened with, trims
 * over-long input while it is typed and emits the edited draft only after both fields pass their
 * rules. showForumArticleEditorSheet puts it in a panel and waits there until the panel closes. A
 * close guard holds back closing while there are unsaved changes and asks first. The draft reaches
 * the waiting coroutine through a shared result, which has to be filled before the panel is
 * closed.
 */
#include "features/community/presentation/forum_article_editor_sheet.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/forms/form_input_rules.h"
#include "shared/panels/content_height_scroll_area.h"
#include "shared/panels/panel_text.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <memory>

namespace quillory::community {
namespace {

// Counts what a reader sees as one character. The finder starts at 0 and returns each following
// boundary, then -1: "ab" gives 1, 2, -1 and so 2, and empty text gives 0. A thumbs-up with a skin
// tone is four UTF-16 units but counts as one.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) ++count;
    return count;
}

// "abc" with a limit of 10 reads "3 / 10".
QString counterText(const QString& text, int limit) {
    return QString::number(graphemeCount(text)) + QStringLiteral(" / ") + QString::number(limit);
}

QLabel* smallLabel(const QString& text, const QString& name, const QColor& colour, QWidget* parent) {
    QLabel* label = panels::panelLabel(text, 12, 400, colour, parent);
    label->setObjectName(name);
    // Without this QLabel would guess the format and could render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The help text, or the error in its place, beside the counter.
QWidget* footRow(QLabel* help, QLabel* error, QLabel* counter, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 0, 14, 0);
    line->addWidget(help, 1);
    line->addWidget(error, 1);
    line->addWidget(counter, 0, Qt::AlignTop);
    // Both labels have the same stretch, but only one is visible at a time, so that one gets the
    // full width beside the counter. The row starts with the help.
    error->hide();
    return row;
}

// Swaps the two labels so that exactly one shows. No message clears an earlier error and brings
// the help back.
void showError(QLabel* help, QLabel* error, const std::optional<QString>& message) {
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    help->setVisible(!message.has_value());
}

}  // namespace

ForumArticleEditorSheet::ForumArticleEditorSheet(ForumArticleDraft draft, bool isEditing, QWidget* parent)
    : QWidget(parent), draft_(std::move(draft)) {
    setObjectName(QStringLiteral("forum-article-editor"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new panels::ContentHeightScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(6);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    QLabel* heading = panels::panelLabel(
        isEditing ? texts.communityForumEditorEditTitle() : texts.communityForumEditorCreateTitle(), 18, 700,
        scheme.onSurface, body);
    heading->setObjectName(QStringLiteral("forum-editor-heading"));
    column->addWidget(heading);
    column->addSpacing(10);

    column->addWidget(smallLabel(texts.communityForumFieldTitle(), QStringLiteral("forum-editor-title-label"),
                                 scheme.onSurfaceVariant, body));
    title_ = new QLineEdit(draft_.title, body);
    title_->setObjectName(QStringLiteral("forum-editor-title"));
    title_->setPlaceholderText(texts.communityForumTitleHint());
    column->addWidget(title_);
    titleHelp_ = smallLabel(texts.communityForumTitleHint(), QStringLiteral("forum-editor-title-help"),
                            scheme.onSurfaceVariant, body);
    titleError_ = smallLabel({}, QStringLiteral("forum-editor-title-error"), scheme.error, body);
    titleCounter_ = smallLabel(counterText(draft_.title, kTitleMaxLength), QStringLiteral("forum-editor-title-counter"),
                               scheme.onSurfaceVariant, body);
    column->addWidget(footRow(titleHelp_, titleError_, titleCounter_, body));
    column->addSpacing(8);

    column->addWidget(smallLabel(texts.communityForumFieldContent(), QStringLiteral("forum-editor-content-label"),
                                 scheme.onSurfaceVariant, body));
    content_ = new QPlainTextEdit(draft_.content, body);
    content_->setObjectName(QStringLiteral("forum-editor-content"));
    content_->setPlaceholderText(texts.communityForumContentHint());
    // Tab moves on to the buttons instead of entering a tab, so the form can be used from the
    // keyboard.
    content_->setTabChangesFocus(true);
    const int line = content_->fontMetrics().lineSpacing();
    // Padding counted for top and bottom, which the line heights do not include. With a document
    // margin of 4 it is 18 + 8 = 26; at a line spacing of 20 the field then ranges from 8 * 20 +
    // 26 = 186 to 14 * 20 + 26 = 306 pixels.
    const int frame = 2 * (8 + 1) + 2 * int(content_->document()->documentMargin());
    content_->setMinimumHeight(8 * line + frame);
    content_->setMaximumHeight(14 * line + frame);
    column->addWidget(content_);
    contentHelp_ = smallLabel(texts.communityForumContentLengthHint(), QStringLiteral("forum-editor-content-help"),
                              scheme.onSurfaceVariant, body);
    contentError_ = smallLabel({}, QStringLiteral("forum-editor-content-error"), scheme.error, body);
    contentCounter_ = smallLabel(counterText(draft_.content, kContentMaxLength),
                                 QStringLiteral("forum-editor-content-counter"), scheme.onSurfaceVariant, body);
    column->addWidget(footRow(contentHelp_, contentError_, contentCounter_, body));
    column->addSpacing(12);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(texts.cancel(), body);
    cancel->setObjectName(QStringLiteral("forum-editor-cancel"));
    cancel->setFlat(true);
    auto* save = new QPushButton(isEditing ? texts.communityForumActionSave() : texts.communityForumActionPublish(), body);
    save->setObjectName(QStringLiteral("forum-editor-submit"));
    save->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(save);
    column->addLayout(actions);

    // The limits hold in visible characters, so an emoji is one, as the rule counts it.
    connect(title_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The head is a length in UTF-16 units, ready for left(), though the limit itself is in
        // visible characters. Cutting at the limit directly could split an emoji.
        const qsizetype head = forms::FormInputRules::visibleHead(text, kTitleMaxLength);
        if (head < text.size()) {
            // setText emits textChanged again, so this handler runs a second time with the
            // shortened text and updates the counter there. Hence the return: going on would write
            // the count of the over-long text over it.
            title_->setText(text.left(head));
            return;
        }
        titleCounter_->setText(counterText(text, kTitleMaxLength));
    });
    connect(content_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = content_->toPlainText();
        const qsizetype head = forms::FormInputRules::visibleHead(text, kContentMaxLength);
        if (head < text.size()) {
            content_->setPlainText(text.left(head));
            // setPlainText puts the cursor at the start, so it is moved back to the end, or the
            // next typed character would land before the text. The counter was already updated by
            // the nested signal, as for the title.
            content_->moveCursor(QTextCursor::End);
            return;
        }
        contentCounter_->setText(counterText(text, kContentMaxLength));
    });
    connect(cancel, &QPushButton::clicked, this, &ForumArticleEditorSheet::cancelled);
    connect(save, &QPushButton::clicked, this, [this] {
        // When a field is refused no signal goes out, and the sheet stays open with its errors
        // showing.
        if (const std::optional<ForumArticleDraft> edited = submit()) Q_EMIT submitted(*edited);
    });
}

// Compares the raw fields with the opening draft, untrimmed: one added space counts as a change,
// and removing it again makes the form unchanged.
bool ForumArticleEditorSheet::isChanged() const {
    return title_->text() != draft_.title || content_->toPlainText() != draft_.content;
}

// Checks both fields before deciding, so two mistakes are shown together. The returned draft has
// the trimmed title and text, while ids and tags are carried over from the opening draft.
std::optional<ForumArticleDraft> ForumArticleEditorSheet::submit() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString title = text::trimmed(title_->text());
    const QString content = text::trimmed(content_->toPlainText());
    std::optional<QString> titleError;
    // Emptiness is tested first, after trimming, so a title of three spaces is reported as
    // required and not as invalid.
    if (title.isEmpty()) {
        titleError = texts.communityForumTitleRequired();
    } else if (!forms::FormInputRules::isForumTitle(title)) {
        titleError = texts.communityForumTitleInvalid();
    }
    std::optional<QString> contentError;
    if (content.isEmpty()) {
        contentError = texts.communityForumContentRequired();
    } else if (!forms::FormInputRules::isForumContent(content)) {
        contentError = texts.communityForumContentInvalid();
    }
    // Called on success too, which removes errors left from an earlier attempt.
    showError(titleHelp_, titleError_, titleError);
    showError(contentHelp_, contentError_, contentError);
    if (titleError || contentError) return std::nullopt;
    return ForumArticleDraft{draft_.articleId, draft_.forumId, draft_.communityId, title, content, draft_.tags};
}

namespace {

// Asks whether to drop the changes and closes the panel on a yes. The flag is shared with the
// close guard and is up while the question is open; a no lowers it, so the next attempt to close
// asks again.
QCoro::Task<void> askBeforeDiscarding(QPointer<ForumArticleEditorSheet> sheet, app::AppPanel* panel,
                                      std::shared_ptr<bool> asking) {
    *asking = true;
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("forum-editor-discard");
    question.title = l10n::textOf(QStringLiteral("communityForumDiscardTitle"));
    question.body = l10n::textOf(QStringLiteral("communityForumDiscardBody"));
    question.cancelText = l10n::AppLocalizations::of().cancel();
    question.confirmText = l10n::textOf(QStringLiteral("communityForumDiscardConfirm"));
    question.cancelName = QStringLiteral("forum-editor-discard-keep");
    question.confirmName = QStringLiteral("forum-editor-discard-confirm");
    question.destructive = true;
    QCoro::Task<bool> answering = app::confirmAppAction(sheet.data(), std::move(question));
    const bool discard = co_await answering;
    // The sheet is the panel's content and stands for it here: panel is a raw pointer that cannot
    // tell when it is gone, so nothing after this check may move above it.
    if (!sheet) co_return;
    *asking = false;
    if (discard) panel->close();
}

}  // namespace

QCoro::Task<std::optional<ForumArticleDraft>> showForumArticleEditorSheet(QWidget* context, ForumArticleDraft draft,
                                                                          bool isEditing) {
    app::AppSheetConfig config;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = false;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("forum-article-editor");
    // Shared between this coroutine and the content callback, whose submit handler fills it. It
    // stays empty on every other way out.
    auto result = std::make_shared<std::optional<ForumArticleDraft>>();
    const app::AppPanelContent content = [draft, isEditing, result](app::AppPanel& panel) -> QWidget* {
        auto* sheet = new ForumArticleEditorSheet(draft, isEditing);
        app::AppPanel* handle = &panel;
        auto asking = std::make_shared<bool>(false);
        // The guard has to answer at once, while the question takes time. It therefore returns
        // false to keep the panel open, and askBeforeDiscarding closes it later. An unchanged or
        // deleted sheet closes without a question.
        panel.setCloseGuard([sheet = QPointer<ForumArticleEditorSheet>(sheet), handle, asking] {
            if (!sheet || !sheet->isChanged()) return true;
            // Further attempts to close while the question is open are still refused but do not
            // open a second one.
            if (!*asking) spawnReported(askBeforeDiscarding(sheet, handle, asking), QStringLiteral("forum-editor-discard"));
            return false;
        });
        // The sheet is the context object, so the connection and its raw panel pointer end with
        // the sheet.
        QObject::connect(sheet, &ForumArticleEditorSheet::cancelled, sheet, [handle] { handle->close(); });
        QObject::connect(sheet, &ForumArticleEditorSheet::submitted, sheet,
                         [handle, result](const ForumArticleDraft& edited) {
                             *result = edited;
                             // The result is stored before closing, because closing lets the
                             // waiting coroutine below go on and read it.
                             handle->close(true);
                         });
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(context), config, content);
    // The value the panel closed with is ignored; only the shared result tells a saved draft from
    // a cancelled one.
    co_await showing;
    co_return *result;
}

}  // namespace quillory::community

#include "moc_forum_article_editor_sheet.cpp"
