/*
 * Tests what happens to unsaved text when the author leaves a chapter: the barrier flushes the
 * work's editors and, if that fails, hangs or cannot start, asks in a dialog. BarrierWork
 * registers fake editors in a registry and leave() starts the barrier over them. The test then
 * ends the flush, fires the timer or clicks a button by hand, and finishedWith() collects the
 * answer. True means the author may leave, false means staying. Timeouts fire by hand, so no test
 * waits out the real delay.
 */
#include "test_registry.h"

#include "editor_save_recovery_fixture.h"
#include "product_look.h"
#include "scoped_product_look.h"

#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"

#include <QFileInfo>

using namespace quillory;
using cloud_backup::CloudBackupEditorRegistry;
using cloud_backup::CloudBackupEditorSaveStatus;
using chapter_page::EditorSaveRecoveryServices;

namespace save_barrier_test {

using namespace recovery_test;

const QString kBarrierWork = QStringLiteral("work-a");

// One chapter editor as the registry sees it: its own status, its draft and
// a flush that ends when the test says so (or fails at once).
struct BarrierEditor {
    // Any status other than clean counts as unsaved, so saving and failed also make the barrier
    // act.
    CloudBackupEditorSaveStatus status = CloudBackupEditorSaveStatus::clean;
    QString draft;
    bool failsAtOnce = false;
    HeldFlush flush;
};

// Gives the registry four callbacks for one editor: flush, whether it has unsaved text, its draft
// and its status. They hold the editor weakly, so the registry does not keep it alive. Once it is
// gone they answer with a failed flush, nothing unsaved, no draft and a clean status.
void registerBarrierEditor(CloudBackupEditorRegistry& registry, const QString& workId,
                           const std::shared_ptr<BarrierEditor>& editor) {
    const std::weak_ptr<BarrierEditor> weak = editor;
    registry.registerEditor(
        workId,
        [weak]() -> QCoro::Task<void> {
            const std::shared_ptr<BarrierEditor> alive = weak.lock();
            // This path never reaches flush.start(), so an editor that fails at once needs no
            // fail() or succeed() from the test.
            if (!alive || alive->failsAtOnce) return refusedFlush(QStringLiteral("save_failed"));
            return alive->flush.start()();
        },
        [weak] {
            const std::shared_ptr<BarrierEditor> alive = weak.lock();
            // Derived from the status so that the two callbacks cannot contradict each other.
            return alive && alive->status != CloudBackupEditorSaveStatus::clean;
        },
        [weak]() -> std::optional<QString> {
            const std::shared_ptr<BarrierEditor> alive = weak.lock();
            // No draft is different from an empty one: an editor that is still alive returns its
            // text even when that is empty.
            if (!alive) return std::nullopt;
            return alive->draft;
        },
        [weak] {
            const std::shared_ptr<BarrierEditor> alive = weak.lock();
            return alive ? alive->status : CloudBackupEditorSaveStatus::clean;
        });
}

std::shared_ptr<BarrierEditor> barrierEditor(CloudBackupEditorSaveStatus status, QString draft,
                                             bool failsAtOnce = false) {
    auto editor = std::make_shared<BarrierEditor>();
    editor->status = status;
    editor->draft = std::move(draft);
    editor->failsAtOnce = failsAtOnce;
    return editor;
}

// A registry with the given editors of the work, and a barrier run over it.
struct BarrierWork {
    // The body runs after all members are built, so the registry declared below is ready for use
    // here. An empty list is allowed and leaves the work without editors.
    explicit BarrierWork(std::vector<std::shared_ptr<BarrierEditor>> of) : editors(std::move(of)) {
        for (const auto& editor : editors) registerBarrierEditor(*registry, kBarrierWork, editor);
    }

    // Starts the barrier without waiting for it. A QCoro task runs at once up to its first
    // suspension, so tests can look at flush counts and pending timers right after this call.
    QCoro::Task<bool> leave(std::optional<QString> language = QStringLiteral("en")) {
        return chapter_page::flushDesktopEditorOrRecover(ui.screen, registry, kBarrierWork, ui.services(language));
    }
    int flushes() const {
        int total = 0;
        for (const auto& editor : editors) total += *editor->flush.calls;
        return total;
    }
    // Answers the open dialog and the barrier's result.
    bool answer(QLatin1String button) {
        // A missing button gives false, so the caller's QVERIFY fails the test instead of a null
        // pointer being used.
        if (ui.button(button) == nullptr) return false;
        ui.button(button)->click();
        return true;
    }

    RecoveryScreen ui;
    std::shared_ptr<CloudBackupEditorRegistry> registry = std::make_shared<CloudBackupEditorRegistry>();
    std::vector<std::shared_ptr<BarrierEditor>> editors;
};

// Runs the event loop for up to 5 seconds until the barrier has ended, then takes its result. The
// task is moved from, so the caller must not use it again.
bool finishedWith(QCoro::Task<bool>& leaving) {
    [[maybe_unused]] const bool ended = QTest::qWaitFor([&] { return leaving.isReady(); }, 5000);
    return test::run(std::move(leaving));
}

// The gate is taken by value, so the coroutine's frame keeps it alive for as long as the restore
// is suspended.
QCoro::Task<void> heldRestore(std::shared_ptr<SharedCompletion> gate) { co_await gate->wait(); }

}  // namespace save_barrier_test

using namespace save_barrier_test;

class DesktopEditorSaveBarrierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three cases with nothing to save: no registry, no work id, and a work whose editors are all
    // clean.
    void leavesAtOnce_data() {
        QTest::addColumn<bool>("withRegistry");
        QTest::addColumn<QString>("workId");
        QTest::newRow("no registry") << false << kBarrierWork;
        QTest::newRow("empty work id") << true << QString();
        QTest::newRow("every editor clean") << true << kBarrierWork;
    }
    void leavesAtOnce() {
        QFETCH(bool, withRegistry);
        QFETCH(QString, workId);
        // Dirty editors of the work wait in the registry, but only under another id.
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::clean, QStringLiteral("one")),
                          barrierEditor(CloudBackupEditorSaveStatus::clean, QStringLiteral("two"))});
        auto elsewhere = barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("other"));
        registerBarrierEditor(*work.registry, QStringLiteral("work-b"), elsewhere);
        // Called directly and not through leave(), because the rows change the registry and the
        // work id.
        QCoro::Task<bool> leaving = chapter_page::flushDesktopEditorOrRecover(
            work.ui.screen, withRegistry ? work.registry : nullptr, workId, work.ui.services());
        // Checked before any event is processed, so the barrier must have finished within the call
        // itself.
        QVERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), true);
        QCOMPARE(work.flushes() + *elsewhere->flush.calls, 0);
        // With nothing to flush, no timeout may be started either.
        QVERIFY(work.ui.timer.pending.empty());
        drainRecoveryEvents();
        QVERIFY(work.ui.dialog() == nullptr);
    }

    // Kept-alive stacks hold many chapter editors of one work; only the one
    // with unsaved text saves, and only its text is the draft.
    void onlyTheDirtyEditorIsFlushed() {
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::clean, QStringLiteral("chapter one")),
                          barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("chapter two")),
                          barrierEditor(CloudBackupEditorSaveStatus::clean, QStringLiteral("chapter three"))});
        QCoro::Task<bool> leaving = work.leave();
        // Registration order is kept in editors, so index 1 is the dirty chapter between two clean
        // ones.
        QCOMPARE(*work.editors[0]->flush.calls, 0);
        QCOMPARE(*work.editors[1]->flush.calls, 1);
        QCOMPARE(*work.editors[2]->flush.calls, 0);
        // The failed flush opens the dialog without the timer. Copying then puts just "chapter
        // two" on the clipboard and lets the author leave.
        work.editors[1]->flush.fail();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryCopyName));
        QCOMPARE(finishedWith(leaving), true);
        QCOMPARE(work.ui.clipboard->copied, QStringList{QStringLiteral("chapter two")});
    }

    void savedInTimeLeaves() {
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft"))});
        QCoro::Task<bool> leaving = work.leave();
        drainRecoveryEvents();
        // The barrier really waits for the flush: after a run of the loop it still has no answer.
        QVERIFY(!leaving.isReady());
        work.editors[0]->flush.succeed();
        QCOMPARE(finishedWith(leaving), true);
        // Fires whatever timeout is still pending after the save has succeeded, to show that a
        // late one opens no dialog.
        work.ui.timer.fireAll();
        drainRecoveryEvents();
        QVERIFY(work.ui.dialog() == nullptr);
    }

    void aHungFlushAsksAfter12Seconds() {
        // An editor already in the middle of saving is waited for just like a dirty one.
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::saving, QStringLiteral("draft"))});
        QCoro::Task<bool> leaving = work.leave();
        QCOMPARE(work.ui.timer.pending.size(), std::size_t(1));
        QCOMPARE(work.ui.timer.pending.front().delay, std::chrono::milliseconds(12000));
        drainRecoveryEvents();
        // The flush is still open, but no dialog may appear until the timeout fires.
        QVERIFY(work.ui.dialog() == nullptr);
        work.ui.timer.fireAll();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        // The dialog is a panel inside the window, not a window of its own.
        QCOMPARE(work.ui.dialog()->window(), &work.ui.window);
        // The flush ending while the dialog is open changes nothing.
        work.editors[0]->flush.succeed();
        drainRecoveryEvents();
        QVERIFY(work.ui.dialog() != nullptr);
        QVERIFY(!leaving.isReady());
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        // The author's answer decides: the result is false although the flush succeeded while the
        // dialog was open.
        QCOMPARE(finishedWith(leaving), false);
        QVERIFY(work.ui.clipboard->copied.isEmpty());
    }

    void aFlushEndingAfterTheAnswerIsHarmless() {
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft"))});
        QCoro::Task<bool> leaving = work.leave();
        // The order matters here: timeout, answer, and only then the failing flush. That late
        // failure must bring up neither a second dialog nor a snack bar.
        work.ui.timer.fireAll();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        QCOMPARE(finishedWith(leaving), false);
        work.editors[0]->flush.fail();
        drainRecoveryEvents();
        QVERIFY(work.ui.dialog() == nullptr);
        QCOMPARE(work.ui.snackBarCount(), 0);
    }

    // While a restore of the work is running the barrier does not start a flush. It goes straight
    // to the dialog, without the timer being fired.
    void aRestoreInProgressAsksAtOnce() {
        BarrierWork work({});
        auto restored = std::make_shared<SharedCompletion>();
        // The restore is started before the editor below is registered and stays suspended until
        // restored->finish().
        QCoro::Task<void> restoring =
            work.registry->restoreClosedWork(kBarrierWork, [restored] { return heldRestore(restored); });
        // An editor that opened the work meanwhile holds unsaved text.
        work.editors.push_back(barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft")));
        registerBarrierEditor(*work.registry, kBarrierWork, work.editors.back());
        QCoro::Task<bool> leaving = work.leave();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QCOMPARE(work.flushes(), 0);
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        QCOMPARE(finishedWith(leaving), false);
        // Ends the held restore and runs its task to completion, so no suspended coroutine is left
        // when the test returns.
        restored->finish();
        test::run(std::move(restoring));
    }

    void aBlankDraftCannotBeCopied() {
        // U+3000 is the full-width space used in Chinese text; it counts as blank like the space,
        // newline and tab before it. The copy button is therefore disabled and staying is the
        // answer left to test.
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::failed, QStringLiteral(" \n\t\u3000"), true)});
        QCoro::Task<bool> leaving = work.leave();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QVERIFY(!work.ui.button(chapter_page::kEditorSaveRecoveryCopyName)->isEnabled());
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        QCOMPARE(finishedWith(leaving), false);
        QVERIFY(work.ui.clipboard->copied.isEmpty());
    }

    // Copying lets the author leave only if the clipboard took the text. If it refuses, the result
    // is false and an error is shown, since the draft would otherwise exist nowhere else.
    void copyingTheDraft_data() {
        QTest::addColumn<bool>("clipboardRefuses");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("snackBar");
        QTest::newRow("copied") << false << true << kCopiedEnglish;
        QTest::newRow("clipboard refuses") << true << false << kCopyFailedEnglish;
    }
    void copyingTheDraft() {
        QFETCH(bool, clipboardRefuses);
        QFETCH(bool, result);
        QFETCH(QString, snackBar);
        // Markdown marks, line breaks and Chinese characters must all reach the clipboard
        // unchanged.
        const QString draft = QStringLiteral("# 第二章\n\nThe **tide** turned.");
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, draft, true)});
        work.ui.clipboard->refuses = clipboardRefuses;
        QCoro::Task<bool> leaving = work.leave();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryCopyName));
        QCOMPARE(finishedWith(leaving), result);
        QCOMPARE(work.ui.clipboard->copied, clipboardRefuses ? QStringList{} : QStringList{draft});
        QCOMPARE(work.ui.snackBars(clipboardRefuses ? app::ToastKind::Error : app::ToastKind::Success),
                 QStringList{snackBar});
        // The check above looks at one kind of snack bar; the total of 1 rules out a second one of
        // the other kind.
        QCOMPARE(work.ui.snackBarCount(), 1);
    }

    void aScreenGoneAnswersFalse() {
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft"))});
        QCoro::Task<bool> leaving = work.leave();
        // The window closes before the timeout fires, so there is no place left to show the
        // dialog. The barrier must answer false and not wait for a click that cannot come.
        work.ui.window.close();
        work.ui.timer.fireAll();
        QCOMPARE(finishedWith(leaving), false);
        drainRecoveryEvents();
        QVERIFY(work.ui.window.findChildren<app::AppPanelLayer*>().isEmpty());
        // Ends the flush that was still held, after the barrier has already given its answer.
        work.editors[0]->flush.succeed();
    }

    // The language code is matched without regard to case, and a language that is not English,
    // such as "de", gets the Chinese texts.
    void textsFollowTheDesktopLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stay");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Keep editing");
        QTest::newRow("EN") << QStringLiteral("EN") << QStringLiteral("Keep editing");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("留在本章");
    }
    void textsFollowTheDesktopLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, stay);
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft"), true)});
        QCoro::Task<bool> leaving = work.leave(language);
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        QCOMPARE(work.ui.button(chapter_page::kEditorSaveRecoveryStayName)->text(), stay);
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        QCOMPARE(finishedWith(leaving), false);
    }

    void theDialogInTheProductLook() {
        // Declared before the window and its widgets, so they are created in this look and are
        // gone before it is taken back.
        const test::ScopedProductLook look;
        BarrierWork work({barrierEditor(CloudBackupEditorSaveStatus::dirty, QStringLiteral("draft"))});
        QCoro::Task<bool> leaving = work.leave();
        work.ui.timer.fireAll();
        QTRY_VERIFY(work.ui.dialog() != nullptr);
        // Waits until the window is really on screen, so the button check and the picture see it
        // laid out and painted.
        QVERIFY(QTest::qWaitForWindowExposed(&work.ui.window));
        const QStringList illegible = test::illegibleButtons(*work.ui.dialog());
        // A failure prints the offending buttons, one per line.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        const QString picture = QStringLiteral("library/desktop_save_barrier_dialog");
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(work.ui.window, picture)));
        QVERIFY(work.answer(chapter_page::kEditorSaveRecoveryStayName));
        QCOMPARE(finishedWith(leaving), false);
        work.editors[0]->flush.succeed();
    }
};

// DesktopEditorSaveBarrierTest has Q_OBJECT in a .cpp, so the .moc include must follow the class.
QUILLORY_TEST_CLASS(DesktopEditorSaveBarrierTest)
#include "desktop_editor_save_barrier_test.moc"
