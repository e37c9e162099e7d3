/*
 * Checks how the wish to leave a chapter is decided while its text may be unsaved:
 * flushEditorOrRecover ends with true when the caller may go on and with false when it has to
 * stay. A typical test starts the operation on a RecoveryScreen, lets the flush succeed, fail or
 * hang, answers the dialog through its buttons, and reads the result with test::run once the task
 * is ready. The fake timer's fireAll() stands for the limit running out, so the 12 seconds need no
 * real waiting. Checks that something happens wait with QTRY_VERIFY, while checks that nothing
 * happens drain the event queue first. A flush left hanging is released at the end of its test.
 */
#include "test_registry.h"

#include "editor_save_recovery_fixture.h"
#include "product_look.h"
#include "scoped_product_look.h"

#include "l10n/app_localizations.h"

#include <QFileInfo>

using namespace quillory;
using chapter_page::EditorSaveBarrier;
using chapter_page::EditorSaveRecoveryServices;
using chapter_page::EditorSaveRecoveryTexts;

using namespace recovery_test;

class EditorSaveRecoveryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavesWithoutWaiting_data() {
        QTest::addColumn<bool>("hasFlush");
        QTest::addColumn<bool>("clean");
        // isClean answers false here, so it is the missing waitForSaved alone that lets the caller
        // leave.
        QTest::newRow("nothing to flush") << false << false;
        // A flush exists in this row, but the clean answer makes it needless and calls has to stay
        // 0.
        QTest::newRow("every editor clean") << true << true;
    }
    void leavesWithoutWaiting() {
        QFETCH(bool, hasFlush);
        QFETCH(bool, clean);
        RecoveryScreen ui;
        HeldFlush flush;
        // A draft is offered in both rows, so the absence of the dialog cannot be put down to a
        // missing draft.
        EditorSaveBarrier barrier{.isClean = [clean] { return clean; }, .draftMarkdown = draftOf(QStringLiteral("x"))};
        if (hasFlush) barrier.waitForSaved = flush.start();
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        // Checked before an event is processed: these cases have to finish within the call,
        // without suspending.
        QVERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), true);
        QCOMPARE(*flush.calls, 0);
        // An empty list shows that the limit was not even started.
        QVERIFY(ui.timer.pending.empty());
        drainRecoveryEvents();
        QVERIFY(ui.dialog() == nullptr);
    }

    void savedWithinTheLimitLeaves() {
        RecoveryScreen ui;
        HeldFlush flush;
        EditorSaveBarrier barrier{.isClean = [] { return false; }, .waitForSaved = flush.start()};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        // Checked straight after the call, so the flush has to start inside it and not from a
        // later event.
        QCOMPARE(*flush.calls, 1);
        QCOMPARE(ui.timer.pending.size(), std::size_t(1));
        // 12000 milliseconds are the 12 seconds that the dialog's message names; the two have to
        // change together.
        QCOMPARE(ui.timer.pending.front().delay, std::chrono::milliseconds(12000));
        drainRecoveryEvents();
        // The flush is held and the limit has not fired, so the operation has nothing to end it
        // yet.
        QVERIFY(!leaving.isReady());
        flush.succeed();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), true);
        ui.timer.fireAll();  // too late to matter
        drainRecoveryEvents();
        QVERIFY(ui.dialog() == nullptr);
    }

    // A flush may block inside its very first step; the limit already runs then.
    void theLimitRunsBeforeTheFlushStarts() {
        RecoveryScreen ui;
        HeldFlush flush;
        std::optional<std::size_t> limitsAtStart;
        // Looks at the timer from inside the flush's own start. The value would be 0 if the limit
        // was set up afterwards and would stay empty if the flush was not called, so comparing
        // with 1 rules out both.
        EditorSaveBarrier barrier{.waitForSaved = [&ui, &limitsAtStart, start = flush.start()] {
            limitsAtStart = ui.timer.pending.size();
            return start();
        }};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        QCOMPARE(limitsAtStart, std::optional<std::size_t>(1));
        ui.timer.fireAll();
        QTRY_VERIFY(ui.dialog() != nullptr);
        ui.button(chapter_page::kEditorSaveRecoveryStayName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        // The flush is still held after the user has answered; this lets its coroutine finish
        // before the test ends.
        flush.succeed();
    }

    void hungFlushAsksAfterTheLimit_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("keep editing button") << false;
        QTest::newRow("escape key") << true;
    }
    void hungFlushAsksAfterTheLimit() {
        QFETCH(bool, byEscape);
        RecoveryScreen ui;
        HeldFlush flush;
        EditorSaveBarrier barrier{.waitForSaved = flush.start(), .draftMarkdown = draftOf(QStringLiteral("draft"))};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        drainRecoveryEvents();
        // The flush hangs but the limit has not fired, so it is too early to ask.
        QVERIFY(ui.dialog() == nullptr);
        ui.timer.fireAll();
        QTRY_VERIFY(ui.dialog() != nullptr);
        QCOMPARE(ui.labelText(QStringLiteral("appPanelTitle")), QStringLiteral("Chapter save is blocked"));
        QCOMPARE(ui.labelText(QStringLiteral("desktop-save-recovery-message")),
                 QStringLiteral("The save failed or did not respond within 12 seconds. Your current editor buffer is "
                                "still available. Copy it as Markdown before continuing."));
        // Fetched once and checked for null, as both ways of answering below send their input to
        // this button.
        QPushButton* stay = ui.button(chapter_page::kEditorSaveRecoveryStayName);
        QVERIFY(stay != nullptr);
        QCOMPARE(stay->text(), QStringLiteral("Keep editing"));
        if (byEscape) {
            // The key goes to the button and has to work from there as the answer to keep editing.
            QTest::keyClick(stay, Qt::Key_Escape);
        } else {
            QTest::mouseClick(stay, Qt::LeftButton);
        }
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        // Staying leaves nothing behind: no copy on the clipboard and no snack bar.
        QVERIFY(ui.clipboard->copied.isEmpty());
        QCOMPARE(ui.snackBarCount(), 0);
        // The limit ended the waiting, not the flush.
        QVERIFY(!*flush.ended);
        flush.succeed();
        // Checked without draining, so succeed() has to resume the flush before it returns.
        QVERIFY(*flush.ended);
    }

    void pressOutsideKeepsTheDialog() {
        RecoveryScreen ui;
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); }};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        QTRY_VERIFY(ui.dialog() != nullptr);
        app::AppPanelLayer* layer = ui.dialog();
        // Presses near the top left corner of the layer itself and not on one of its buttons.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
        drainRecoveryEvents();
        // Comparing with the earlier pointer also rules out that the dialog was closed and a new
        // one opened.
        QVERIFY(ui.dialog() == layer);
        QVERIFY(!leaving.isReady());
        ui.button(chapter_page::kEditorSaveRecoveryStayName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
    }

    // Failures before the limit ask at once.
    void failedFlushAsksAtOnce_data() {
        QTest::addColumn<bool>("refusedAtOnce");
        QTest::newRow("save fails later") << false;
        QTest::newRow("work being restored") << true;
    }
    void failedFlushAsksAtOnce() {
        QFETCH(bool, refusedAtOnce);
        RecoveryScreen ui;
        HeldFlush flush;
        EditorSaveBarrier barrier{.isClean = [] { return false; }, .draftMarkdown = draftOf(QStringLiteral("draft"))};
        // One row fails in the flush's first step, the other after the waiting has begun. The
        // timer is fired in neither, so the dialog has to come from the failure itself.
        barrier.waitForSaved = refusedAtOnce
                                   ? std::function<QCoro::Task<void>()>(
                                         [] { return refusedFlush(QStringLiteral("cloud_backup_restore_in_progress")); })
                                   : flush.start();
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        if (!refusedAtOnce) {
            // Draining first shows that the operation is really waiting, so the dialog seen later
            // is the effect of fail().
            drainRecoveryEvents();
            QVERIFY(ui.dialog() == nullptr);
            flush.fail();
        }
        QTRY_VERIFY(ui.dialog() != nullptr);
        ui.button(chapter_page::kEditorSaveRecoveryStayName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
    }

    void withoutADraftOnlyStaying_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("draft");
        // Blank text counts as no draft. The last but one character is the ideographic space, so
        // the test for blankness has to know Unicode white space and not just ASCII.
        QTest::newRow("white space") << true << QStringLiteral("  \n\t\u3000 ");
        // A draft that is there but empty; in the next row the reader gives std::nullopt instead.
        // Both have to end the same way.
        QTest::newRow("empty") << true << QString();
        QTest::newRow("none") << false << QString();
    }
    void withoutADraftOnlyStaying() {
        QFETCH(bool, present);
        QFETCH(QString, draft);
        RecoveryScreen ui;
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); },
                                  .draftMarkdown = draftOf(present ? std::optional<QString>(draft) : std::nullopt)};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        QTRY_VERIFY(ui.dialog() != nullptr);
        QPushButton* copy = ui.button(chapter_page::kEditorSaveRecoveryCopyName);
        QVERIFY(copy != nullptr);
        QVERIFY(!copy->isEnabled());
        // A disabled button ignores the press, so the question has to stay open afterwards.
        QTest::mouseClick(copy, Qt::LeftButton);
        drainRecoveryEvents();
        QVERIFY(!leaving.isReady());
        QPushButton* stay = ui.button(chapter_page::kEditorSaveRecoveryStayName);
        // Without a draft this button is the one answer left, so it must not be disabled along
        // with the copy button.
        QVERIFY(stay->isEnabled());
        QTest::mouseClick(stay, Qt::LeftButton);
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        QVERIFY(ui.clipboard->copied.isEmpty());
    }

    void copyDraftAndContinue() {
        RecoveryScreen ui;
        // Mixed scripts, indentation, trailing spaces and a final line break would reveal a copy
        // that was trimmed or converted on its way to the clipboard.
        const QString draft = QStringLiteral("# 第一章\n\n  She **left** the harbour.  \n");
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); },
                                  .draftMarkdown = draftOf(draft)};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        QTRY_VERIFY(ui.dialog() != nullptr);
        QPushButton* copy = ui.button(chapter_page::kEditorSaveRecoveryCopyName);
        QVERIFY(copy->isEnabled());
        QCOMPARE(copy->text(), QStringLiteral("Copy draft and continue"));
        QCOMPARE(copy->iconSize(), QSize(17, 17));
        QVERIFY(!copy->icon().isNull());
        QTest::mouseClick(copy, Qt::LeftButton);
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), true);
        // Comparing the whole list shows that the text is unchanged and that it was copied once.
        QCOMPARE(ui.clipboard->copied, QStringList{draft});
        QCOMPARE(ui.snackBars(app::ToastKind::Success), QStringList{kCopiedEnglish});
        QCOMPARE(ui.snackBarCount(), 1);
        // Waits, because the layer need not be gone at the moment the task is ready.
        QTRY_VERIFY(ui.dialog() == nullptr);
    }

    void copyFailureStays() {
        RecoveryScreen ui;
        // The copy now throws. Going on would leave the draft neither saved nor copied, so the
        // result has to be false although the user chose to continue.
        ui.clipboard->refuses = true;
        QCOMPARE(ui.copyAfterRefusedSave(ui.services()), false);
        // copyAfterRefusedSave also gives false when no dialog appears, so this message is what
        // proves that the copy was tried and failed.
        QCOMPARE(ui.snackBars(app::ToastKind::Error), QStringList{kCopyFailedEnglish});
        QCOMPARE(ui.snackBarCount(), 1);
    }

    void withoutAClipboardTheCopyFails() {
        RecoveryScreen ui;
        EditorSaveRecoveryServices services = ui.services();
        // A missing clipboard has to end like a refused copy: the chapter stays open and the same
        // error is shown, without a crash on the null pointer.
        services.clipboard.reset();
        QCOMPARE(ui.copyAfterRefusedSave(services), false);
        QCOMPARE(ui.snackBars(app::ToastKind::Error), QStringList{kCopyFailedEnglish});
    }

    void withoutToastsTheAnswersStay() {
        RecoveryScreen ui;
        EditorSaveRecoveryServices services = ui.services();
        // Snack bars are an extra. Without the service the draft is still copied and the caller
        // may still leave.
        services.toast.reset();
        QCOMPARE(ui.copyAfterRefusedSave(services), true);
        QCOMPARE(ui.clipboard->copied, QStringList{QStringLiteral("draft")});
        QCOMPARE(ui.snackBarCount(), 0);
    }

    void screenGoneWhileWaiting_data() {
        QTest::addColumn<bool>("destroyed");
        // Closing hides the window but keeps the screen object, while the other row removes the
        // object itself, so the operation has to notice both.
        QTest::newRow("window closed") << false;
        QTest::newRow("screen destroyed") << true;
    }
    void screenGoneWhileWaiting() {
        QFETCH(bool, destroyed);
        RecoveryScreen ui;
        HeldFlush flush;
        EditorSaveBarrier barrier{.waitForSaved = flush.start(), .draftMarkdown = draftOf(QStringLiteral("draft"))};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        if (destroyed) {
            // The QPointer turns null here; the window stays and is searched for dialogs below.
            delete ui.screen.data();
        } else {
            ui.window.close();
        }
        // The limit runs out with no screen left to ask on, so the operation has to end with false
        // and show no dialog.
        ui.timer.fireAll();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        drainRecoveryEvents();
        // Looks for layers without regard to name or finished state, which is stricter than
        // dialog().
        QVERIFY(ui.window.findChildren<app::AppPanelLayer*>().isEmpty());
        flush.succeed();
    }

    void screenGoneWhileAsking() {
        RecoveryScreen ui;
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); },
                                  .draftMarkdown = draftOf(QStringLiteral("draft"))};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services());
        QTRY_VERIFY(ui.dialog() != nullptr);
        // Nobody answers the dialog here. Losing the screen has to end the question by itself, as
        // a decision not to leave and without a copy.
        delete ui.screen.data();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        QVERIFY(ui.dialog() == nullptr);
        QVERIFY(ui.clipboard->copied.isEmpty());
    }

    void copiedAfterTheScreenClosed() {
        RecoveryScreen ui;
        // Holds the copy between the click and its end, so that the window can be closed in that
        // gap.
        ui.clipboard->gate = std::make_shared<SharedCompletion>();
        QCoro::Task<bool> leaving = ui.leaveAfterRefusedSave(ui.services());
        QVERIFY(ui.dialog() != nullptr);
        ui.button(chapter_page::kEditorSaveRecoveryCopyName)->click();
        drainRecoveryEvents();
        // The click alone does not finish the operation; it waits for the copy.
        QVERIFY(!leaving.isReady());
        ui.window.close();
        // Released after the window was closed. The draft still reaches the clipboard, but the
        // result is false and no snack bar appears, as the screen that asked is no longer shown.
        ui.clipboard->gate->finish();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
        QCOMPARE(ui.clipboard->copied, QStringList{QStringLiteral("draft")});
        QCOMPARE(ui.snackBarCount(), 0);
    }

    void textsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stay");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("copied");
        // These texts are also the fallback: the rows for fr and for the empty language expect
        // them as well as the row for zh.
        const QString zhTitle = QStringLiteral("章节保存未完成");
        const QString zhMessage = QStringLiteral(
            "保存失败或超过 12 秒没有响应。当前编辑器中的正文仍可读取。建议先复制 Markdown 草稿，避免未保存内容丢失。");
        const QString zhStay = QStringLiteral("留在本章");
        const QString zhCopy = QStringLiteral("复制草稿并继续");
        const QString zhCopied = QStringLiteral("Markdown 草稿已复制，请粘贴到安全位置保存。");
        QTest::newRow("zh") << QStringLiteral("zh") << zhTitle << zhMessage << zhStay << zhCopy << zhCopied;
        QTest::newRow("fr") << QStringLiteral("fr") << zhTitle << zhMessage << zhStay << zhCopy << zhCopied;
        // An empty language is a given value without a match. It differs from std::nullopt, which
        // takes the language of the app.
        QTest::newRow("no language") << QString() << zhTitle << zhMessage << zhStay << zhCopy << zhCopied;
        // The upper case code has to select English, so the match must not depend on case.
        QTest::newRow("EN") << QStringLiteral("EN") << QStringLiteral("Chapter save is blocked")
                            << QStringLiteral("The save failed or did not respond within 12 seconds. Your current "
                                              "editor buffer is still available. Copy it as Markdown before continuing.")
                            << QStringLiteral("Keep editing") << QStringLiteral("Copy draft and continue")
                            << kCopiedEnglish;
    }
    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, stay);
        QFETCH(QString, copy);
        QFETCH(QString, copied);
        RecoveryScreen ui;
        QCoro::Task<bool> leaving = ui.leaveAfterRefusedSave(ui.services(language), QStringLiteral("草稿"));
        // leaveAfterRefusedSave returns even if its wait timed out, so this check keeps the button
        // lookups below from using null.
        QVERIFY(ui.dialog() != nullptr);
        QCOMPARE(ui.labelText(QStringLiteral("appPanelTitle")), title);
        QCOMPARE(ui.labelText(QStringLiteral("desktop-save-recovery-message")), message);
        QCOMPARE(ui.button(chapter_page::kEditorSaveRecoveryStayName)->text(), stay);
        QCOMPARE(ui.button(chapter_page::kEditorSaveRecoveryCopyName)->text(), copy);
        ui.button(chapter_page::kEditorSaveRecoveryCopyName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), true);
        // The snack bar exists after the copy, so its text is compared last and not with the
        // dialog's labels.
        QCOMPARE(ui.snackBars(app::ToastKind::Success), QStringList{copied});
    }

    void copyFailureTextInChinese() {
        // Read straight from the texts, because the tests that make the copy fail run in English.
        QCOMPARE(EditorSaveRecoveryTexts::forLanguage(QStringLiteral("zh")).copyFailed,
                 QStringLiteral("复制失败，章节仍保持打开状态。"));
        QCOMPARE(EditorSaveRecoveryTexts::forLanguage(QStringLiteral("en")).copyFailed, kCopyFailedEnglish);
    }

    // Pictures of the alert in the product's look, with and without a draft.
    void rendersLegiblyInTheProductLook_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("picture");
        QTest::newRow("english with draft") << QStringLiteral("en") << QStringLiteral("draft")
                                            << QStringLiteral("library/editor_save_recovery_en");
        // The single space counts as blank, so this picture shows the copy button disabled.
        QTest::newRow("chinese without draft") << QStringLiteral("zh") << QStringLiteral(" ")
                                               << QStringLiteral("library/editor_save_recovery_zh_blank");
    }
    void rendersLegiblyInTheProductLook() {
        QFETCH(QString, language);
        QFETCH(QString, draft);
        QFETCH(QString, picture);
        // Stands before the screen, so the window is built while this object exists and is
        // destroyed before it.
        const test::ScopedProductLook look;
        RecoveryScreen ui;
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); },
                                  .draftMarkdown = draftOf(draft)};
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services(language));
        QTRY_VERIFY(ui.dialog() != nullptr);
        // The window has to be on display before its buttons are examined and its picture is
        // taken.
        QVERIFY(QTest::qWaitForWindowExposed(&ui.window));
        const QStringList illegible = test::illegibleButtons(*ui.dialog());
        // The offending buttons become the failure message, one per line.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        // Checks that the file was written; the picture's content is not compared.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(ui.window, picture)));
        ui.button(chapter_page::kEditorSaveRecoveryStayName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
    }

    void languageDefaultsToTheApp() {
        RecoveryScreen ui;
        EditorSaveBarrier barrier{.waitForSaved = [] { return refusedFlush(QStringLiteral("save_failed")); }};
        // Passes std::nullopt openly, since leaving the argument out would give English.
        QCoro::Task<bool> leaving = chapter_page::flushEditorOrRecover(ui.screen, barrier, ui.services(std::nullopt));
        QTRY_VERIFY(ui.dialog() != nullptr);
        // The expected title is worked out from the app's current language, so the test holds
        // whichever language that is.
        const EditorSaveRecoveryTexts expected =
            EditorSaveRecoveryTexts::forLanguage(l10n::AppLocalizations::of().languageCode());
        QCOMPARE(ui.labelText(QStringLiteral("appPanelTitle")), expected.title);
        ui.button(chapter_page::kEditorSaveRecoveryStayName)->click();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(test::run(std::move(leaving)), false);
    }
};

// A class with Q_OBJECT in a source file needs its moc output included after the definition, hence
// the include that follows.
QUILLORY_TEST_CLASS(EditorSaveRecoveryTest)
#include "editor_save_recovery_test.moc"
