/*
 * Checks how the saved snapshots of a chapter become a history bundle: its versions newest first,
 * a one-line preview for each, and the retention count from the app settings. The preview rule is
 * tested alone through buildSnapshotPreview; the other tests write settings and snapshots into an
 * EditorSpace and read them back through loadSnapshotHistoryBundle. Everything has to be stored
 * before the load, and the fixture's clock set before each save, because it supplies the creation
 * times.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "features/story/data/chapter_content_format.h"
#include "features/story/data/workspace_snapshot_store.h"

#include <QFile>
#include <QTest>

#include <optional>

using namespace quillory;
using chapter_page::buildSnapshotPreview;
using chapter_page::loadSnapshotHistoryBundle;
using chapter_page::ReaderEditorSnapshotHistoryBundle;
using chapter_page_test::EditorSpace;
using quillory::test::run;

namespace {

// The value is JSON text, so the string 12 is read back as the number 12. A row with the same key
// is replaced, so the last call before a load decides the count.
void setHistoryRetention(EditorSpace& space, const QString& valueJson) {
    const database::AppSettingsEntriesCompanion entry{
        .key = QStringLiteral("settings.editor.snapshot_retention_count"), .valueJson = valueJson, .updatedAt = 1};
    run(space.db->insertOrReplace(entry));
}

// Stores a snapshot at the given time.
void historySnapshotAt(EditorSpace& space, const QString& chapterId, qint64 at, const QString& markdown,
                const QString& reason) {
    // The clock goes first because the save takes createdAt from it. It then stays at this time
    // until something sets it again.
    space.time.clock.now = at;
    run(space.workspace->saveChapterSnapshot(chapterId, markdown, reason));
}

}  // namespace

class ChapterSnapshotHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows with present false pass nullopt and ignore markdown. QString compares null and empty as
    // equal, so an empty expected preview accepts either.
    void previewIsTheFirstLineWithText_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("preview");
        QTest::newRow("no text") << false << QString() << QString();
        QTest::newRow("empty") << true << QString() << QString();
        // Tabs, the ideographic space U+3000 and each kind of line end count as blank, so no line
        // is left to preview.
        QTest::newRow("blank") << true << QStringLiteral(" \n\t\r\n\u3000\r ") << QString();
        // Blank lines are skipped and the chosen line is trimmed at both ends, but its Markdown
        // stays, so the heading keeps its # sign.
        QTest::newRow("blank lines then an indented heading")
            << true << QStringLiteral("\n  \n\t\n   # 第一章 Harbour  \nShe left.") << QStringLiteral("# 第一章 Harbour");
        QTest::newRow("one line") << true << QStringLiteral("  **Bold** start ") << QStringLiteral("**Bold** start");
        QTest::newRow("crlf lines") << true << QStringLiteral("\r\n \r\n  First\r\nSecond") << QStringLiteral("First");
        // A carriage return alone ends a line. If only line feeds did, the preview would run on
        // into the word after the title.
        QTest::newRow("lone cr lines") << true << QStringLiteral("\r\r  Title \rnext") << QStringLiteral("Title");
        QTest::newRow("cr ends the first line") << true << QStringLiteral("One\rTwo") << QStringLiteral("One");
        QTest::newRow("mixed line ends") << true << QStringLiteral("\r\n\n\r\u00a0> quote\r\n")
                                         << QStringLiteral("> quote");
    }
    void previewIsTheFirstLineWithText() {
        QFETCH(bool, present);
        QFETCH(QString, markdown);
        QFETCH(QString, preview);
        QCOMPARE(buildSnapshotPreview(present ? std::optional<QString>(markdown) : std::nullopt), preview);
    }

    void withoutVersionsOnlyTheRetention_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("retention");
        QTest::newRow("default") << QString() << 5;
        QTest::newRow("set to 12") << QStringLiteral("12") << 12;
    }
    void withoutVersionsOnlyTheRetention() {
        QFETCH(QString, setting);
        QFETCH(int, retention);
        EditorSpace space;
        // An empty setting leaves the row unwritten, so the first case checks the count used when
        // nothing is stored.
        if (!setting.isEmpty()) setHistoryRetention(space, setting);
        const QString chapter = space.addChapter(QStringLiteral("One"), QStringLiteral("Text"));
        const ReaderEditorSnapshotHistoryBundle bundle = run(loadSnapshotHistoryBundle(space.workspace, chapter));
        QCOMPARE(bundle.retentionCount, retention);
        // Adding a chapter with text makes no snapshot by itself.
        QVERIFY(bundle.items.empty());
    }

    void versionsNewestFirstWithTheirPreviews() {
        EditorSpace space;
        setHistoryRetention(space, QStringLiteral("10"));
        const QString chapter = space.addChapter(QStringLiteral("One"), QStringLiteral("Text"));
        const QString other = space.addChapter(QStringLiteral("Two"), QStringLiteral("Other"));
        historySnapshotAt(space, chapter, 1000, QStringLiteral("\n\n   # Heading one  \nBody"), QStringLiteral("autosave"));
        // Lies between two snapshots of the first chapter, so a load that mixed chapters would
        // return four items with this one third.
        historySnapshotAt(space, other, 1500, QStringLiteral("Not this chapter"), QStringLiteral("autosave"));
        // A snapshot of empty text still counts as a version and is listed with an empty preview.
        historySnapshotAt(space, chapter, 2000, QString(), QStringLiteral("before_import"));
        historySnapshotAt(space, chapter, 3000, QStringLiteral("Latest line\r\nmore"), QStringLiteral("idle_checkpoint"));

        const ReaderEditorSnapshotHistoryBundle bundle = run(loadSnapshotHistoryBundle(space.workspace, chapter));
        QCOMPARE(bundle.retentionCount, 10);
        QCOMPARE(bundle.items.size(), std::size_t(3));
        const std::vector<story::ChapterSnapshotVersion> listed = run(space.workspace->listChapterSnapshots(chapter));
        QStringList reasons;
        QList<qint64> times;
        QStringList previews;
        for (std::size_t i = 0; i < bundle.items.size(); ++i) {
            // Holds the bundle to the order of the repository's own listing, as well as to its
            // versions.
            QCOMPARE(bundle.items[i].version, listed[i]);
            reasons << bundle.items[i].version.reason;
            times << bundle.items[i].version.createdAt;
            previews << bundle.items[i].preview;
        }
        QCOMPARE(times, (QList<qint64>{3000, 2000, 1000}));
        QCOMPARE(reasons, (QStringList{QStringLiteral("idle_checkpoint"), QStringLiteral("before_import"),
                                       QStringLiteral("autosave")}));
        QCOMPARE(previews, (QStringList{QStringLiteral("Latest line"), QString(), QStringLiteral("# Heading one")}));
    }

    void anUnreadableSnapshotFailsTheLoad() {
        EditorSpace space;
        const QString chapter = space.addChapter(QStringLiteral("One"), QStringLiteral("Text"));
        historySnapshotAt(space, chapter, 1000, QStringLiteral("fine"), QStringLiteral("autosave"));
        const story::ChapterSnapshotVersion version = *run(space.workspace->getLatestChapterSnapshotVersion(chapter));
        // The path is resolved from the snapshot's document id, built from the chapter and
        // snapshot ids, so the damage hits the snapshot and not the chapter's own text.
        const QString path =
            space.files
                ->resolveRef(story::WorkspaceSnapshotStore::snapshotDocumentId(chapter, version.snapshotId),
                             story::ChapterContentFormat::Markdown, QStringLiteral("w"))
                .absolutePath;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes 0xff and 0xfe never occur in UTF-8. The length 9 is those two, the space and
        // six letters; the space also ends the hex escape, which would otherwise take in the
        // letter b.
        file.write(QByteArray("\xff\xfe broken", 9));
        file.close();
        // One unreadable version fails the whole load; it is not left out or listed with an empty
        // preview.
        QVERIFY_THROWS_EXCEPTION(std::exception, run(loadSnapshotHistoryBundle(space.workspace, chapter)));
    }
};

QUILLORY_TEST_CLASS(ChapterSnapshotHistoryTest)
#include "chapter_snapshot_history_test.moc"
