/*
 * Runs the delete and edit actions for a rhythm chapter against a temporary database and answers
 * their panels as a user would. Each action is started as a task and left waiting while the test
 * finds the open panel and clicks or dismisses it; only then is the result taken. The boolean
 * result is compared with what the repository holds afterwards, and messages are collected to see
 * whether an error was shown.
 */
#include "rhythm_sheet_fixture.h"
#include "task_runner.h"
#include "test_registry.h"

#include "data/database/app_database.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/rhythm_chapter_actions.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;

namespace rhythm_chapter_actions_test {

// One work with one chapter in a temporary database.
struct ChapterActionSpace {
    ChapterActionSpace() {
        const database::StoryWork work = test::run(repository->createWork({.title = QStringLiteral("山海书")}));
        chapter = test::run(repository->addChapter({QStringLiteral("起")}, work.id));
    }
    // Closes the database while its directory still exists; the members go only after this.
    ~ChapterActionSpace() { db->close(); }

    // First member, because the database and store paths below are taken from it, and the last to
    // be destroyed.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(db, store);
    // A copy from when the chapter was added; later edits in the database do not reach it.
    database::StoryChapter chapter;
};

// Presses the named button of the open panel.
bool answer(const test::rhythm_sheets::SheetHost& host, const QString& name) {
    app::AppPanelLayer* panel = nullptr;
    // The panel may open some time after the action starts. A panel that never comes and a button
    // that is not in it both give false, so the caller's check fails instead of crashing on null.
    if (!QTest::qWaitFor([&] { return (panel = host.panel()) != nullptr; }, 5000)) return false;
    auto* button = panel->findChild<QAbstractButton*>(name);
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

}  // namespace rhythm_chapter_actions_test

using namespace rhythm_chapter_actions_test;

class RhythmChapterActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aChapterIsDeletedOnlyOnceConfirmed() {
        ChapterActionSpace space;
        test::rhythm_sheets::SheetHost host;
        QStringList messages;
        const auto show = [&messages](const QString& text) { messages << text; };
        // Not awaited here: the action has to stay open on its question while the next line
        // answers it.
        QCoro::Task<bool> kept = story::deleteRhythmChapter(&host.window, space.repository, space.chapter.id, show);
        QVERIFY(answer(host, QStringLiteral("rhythm-delete-chapter-cancel")));
        // The first question must be over before the second action starts, or the next answer
        // could land in the old panel.
        QTRY_VERIFY(kept.isReady());
        // The task is already finished, so running it only hands over the result: false, with the
        // chapter still there.
        QVERIFY(!test::run(std::move(kept)));
        QVERIFY(test::run(space.repository->findChapter(space.chapter.id)).has_value());

        QCoro::Task<bool> deleted = story::deleteRhythmChapter(&host.window, space.repository, space.chapter.id, show);
        QVERIFY(answer(host, QStringLiteral("rhythm-delete-chapter-confirm")));
        QTRY_VERIFY(deleted.isReady());
        QVERIFY(test::run(std::move(deleted)));
        QVERIFY(!test::run(space.repository->findChapter(space.chapter.id)).has_value());
        // Neither cancelling nor a successful deletion shows a message.
        QCOMPARE(messages, QStringList());
    }

    void aChapterAlreadyGoneShowsTheRepositorysError() {
        ChapterActionSpace space;
        test::rhythm_sheets::SheetHost host;
        // The chapter is deleted behind the action's back, so the confirmation still appears and
        // the failure comes only after it.
        test::run(space.repository->deleteChapter(space.chapter.id));
        QStringList messages;
        QCoro::Task<bool> deleting = story::deleteRhythmChapter(
            &host.window, space.repository, space.chapter.id, [&messages](const QString& text) { messages << text; });
        QVERIFY(answer(host, QStringLiteral("rhythm-delete-chapter-confirm")));
        QTRY_VERIFY(deleting.isReady());
        QVERIFY(!test::run(std::move(deleting)));
        // One message and a false result, not an exception; its wording is left open and must only
        // not be blank.
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.front().trimmed().isEmpty());
    }

    void theMetaEditorStoresATrimmedManualOutline() {
        ChapterActionSpace space;
        test::rhythm_sheets::SheetHost host;
        QCoro::Task<bool> editing = story::editRhythmChapterMeta(&host.window, space.repository, space.chapter);
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        // Both texts are typed with blanks around them, which must be gone from the stored title
        // and summary.
        panel->findChild<QLineEdit*>(QStringLiteral("chapter-meta-title-field"))->setText(QStringLiteral(" 雪夜 "));
        panel->findChild<QPlainTextEdit*>(QStringLiteral("chapter-meta-summary-field"))
            ->setPlainText(QStringLiteral(" 他出门了。 "));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("chapter-meta-save")), Qt::LeftButton);
        QTRY_VERIFY(editing.isReady());
        QVERIFY(test::run(std::move(editing)));
        const database::StoryChapter stored = test::run(space.repository->getChapterOrThrow(space.chapter.id));
        QCOMPARE(stored.title, QStringLiteral("雪夜"));
        QCOMPARE(stored.summary, QStringLiteral("他出门了。"));
        // Saving the editor marks the summary as written by hand.
        QCOMPARE(stored.summarySource, QStringLiteral("manual"));

        // Opened with the freshly stored chapter, since the space's copy still has the old title.
        QCoro::Task<bool> dismissed = story::editRhythmChapterMeta(&host.window, space.repository, stored);
        // Looks the panel up again, because the earlier pointer belongs to the editor that has
        // closed.
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        panel->dismiss();
        QTRY_VERIFY(dismissed.isReady());
        // Dismissing counts as not saved and gives false.
        QVERIFY(!test::run(std::move(dismissed)));
    }
};

QUILLORY_TEST_CLASS(RhythmChapterActionsTest)
#include "rhythm_chapter_actions_test.moc"
