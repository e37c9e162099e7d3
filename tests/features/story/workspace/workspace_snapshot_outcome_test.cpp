/*
 * Checks which outcome a chapter snapshot save reports and how many snapshots the chapter holds
 * afterwards. Each data row first stores one baseline snapshot, then makes a second save that the
 * row's situation string steers towards one outcome. A separate test checks that the workspace
 * hands out the same story repository, database and document store the fixture holds.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

// Lets the enum travel through QVariant, which the data table's addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(quillory::story::ChapterSnapshotSaveOutcome)

class WorkspaceSnapshotOutcomeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSnapshotSaveSaysWhatHappened_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<ChapterSnapshotSaveOutcome>("outcome");
        QTest::addColumn<int>("snapshots");
        QTest::newRow("stored") << "new text" << ChapterSnapshotSaveOutcome::Stored << 2;
        QTest::newRow("unchanged") << "same text" << ChapterSnapshotSaveOutcome::Unchanged << 1;
        QTest::newRow("chapter missing") << "missing" << ChapterSnapshotSaveOutcome::ChapterMissing << 1;
        QTest::newRow("file not written") << "unwritable" << ChapterSnapshotSaveOutcome::FileNotWritten << 1;
    }
    void aSnapshotSaveSaysWhatHappened() {
        QFETCH(QString, situation);
        QFETCH(ChapterSnapshotSaveOutcome, outcome);
        QFETCH(int, snapshots);
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
        QCOMPARE(run(workspace->saveChapterSnapshot(chapter, QStringLiteral("same text"))),
                 ChapterSnapshotSaveOutcome::Stored);
        space.clock.now += 1000;
        QString target = chapter;
        // The situation doubles as the text to save: "same text" repeats the baseline and stays at
        // one snapshot, while "new text" differs and makes two.
        QString text = situation;
        if (situation == u"missing") target = QStringLiteral("nope");
        if (situation == u"unwritable") {
            // Aims the failure at the next create call, counted from those the setup and baseline
            // save already used.
            space.files->failOn(QStringLiteral("create"), space.files->calls(QStringLiteral("create")) + 1);
        }
        QCOMPARE(run(workspace->saveChapterSnapshot(target, text)), outcome);
        // Asks for the real chapter even when the save went to "nope", so a refused save still
        // shows the baseline's one.
        QCOMPARE(int(run(workspace->listChapterSnapshots(chapter)).size()), snapshots);
    }

    void theLowerLayersAreReachable() {
        WorkspaceSpace space;
        auto workspace = space.open();
        QCOMPARE(workspace->storyRepository(), space.story);
        QCOMPARE(workspace->database(), space.db);
        QCOMPARE(workspace->chapterDocuments(), std::static_pointer_cast<ChapterDocumentStore>(space.store));
    }
};

QUILLORY_TEST_CLASS(WorkspaceSnapshotOutcomeTest)
#include "workspace_snapshot_outcome_test.moc"
