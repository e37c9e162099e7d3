/*
 * Checks what deleting a chapter removes, what it leaves behind, and that it happens either whole
 * or not at all. The tests build a fresh ThreeChapters each, whose middle chapter is the one to
 * delete and whose first chapter carries similar rows that must survive. They drive the
 * repository's coroutines through run(), which lets exceptions reach the test, and then count or
 * look up rows in the database. The fixture's row counts are the baseline of the assertions, so a
 * row added there shifts the expected numbers in the tests.
 */
#include "test_registry.h"

#include "story_graph_support.h"

#include "data/database/database_error.h"
#include "data/database/live_query.h"
#include "core/app_error.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// A work of three chapters ("a", "b", "c" by title, 2, 3 and 5 words) whose
// middle one carries a block behind nodes of two graphs, suggestions,
// projections, a snapshot row and a card.
struct ThreeChapters {
    StoryWorkspace space;
    QString first, middle, last;
    database::StoryBlock block;
    database::StoryGraphNode bondNode, worldNode, neighbour;
    database::StoryGraphEdge bondEdge, keptEdge;

    // Nodes take the id of the block, and edges and suggestions take the ids of the nodes, so the
    // steps have to run in this order.
    ThreeChapters() {
        space.createWork();
        first = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("a"));
        middle = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("b"));
        last = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("c"));
        // The lengths differ so that a wrong total shows: 2 + 3 + 5 = 10 words, and only the loss
        // of the middle chapter leaves 7.
        run(space.repository.saveChapterMarkdown(first, QStringLiteral("one two")));
        run(space.repository.saveChapterMarkdown(middle, QStringLiteral("one two three")));
        run(space.repository.saveChapterMarkdown(last, QStringLiteral("one two three four five")));

        block = addBlock(space, kWork, QStringLiteral("event"), middle);
        // Belongs to the first chapter, so a deletion that removed blocks without looking at their
        // chapter would be noticed.
        addBlock(space, kWork, QStringLiteral("kept"), first);
        const database::StoryGraph bond = addGraph(space, kWork);
        const database::StoryGraph world = addGraph(space, kWork, QStringLiteral("world"));
        bondNode = addNode(space, bond.id, QStringLiteral("bond"), json::Json::object(), 0, block.id);
        worldNode = addNode(space, world.id, QStringLiteral("world"), json::Json::object(), 0, block.id);
        // Has no block behind it and must therefore stay, although it shares a graph and an edge
        // with bondNode.
        neighbour = addNode(space, bond.id, QStringLiteral("neighbour"));
        bondEdge = addEdge(space, bond.id, neighbour.id, bondNode.id);
        // Goes because it starts at worldNode, while the edge from neighbour to "y" touches no
        // deleted node: three edges become one.
        addEdge(space, world.id, worldNode.id, QStringLiteral("x"));
        keptEdge = addEdge(space, bond.id, neighbour.id, QStringLiteral("y"));

        // s-bond and s-world are tied to the deletion by their target alone. s-world even names
        // the first chapter, which shows that losing the target node is enough. s-middle goes by
        // its chapter; s-first and s-work stay.
        insertSuggestion(space, {.id = QStringLiteral("s-bond"), .targetId = bondNode.id});
        insertSuggestion(space, {.id = QStringLiteral("s-world"), .chapterId = first, .targetId = worldNode.id});
        insertSuggestion(space, {.id = QStringLiteral("s-middle"), .chapterId = middle});
        insertSuggestion(space, {.id = QStringLiteral("s-first"), .chapterId = first});
        insertSuggestion(space, {.id = QStringLiteral("s-work")});
        run(space.repository.buildChapterProjection(middle));
        run(space.repository.buildChapterProjection(first));
        const database::StoryContentSnapshotsCompanion snapshot{.id = QStringLiteral("snap"),
                                                               .workId = kWork,
                                                               .chapterId = middle,
                                                               .snapshotPath = QStringLiteral("p"),
                                                               .contentHash = QStringLiteral("h"),
                                                               .createdAt = 1};
        run(space.db->insert(snapshot));
        const database::StoryChapterCardsCompanion card{.chapterId = middle, .workId = kWork, .updatedAt = 1};
        run(space.db->insert(card));
        const database::StoryChapterCardsCompanion otherCard{.chapterId = first, .workId = kWork, .updatedAt = 1};
        run(space.db->insert(otherCard));
    }

    // Without a condition the whole table is counted; args fill the ? marks in where.
    qint64 rows(const char* table, const QString& where = QString(), database::SqlArgs args = {}) {
        return countRows(space, QLatin1String(table), where, std::move(args));
    }
};

// Takes the shared pointer by value, so the coroutine frame keeps the database alive while it is
// suspended at co_await.
QCoro::Task<qint64> countCards(std::shared_ptr<database::AppDatabase> db) {
    const std::vector<database::StoryChapterCard> cards = co_await db->selectRows<database::StoryChapterCard>();
    co_return qint64(cards.size());
}

}  // namespace

class ChapterDeletionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deletingAChapterRemovesWhatIsItsAlone() {
        ThreeChapters book;
        StoryWorkspace& space = book.space;
        // Read before the deletion, because looking the chapter up afterwards throws.
        const database::StoryChapter middle = space.chapter(book.middle);
        database::LiveQuery<qint64> cards(*space.db, {QStringLiteral("story_chapter_cards")},
                                          [db = space.db] { return countCards(db); });
        // The first result has to arrive before the spy is attached, so that the spy counts only
        // later updates.
        QTRY_COMPARE(cards.value(), std::optional<qint64>(2));
        QSignalSpy runs(&cards, &database::LiveQueryBase::updated);
        // Without a moved clock the updatedAt check below could pass on a timestamp left by the
        // setup.
        space.clock.now += 100;

        run(space.repository.deleteChapter(book.middle));

        // The gap stays; the totals follow.
        QCOMPARE(space.chapter(book.first).sortOrder, 0);
        // Still 2 and not 1: the remaining chapters are not renumbered, so sort orders can have
        // holes.
        QCOMPARE(space.chapter(book.last).sortOrder, 2);
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, space.chapter(book.middle));
        const database::StoryWork work = space.work(kWork);
        QCOMPARE(work.chapterCount, 2);
        QCOMPARE(work.wordCount, 7);
        QCOMPARE(work.updatedAt, space.clock.now);
        // Both nodes of the block, their edges and the suggestions aimed at them.
        QVERIFY(!exists(space, QStringLiteral("story_graph_nodes"), book.bondNode.id));
        QVERIFY(!exists(space, QStringLiteral("story_graph_nodes"), book.worldNode.id));
        QVERIFY(!exists(space, QStringLiteral("story_graph_edges"), book.bondEdge.id));
        QCOMPARE(book.rows("story_graph_edges"), 1);
        QVERIFY(exists(space, QStringLiteral("story_graph_nodes"), book.neighbour.id));
        QCOMPARE(book.rows("story_suggestions"), 2);
        QVERIFY(exists(space, QStringLiteral("story_suggestions"), QStringLiteral("s-first")));
        QVERIFY(exists(space, QStringLiteral("story_suggestions"), QStringLiteral("s-work")));
        // The chapter's own rows.
        QCOMPARE(book.rows("story_blocks", QStringLiteral("chapter_id = ?"), database::sqlArgs(book.middle)), 0);
        QCOMPARE(book.rows("story_blocks", QStringLiteral("chapter_id = ?"), database::sqlArgs(book.first)), 1);
        QCOMPARE(book.rows("story_projections", QStringLiteral("chapter_id = ?"), database::sqlArgs(book.middle)), 0);
        // The one left must be the first chapter's, since the middle chapter has just been shown
        // to have none.
        QCOMPARE(book.rows("story_projections"), 1);
        QCOMPARE(book.rows("story_content_snapshots"), 0);
        // The card goes and its watchers hear of it.
        QCOMPARE(book.rows("story_chapter_cards", QStringLiteral("chapter_id = ?"), database::sqlArgs(book.middle)), 0);
        // The live query reruns asynchronously, so its value is waited for, whereas the table can
        // be read at once.
        QTRY_COMPARE(cards.value(), std::optional<qint64>(1));
        QVERIFY(runs.count() >= 1);
        // The file stays.
        QVERIFY(QFile::exists(space.chapterFile(kWork, middle.id)));
    }

    void aMissingChapterRemovesNothing() {
        ThreeChapters book;
        // An unknown id is reported as an error, not passed over as already deleted.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(book.space.repository.deleteChapter(QStringLiteral("nope"))));
        QCOMPARE(book.rows("story_chapters"), 3);
        QCOMPARE(book.rows("story_suggestions"), 5);
    }

    void aFailureLaterInTheTransactionKeepsEverything() {
        ThreeChapters book;
        StoryWorkspace& space = book.space;
        // Passing &tx makes the deletion part of the outer transaction, so the exception thrown
        // after it undoes the deletion too. space and book are captured by reference and must
        // outlive the coroutine.
        auto failing = [&](database::Transaction& tx) -> QCoro::Task<void> {
            co_await space.repository.deleteChapter(book.middle, &tx);
            throw StateError(QStringLiteral("later step failed"));
        };
        QVERIFY_THROWS_EXCEPTION(StateError, run(space.db->transaction(failing)));
        // The deletion had already run to its end inside the transaction, so these rows are found
        // only if the rollback brought them back.
        QCOMPARE(space.chapter(book.middle).title, QStringLiteral("b"));
        QVERIFY(exists(space, QStringLiteral("story_graph_nodes"), book.bondNode.id));
        QCOMPARE(book.rows("story_chapter_cards"), 2);
        QCOMPARE(book.rows("story_suggestions"), 5);
        QCOMPARE(space.work(kWork).chapterCount, 3);
    }
};

QUILLORY_TEST_CLASS(ChapterDeletionTest)
#include "chapter_deletion_test.moc"
