/*
 * Checks how a work is published as numbered revisions: creation, reading back, comparison with
 * the live work, and Markdown export. Most tests start from a two-chapter book, publish it, change
 * rows through the repository or by plain SQL, and then ask the publications store again. The rule
 * behind them is that a work has one published work row, which points at its current revision,
 * while earlier revisions keep their own copy of the text. Failures are expected to leave no rows
 * behind.
 */
#include "test_registry.h"

#include "busy_worker.h"
#include "story_graph_support.h"

#include "data/database/database_error.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/published_revision.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// A work titled "T" with chapters "A" (text "x") and "B" (text "y").
struct PublishedBook {
    StoryWorkspace space;
    QString a, b;

    PublishedBook() {
        space.createWork(kWork);
        // Title and summary are set to known values because the revision test compares the
        // snapshot JSON as one whole string.
        space.sql(QStringLiteral("UPDATE story_works SET title = 'T', summary = 'S' WHERE id = ?"),
                  database::sqlArgs(kWork));
        a = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("A"));
        b = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("B"));
        run(space.repository.saveChapterMarkdown(a, QStringLiteral("x")));
        run(space.repository.saveChapterMarkdown(b, QStringLiteral("y")));
    }

    StoryPublishedRevisionBundle publish() {
        return run(space.repository.publications().createPublishedRevision(kWork));
    }
    std::vector<database::StoryPublishedWork> publishedWorks() {
        return run(space.db->selectRows<database::StoryPublishedWork>());
    }
    // The whole table is counted, which is enough because a book holds a single work.
    qint64 rows(const char* table) { return countRows(space, QLatin1String(table)); }
};

QStringList titlesOf(const std::vector<StoryPublishedUnitRecord>& units) {
    QStringList titles;
    for (const StoryPublishedUnitRecord& unit : units) {
        titles << unit.title;
    }
    return titles;
}

}  // namespace

class PublishedRevisionRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void revisionsCountUpUnderOnePublishedWork() {
        PublishedBook book;
        // Before the first publication the answer is an empty optional and not an error.
        QCOMPARE(run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)),
                 std::nullopt);
        // The clock is set by hand so that the stored times can be compared exactly.
        book.space.clock.now = 10'000;

        const StoryPublishedRevisionBundle first = book.publish();
        QCOMPARE(first.revision.revisionNumber, 1);
        QCOMPARE(first.revision.workId, kWork);
        QCOMPARE(first.revision.title, QStringLiteral("T"));
        QCOMPARE(first.revision.status, QStringLiteral("ready"));
        QCOMPARE(first.revision.createdAt, 10'000);
        // The word count of 2 is one word from "x" and one from "y"; a work without a cover is
        // written as null, not left out.
        QCOMPARE(first.revision.snapshotJson,
                 QStringLiteral("{\"workId\":\"w\",\"title\":\"T\",\"summary\":\"S\",\"coverRef\":null,"
                                "\"chapterCount\":2,\"wordCount\":2}"));
        QCOMPARE(titlesOf(first.units), QStringList({"A", "B"}));
        QCOMPARE(first.units[0].chapterId, book.a);
        QCOMPARE(first.units[0].revisionId, first.revision.id);
        QCOMPARE(first.units[0].kind, QStringLiteral("chapter"));
        QCOMPARE(first.units[0].contentMarkdown, QStringLiteral("x"));
        QCOMPARE(first.units[0].wordCount, 1);
        QCOMPARE(first.units[1].sortOrder, 1);
        QCOMPARE(first.units[1].createdAt, 10'000);
        std::vector<database::StoryPublishedWork> published = book.publishedWorks();
        QCOMPARE(published.size(), 1u);
        QCOMPARE(published[0].id, first.revision.publishedWorkId);
        QCOMPARE(published[0].title, QStringLiteral("T"));
        // The published work still says "draft" although its revision is "ready"; the two statuses
        // are separate.
        QCOMPARE(published[0].status, QStringLiteral("draft"));
        QCOMPARE(published[0].currentRevisionId, first.revision.id);
        QCOMPARE(published[0].createdAt, 10'000);

        // Title, text and clock all change before the second publication, so each value below
        // tells whether it came from the old state or the new one.
        book.space.sql(QStringLiteral("UPDATE story_works SET title = 'T2'"));
        run(book.space.repository.saveChapterMarkdown(book.b, QStringLiteral("y, rewritten")));
        book.space.clock.now = 20'000;
        const StoryPublishedRevisionBundle second = book.publish();

        QCOMPARE(second.revision.revisionNumber, 2);
        QCOMPARE(second.revision.publishedWorkId, first.revision.publishedWorkId);
        QCOMPARE(second.revision.title, QStringLiteral("T2"));
        QCOMPARE(second.units[1].contentMarkdown, QStringLiteral("y, rewritten"));
        published = book.publishedWorks();
        QCOMPARE(published.size(), 1u);
        QCOMPARE(published[0].title, QStringLiteral("T2"));
        QCOMPARE(published[0].currentRevisionId, second.revision.id);
        // The second publication updates the existing row: the creation time stays at 10'000 and
        // only the update time moves to 20'000.
        QCOMPARE(published[0].createdAt, 10'000);
        QCOMPARE(published[0].updatedAt, 20'000);
        QCOMPARE(run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)),
                 second.revision);
        // The first revision stays as it was.
        const StoryPublishedRevisionBundle kept =
            run(book.space.repository.publications().getPublishedRevisionBundle(first.revision.id));
        // Compared with the bundle returned at the time, after chapter B was rewritten, which
        // proves that units hold copies and do not read the live chapters.
        QCOMPARE(kept.revision, first.revision);
        QCOMPARE(kept.units, first.units);
        // Two revisions with two units each give four rows; the second publication adds units and
        // replaces none.
        QCOMPARE(book.rows("story_published_units"), 4);
    }

    // Two first publications started together: the second finds the
    // published work the first one made.
    void concurrentFirstPublicationsShareOnePublishedWork() {
        PublishedBook book;
        // The database worker is kept occupied while both publications are started, so that they
        // overlap. Run one after the other, they would not test whether two first publications
        // each make a published work.
        QCoro::Task<database::SqlResult> busy = occupyWorker(*book.space.db);
        QCoro::Task<StoryPublishedRevisionBundle> first =
            book.space.repository.publications().createPublishedRevision(kWork);
        QCoro::Task<StoryPublishedRevisionBundle> second =
            book.space.repository.publications().createPublishedRevision(kWork);
        run(std::move(busy));
        const StoryPublishedRevisionBundle one = run(std::move(first));
        const StoryPublishedRevisionBundle two = run(std::move(second));

        QCOMPARE(book.publishedWorks().size(), 1u);
        // Numbers follow the order in which the tasks were started, and the later one becomes the
        // current revision.
        QCOMPARE(one.revision.revisionNumber, 1);
        QCOMPARE(two.revision.revisionNumber, 2);
        QCOMPARE(two.revision.publishedWorkId, one.revision.publishedWorkId);
        QCOMPARE(run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)),
                 two.revision);
        // Publishing goes on working.
        QCOMPARE(book.publish().revision.revisionNumber, 3);
    }

    void unitsOfEveryKindOfChapter() {
        StoryWorkspace space;
        space.createWork(kWork);
        // A work without chapters can be published, and that empty revision takes number 1. This
        // is why the next one below is expected to be 2.
        QCOMPARE(run(space.repository.publications().createPublishedRevision(kWork)).units.size(), 0u);
        QVERIFY(run(space.repository.publications().getCurrentPublishedRevisionForWork(kWork))
                    ->snapshotJson.contains(QStringLiteral("\"chapterCount\":0")));

        const QString spaced = space.addChapter(kWork);
        // Three words: the line break separates b from c just as the space separates a from b.
        run(space.repository.saveChapterMarkdown(spaced, QStringLiteral("a b\nc")));
        const QString paragraphs = space.addChapter(kWork);
        // The format is changed by SQL and no text is saved, so this chapter has no Markdown to
        // copy. It still gets a unit, with empty text and a count of 0, instead of being dropped.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_format = 'paragraph_json' WHERE id = ?"),
                  database::sqlArgs(paragraphs));
        // Added last but expected as the first unit, so units follow the order of the book and not
        // the order of insertion.
        const QString preface =
            space.addChapter(kWork, library::NouvraChapterKind::Preface, QStringLiteral("Preface"));
        const StoryPublishedRevisionBundle bundle =
            run(space.repository.publications().createPublishedRevision(kWork));

        QCOMPARE(bundle.revision.revisionNumber, 2);
        QCOMPARE(bundle.units.size(), 3u);
        QCOMPARE(bundle.units[0].chapterId, preface);
        QCOMPARE(bundle.units[0].kind, QStringLiteral("preface"));
        QCOMPARE(bundle.units[1].wordCount, 3);
        QCOMPARE(bundle.units[2].chapterId, paragraphs);
        QCOMPARE(bundle.units[2].contentMarkdown, QString());
        QCOMPARE(bundle.units[2].wordCount, 0);
    }

    void aFailedCreationLeavesNothing() {
        PublishedBook book;
        // The failing call is counted from the reads already made, so it falls on the second read
        // after setup. If setup made five reads, the seventh fails. A fixed number would drift
        // whenever the setup changed.
        book.space.operations->failOn(QStringLiteral("read"),
                                      book.space.operations->calls(QStringLiteral("read")) + 2);
        QVERIFY_THROWS_EXCEPTION(std::exception, book.publish());
        QCOMPARE(book.rows("story_published_works"), 0);
        QCOMPARE(book.rows("story_published_revisions"), 0);
        QCOMPARE(book.rows("story_published_units"), 0);

        // The failure happens once, and the failed attempt has used up no number: the retry gets
        // 1.
        QCOMPARE(book.publish().revision.revisionNumber, 1);
    }

    void missingRows() {
        PublishedBook book;
        const QString missing = QStringLiteral("missing");
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(book.space.repository.publications().createPublishedRevision(missing)));
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(book.space.repository.publications().getPublishedRevisionBundle(missing)));
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(book.space.repository.publications().exportPublishedRevisionMarkdown(missing)));
        // This publication also supplies the published work row that the SQL statements further
        // down alter and delete.
        const StoryPublishedRevisionBundle bundle = book.publish();
        // The bundle is real and only the work id is unknown, so the error comes from the work and
        // not from the revision.
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(book.space.repository.publications().hasReadingContentChanged(bundle, missing)));
        // A revision whose published work is gone, and a pointer to no revision.
        book.space.sql(QStringLiteral("UPDATE story_published_works SET current_revision_id = 'gone'"));
        QCOMPARE(run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)),
                 std::nullopt);
        book.space.sql(QStringLiteral("UPDATE story_published_works SET current_revision_id = ''"));
        QCOMPARE(run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)),
                 std::nullopt);
        book.space.sql(QStringLiteral("DELETE FROM story_published_works"));
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(book.space.repository.publications().getPublishedRevisionBundle(bundle.revision.id)));
    }

    void twoPublishedWorksOfOneWorkAreRefused() {
        PublishedBook book;
        book.publish();
        // The second row has to come from SQL, since publishing again reuses the row that is
        // there.
        book.space.sql(
            QStringLiteral("INSERT INTO story_published_works (id, work_id, title, created_at, updated_at) "
                           "VALUES ('second', ?, 'T', 1, 1)"),
            database::sqlArgs(kWork));
        QVERIFY_THROWS_EXCEPTION(
            DuplicatePublishedWorkError,
            run(book.space.repository.publications().getCurrentPublishedRevisionForWork(kWork)));
        // Publishing is refused as well as reading, and the count of 1 shows that the refused
        // attempt stored no further revision.
        QVERIFY_THROWS_EXCEPTION(DuplicatePublishedWorkError, book.publish());
        QCOMPARE(book.rows("story_published_revisions"), 1);
    }

    // A change made after the revision, by SQL or through the repository.
    void readingContentChange_data() {
        // The change is either one of the words rename, text, add, delete and outline, which the
        // test maps to a repository call, or an SQL statement that is run as it stands. A misspelt
        // word would therefore be run as SQL.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("chapter renamed") << "rename" << true;
        QTest::newRow("chapter kind")
            << "UPDATE story_chapters SET kind = 'volume' WHERE title = 'B'" << true;
        // Text "y" becomes "z": the length and the word count stay the same, so only a comparison
        // of the text itself can notice it.
        QTest::newRow("one character of a text") << "text" << true;
        QTest::newRow("chapter added") << "add" << true;
        QTest::newRow("chapter deleted") << "delete" << true;
        // One minus the position swaps 0 and 1, so A and B trade places while their contents stay
        // as they were.
        QTest::newRow("chapters moved") << "UPDATE story_chapters SET sort_order = 1 - sort_order" << true;
        QTest::newRow("work title") << "UPDATE story_works SET title = 'T!'" << true;
        QTest::newRow("work summary") << "UPDATE story_works SET summary = 'S!'" << true;
        QTest::newRow("work cover") << "UPDATE story_works SET cover_uri = 'covers/c.png'" << true;
        // A lone brace is not valid JSON. With nothing to compare against, the answer is "changed"
        // and not an exception.
        QTest::newRow("snapshot unreadable")
            << "UPDATE story_published_revisions SET snapshot_json = '{'" << true;
        // Planned counts are not something a reader sees, so they must not mark the revision as
        // out of date.
        QTest::newRow("planned counts")
            << "UPDATE story_works SET planned_word_count = 90000, planned_chapter_count = 30" << false;
        QTest::newRow("chapter summary") << "outline" << false;
        // Positions 0 and 1 become 10 and 11. The order is the same, so the numbers themselves
        // must not be compared.
        QTest::newRow("sort order values")
            << "UPDATE story_chapters SET sort_order = sort_order + 10" << false;
    }
    void readingContentChange() {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        PublishedBook book;
        // Only the id is kept, because the bundle is read again after the change.
        const QString revisionId = book.publish().revision.id;
        StoryRepository& repository = book.space.repository;
        if (change == QStringLiteral("rename")) {
            run(repository.renameChapter(book.a, QStringLiteral("A!")));
        } else if (change == QStringLiteral("text")) {
            run(repository.saveChapterMarkdown(book.b, QStringLiteral("z")));
        } else if (change == QStringLiteral("add")) {
            book.space.addChapter(kWork);
        } else if (change == QStringLiteral("delete")) {
            run(repository.deleteChapter(book.b));
        } else if (change == QStringLiteral("outline")) {
            run(repository.updateChapterOutline(book.a, QStringLiteral("what happens"), QStringLiteral("A")));
        } else if (!change.isEmpty()) {
            book.space.sql(change);
        }
        // Read after the change so that the case with the damaged snapshot reaches the comparison;
        // the bundle returned by publish() would still hold the good one.
        const StoryPublishedRevisionBundle bundle =
            run(repository.publications().getPublishedRevisionBundle(revisionId));
        QCOMPARE(run(repository.publications().hasReadingContentChanged(bundle, kWork)), changed);
    }

    void exportThroughTheRepository() {
        PublishedBook book;
        const QString revisionId = book.publish().revision.id;
        const QString markdown =
            run(book.space.repository.publications().exportPublishedRevisionMarkdown(revisionId));
        // The work title is a first-level heading and chapters are second-level, each followed by
        // a blank line. No blank line comes between "x" and the next heading, and a line break at
        // the end would show up as one more empty element.
        QCOMPARE(markdown.split(u'\n'), QStringList({"# T", "", "## A", "", "x", "## B", "", "y"}));
    }

    void creationJoinsTheCallersTransaction() {
        PublishedBook book;
        auto failing = [&](database::Transaction& tx) -> QCoro::Task<void> {
            // The caller's transaction is passed in, so the rows are written but not yet committed
            // when the next line throws. Had the creation committed by itself, the counts below
            // would not be zero.
            co_await book.space.repository.publications().createPublishedRevision(kWork, &tx);
            throw StateError(QStringLiteral("later step failed"));
        };
        QVERIFY_THROWS_EXCEPTION(StateError, run(book.space.db->transaction(failing)));
        QCOMPARE(book.rows("story_published_works"), 0);
        QCOMPARE(book.rows("story_published_units"), 0);
    }
};

QUILLORY_TEST_CLASS(PublishedRevisionRepositoryTest)
#include "published_revision_repository_test.moc"
