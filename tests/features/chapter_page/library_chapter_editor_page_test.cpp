/*
 * Runs the chapter editor page against a store, a registry and a navigator from the PageSpace
 * fixture, and checks how typed text gets from the editor into the store. An edit makes the page
 * dirty; autosave, a flush through the registry, leaving or closing then saves it, and the
 * registry's status for the work follows. The autosave, retry and wait limit tests move the
 * fixture's clock by hand, so those delays pass without real waiting. Other tests cover what a
 * restore, a change of chapter or work, the genre and read-only works do to the page.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"

#include "core/shared_completion.h"

#include "features/ai/data/ai_prompt_config_store.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/editor_save_recovery.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/settings/application/app_settings_notifier.h"
#include "platform/editor/view/editor_view.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_navigator.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::chapter_page_test;
using cloud_backup::CloudBackupEditorRegistry;
using cloud_backup::CloudBackupEditorSaveStatus;
using chapter_page::ChapterEditorContent;
using chapter_page::ChapterEditorContentState;
using chapter_page::LibraryChapterEditorPage;

namespace {

// Looks through all top-level widgets because the recovery prompt need not be a child of the
// page's window. Hidden buttons do not count, so null means that no such choice is on screen now.
QPushButton* findRecoveryButton(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* button = top->findChild<QPushButton*>(name); button != nullptr && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

class LibraryChapterEditorPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedTextIsSavedAfterTheAutosaveDelay() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        fixture.type(QStringLiteral("甲乙"));
        // The status turns dirty with the edit itself, before any time has passed.
        QCOMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::dirty);
        QVERIFY(fixture.page->hasUnsavedChanges());

        // The delay runs on the fixture's clock. settle() then lets the save that it started
        // finish before the store is read.
        fixture.space.time.advance(800);
        QVERIFY(fixture.settle());
        // Trimmed because the stored Markdown may end in a line break that the typed text does not
        // have.
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲乙"));
        // Polled, as the report to the registry may come a little after the text is stored.
        QTRY_COMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::clean);
    }

    void withAutosaveOffTheRegistryFlushesTheEdit() {
        PageSpace fixture;
        fixture.setAutosave(false);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        fixture.type(QStringLiteral("甲乙"));
        // Far beyond the 800 that is enough with autosave on, so unchanged text shows that no
        // timer saves it.
        fixture.space.time.advance(5000);
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起"));
        QCOMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::dirty);

        // Waiting for the work to come to rest makes the registry ask the page to save; that works
        // even with autosave off.
        run(fixture.registry->waitForQuiescence(QStringLiteral("w")));
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲乙"));
        QCOMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::clean);
        // The page stays registered after the flush, and its draft holds the saved text.
        QCOMPARE(fixture.registry->draftMarkdown(QStringLiteral("w")).value_or(QString()).contains(u"起甲乙"), true);
    }

    void aFailedSaveIsClearedByTheNextSave_data() {
        QTest::addColumn<bool>("byFlush");
        QTest::newRow("a flush through the registry") << true;
        QTest::newRow("the autosave retry") << false;
    }
    void aFailedSaveIsClearedByTheNextSave() {
        QFETCH(bool, byFlush);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QList<CloudBackupEditorSaveStatus> statuses;
        QObject listening;  // goes before the list: the page's closing still reports
        connect(fixture.registry.get(), &CloudBackupEditorRegistry::changed, &listening,
                [&] { statuses << fixture.registry->saveStatus(QStringLiteral("w")); });
        // Set before typing, so the first autosave of this edit is the one that fails.
        fixture.space.store->failWrites = true;
        fixture.type(QStringLiteral("甲"));
        fixture.space.time.advance(800);
        QVERIFY(fixture.settle());
        QVERIFY(fixture.page->saveFailed());
        QCOMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::failed);
        if (byFlush) {
            // Still failing: the flush fails and the failure stays.
            fixture.space.time.advance(0);
            // The flush must report the failure to its caller by throwing; a silent return would
            // let the caller go on as if the text were stored.
            QVERIFY_THROWS_EXCEPTION(std::exception, run(fixture.registry->waitForQuiescence(QStringLiteral("w"))));
            QVERIFY(fixture.page->saveFailed());
        }
        fixture.space.store->failWrites = false;
        // Drops the reports of the failure, so that the checks below see just those of the
        // recovery.
        statuses.clear();
        if (byFlush) {
            run(fixture.registry->waitForQuiescence(QStringLiteral("w")));
        } else {
            // No new text is typed: the passing of the retry delay alone has to save the edit
            // again.
            fixture.space.time.advance(ChapterEditorContentState::kRetryDelay.count());
            QVERIFY(fixture.settle());
        }
        QTRY_COMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::clean);
        QVERIFY(!fixture.page->saveFailed() && !fixture.page->hasUnsavedChanges() && !fixture.page->isSaving());
        // The recovery must pass through saving and end in clean. This check also makes sure the
        // list is not empty before last() reads it.
        QVERIFY(statuses.contains(CloudBackupEditorSaveStatus::saving));
        QCOMPARE(statuses.last(), CloudBackupEditorSaveStatus::clean);
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲"));
    }

    void theRegistrationFollowsTheWork() {
        PageSpace fixture;
        const QString first = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const QString second = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        fixture.open(fixture.arguments(first));
        QVERIFY(fixture.waitForEditor());
        // Another chapter of the same work keeps the one registration.
        fixture.page->setArguments(fixture.arguments(second));
        QVERIFY(fixture.waitForEditor());
        QTRY_VERIFY(fixture.registry->draftMarkdown(QStringLiteral("w")).value_or(QString()).contains(u"承"));
        // A second registration under "w" would put the separator between two drafts, so its
        // absence shows that the first chapter's draft has been replaced, not joined.
        QVERIFY(!fixture.registry->draftMarkdown(QStringLiteral("w"))->contains(CloudBackupEditorRegistry::kDraftSeparator));
        // Another work: unregistered under the old id, registered under the new one.
        chapter_page::LibraryChapterEditorPageArguments other = fixture.arguments(second);
        // The chapter stays the same and the work alone changes, so the move of the registration
        // can come from nothing else.
        other.workId = QStringLiteral("w2");
        fixture.page->setArguments(other);
        // Checked without polling: the old work must be free as soon as the arguments are set,
        // while the new registration may take a moment.
        QVERIFY(!fixture.registry->draftMarkdown(QStringLiteral("w")));
        QTRY_VERIFY(fixture.registry->draftMarkdown(QStringLiteral("w2")).has_value());
        // Closing unregisters.
        delete fixture.page.data();
        QVERIFY(!fixture.registry->draftMarkdown(QStringLiteral("w2")));
    }

    void withoutARegistryNothingRegisters() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        // A restore of the same work is started in the registry, so a page that did listen to it
        // could show the indicator.
        QCoro::Task<void> restore =
            fixture.registry->restoreClosedWork(QStringLiteral("w"), []() -> QCoro::Task<void> { co_return; });
        fixture.open(fixture.arguments(id, false));
        QVERIFY(fixture.waitForEditor());
        QVERIFY(!fixture.page->isShowingRestoreIndicator());
        fixture.type(QStringLiteral("甲"));
        // Clean is also what the registry reports for a work without an editor, so the dirty page
        // goes unnoticed here; the missing draft in the next check confirms that nothing is
        // registered.
        QCOMPARE(fixture.registry->saveStatus(QStringLiteral("w")), CloudBackupEditorSaveStatus::clean);
        QVERIFY(!fixture.registry->draftMarkdown(QStringLiteral("w")));
    }

    void aFlushWithoutABodyCompletesAtOnce() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        // Declared before the task whose callback refers to it. The restore stays open until
        // finish() is called, which keeps the page without a body.
        SharedCompletion release;
        QCoro::Task<void> restore = fixture.registry->restoreClosedWork(
            QStringLiteral("w"), [&]() -> QCoro::Task<void> { co_await release.wait(); });
        fixture.open(fixture.arguments(id));
        QVERIFY(!fixture.page->content());
        QCoro::Task<void> flushing = fixture.page->flushForCloudBackup();
        // Checked before any event runs: with no editor there is nothing to save, and a flush that
        // waited for one would hold up its caller for the length of the restore.
        QVERIFY(flushing.isReady());
        run(std::move(flushing));
        release.finish();
        // Lets the restore end before release goes out of scope, since its callback still waits on
        // it.
        QTRY_VERIFY(restore.isReady());
    }

    void aCleanPageLeavesAtOnce_data() {
        QTest::addColumn<bool>("poppable");
        QTest::newRow("pops") << true;
        QTest::newRow("opens the work page") << false;
    }
    void aCleanPageLeavesAtOnce() {
        QFETCH(bool, poppable);
        PageSpace fixture;
        fixture.navigator.poppable = poppable;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QVERIFY(fixture.page->allowsPop());
        QCoro::Task<void> leaving = fixture.page->goBack();
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(fixture.navigator.pops, poppable ? 1 : 0);
        // Exactly one way out is taken: with something to pop there is no new location, and
        // without it the page goes to its work instead.
        QCOMPARE(fixture.navigator.locations, poppable ? QStringList() : QStringList{QStringLiteral("/library/work/w")});
    }

    void aReplacedDirtyPageStillSavesItsText() {
        PageSpace fixture;
        fixture.setAutosave(false);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        fixture.type(QStringLiteral("甲"));
        // With autosave off, closing the page is the only thing left that can save. The save may
        // outlast the page, hence the polling.
        delete fixture.page.data();
        QTRY_COMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲"));
    }

    void theGenreChoosesTheProfile_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<bool>("novel");
        // A genre that is not known falls back to the novel profile.
        QTest::newRow("unknown") << "saga" << true;
        QTest::newRow("long novel") << "long-novel" << true;
        QTest::newRow("medium short") << "medium-short" << true;
        QTest::newRow("ebook") << "ebook" << false;
        QTest::newRow("article") << "article" << false;
    }
    void theGenreChoosesTheProfile() {
        QFETCH(QString, genre);
        QFETCH(bool, novel);
        const chapter_page::ChapterEditorProfileConfig config = LibraryChapterEditorPage::resolveEditorConfig(genre);
        QCOMPARE(config.profile, novel ? editor::EditorProfile::novel : editor::EditorProfile::document);
        if (novel) {
            // Only the new-line handling stays: "# " typed in prose is prose.
            QCOMPARE(int(config.characterShortcuts.size()), 1);
            QCOMPARE(config.characterShortcuts.front().name, editor::shortcut_names::insertNewLine);
            QVERIFY(config.desktopToolbarItems.empty());
        } else {
            QVERIFY(config.characterShortcuts.size() > 1);
            QVERIFY(!config.desktopToolbarItems.empty());
        }
    }

    void aSampleWorkOpensReadOnly() {
        PageSpace fixture;
        // The source type of the work's row makes it a sample, so it has to be set before the page
        // opens and reads it.
        run(fixture.space.db->update(database::StoryWorksCompanion{.sourceType = QStringLiteral("model_essay")},
                                     QStringLiteral("id = ?"), database::sqlArgs(QStringLiteral("w"))));
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        // Counted after the chapter is added, so that only writes made by the page would change
        // the number.
        const int writesBefore = fixture.space.store->writes;
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        QTRY_VERIFY(fixture.page->isReadOnly());
        // The page learns of the read-only state first and the body follows. The editor is awaited
        // again after that, so the typing goes to the read-only one.
        QTRY_VERIFY(fixture.page->content()->state().config().readOnly);
        QVERIFY(fixture.waitForEditor());
        fixture.type(QStringLiteral("甲"));
        QCOMPARE(fixture.editorState().document().plainText().trimmed(), QStringLiteral("起"));
        // A flush must not write either, even though a key press was attempted.
        run(fixture.registry->waitForQuiescence(QStringLiteral("w")));
        QCOMPARE(fixture.space.store->writes, writesBefore);
    }

    void emptySearchTargetsTurnOffThePositionRestore_data() {
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<std::optional<QString>>("bookmark");
        QTest::addColumn<bool>("restores");
        QTest::newRow("no target") << std::optional<QString>() << std::optional<QString>() << true;
        // A search that is present but empty still counts as a target; testing the text for
        // emptiness instead of the optional would give the wrong answer here.
        QTest::newRow("empty search") << std::optional<QString>(QString()) << std::optional<QString>() << false;
        QTest::newRow("bookmark") << std::optional<QString>() << std::optional<QString>(QStringLiteral("b")) << false;
    }
    void emptySearchTargetsTurnOffThePositionRestore() {
        QFETCH(std::optional<QString>, search);
        QFETCH(std::optional<QString>, bookmark);
        QFETCH(bool, restores);
        PageSpace fixture;
        // No chapter with this id is added; the result follows from the arguments alone and needs
        // no loaded text.
        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(QStringLiteral("none"));
        arguments.initialSearchQuery = search;
        arguments.initialBookmarkId = bookmark;
        QCOMPARE(arguments.restoresWritingPosition(), restores);
        fixture.open(arguments);
        QCOMPARE(fixture.page->currentBody().restoreWritingPosition, restores);
    }

    void aRestoreShowsOnlyTheIndicatorThenTheRestoredChapter() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        SharedCompletion release;
        // The callback replaces the text and then stays open, which gives the test a moment when
        // the new text is stored but the restore is not over.
        QCoro::Task<void> restore = fixture.registry->restoreClosedWork(QStringLiteral("w"), [&]() -> QCoro::Task<void> {
            co_await fixture.space.workspace->saveChapterMarkdownDocument(id, QStringLiteral("复原"));
            co_await release.wait();
        });
        QVERIFY(fixture.registry->isRestoring(QStringLiteral("w")));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.page->isShowingRestoreIndicator());
        QVERIFY(!fixture.page->content());
        // The stored text has already changed while the page still shows the indicator; the editor
        // must not load before the restore ends.
        QTRY_COMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("复原"));
        release.finish();
        QTRY_VERIFY(restore.isReady());
        QVERIFY(!fixture.page->isShowingRestoreIndicator());
        QVERIFY(fixture.waitForEditor());
        // The editor was built after the restore, so it has the new text and not the one the
        // chapter was created with.
        QCOMPARE(fixture.editorState().document().plainText().trimmed(), QStringLiteral("复原"));
    }

    void aChapterChangeResetsTheReportsAtOnce() {
        PageSpace fixture;
        const QString first = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const QString second = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        fixture.open(fixture.arguments(first));
        QVERIFY(fixture.waitForEditor());
        QTRY_COMPARE(fixture.page->chapterTitle(), QStringLiteral("一"));
        fixture.type(QStringLiteral("甲"));
        // Makes sure there is something to reset; otherwise zero words and no unsaved text would
        // prove nothing.
        QTRY_VERIFY(fixture.page->wordCount() > 0 || fixture.page->hasUnsavedChanges());
        QSignalSpy notified(fixture.registry.get(), &CloudBackupEditorRegistry::changed);
        struct Shown {
            QString title;
            qint64 words;
            bool unsaved;
        };
        // Keeps the state at the first signal only. Later signals may already carry the second
        // chapter's title and would hide a missing reset.
        std::optional<Shown> shownFirst;
        // Declared after the record it guards, so the connection is cut before shownFirst goes
        // away.
        QObject listening;
        connect(fixture.page, &LibraryChapterEditorPage::pageStateChanged, &listening, [&] {
            if (!shownFirst) shownFirst = Shown{fixture.page->chapterTitle(), fixture.page->wordCount(),
                                      fixture.page->hasUnsavedChanges() || fixture.page->isSaving()};
        });

        // The new chapter may report while the call runs; what shows first is the reset.
        fixture.page->setArguments(fixture.arguments(second));
        QVERIFY(shownFirst);
        QCOMPARE(shownFirst->title, QString());
        QCOMPARE(shownFirst->words, 0);
        QVERIFY(!shownFirst->unsaved);
        // The registry has to announce the change too, since the status it gives for the work
        // comes from this page.
        QVERIFY(!notified.isEmpty());
        QVERIFY(fixture.waitForEditor());
        QTRY_COMPARE(fixture.page->chapterTitle(), QStringLiteral("二"));
    }

    void thePageTakesTheControllerOfItsWritingModeScope() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        // Declared before the scope widget and therefore destroyed after it, so the pointer handed
        // to the scope stays valid for the scope's whole life.
        desktop::DesktopWritingModeController controller;
        QWidget scope(&fixture.window);
        new QVBoxLayout(&scope);
        fixture.layout->addWidget(&scope);
        desktop::DesktopWritingModeController::provide(&scope, &controller);
        fixture.open(fixture.arguments(id), &scope);
        QVERIFY(fixture.waitForEditor());
        QCOMPARE(fixture.page->currentBody().writingModeController.data(), &controller);
        // The page's description of the body and the body actually built must both refer to the
        // same controller, not to one of their own.
        QCOMPARE(fixture.page->content()->body().writingModeController.data(), &controller);
        // Closes the page while the scope and the controller still exist.
        delete fixture.page.data();
    }

    void theDisplayTitlePutsTheLabelFirst_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("label before title") << "风起" << "第一章" << "第一章 风起";
        // A title that already begins with the label is left alone, so the label is not shown
        // twice.
        QTest::newRow("title starts with label") << "第一章 风起" << "第一章" << "第一章 风起";
        QTest::newRow("no label") << " 风起 " << "" << "风起";
        // A title of blanks counts as missing: a fixed text replaces it, and the label is left out
        // as well.
        QTest::newRow("blank title") << "  " << "第一章" << "writerCurrentChapterTitle";
    }
    void theDisplayTitlePutsTheLabelFirst() {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(LibraryChapterEditorPage::displayChapterTitle(title, label), shown);
    }

    void leavingWithAHungStoreOffersTheDraft_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("keep editing") << false;
        QTest::newRow("copy the draft") << true;
    }
    void leavingWithAHungStoreOffersTheDraft() {
        QFETCH(bool, copy);
        PageSpace fixture;
        fixture.setAutosave(false);
        const QString id = fixture.space.addChapter(QStringLiteral("第一章"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id, false));
        QVERIFY(fixture.waitForEditor());
        fixture.type(QStringLiteral("甲"));

        // The chapter's lock is taken elsewhere: the store waits for it.
        SharedCompletion held;
        // The task starts at once and takes the lock before the page tries to leave. It keeps the
        // lock until held is finished, so the page's save can neither succeed nor fail in the
        // meantime.
        QCoro::Task<void> holding = fixture.space.story->withChapterSourceLock(
            id, [&](const story::ChapterSourceLockGuard&) -> QCoro::Task<void> { co_await held.wait(); });
        QCoro::Task<void> leaving = fixture.page->goBack();
        // Leaving waits for the save of the typed text, and the save waits for the lock.
        QVERIFY(!leaving.isReady());
        // A back gesture meanwhile waits for the same answer.
        QVERIFY(!fixture.page->allowsPop());
        // One step short of the limit no prompt may show, and the next step brings it. Together
        // the two checks pin the limit exactly.
        fixture.space.time.advance(chapter_page::kEditorSaveWaitLimit.count() - 1);
        QVERIFY(!findRecoveryButton(QString(chapter_page::kEditorSaveRecoveryStayName)));
        fixture.space.time.advance(1);
        const QString name(copy ? chapter_page::kEditorSaveRecoveryCopyName : chapter_page::kEditorSaveRecoveryStayName);
        QPushButton* button = nullptr;
        // The assignment inside the condition is repeated on each poll, so the pointer is set once
        // the prompt is on screen.
        QTRY_VERIFY((button = findRecoveryButton(name)) != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(leaving.isReady());
        // Copying the draft lets the page go, with one pop. Staying ends the attempt to leave as
        // well, but without a pop and with nothing on the clipboard.
        QCOMPARE(fixture.navigator.pops, copy ? 1 : 0);
        QCOMPARE(fixture.clipboard->copied.has_value(), copy);
        // The draft is the chapter as Markdown, with the title as a heading, a blank line and then
        // the text including the unsaved edit.
        if (copy) QCOMPARE(*fixture.clipboard->copied, QStringLiteral("# 第一章\n\n起甲\n"));
        held.finish();
        QTRY_VERIFY(holding.isReady());
        // The flush goes on after the limit and still stores the text.
        QVERIFY(fixture.settle());
        QCOMPARE(fixture.space.stored(id).trimmed(), QStringLiteral("起甲"));
    }
};

QUILLORY_TEST_CLASS(LibraryChapterEditorPageTest)
#include "library_chapter_editor_page_test.moc"
