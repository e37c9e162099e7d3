/*
 * Checks how the registry gathers the open editors of a work, flushes them, sums up their state
 * and keeps them apart from a running restore. Fake editors answer the registry's four callbacks
 * from plain fields and write their flushes into a shared log, so order and selection can be
 * compared as string lists. A latch holds a flush or a restore halfway, which lets a test look at
 * the registry in between. That depends on the coroutines starting at the call: tests inspect the
 * log or a run counter first, then release the latch and only then run the task to its end.
 */
#include "task_runner.h"
#include "test_registry.h"
// After task_runner.h: moc cannot parse <coroutine> when it comes before QCoro's headers.
#include "latch.h"

#include "core/app_error.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::Latch;
using quillory::test::run;
using Status = CloudBackupEditorSaveStatus;
using Visit = CloudBackupEditorRegistry::EditorVisit;

// The data tables below carry both enums through QTest columns, which work by meta type. The macro
// has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(quillory::cloud_backup::CloudBackupEditorSaveStatus)
Q_DECLARE_METATYPE(quillory::cloud_backup::CloudBackupEditorRegistry::EditorVisit)

namespace cloud_backup_editor_registry_test {

// The work under test. Its neighbour kOtherWork holds editors or restores that must not leak into
// the answers for this one.
const QString kWork = QStringLiteral("work-1");
const QString kOtherWork = QStringLiteral("work-2");
// Draft table tokens for a callback that answers nothing or throws.
const QString kAbsent = QStringLiteral("<absent>");
// Both tokens must differ from any real draft text in the tables. kAbsent also stands for an empty
// result, because the test reads the joined draft through value_or(kAbsent).
const QString kThrows = QStringLiteral("<throws>");

// A type of its own, so a test can tell the failure of the restore action from the StateError with
// which the registry refuses a call.
class RestoreBroke final : public AppError {
public:
    RestoreBroke()
        : AppError(QStringLiteral("restore_broke"), QStringLiteral("the archive was unreadable")) {}
};

// One open chapter editor, as the registry sees it through its callbacks.
struct FakeEditor {
    QString name;
    // Borrowed from the test; the list has to outlive every flush that writes to it.
    QStringList* log = nullptr;
    // Borrowed as well. Null means the flush runs through without suspending.
    Latch* holdFlush = nullptr;
    bool flushFails = false;
    // A flush does not reset this, so a dirty editor still counts as dirty after a wait.
    Status status = Status::clean;
    bool statusThrows = false;
    // Independent of status, so an editor can call itself clean and still report pending changes.
    bool pending = false;
    bool pendingThrows = false;
    // No value means the editor has nothing to offer, which differs from an empty text.
    std::optional<QString> draft;
    bool draftThrows = false;
};

// The pointer is taken by value so that the coroutine frame owns a share of the editor. With a
// reference, an editor unregistered during a wait could be gone before its flush resumes.
QCoro::Task<void> flushFake(std::shared_ptr<FakeEditor> editor) {
    *editor->log << QStringLiteral("start:") + editor->name;
    if (editor->holdFlush != nullptr) {
        co_await editor->holdFlush->wait();
    }
    // Thrown after the start entry and before the done entry, so a failed flush leaves just
    // "start:" in the log.
    if (editor->flushFails) {
        throw StateError(QStringLiteral("cloud_backup_editor_save_pending"));
    }
    *editor->log << QStringLiteral("done:") + editor->name;
}

// Each callback captures the shared pointer by value, so the registration keeps the fake alive and
// a test may pass a temporary. The fields are read when a callback runs, not at registration.
CloudBackupEditorHandle add(CloudBackupEditorRegistry& registry, const QString& workId,
                            const std::shared_ptr<FakeEditor>& editor) {
    return registry.registerEditor(
        workId, [editor] { return flushFake(editor); },
        [editor] {
            // A plain standard exception, so the registry is also tested with failures that are
            // not an AppError.
            if (editor->pendingThrows) {
                throw std::runtime_error("pending check broke");
            }
            return editor->pending;
        },
        [editor]() -> std::optional<QString> {
            if (editor->draftThrows) {
                throw std::runtime_error("draft broke");
            }
            return editor->draft;
        },
        [editor] {
            if (editor->statusThrows) {
                throw std::runtime_error("status broke");
            }
            return editor->status;
        });
}

// Stores the address of the log, not a copy; all editors of a test write into the same list.
std::shared_ptr<FakeEditor> editorNamed(const QString& name, QStringList& log) {
    auto editor = std::make_shared<FakeEditor>();
    editor->name = name;
    editor->log = &log;
    return editor;
}

// "saving", "clean pending", "throws" (status callback), "clean pending-throws".
std::shared_ptr<FakeEditor> editorFrom(const QString& description, QStringList& log) {
    // The whole description becomes the name, so "clean pending" is logged as "start:clean
    // pending".
    auto editor = editorNamed(description, log);
    // Words are compared whole: "clean pending-throws" gives "clean" and "pending-throws", which
    // sets pendingThrows but leaves pending false. The status has to be the first word.
    const QStringList words = description.split(u' ');
    const QString& status = words.first();
    editor->statusThrows = status == QStringLiteral("throws");
    // A first word that matches none of these, "throws" included, ends up as clean. For "throws"
    // the value is not read, since the callback throws first.
    editor->status = status == QStringLiteral("dirty")    ? Status::dirty
                     : status == QStringLiteral("saving") ? Status::saving
                     : status == QStringLiteral("failed") ? Status::failed
                                                          : Status::clean;
    editor->pending = words.contains(QStringLiteral("pending"));
    editor->pendingThrows = words.contains(QStringLiteral("pending-throws"));
    return editor;
}

// Counts the run before it suspends, so a test can see that the action has begun while the latch
// still holds it. The latch and the counter belong to the test and must outlive the task.
QCoro::Task<void> heldRestore(Latch* latch, int* runs, bool fails) {
    ++*runs;
    co_await latch->wait();
    if (fails) {
        throw RestoreBroke();
    }
}

QCoro::Task<void> instantRestore(int* runs) {
    ++*runs;
    // Makes the function a coroutine although it has nothing to wait for.
    co_return;
}

// Runs the task to its end and returns the message of a StateError. A task that succeeds gives an
// empty string, which matches none of the expected codes; any other exception passes through and
// fails the test.
QString stateFailureOf(QCoro::Task<void> task) {
    try {
        run(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

}  // namespace cloud_backup_editor_registry_test

using namespace cloud_backup_editor_registry_test;

// Every slot builds its own registry, so no state passes from one test to the next. A slot ending
// in _data fills the rows for the slot it is named after.
class CloudBackupEditorRegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each flush starts only when the one before it has saved.
    void flushesEditorsOneAfterAnotherInRegistrationOrder() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        Latch firstSaved;
        auto first = editorNamed(QStringLiteral("a"), log);
        first->holdFlush = &firstSaved;
        add(registry, kWork, first);
        add(registry, kWork, editorNamed(QStringLiteral("b"), log));
        add(registry, kOtherWork, editorNamed(QStringLiteral("other"), log));

        QCoro::Task<void> waiting = registry.waitForQuiescence(kWork);
        // The wait has already begun the first flush at the call, before run() is reached, and "b"
        // has to wait while "a" is held.
        QCOMPARE(log, QStringList({"start:a"}));
        // Must come before run(), because nothing else would open the latch while the task is
        // being run.
        firstSaved.release();
        run(std::move(waiting));
        // The editor of the other work does not appear: a wait flushes the editors of its own
        // work.
        QCOMPARE(log, QStringList({"start:a", "done:a", "start:b", "done:b"}));
    }

    void theFirstFlushFailureEndsTheWait() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        auto first = editorNamed(QStringLiteral("a"), log);
        first->flushFails = true;
        add(registry, kWork, first);
        add(registry, kWork, editorNamed(QStringLiteral("b"), log));

        // The error of the flush reaches the caller with its own code.
        QCOMPARE(stateFailureOf(registry.waitForQuiescence(kWork)),
                 QStringLiteral("cloud_backup_editor_save_pending"));
        // Neither "done:a" nor "start:b": after a failure the later editors are not even started.
        QCOMPARE(log, QStringList({"start:a"}));
    }

    // Editors that come or go during a wait do not change what it flushes.
    void aWaitFlushesTheEditorsOfItsStart() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        Latch firstSaved;
        auto first = editorNamed(QStringLiteral("a"), log);
        first->holdFlush = &firstSaved;
        add(registry, kWork, first);
        const CloudBackupEditorHandle second = add(registry, kWork, editorNamed(QStringLiteral("b"), log));

        // Started before the list of editors changes, and "a" then holds it open during both
        // changes.
        QCoro::Task<void> waiting = registry.waitForQuiescence(kWork);
        // "b" has not been flushed yet and is still expected in the log, so its callback must
        // outlive its registration. "late" must stay out.
        registry.unregisterEditor(kWork, second);
        add(registry, kWork, editorNamed(QStringLiteral("late"), log));
        firstSaved.release();
        run(std::move(waiting));
        QCOMPARE(log, QStringList({"start:a", "done:a", "start:b", "done:b"}));
    }

    void aWorkWithoutEditors_data() {
        QTest::addColumn<bool>("hadAnEditor");
        QTest::newRow("never opened") << false;
        QTest::newRow("its last editor closed") << true;
    }
    void aWorkWithoutEditors() {
        QFETCH(bool, hadAnEditor);
        CloudBackupEditorRegistry registry;
        QStringList log;
        if (hadAnEditor) {
            // Unclean in every way, with a failed status, pending changes and a draft, so anything
            // left behind after closing would show in the checks below.
            auto editor = editorFrom(QStringLiteral("failed pending"), log);
            editor->draft = QStringLiteral("text");
            registry.unregisterEditor(kWork, add(registry, kWork, editor));
        }
        run(registry.waitForQuiescence(kWork));
        QCOMPARE(registry.saveStatus(kWork), Status::clean);
        QVERIFY(!registry.hasUnsavedChanges(kWork));
        QVERIFY(!registry.draftMarkdown(kWork));
        // Closing an editor does not flush it either.
        QVERIFY(log.isEmpty());
        // Closed again, so a restore may run.
        int runs = 0;
        run(registry.restoreClosedWork(kWork, [&runs] { return instantRestore(&runs); }));
        QCOMPARE(runs, 1);
    }

    // The most urgent state wins: failed over saving, saving over dirty, dirty over clean. Pending
    // changes lift a clean result to dirty but do not lower a stronger one, so "clean pending"
    // with "saving" stays saving. The unsaved column follows the pending checks alone, which is
    // why a merely dirty editor gives false there.
    void combinedSaveStatus_data() {
        QTest::addColumn<QStringList>("editors");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("one clean") << QStringList{"clean"} << Status::clean << false;
        QTest::newRow("saving and dirty") << QStringList{"saving", "dirty"} << Status::saving << false;
        // The row above in reverse, to show that registration order does not decide the result.
        QTest::newRow("dirty and saving") << QStringList{"dirty", "saving"} << Status::saving << false;
        QTest::newRow("failed among them")
            << QStringList{"saving", "failed", "dirty"} << Status::failed << false;
        // A status that cannot be read counts as failed, so a broken editor is not taken for a
        // saved one.
        QTest::newRow("a status that throws") << QStringList{"clean", "throws"} << Status::failed << false;
        QTest::newRow("all clean, one pending")
            << QStringList{"clean", "clean pending"} << Status::dirty << true;
        // A pending check that throws counts as pending, again the cautious answer.
        QTest::newRow("all clean, a pending check throws")
            << QStringList{"clean pending-throws", "clean"} << Status::dirty << true;
        QTest::newRow("saving with pending changes")
            << QStringList{"clean pending", "saving"} << Status::saving << true;
        QTest::newRow("failed with pending changes")
            << QStringList{"failed pending"} << Status::failed << true;
    }
    void combinedSaveStatus() {
        QFETCH(QStringList, editors);
        QFETCH(Status, status);
        QFETCH(bool, unsaved);
        CloudBackupEditorRegistry registry;
        QStringList log;
        for (const QString& description : editors) {
            add(registry, kWork, editorFrom(description, log));
        }
        // Would turn the status into failed and unsaved into true if works were mixed up.
        add(registry, kOtherWork, editorFrom(QStringLiteral("failed pending"), log));
        QCOMPARE(registry.saveStatus(kWork), status);
        QCOMPARE(registry.hasUnsavedChanges(kWork), unsaved);
    }

    void draftMarkdown_data() {
        QTest::addColumn<QStringList>("drafts");
        QTest::addColumn<QString>("expected");
        // Only the ends are trimmed; the line break and the tab inside the text are Markdown
        // content and stay.
        QTest::newRow("trimmed") << QStringList{"  \n# One\n\ttext \n"} << QStringLiteral("# One\n\ttext");
        // An ideographic space and a no-break space, so trimming has to follow Unicode white
        // space, not just ASCII.
        QTest::newRow("wide spaces trimmed")
            << QStringList{QStringLiteral("\u3000Two\u00A0")} << QStringLiteral("Two");
        // Blank drafts are dropped before joining, otherwise the result would begin with
        // separators.
        QTest::newRow("empty and blank skipped")
            << QStringList{"", " \n\t ", "Three"} << QStringLiteral("Three");
        QTest::newRow("joined in registration order")
            << QStringList{"B first", "A second"} << QStringLiteral("B first\n\n---\n\nA second");
        // One failing draft does not cost the others: of four editors two texts remain, with a
        // single separator between them.
        QTest::newRow("absent and failing drafts skipped")
            << QStringList{kThrows, " one ", kAbsent, "two"} << QStringLiteral("one\n\n---\n\ntwo");
        // With nothing left the result has no value at all, not an empty string.
        QTest::newRow("nothing left") << QStringList{" ", kAbsent, kThrows} << kAbsent;
    }
    void draftMarkdown() {
        QFETCH(QStringList, drafts);
        QFETCH(QString, expected);
        CloudBackupEditorRegistry registry;
        QStringList log;
        for (const QString& draft : drafts) {
            auto editor = editorNamed(draft, log);
            editor->draftThrows = draft == kThrows;
            // The tokens are not stored as text. For kAbsent the draft stays without a value; for
            // kThrows the callback throws before reading it.
            if (draft != kAbsent && draft != kThrows) {
                editor->draft = draft;
            }
            add(registry, kWork, editor);
        }
        const std::optional<QString> markdown = registry.draftMarkdown(kWork);
        QCOMPARE(markdown.value_or(kAbsent), expected);
    }

    // The desktop save barrier visits only the editors that do not call
    // themselves clean, whatever their pending-changes check says.
    void unsavedOnlyVisit_data() {
        QTest::addColumn<Visit>("visit");
        QTest::addColumn<QStringList>("flushed");
        QTest::addColumn<QString>("draft");
        QTest::newRow("all") << Visit::all
                             << QStringList{"clean", "dirty", "clean pending", "throws", "saving"}
                             << QStringLiteral(
                                    "clean\n\n---\n\ndirty\n\n---\n\nclean pending\n\n---\n\n"
                                    "throws\n\n---\n\nsaving");
        // "throws" is visited because an unreadable status is not a clean one, while "clean
        // pending" is left out.
        QTest::newRow("unsaved only") << Visit::unsavedOnly << QStringList{"dirty", "throws", "saving"}
                                      << QStringLiteral("dirty\n\n---\n\nthrows\n\n---\n\nsaving");
    }
    void unsavedOnlyVisit() {
        QFETCH(Visit, visit);
        QFETCH(QStringList, flushed);
        QFETCH(QString, draft);
        CloudBackupEditorRegistry registry;
        QStringList log;
        for (const QString& description :
             QStringList{"clean", "dirty", "clean pending", "throws", "saving"}) {
            auto editor = editorFrom(description, log);
            // The draft repeats the description, so the joined text names the editors that were
            // asked.
            editor->draft = description;
            add(registry, kWork, editor);
        }
        run(registry.waitForQuiescence(kWork, visit));
        QStringList done;
        for (const QString& entry : log) {
            if (entry.startsWith(QStringLiteral("done:"))) {
                // Cuts off the five characters of "done:", so "done:dirty" becomes "dirty".
                done << entry.mid(5);
            }
        }
        QCOMPARE(done, flushed);
        // The same filter applies to drafts. It picks the same editors after the wait because the
        // fakes keep their status.
        QCOMPARE(registry.draftMarkdown(kWork, visit).value_or(kAbsent), draft);
    }

    void anOpenEditorRefusesARestore() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        add(registry, kWork, editorFrom(QStringLiteral("dirty"), log));
        // Created after the editor was added, so that registration is not counted.
        QSignalSpy changes(&registry, &CloudBackupEditorRegistry::changed);
        int runs = 0;
        QCOMPARE(stateFailureOf(registry.restoreClosedWork(kWork, [&runs] { return instantRestore(&runs); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        // The refusal comes before the action is called, so no restore work has begun that would
        // need undoing.
        QCOMPARE(runs, 0);
        QVERIFY(!registry.isRestoring(kWork));
        QCOMPARE(changes.count(), 0);
        // The editor is still registered and still flushed.
        QCOMPARE(registry.saveStatus(kWork), Status::dirty);
        run(registry.waitForQuiescence(kWork));
        QCOMPARE(log, QStringList({"start:dirty", "done:dirty"}));
    }

    void aWholeStoreRestoreHoldsEveryWorkClosed() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        // The handle is kept because this editor has to be closed before the second attempt.
        const CloudBackupEditorHandle open = add(registry, kOtherWork, editorFrom(QStringLiteral("dirty"), log));
        int runs = 0;
        QCOMPARE(stateFailureOf(registry.restoreAllClosed([&runs] { return instantRestore(&runs); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        QCOMPARE(runs, 0);
        registry.unregisterEditor(kOtherWork, open);

        Latch restored;
        QCoro::Task<void> restoring =
            registry.restoreAllClosed([&restored, &runs] { return heldRestore(&restored, &runs, false); });
        // The refused attempt did not add to the counter, so this is the first run.
        QCOMPARE(runs, 1);
        QVERIFY(registry.isRestoring(kWork));
        // Holds for an id the registry has never been given, since the whole store is closed.
        QVERIFY(registry.isRestoring(QStringLiteral("any-work")));
        QCOMPARE(stateFailureOf(registry.waitForQuiescence(kOtherWork)),
                 QStringLiteral("cloud_backup_restore_in_progress"));
        int secondRuns = 0;
        // During a restore, a second one is refused with the same code as for an open editor,
        // whether it wants one work or all of them.
        QCOMPARE(stateFailureOf(registry.restoreClosedWork(kWork, [&secondRuns] { return instantRestore(&secondRuns); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        QCOMPARE(stateFailureOf(registry.restoreAllClosed([&secondRuns] { return instantRestore(&secondRuns); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        QCOMPARE(secondRuns, 0);
        restored.release();
        run(std::move(restoring));
        QVERIFY(!registry.isRestoring(kWork));
        // While one work is restored, the whole store is not.
        Latch single;
        QCoro::Task<void> one = registry.restoreClosedWork(kWork, [&single, &runs] { return heldRestore(&single, &runs, false); });
        QCOMPARE(stateFailureOf(registry.restoreAllClosed([&secondRuns] { return instantRestore(&secondRuns); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        single.release();
        run(std::move(one));
    }

    void aRestoreHoldsTheWorkClosed_data() {
        QTest::addColumn<bool>("actionFails");
        QTest::newRow("the action succeeds") << false;
        QTest::newRow("the action fails") << true;
    }
    void aRestoreHoldsTheWorkClosed() {
        QFETCH(bool, actionFails);
        CloudBackupEditorRegistry registry;
        QSignalSpy changes(&registry, &CloudBackupEditorRegistry::changed);
        Latch restored;
        int runs = 0;
        QCoro::Task<void> restoring = registry.restoreClosedWork(
            kWork, [&restored, &runs, actionFails] { return heldRestore(&restored, &runs, actionFails); });
        // The action starts with the call, not when the task is run.
        QCOMPARE(runs, 1);
        QVERIFY(registry.isRestoring(kWork));
        QVERIFY(!registry.isRestoring(kOtherWork));
        QCOMPARE(changes.count(), 1);

        QCOMPARE(stateFailureOf(registry.waitForQuiescence(kWork)),
                 QStringLiteral("cloud_backup_restore_in_progress"));
        // The wait is refused although no editor is open, so the restore check does not depend on
        // there being something to flush.
        QCOMPARE(stateFailureOf(registry.waitForQuiescence(kWork, Visit::unsavedOnly)),
                 QStringLiteral("cloud_backup_restore_in_progress"));
        int secondRuns = 0;
        QCOMPARE(stateFailureOf(registry.restoreClosedWork(
                     kWork, [&secondRuns] { return instantRestore(&secondRuns); })),
                 QStringLiteral("cloud_backup_close_editor_before_restore"));
        QCOMPARE(secondRuns, 0);
        // Another work can still be waited for while this one is being restored.
        run(registry.waitForQuiescence(kOtherWork));
        // An editor may open the work meanwhile; the page shows progress until the end.
        QStringList log;
        add(registry, kWork, editorNamed(QStringLiteral("early"), log));
        QCOMPARE(changes.count(), 2);

        restored.release();
        bool failed = false;
        try {
            run(std::move(restoring));
        } catch (const RestoreBroke& error) {
            // Recorded in a flag, so the check below also notices a failure that got lost or one
            // that should not have happened.
            failed = true;
            QCOMPARE(error.code(), QStringLiteral("restore_broke"));
        }
        QCOMPARE(failed, actionFails);
        // The mark has to be cleared on both paths; otherwise a failed restore would keep the work
        // closed for good.
        QVERIFY(!registry.isRestoring(kWork));
        // One change for the start, one for the early editor and one for the end, also when the
        // action failed.
        QCOMPARE(changes.count(), 3);
        run(registry.waitForQuiescence(kWork));
        QCOMPARE(log, QStringList({"start:early", "done:early"}));
    }

    void changeStream_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("register") << QStringLiteral("register") << 1 << true;
        QTest::newRow("unregister") << QStringLiteral("unregister") << 1 << false;
        // Unregistering emits even if the handle matches nothing, whereas a notification for a
        // work without editors stays silent.
        QTest::newRow("unregister an unknown handle") << QStringLiteral("unregister unknown") << 1 << true;
        QTest::newRow("unregister under another work")
            << QStringLiteral("unregister other work") << 1 << true;
        QTest::newRow("notify an open work") << QStringLiteral("notify") << 1 << true;
        QTest::newRow("notify a work without editors") << QStringLiteral("notify other work") << 0 << true;
    }
    void changeStream() {
        QFETCH(QString, action);
        QFETCH(int, emitted);
        QFETCH(bool, stillOpen);
        CloudBackupEditorRegistry registry;
        QStringList log;
        const CloudBackupEditorHandle handle = add(registry, kWork, editorFrom(QStringLiteral("dirty"), log));
        QSignalSpy changes(&registry, &CloudBackupEditorRegistry::changed);
        if (action == QStringLiteral("register")) {
            const CloudBackupEditorHandle second =
                add(registry, kWork, editorFrom(QStringLiteral("clean"), log));
            QVERIFY(second.isValid());
            QVERIFY(second != handle);
        } else if (action == QStringLiteral("unregister")) {
            registry.unregisterEditor(kWork, handle);
        } else if (action == QStringLiteral("unregister unknown")) {
            registry.unregisterEditor(kWork, CloudBackupEditorHandle());
        } else if (action == QStringLiteral("unregister other work")) {
            // A handle counts only together with its own work, so the editor under kWork must
            // survive this call.
            registry.unregisterEditor(kOtherWork, handle);
        } else if (action == QStringLiteral("notify")) {
            registry.notifyEditorStateChanged(kWork);
        } else {
            registry.notifyEditorStateChanged(kOtherWork);
        }
        QCOMPARE(changes.count(), emitted);
        // Reads from the status whether the dirty editor is still there; an added clean editor
        // does not hide it.
        QCOMPARE(registry.saveStatus(kWork), stillOpen ? Status::dirty : Status::clean);
    }

    // After dispose nothing is emitted, and nothing else stops working.
    void disposeEndsTheChangeStream() {
        CloudBackupEditorRegistry registry;
        QSignalSpy changes(&registry, &CloudBackupEditorRegistry::changed);
        registry.dispose();
        QVERIFY(registry.isDisposed());
        int runs = 0;
        run(registry.restoreClosedWork(kWork, [&runs] { return instantRestore(&runs); }));
        QCOMPARE(runs, 1);
        QStringList log;
        const CloudBackupEditorHandle handle = add(registry, kWork, editorFrom(QStringLiteral("dirty"), log));
        registry.notifyEditorStateChanged(kWork);
        QCOMPARE(registry.saveStatus(kWork), Status::dirty);
        run(registry.waitForQuiescence(kWork));
        registry.unregisterEditor(kWork, handle);
        // The restore's start and end, the registration, the notification and the unregistering
        // would otherwise make five changes.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(log, QStringList({"start:dirty", "done:dirty"}));
    }

    // The backup coordinator sees only the wait.
    void theQuiescenceRoleFlushesTheWork() {
        CloudBackupEditorRegistry registry;
        QStringList log;
        add(registry, kWork, editorFrom(QStringLiteral("clean"), log));
        // Called through the interface with the work alone, the wait still flushes an editor that
        // calls itself clean, so it visits all editors.
        CloudBackupEditorQuiescence& quiescence = registry;
        run(quiescence.waitForQuiescence(kWork));
        QCOMPARE(log, QStringList({"start:clean", "done:clean"}));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QUILLORY_TEST_CLASS(CloudBackupEditorRegistryTest)
#include "cloud_backup_editor_registry_test.moc"
