/*
 * Loads the foreshadowing board from a real database and checks the entries, import count, stale
 * ids, chapter labels and audit findings it returns. Each test fills its own BoardWork, changes or
 * damages it where needed, then loads through loadBoard or, for the failure case, a loader of its
 * own. Loading is not a pure read: it turns underlines into stored threads, so the number of loads
 * in a test matters.
 */
#include "foreshadowing_board_fixture.h"

#include "features/story_bible/application/foreshadowing_board_loader.h"
#include "test_registry.h"

#include <QTest>

namespace board_test {

using story::ForeshadowingAuditKind;
using story_bible::ForeshadowingBoardData;
using story_bible::ForeshadowingBoardLoader;

// Makes a new loader for each call, so nothing remembered inside a loader carries over to a second
// load. What does carry over comes from the work's own stores.
ForeshadowingBoardData loadBoard(BoardWork& work) {
    ForeshadowingBoardLoader loader(*work.repository, work.annotations);
    return run(loader.load(work.workId));
}

// Both arguments are raw JSON arrays, inserted unquoted: ["a red comet"] gives
// {"foreshadowingOverview":{"unresolved":["a red comet"],"resolved":[]}}. Passing them in one arg
// call keeps a percent sign in the first from being taken as a placeholder for the second.
QString overviewPayload(const QString& unresolved, const QString& resolved = QStringLiteral("[]")) {
    return QStringLiteral("{\"foreshadowingOverview\":{\"unresolved\":%1,\"resolved\":%2}}").arg(unresolved, resolved);
}

class ForeshadowingBoardLoaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWorkWithoutThreadsGivesAnEmptyBoard() {
        BoardWork work;
        work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const ForeshadowingBoardData board = loadBoard(work);
        QVERIFY(board.isEmpty());
        QCOMPARE(board.importedCount, 0);
        QVERIFY(board.staleEntryIds.isEmpty());
        QVERIFY(board.findings.empty());
        // Emptiness is about threads: the chapter is still labelled on a board that has none.
        QCOMPARE(board.chapterLabels.size(), 1);
    }

    void underlinesAreImportedOnceAndCounted() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("A key lay under the mat."));
        work.addUnderline(QStringLiteral("a1"), chapter, QStringLiteral("A key"), QStringLiteral("the key opens the vault"));
        work.addUnderline(QStringLiteral("a2"), chapter, QStringLiteral("the mat"), QStringLiteral("the mat hides a map"));

        const ForeshadowingBoardData first = loadBoard(work);
        QCOMPARE(first.importedCount, 2);
        QCOMPARE(int(first.entries.size()), 2);
        QVERIFY(first.staleEntryIds.isEmpty());

        // The threads from the first load are stored, so this one must recognise both underlines
        // as imported. Importing them again would give a count of 2 and four entries.
        const ForeshadowingBoardData second = loadBoard(work);
        QCOMPARE(second.importedCount, 0);
        QCOMPARE(int(second.entries.size()), 2);
    }

    void anAnchorOnADeletedChapterIsUnknownAndStale() {
        BoardWork work;
        work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const QString gone = work.addChapter(QStringLiteral("Dusk"), QStringLiteral("The keeper left."));
        const story::ForeshadowingEntry withExcerpt =
            work.addThread(QStringLiteral("the keeper"), work.anchor(gone, QStringLiteral("The keeper left.")));
        const story::ForeshadowingEntry withoutExcerpt =
            work.addThread(QStringLiteral("the door"), work.anchor(gone, QString(), false));
        // Deleted only after both threads are stored, so their plants point to a chapter that once
        // existed.
        run(work.repository->deleteChapter(gone));

        const ForeshadowingBoardData board = loadBoard(work);
        QVERIFY(!board.chapterLabels.contains(gone));
        QVERIFY(board.staleEntryIds.contains(withExcerpt.id));
        // Staleness is a statement about an excerpt, so a thread without one is not stale even
        // though its chapter is gone.
        QVERIFY(!board.staleEntryIds.contains(withoutExcerpt.id));
        const auto deleted = std::count_if(board.findings.begin(), board.findings.end(), [](const auto& finding) {
            return finding.kind == ForeshadowingAuditKind::ChapterDeleted;
        });
        // The audit looks at the chapter and not the excerpt, so both threads are reported.
        QCOMPARE(deleted, 2);
    }

    // Whitespace, line breaks and the ideographic space do not make an excerpt stale.
    void excerptsAreComparedWithoutWhitespace_data() {
        QTest::addColumn<QString>("excerpt");
        QTest::addColumn<bool>("stale");
        // Even this row needs whitespace removed, on the chapter's side: the text has a paragraph
        // break in the middle of the phrase.
        QTest::newRow("same") << QStringLiteral("灯塔的光熄灭了") << false;
        QTest::newRow("spaces and breaks") << QStringLiteral("灯塔的 光\n熄灭\u3000了") << false;
        // With all whitespace removed the chapter still does not contain this phrase, so the entry
        // is stale.
        QTest::newRow("other words") << QStringLiteral("灯塔的光亮了") << true;
    }
    void excerptsAreComparedWithoutWhitespace() {
        QFETCH(QString, excerpt);
        QFETCH(bool, stale);
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("那夜，灯塔的光\n\n熄灭了。"));
        const story::ForeshadowingEntry entry = work.addThread(QStringLiteral("the light"), work.anchor(chapter, excerpt));
        QCOMPARE(loadBoard(work).staleEntryIds.contains(entry.id), stale);
    }

    void eachAnchoredChapterIsReadOnce() {
        BoardWork work;
        const QString first = work.addChapter(QStringLiteral("One"), QStringLiteral("alpha beta"));
        const QString second = work.addChapter(QStringLiteral("Two"), QStringLiteral("gamma delta"));
        const QString unanchored = work.addChapter(QStringLiteral("Three"), QStringLiteral("epsilon"));
        const QString noExcerpt = work.addChapter(QStringLiteral("Four"), QStringLiteral("zeta"));
        work.addThread(QStringLiteral("a"), work.anchor(first, QStringLiteral("alpha")));
        // The payoff anchor counts as well as the plant. Together with the other threads, both the
        // first and the second chapter are named twice, so a read per anchor would give 2 for
        // each.
        work.addThread(QStringLiteral("b"), work.anchor(first, QStringLiteral("beta")), story::ForeshadowingStatus::PaidOff,
                       work.anchor(second, QStringLiteral("gamma")));
        work.addThread(QStringLiteral("c"), work.anchor(second, QStringLiteral("delta")));
        work.addThread(QStringLiteral("d"), work.anchor(noExcerpt, QString(), false));
        // Drops whatever was read while the work was being set up, leaving only the loader's
        // reads.
        work.files->reads.clear();

        const ForeshadowingBoardData board = loadBoard(work);
        QVERIFY(board.staleEntryIds.isEmpty());
        QCOMPARE(work.files->reads.value(first), 1);
        QCOMPARE(work.files->reads.value(second), 1);
        QCOMPARE(work.files->reads.value(unanchored), 0);
        // An anchor without an excerpt leaves nothing to compare, so its chapter text is not
        // needed.
        QCOMPARE(work.files->reads.value(noExcerpt), 0);
    }

    // Four suggestions with rising times: 4000 has the wrong kind, 3000 holds a list where an
    // object is expected, and 2000 is the first that qualifies. The one at 1000 qualifies too, but
    // analyses are not merged, so its sunken ship must not appear.
    void onlyTheNewestAnalysisWithAnOverviewCounts() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        work.addSuggestion(QStringLiteral("s-old"), QStringLiteral("ai_analyzeBook"),
                           overviewPayload(QStringLiteral("[\"a sunken ship\"]")), 1000);
        work.addSuggestion(QStringLiteral("s-mid"), QStringLiteral("ai_analyzeBook"),
                           overviewPayload(QStringLiteral("[\"a red comet\", \"  \", 7]")), 2000);
        // Newer, but carrying no overview object, or of another kind.
        work.addSuggestion(QStringLiteral("s-none"), QStringLiteral("ai_analyzeBook"),
                           QStringLiteral("{\"foreshadowingOverview\":[]}"), 3000);
        work.addSuggestion(QStringLiteral("s-chapter"), QStringLiteral("ai_analyzeChapter"),
                           overviewPayload(QStringLiteral("[\"a silver bell\"]")), 4000);

        QStringList texts;
        // The loop binds to a member of the returned board, which keeps the whole temporary alive
        // until the loop ends.
        for (const story::ForeshadowingAuditItem& finding : loadBoard(work).findings) {
            if (finding.kind == ForeshadowingAuditKind::ModelUnresolvedMissing) texts << finding.text;
        }
        // The blank text is dropped, the number 7 is turned into text, and the order of the
        // payload is kept.
        QCOMPARE(texts, (QStringList{QStringLiteral("a red comet"), QStringLiteral("7")}));
    }

    // A lost chapter list must reach the caller as an exception, since an empty board would look
    // like a work without threads.
    void aFailingChapterListFailsTheLoad() {
        BoardWork work;
        work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.sql(QStringLiteral("DROP TABLE story_chapters"));
        ForeshadowingBoardLoader loader(*work.repository, work.annotations);
        QVERIFY_THROWS_EXCEPTION(std::exception, run(loader.load(work.workId)));
    }

    void aThreadWithABrokenPayloadStillLists() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const story::ForeshadowingEntry broken =
            work.addThread(QStringLiteral("broken"), work.anchor(chapter, QStringLiteral("The lamp")));
        work.addThread(QStringLiteral("sound"), work.anchor(chapter, QStringLiteral("dark")));
        // The JSON breaks off after the plant key, so nothing in the payload can be parsed, while
        // the row's other columns stay intact.
        work.sql(QStringLiteral("UPDATE story_blocks SET payload_json = ? WHERE id = ?"),
                 database::sqlArgs(QStringLiteral("{\"plant\":"), broken.id));

        const ForeshadowingBoardData board = loadBoard(work);
        QCOMPARE(int(board.entries.size()), 2);
        const auto listed = std::find_if(board.entries.begin(), board.entries.end(),
                                         [&](const auto& entry) { return entry.id == broken.id; });
        QVERIFY(listed != board.entries.end());
        // The broken thread is listed without a plant, and the count of 2 shows that it does not
        // take the sound one down with it.
        QVERIFY(!listed->plant.has_value());
    }
};

QUILLORY_TEST_CLASS(ForeshadowingBoardLoaderTest)

}  // namespace board_test

#include "foreshadowing_board_loader_test.moc"
