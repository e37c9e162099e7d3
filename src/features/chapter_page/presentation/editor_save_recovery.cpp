/*
 * Saves open editors before the author leaves and offers a way out when that does not work. The
 * flush races a time limit, and whichever settles a shared wait object first decides the outcome.
 * A failure or timeout leads to a dialog where the author stays or copies the draft and goes on.
 * The final answer is true when there was nothing to save, the save finished, or the draft reached
 * the clipboard with the screen still visible; otherwise it is false and the author stays.
 */
#include "features/chapter_page/presentation/editor_save_recovery.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"
#include "shell/app_popover.h"
#include "shell/app_surface.h"
#include "shell/app_toast_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace quillory::chapter_page {

namespace {

const QString kRecoveryLogTag = QStringLiteral("[EditorSaveRecovery] ");

// failed and timedOut lead to the same dialog. They differ in the log: a failure is reported where
// it is caught, a timeout by the waiting coroutine.
enum class RecoveryFlushOutcome { saved, failed, timedOut };

// The end of one wait for the editors: the first of the flush and the limit
// decides. The timer gets its own context object rather than the screen, so
// a hung flush still times out when the screen goes meanwhile.
struct RecoveryFlushWait {
    // Empty while the race is open; once set it is not changed.
    std::optional<RecoveryFlushOutcome> outcome;
    SharedCompletion settled;
    // Destroying this object cancels a limit that has not fired yet.
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
};

void settleRecoveryWait(const std::shared_ptr<RecoveryFlushWait>& wait, RecoveryFlushOutcome outcome) {
    // The loser of the race ends here. If the limit fires first, a save that finishes later
    // changes nothing for the waiting caller.
    if (wait->outcome) return;
    wait->outcome = outcome;
    // Resumed on a later turn of the event loop, so the caller never runs
    // inside the flush's or the timer's own call stack.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [wait] { wait->settled.finish(); }, Qt::QueuedConnection);
}

// Runs without anyone awaiting it, so it takes its arguments by value and turns every exception
// into an outcome. The shared pointer keeps the wait object alive for a flush that ends long after
// the limit.
QCoro::Task<void> observeRecoveryFlush(std::function<QCoro::Task<void>()> flush,
                                       std::shared_ptr<RecoveryFlushWait> wait) {
    try {
        // Inside the try so that a callback that throws before returning a task also counts as a
        // failure.
        QCoro::Task<void> flushing = flush();
        co_await flushing;
        settleRecoveryWait(wait, RecoveryFlushOutcome::saved);
    } catch (...) {
        // A failure after the limit reaches nobody else, so it is logged always.
        qDebug().noquote().nospace() << kRecoveryLogTag
                                     << "flush failed: " << describeException(std::current_exception()).text;
        settleRecoveryWait(wait, RecoveryFlushOutcome::failed);
    }
}

// A missing reader and one that throws both give no draft. The dialog still appears then, with
// copying disabled.
std::optional<QString> readRecoveryDraft(const EditorSaveBarrier& barrier) {
    if (!barrier.draftMarkdown) return std::nullopt;
    try {
        return barrier.draftMarkdown();
    } catch (...) {
        qDebug().noquote().nospace() << kRecoveryLogTag << "draft unreadable: "
                                     << describeException(std::current_exception()).text;
        return std::nullopt;
    }
}

QIcon recoveryCopyIcon(const QPalette& palette, int side) {
    QIcon icon;
    // A filled button's label is the palette's text on the accent.
    const auto glyph = [side](const QColor& colour) {
        // Asks for twice the pixel density, so the glyph stays sharp on high-density screens: a
        // side of 16 is drawn with 32 pixels.
        return appearance::AppIcon::icon(appearance::AppIconRole::copy, colour, side)
            .pixmap(QSize(side, side), 2.0);
    };
    // Each state gets its own coloured pixmap, so the disabled button shows a glyph in the colour
    // of its disabled text.
    icon.addPixmap(glyph(palette.color(QPalette::Active, QPalette::HighlightedText)), QIcon::Normal);
    icon.addPixmap(glyph(palette.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
    return icon;
}

}  // namespace

// "en" in any case selects English and every other code Chinese. The 12 seconds are written into
// both messages, so they have to be edited along with kEditorSaveWaitLimit.
EditorSaveRecoveryTexts EditorSaveRecoveryTexts::forLanguage(const QString& languageCode) {
    if (languageCode.toLower() == QLatin1String("en")) {
        return {
            .title = QStringLiteral("Chapter save is blocked"),
            .message = QStringLiteral("The save failed or did not respond within 12 seconds. Your current editor "
                                      "buffer is still available. Copy it as Markdown before continuing."),
            .keepEditing = QStringLiteral("Keep editing"),
            .copyAndContinue = QStringLiteral("Copy draft and continue"),
            .draftCopied = QStringLiteral("Markdown draft copied. You can paste it into a safe place."),
            .copyFailed = QStringLiteral("Clipboard copy failed. The chapter remains open."),
        };
    }
    return {
        .title = QStringLiteral("章节保存未完成"),
        .message = QStringLiteral("保存失败或超过 12 秒没有响应。当前编辑器中的正文仍可读取。"
                                  "建议先复制 Markdown 草稿，避免未保存内容丢失。"),
        .keepEditing = QStringLiteral("留在本章"),
        .copyAndContinue = QStringLiteral("复制草稿并继续"),
        .draftCopied = QStringLiteral("Markdown 草稿已复制，请粘贴到安全位置保存。"),
        .copyFailed = QStringLiteral("复制失败，章节仍保持打开状态。"),
    };
}

// Both buttons only close the panel with a bool: true means copy and go on, false means stay. The
// copying itself happens later, in flushEditorOrRecover.
EditorSaveRecoveryContent::EditorSaveRecoveryContent(const EditorSaveRecoveryTexts& texts, bool hasDraft,
                                                     app::AppPanel& panel, QWidget* parent)
    : QWidget(parent), panel_(&panel) {
    setObjectName(QStringLiteral("desktop-save-recovery-content"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto* message = new QLabel(texts.message, this);
    message->setObjectName(QStringLiteral("desktop-save-recovery-message"));
    message->setProperty("appText", QStringLiteral("bodyMedium"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    stay_ = new QPushButton(texts.keepEditing, this);
    stay_->setObjectName(QString(kEditorSaveRecoveryStayName));
    stay_->setFlat(true);  // the theme's text button
    actions->addWidget(stay_);
    copy_ = new QPushButton(texts.copyAndContinue, this);
    copy_->setObjectName(QString(kEditorSaveRecoveryCopyName));
    copy_->setIcon(recoveryCopyIcon(palette(), kCopyIconSide));
    copy_->setIconSize(QSize(kCopyIconSide, kCopyIconSide));
    copy_->setEnabled(hasDraft);
    // The default follows the draft: with one it is the copy button, without one the copy button
    // is disabled and staying becomes the default.
    copy_->setDefault(hasDraft);
    stay_->setDefault(!hasDraft);
    actions->addWidget(copy_);
    layout->addLayout(actions);

    // The handlers hold the panel pointer itself and so read nothing from this widget while the
    // panel closes.
    app::AppPanel* handle = panel_;
    connect(stay_, &QPushButton::clicked, this, [handle] { handle->close(QVariant(false)); });
    connect(copy_, &QPushButton::clicked, this, [handle] { handle->close(QVariant(true)); });
}

void EditorSaveRecoveryContent::keyPressEvent(QKeyEvent* event) {
    // The panel itself ignores Escape (it is not dismissible); here it means staying.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        panel_->close(QVariant(false));
        return;
    }
    QWidget::keyPressEvent(event);
}

// A widget that exists but is hidden, or sits in a hidden parent, counts as not mounted. The null
// test has to come first.
bool isEditorSaveContextMounted(const QPointer<QWidget>& context) {
    return !context.isNull() && context->isVisible();
}

// A draft of nothing but white space counts as none, since copying it would save no text.
bool hasEditorSaveDraft(const std::optional<QString>& draft) {
    return draft.has_value() && !text::isBlank(*draft);
}

QCoro::Task<bool> showEditorSaveRecoveryDialog(QPointer<QWidget> context, EditorSaveRecoveryTexts texts,
                                               bool hasDraft) {
    // With no screen to ask on, the answer is to stay.
    if (context.isNull()) co_return false;
    // The shell's alert form, preferred over a sheet whatever the window's width.
    app::AppPopoverConfig config;
    config.title = texts.title;
    app::AppPanelOptions options = app::AppPopover::optionsFor(app::AppSurfaceContext::of(context), config, true);
    options.name = QString(kEditorSaveRecoveryDialogName);
    options.contentKey = QString(kEditorSaveRecoveryDialogName);
    // A click beside the dialog must not count as an answer; the buttons and Escape give one.
    options.barrierDismissible = false;
    const app::AppPanelContent content = [texts, hasDraft, context](app::AppPanel& panel) -> QWidget* {
        auto* body = new EditorSaveRecoveryContent(texts, hasDraft, panel);
        // The alert belongs to the screen: it goes, unanswered, when the screen goes.
        app::AppPanel* handle = &panel;
        // With body as the receiver, the connection ends with the dialog, so a screen destroyed
        // later cannot reach a closed panel.
        QObject::connect(context.data(), &QObject::destroyed, body, [handle] { handle->close(QVariant(false)); });
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(context.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Only a real bool of true counts as consent. No answer, or a value of another type that might
    // convert to true, means staying.
    co_return answer.has_value() && answer->typeId() == QMetaType::Bool && answer->toBool();
}

QCoro::Task<bool> flushEditorOrRecover(QPointer<QWidget> context, EditorSaveBarrier barrier,
                                       EditorSaveRecoveryServices services) {
    // Nothing to wait for means nothing can be lost, so leaving is allowed.
    if (!barrier.waitForSaved) co_return true;
    if (barrier.isClean && barrier.isClean()) co_return true;

    // Shared by this coroutine, the timer's callback and the flush, because any of them may finish
    // last.
    auto wait = std::make_shared<RecoveryFlushWait>();
    // The limit runs before the flush starts: a flush may block inside its
    // first step (a store that hangs in its write), and the time counts from there.
    static QtSingleShotTimer qtTimer;
    // A caller can supply its own timer; the fallback is static and so outlives every wait.
    SingleShotTimer& timer = services.timer != nullptr ? *services.timer : qtTimer;
    timer.singleShot(kEditorSaveWaitLimit, wait->timerContext.get(),
                     [wait] { settleRecoveryWait(wait, RecoveryFlushOutcome::timedOut); });
    // Started detached: the limit ends the waiting, never the flush.
    [[maybe_unused]] QCoro::Task<void> flushing = observeRecoveryFlush(barrier.waitForSaved, wait);
    co_await wait->settled.wait();
    // Has a value here, because settleRecoveryWait sets the outcome before it queues the wake-up.
    const RecoveryFlushOutcome outcome = *wait->outcome;
    wait->timerContext.reset();  // a limit still pending has nothing left to end
    if (outcome == RecoveryFlushOutcome::saved) co_return true;
    if (outcome == RecoveryFlushOutcome::timedOut) {
        qDebug().noquote().nospace() << kRecoveryLogTag << "flush did not finish within "
                                     << kEditorSaveWaitLimit.count() << " ms";
    }

    // The screen may have gone during the wait. With no place for the dialog and the text unsaved,
    // the result is false.
    if (!isEditorSaveContextMounted(context)) co_return false;
    // Read after the wait rather than before it, so the draft includes what was typed in the
    // meantime.
    const std::optional<QString> draft = readRecoveryDraft(barrier);
    const bool hasDraft = hasEditorSaveDraft(draft);
    const QString language = services.languageCode ? *services.languageCode
                                                   : l10n::AppLocalizations::of().languageCode();
    const EditorSaveRecoveryTexts texts = EditorSaveRecoveryTexts::forLanguage(language);
    QCoro::Task<bool> asking = showEditorSaveRecoveryDialog(context, texts, hasDraft);
    const bool copyChosen = co_await asking;
    // The test of hasDraft also guards the dereference of draft below, whatever the dialog
    // answered.
    if (!copyChosen || !hasDraft) co_return false;

    // Stays false without a clipboard service and when copying throws, so both end with the same
    // failure message.
    bool copied = false;
    if (services.clipboard) {
        try {
            QCoro::Task<void> copying = services.clipboard->copyText(*draft);
            co_await copying;
            copied = true;
        } catch (...) {
            qDebug().noquote().nospace() << kRecoveryLogTag << "copy failed: "
                                         << describeException(std::current_exception()).text;
        }
    }
    // Checked afresh, since the dialog and the copying both gave the screen time to disappear.
    const bool mounted = isEditorSaveContextMounted(context);
    if (copied) {
        // The draft is on the clipboard, but with the screen gone there is nobody to tell, so
        // leaving is not confirmed.
        if (!mounted) co_return false;
        if (services.toast) services.toast->showSuccess(texts.draftCopied);
        co_return true;
    }
    if (mounted && services.toast) services.toast->showError(texts.copyFailed);
    co_return false;
}

}  // namespace quillory::chapter_page

#include "moc_editor_save_recovery.cpp"
