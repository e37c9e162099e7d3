/*
 * Carries an AI result to its end: skipped, shown as a draft, refused by the plan, or written and
 * then stored. The write method tests these cases in that order and answers with a status for
 * each. The plan makes the edit, the saver stores it and the messenger tells the author, so this
 * code never touches the document itself. The editor state and the overlay are held as guarded
 * pointers, because either may be destroyed while a result is still on its way.
 */
#include "features/editor/presentation/editor_ai_result_writer.h"

#include "core/app_error.h"
#include "core/text.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace quillory::editor {
namespace {

// Goes with the success message; the conflict and not-saved messages pass no duration and so stay
// for the default time.
constexpr std::chrono::milliseconds kAiResultAppliedNotice{1000};
constexpr int kAiResultTextMinHeight = 280;

// Builds the body without a parent and hands it to the panel through the content callback. The
// panel must outlive the body, since the close button keeps a plain pointer to it.
QWidget* aiResultDialogBody(const QString& text, bool selectable, app::AppPanel& panel) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("editorAiResultDialog"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // A plain text view scrolls a whole chapter and lays it out lazily.
    auto* view = new QPlainTextEdit(body);
    view->setObjectName(QStringLiteral("editorAiResultText"));
    view->setReadOnly(true);
    view->setPlainText(text);
    view->setMinimumHeight(kAiResultTextMinHeight);
    if (selectable) {
        // Read-only with selection keeps the copy menu.
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else {
        // Without selection there is nothing to copy by mouse or keyboard, and the context menu
        // goes too, as it would offer the same actions.
        view->setTextInteractionFlags(Qt::NoTextInteraction);
        view->setContextMenuPolicy(Qt::NoContextMenu);
    }
    column->addWidget(view);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch();
    auto* close = new QPushButton(l10n::textOf(QStringLiteral("close")), body);
    close->setObjectName(QStringLiteral("editorAiResultClose"));
    close->setDefault(true);
    actions->addWidget(close);
    column->addLayout(actions);

    app::AppPanel* handle = &panel;
    // The body is the context object, so the connection ends with it and the handle is not used
    // after that.
    QObject::connect(close, &QPushButton::clicked, body, [handle] { handle->close(); });
    return body;
}

}  // namespace

EditorAiResultWriter::EditorAiResultWriter(EditorState* state, QString chapterId, EditorAiMessenger messenger,
                                           QPointer<QWidget> overlay)
    : state_(state), chapterId_(std::move(chapterId)), messenger_(std::move(messenger)), overlay_(std::move(overlay)) {}

QCoro::Task<EditorAiWriteStatus> EditorAiResultWriter::write(QString actionLabel,
                                                             std::shared_ptr<EditorAiApplyPlan> plan, QString result) {
    // The plan is tested first because everything below reads through it. A result of white space
    // alone would add nothing, so it ends here without a message.
    if (!plan || text::isBlank(result)) co_return EditorAiWriteStatus::skipped;
    // The scope is tested before the mode: a plan for the whole chapter never reaches the switch,
    // whatever mode it carries.
    if (plan->anchor.scope == ai::AiPanelInputScope::chapter) {
        // Never written: the author copies what fits from the dialog.
        QCoro::Task<void> showing = showResultDialog(result, l10n::textOf(QStringLiteral("aiWritingChapterDraft")));
        co_await showing;
        co_return EditorAiWriteStatus::wholeChapterDraft;
    }

    // Starts as a refusal, so a state that is already destroyed falls through to the conflict
    // branch below without a case of its own.
    EditorAiApplyResult outcome = EditorAiApplyResult::refused(QStringLiteral("The chapter editor is gone."));
    if (EditorState* state = state_.data()) {
        switch (plan->mode) {
        case ai::AiWritingApplyMode::replaceRange:
            outcome = plan->applyReplacement(chapterId_, *state, result);
            break;
        case ai::AiWritingApplyMode::insertParagraph:
            outcome = plan->applyParagraphInsertion(chapterId_, *state, result);
            break;
        case ai::AiWritingApplyMode::insertInline:
            outcome = plan->applyInlineInsertion(chapterId_, *state, result);
            break;
        }
    }

    const l10n::TextArg action{QStringLiteral("action"), actionLabel};
    // A refused plan changed nothing, so there is nothing to store. A saver reports failure by
    // throwing, and any exception type counts.
    if (outcome.ok && saver_) {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> saving = saver_();
            co_await saving;
        } catch (...) {
            // The exception is kept so that the logging, the message and the return run after the
            // handler has ended.
            failure = std::current_exception();
        }
        if (failure) {
            qWarning().noquote() << "[EditorAiResult] written but not saved:" << failureText(failure);
            if (messenger_) messenger_(l10n::textOf(QStringLiteral("aiWritingNotSaved"), {action}), std::nullopt);
            // The text stays in the editor at this point; only storing it failed. That is why the
            // status differs from a conflict, where nothing was written.
            co_return EditorAiWriteStatus::unsaved;
        }
    }
    if (outcome.ok) {
        if (messenger_) {
            // The count is the length of the result as passed in, in UTF-16 units and with its
            // white space.
            messenger_(l10n::textOf(QStringLiteral("aiWritingApplied"),
                                    {action, {QStringLiteral("count"), QString::number(result.size())}}),
                       kAiResultAppliedNotice);
        }
        co_return EditorAiWriteStatus::applied;
    }
    // The author hears only that the result no longer fits; the reason is for the console.
    qDebug().noquote() << "[EditorAiResult] not applied:" << outcome.reason.value_or(QString());
    if (messenger_) messenger_(l10n::textOf(QStringLiteral("aiWritingApplyConflict"), {action}), std::nullopt);
    co_return EditorAiWriteStatus::conflict;
}

QCoro::Task<void> EditorAiResultWriter::showResultDialog(QString text, QString title) {
    // Selection is switched on here because the author is meant to copy from this dialog; the free
    // function leaves it off by default.
    QCoro::Task<void> showing = showEditorAiResultDialog(std::move(text), overlay_, std::move(title), true);
    co_await showing;
}

QCoro::Task<void> showEditorAiResultDialog(QString text, QPointer<QWidget> overlay, QString title, bool selectable) {
    // A hidden overlay counts as a missing one. The write method still answers wholeChapterDraft
    // then, although no dialog appeared.
    if (overlay.isNull() || !overlay->isVisible()) co_return;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("editorAiResultDialog");
    options.showAlertTitle = true;
    options.title = std::move(title);
    options.maxWidth = 640;
    options.maxHeightFraction = 0.85;
    options.barrierDismissible = true;
    options.contentPadding = QMargins(24, 16, 24, 24);
    // Captures copies of the text and the overlay pointer, so the callback does not lean on this
    // function's parameters.
    const std::function<QWidget*(app::AppPanel&)> content = [text, selectable, overlay](app::AppPanel& panel) {
        QWidget* body = aiResultDialogBody(text, selectable, panel);
        // The dialog belongs to the screen that opened it and goes with it.
        app::AppPanel* handle = &panel;
        // The body is the context here as well: once it is gone, a later end of the overlay no
        // longer reaches the panel.
        QObject::connect(overlay.data(), &QObject::destroyed, body, [handle] { handle->close(); });
        return body;
    };
    // The value the panel may answer with is dropped; waiting for the task matters only for
    // knowing when the dialog is done.
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(overlay.data(), std::move(options), content);
    co_await opening;
}

}  // namespace quillory::editor
