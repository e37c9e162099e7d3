/*
 * Puts a calling screen inside a shown window, hands the save barrier fake clipboard, timer and
 * toast services, and lets a test decide when a flush ends and how. A test passes a barrier and
 * services() to flushEditorOrRecover, steers the outcome through a held flush or the fake timer,
 * then finds the dialog and the snack bars by searching the window's children. Held flushes and
 * held copies wait on a SharedCompletion, so they stay suspended until finish() is called on it.
 * The services point back into the RecoveryScreen, so it has to outlive the operation that uses
 * them.
 */
#pragma once
// The calling screen of the save barrier with fakes for its services, and
// flushes that end when the test says so.

#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/chapter_page/presentation/editor_save_recovery.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace recovery_test {

using namespace quillory;
using chapter_page::EditorSaveBarrier;
using chapter_page::EditorSaveRecoveryServices;

// Remembers what was copied; can refuse, or hold the copy until released.
class FakeRecoveryClipboard final : public app::AppClipboardService {
public:
    QStringList copied;
    bool refuses = false;
    // Null means that copyText does not wait. A test sets it to keep a copy in flight and calls
    // finish() to let it go on.
    std::shared_ptr<SharedCompletion> gate;

    QCoro::Task<std::optional<QString>> readText() override {
        std::optional<QString> last;
        if (!copied.isEmpty()) last = copied.last();
        co_return last;
    }
    QCoro::Task<app::AppClipboardContent> readContent() override {
        app::AppClipboardContent content;
        if (!copied.isEmpty()) content.plainText = copied.last();
        co_return content;
    }
    QCoro::Task<void> copyText(QString text) override {
        // The local pointer keeps the completion alive across the suspension, even if gate is
        // replaced meanwhile. refuses is read after the wait, so it can still change while a copy
        // is held.
        if (const std::shared_ptr<SharedCompletion> held = gate) co_await held->wait();
        if (refuses) throw AppError(QStringLiteral("clipboard_unavailable"), QStringLiteral("no clipboard"));
        copied << text;
    }
};

// A flush that ends when the test says so, with the failure it is given.
struct HeldFlush {
    // Shared pointers, so that the closures from start() and the running coroutines see the same
    // state as the test.
    std::shared_ptr<SharedCompletion> gate = std::make_shared<SharedCompletion>();
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    // Set on success and on failure alike, so a test can tell the end of the flush from the end of
    // the caller's waiting.
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);

    // Takes its state as parameters because a coroutine keeps those in its own frame, while the
    // captures of a lambda die with the lambda object.
    static QCoro::Task<void> run(std::shared_ptr<SharedCompletion> gate, std::shared_ptr<bool> ended) {
        try {
            co_await gate->wait();
        } catch (...) {
            *ended = true;
            throw;
        }
        *ended = true;
    }

    std::function<QCoro::Task<void>()> start() const {
        return [gate = gate, calls = calls, ended = ended] {
            // Counted on the call itself, so 0 proves that no flush was started.
            ++*calls;
            return run(gate, ended);
        };
    }
    void succeed() const { gate->finish(); }
    void fail() const {
        gate->finish(std::make_exception_ptr(AppError(QStringLiteral("save_failed"), QStringLiteral("disk full"))));
    }
};

// The throw happens inside the coroutine, so the caller gets a task that holds the error and not
// an exception from the call.
inline QCoro::Task<void> refusedFlush(QString code) {
    throw AppError(code, QStringLiteral("the save was refused"));
    // Not reached, but its presence is what makes this function a coroutine.
    co_return;
}

inline std::function<std::optional<QString>()> draftOf(std::optional<QString> draft) {
    return [draft] { return draft; };
}

// The calling screen inside a shown window, with the services the operation uses.
class RecoveryScreen {
public:
    RecoveryScreen() {
        window.resize(900, 640);
        // A child of the window, so a test can delete the screen alone and still search the
        // window.
        screen = new QWidget(&window);
        screen->resize(900, 640);
        window.show();
    }

    // Leaving the language out gives English; an explicit std::nullopt leaves the choice to the
    // operation.
    EditorSaveRecoveryServices services(std::optional<QString> language = QStringLiteral("en")) {
        return {.clipboard = clipboard, .toast = toast, .timer = &timer, .languageCode = std::move(language)};
    }

    app::AppPanelLayer* dialog() const {
        for (app::AppPanelLayer* layer :
             window.findChildren<app::AppPanelLayer*>(QString(chapter_page::kEditorSaveRecoveryDialogName))) {
            // A finished layer may still hang in the window's tree and does not count as an open
            // dialog.
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
    QPushButton* button(QLatin1String name) const {
        app::AppPanelLayer* layer = dialog();
        return layer == nullptr ? nullptr : layer->findChild<QPushButton*>(QString(name));
    }
    QString labelText(const QString& name) const {
        const QLabel* label = dialog() == nullptr ? nullptr : dialog()->findChild<QLabel*>(name);
        return label == nullptr ? QString() : label->text();
    }
    QStringList snackBars(app::ToastKind kind) const {
        QStringList titles;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            if (card->kind() != kind) continue;
            if (const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"))) titles << title->text();
        }
        return titles;
    }
    // Counts cards of every kind, so a total of 1 also rules out a second card of another kind.
    int snackBarCount() const { return int(window.findChildren<app::ToastCard*>().size()); }

    // A save that fails at once, with a draft: the dialog is shown when this returns.
    QCoro::Task<bool> leaveAfterRefusedSave(EditorSaveRecoveryServices with, QString draft = QStringLiteral("draft")) {
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); },
                                  .draftMarkdown = draftOf(std::move(draft))};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(screen, barrier, std::move(with));
        // A timeout is not reported here: dialog() is then still null, and the caller has to check
        // for that.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([this] { return dialog() != nullptr; }, 5000);
        return leaving;
    }
    // The same, answered with "copy draft and continue".
    bool copyAfterRefusedSave(EditorSaveRecoveryServices with) {
        QCoro::Task<bool> leaving = leaveAfterRefusedSave(std::move(with));
        if (button(chapter_page::kEditorSaveRecoveryCopyName) == nullptr) return false;
        button(chapter_page::kEditorSaveRecoveryCopyName)->click();
        [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return leaving.isReady(); }, 5000);
        // A task that is not ready after 5 seconds gives false instead of being run.
        return leaving.isReady() && test::run(std::move(leaving));
    }

    QWidget window;
    // Owned by the window; turns null when a test deletes the screen.
    QPointer<QWidget> screen;
    test::FakeSingleShotTimer timer;
    std::shared_ptr<FakeRecoveryClipboard> clipboard = std::make_shared<FakeRecoveryClipboard>();
    // Snack bars stay until the test ends.
    std::shared_ptr<const app::AppToastService> toast = std::make_shared<app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
};

// A dirty chapter editor of the work whose save holds until flush ends, or fails at once.
inline void registerUnsavedEditor(cloud_backup::CloudBackupEditorRegistry& registry, const QString& workId,
                                  const std::shared_ptr<HeldFlush>& flush, bool failsAtOnce) {
    registry.registerEditor(
        workId,
        [flush, failsAtOnce]() -> QCoro::Task<void> {
            if (failsAtOnce) return refusedFlush(QStringLiteral("save_failed"));
            // The fresh closure works on the shared state, so calls adds up over repeated saves.
            return flush->start()();
        },
        [] { return true; }, [] { return std::optional<QString>(QStringLiteral("unsaved draft")); },
        [] { return cloud_backup::CloudBackupEditorSaveStatus::dirty; });
}

// The save barrier's recovery dialog open in window; null when none is.
inline app::AppPanelLayer* openRecoveryDialog(const QWidget& window) {
    for (app::AppPanelLayer* layer :
         window.findChildren<app::AppPanelLayer*>(QString(chapter_page::kEditorSaveRecoveryDialogName))) {
        if (!layer->isFinished()) return layer;
    }
    return nullptr;
}

// Lets queued resumptions run; for checks that something did not happen.
inline void drainRecoveryEvents() {
    // Several passes, since work done in one may post more events.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline const QString kCopiedEnglish = QStringLiteral("Markdown draft copied. You can paste it into a safe place.");
inline const QString kCopyFailedEnglish = QStringLiteral("Clipboard copy failed. The chapter remains open.");

}  // namespace recovery_test
