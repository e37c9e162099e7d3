/*
 * Tests the ways a work leaves the database for good: direct deletion, expiry after ninety days in
 * the trash, and emptying the trash. seedWork fills the story tables for one work, and rowsOfWork
 * counts them per table, so whole maps can be compared before and after a call, also for a
 * neighbouring work that must not change. The two depend on each other: ids that seedWork builds
 * must start with the work id and a dash, or rowsOfWork will not find them. A trigger stages a
 * refused delete, and a held transaction stages a restore that overtakes the emptying.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include "core/json.h"

#include <QDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// The product is 7,776,000,000, beyond a 32-bit int. The LL on the first factor makes the whole
// multiplication run in 64 bits.
constexpr qint64 kNinetyDaysMs = 90LL * 24 * 60 * 60 * 1000;

// Every story table, with the rows of one work in it: those with a work_id
// column by it, the others by the id prefix the seed gives them.
const QStringList kByWorkId = {QStringLiteral("story_chapters"),         QStringLiteral("story_chapter_cards"),
                               QStringLiteral("story_blocks"),           QStringLiteral("story_graphs"),
                               QStringLiteral("story_projections"),      QStringLiteral("story_suggestions"),
                               QStringLiteral("ai_analysis_runs"),       QStringLiteral("story_content_snapshots"),
                               QStringLiteral("story_published_works"),  QStringLiteral("story_published_revisions"),
                               QStringLiteral("story_work_covers")};
// seedWork ties these rows to a work only through a parent: a graph, an analysis run or a
// published revision. A new story table belongs in one of the two lists and in seedWork, and the
// expected table count in the deletion test grows with it.
const QStringList kByIdPrefix = {QStringLiteral("story_graph_nodes"), QStringLiteral("story_graph_edges"),
                                 QStringLiteral("ai_analysis_run_items"), QStringLiteral("story_published_units"),
                                 QStringLiteral("story_published_assets")};

// Returns one entry per table even when the count is zero, so two results can be compared as whole
// maps and a failure can name its table.
QMap<QString, qint64> rowsOfWork(WorkspaceSpace& space, const QString& workId) {
    QMap<QString, qint64> counts;
    for (const QString& table : kByWorkId) {
        // Table names cannot be bound as SQL parameters, so they are joined into the text from the
        // fixed lists above; the work id is bound.
        counts[table] = space.count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE work_id = ?"),
                                    database::sqlArgs(workId));
    }
    for (const QString& table : kByIdPrefix) {
        // The dash closes the prefix: for work "a" the pattern is "a-%", which finds "a-graph" but
        // not "ab-graph".
        counts[table] = space.count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE id LIKE ?"),
                                    database::sqlArgs(workId + QStringLiteral("-%")));
    }
    counts[QStringLiteral("story_works")] =
        space.count(QStringLiteral("SELECT COUNT(*) FROM story_works WHERE id = ?"), database::sqlArgs(workId));
    return counts;
}

// A work with rows in every story table, files and a cover.
void seedWork(WorkspaceSpace& space, StoryWorkspaceRepository& workspace, const QString& w) {
    // Rows that others refer to are inserted first: the work, then its chapter, block and graph,
    // then nodes, and last the edge between them. Keep that order when adding a table.
    space.insertWork(w, 100);
    // The chapter goes through the repository and not a plain insert, so that the work also gets
    // its folder and file on disk. Its id comes from the repository's counter, not from the
    // prefix, which is why chapters are counted by work_id.
    const QString chapter = run(workspace.addChapter(QStringLiteral("One"), w)).id;
    run(workspace.saveChapterSnapshot(chapter, QStringLiteral("snapshot of ") + w));
    // For work "a", id("graph") gives "a-graph". Using work id and name together lets two works be
    // seeded into the same database without a clash.
    auto id = [&w](const char* name) { return w + u'-' + QString::fromLatin1(name); };
    run(space.db->insert(database::StoryChapterCardsCompanion{.chapterId = chapter, .workId = w, .updatedAt = 1}));
    run(space.db->insert(database::StoryBlocksCompanion{
        .id = id("block"), .workId = w, .chapterId = chapter, .kind = QStringLiteral("character"), .createdAt = 1, .updatedAt = 1}));
    run(space.db->insert(database::StoryGraphsCompanion{
        .id = id("graph"), .workId = w, .kind = QStringLiteral("bond"), .title = QStringLiteral("G"), .createdAt = 1, .updatedAt = 1}));
    // Two nodes, because the edge below needs a start and an end. Both point at the same block.
    for (const char* node : {"node-a", "node-b"}) {
        run(space.db->insert(database::StoryGraphNodesCompanion{.id = id(node),
                                                                .graphId = id("graph"),
                                                                .blockId = id("block"),
                                                                .nodeType = QStringLiteral("character"),
                                                                .label = QStringLiteral("N"),
                                                                .createdAt = 1,
                                                                .updatedAt = 1}));
    }
    run(space.db->insert(database::StoryGraphEdgesCompanion{.id = id("edge"),
                                                            .graphId = id("graph"),
                                                            .fromNodeId = id("node-a"),
                                                            .toNodeId = id("node-b"),
                                                            .edgeType = QStringLiteral("bond"),
                                                            .createdAt = 1,
                                                            .updatedAt = 1}));
    run(space.db->insert(database::StoryProjectionsCompanion{.id = id("projection"),
                                                             .workId = w,
                                                             .chapterId = chapter,
                                                             .kind = QStringLiteral("chapter"),
                                                             .inputHash = QStringLiteral("h"),
                                                             .generatedAt = 1}));
    run(space.db->insert(database::StorySuggestionsCompanion{.id = id("suggestion"),
                                                             .workId = w,
                                                             .chapterId = chapter,
                                                             .kind = QStringLiteral("fact"),
                                                             .targetType = QStringLiteral("block"),
                                                             .createdAt = 1,
                                                             .updatedAt = 1}));
    run(space.db->insert(database::AiAnalysisRunsCompanion{
        .id = id("run"), .workId = w, .mode = QStringLiteral("book"), .status = QStringLiteral("done"), .startedAt = 1}));
    run(space.db->insert(database::AiAnalysisRunItemsCompanion{.id = id("run-item"),
                                                               .runId = id("run"),
                                                               .kind = QStringLiteral("fact"),
                                                               .action = QStringLiteral("create"),
                                                               .createdAt = 1}));
    run(space.db->insert(database::StoryPublishedWorksCompanion{
        .id = id("published"), .workId = w, .title = QStringLiteral("P"), .createdAt = 1, .updatedAt = 1}));
    run(space.db->insert(database::StoryPublishedRevisionsCompanion{.id = id("revision"),
                                                                    .publishedWorkId = id("published"),
                                                                    .workId = w,
                                                                    .revisionNumber = 1,
                                                                    .title = QStringLiteral("R"),
                                                                    .createdAt = 1}));
    run(space.db->insert(database::StoryPublishedUnitsCompanion{
        .id = id("unit"), .revisionId = id("revision"), .title = QStringLiteral("U"), .sortOrder = 0, .createdAt = 1}));
    space.sql(QStringLiteral("INSERT INTO story_published_assets (id, revision_id, asset_type, asset_uri, created_at) "
                             "VALUES (?, ?, 'cover', 'x', 1)"),
              database::sqlArgs(id("asset"), id("revision")));
    // Saved through the repository so that row, files and the work's cover_uri all exist. The id,
    // "a-cover" for work "a", is the one the deletion test expects in the storage's list.
    run(workspace.saveWorkCover(w + QStringLiteral("-cover"), QStringLiteral("{}"), "png", "thumb", w,
                                json::Json::object()));
}

}  // namespace

class WorkspaceRemovalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void permanentDeletionRemovesEveryRowAndFileOfTheWork() {
        WorkspaceSpace space;
        auto workspace = space.open();
        seedWork(space, *workspace, QStringLiteral("a"));
        // A second work with the same set of rows acts as the control: a delete that forgot its
        // condition would empty b's tables as well.
        seedWork(space, *workspace, QStringLiteral("b"));
        const QMap<QString, qint64> seeded = rowsOfWork(space, QStringLiteral("a"));
        // Eleven tables by work_id, five by id prefix and story_works itself make 17.
        QCOMPARE(seeded.size(), 17);
        for (auto it = seeded.begin(); it != seeded.end(); ++it) {
            // Without this check, a table that was never seeded would pass the zero test after the
            // deletion without proving anything.
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
        }
        const QMap<QString, qint64> other = rowsOfWork(space, QStringLiteral("b"));
        QVERIFY(QDir(space.chaptersFolder(QStringLiteral("a"))).exists());

        run(workspace->permanentlyDeleteWork(QStringLiteral("a")));
        const QMap<QString, qint64> left = rowsOfWork(space, QStringLiteral("a"));
        for (auto it = left.begin(); it != left.end(); ++it) {
            QVERIFY2(it.value() == 0, qPrintable(it.key()));
        }
        QCOMPARE(rowsOfWork(space, QStringLiteral("b")), other);
        // The work's whole folder must be gone, not just the chapters folder within it.
        QVERIFY(!QDir(space.root + QStringLiteral("/works/a")).exists());
        QVERIFY(QDir(space.chaptersFolder(QStringLiteral("b"))).exists());
        // One storage call for a's cover and none for b's; the read below confirms that b's image
        // can still be loaded.
        QCOMPARE(space.covers->deleted, QStringList{QStringLiteral("a-cover")});
        QVERIFY(run(workspace->readWorkCoverImageBytes(QStringLiteral("b"))));

        // An id that no row has: nothing, and no error.
        run(workspace->permanentlyDeleteWork(QStringLiteral("nope")));
        QCOMPARE(rowsOfWork(space, QStringLiteral("b")), other);
    }

    // Rows go first: a refused delete leaves the work whole, files included.
    void aFailedDeletionKeepsRowsAndFiles() {
        WorkspaceSpace space;
        auto workspace = space.open();
        seedWork(space, *workspace, QStringLiteral("a"));
        const QMap<QString, qint64> seeded = rowsOfWork(space, QStringLiteral("a"));
        // Refuses just the delete on story_works. Whatever the operation removed from other tables
        // before that point has to be rolled back, so the test compares the counts of all tables
        // and not just this one.
        space.sql(QStringLiteral("CREATE TRIGGER keep_works BEFORE DELETE ON story_works "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError, run(workspace->permanentlyDeleteWork(QStringLiteral("a"))));
        QCOMPARE(rowsOfWork(space, QStringLiteral("a")), seeded);
        QVERIFY(QDir(space.chaptersFolder(QStringLiteral("a"))).exists());
        // The storage was never asked to delete, so the cover files were not touched before the
        // row delete had succeeded.
        QVERIFY(space.covers->deleted.isEmpty());
        QVERIFY(run(workspace->readWorkCoverDesignJson(QStringLiteral("a"))));
    }

    void theStartUpPruneTakesWorksNinetyDaysInTheTrash() {
        WorkspaceSpace space;
        const qint64 now = space.clock.now;
        // The rows go in before open(), because the prune under test runs while the repository
        // starts up. The limit is inclusive: exactly ninety days is expired, one millisecond less
        // is not.
        space.insertWork(QStringLiteral("expired"), now - kNinetyDaysMs, QStringLiteral("trash"));
        space.insertWork(QStringLiteral("younger"), now - kNinetyDaysMs + 1, QStringLiteral("trash"));
        // This one and the next are twice as old as the limit but not in the trash, so age alone
        // must not be enough to remove them.
        space.insertWork(QStringLiteral("archived"), now - 2 * kNinetyDaysMs, QStringLiteral("archived"));
        space.insertWork(QStringLiteral("active"), now - 2 * kNinetyDaysMs);
        auto workspace = space.open();
        QVERIFY(!run(workspace->getWork(QStringLiteral("expired"))));
        QVERIFY(run(workspace->getWork(QStringLiteral("younger"))));
        QVERIFY(run(workspace->getWork(QStringLiteral("archived"))));
        QVERIFY(run(workspace->getWork(QStringLiteral("active"))));

        // One millisecond brings "younger" to exactly ninety days, and the prune called by hand
        // must now take it by the same limit.
        space.clock.now += 1;
        run(workspace->pruneExpiredTrashWorks());
        QVERIFY(!run(workspace->getWork(QStringLiteral("younger"))));
        QVERIFY(run(workspace->getWork(QStringLiteral("archived"))));
    }

    void clearTrashDeletesOnlyTrashedWorks() {
        WorkspaceSpace space;
        auto workspace = space.open();
        // Inserted after open(), so the start-up prune cannot have removed t1 and clearTrash has
        // to do it.
        space.insertWork(QStringLiteral("t1"), 100, QStringLiteral("trash"));
        // Stamped with the current time: emptying the trash, unlike expiry, does not ask how long
        // a work has been there.
        space.insertWork(QStringLiteral("t2"), space.clock.now, QStringLiteral("trash"));
        space.insertWork(QStringLiteral("kept"), 100, QStringLiteral("archived"));
        run(workspace->clearTrash());
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 1);
        QVERIFY(run(workspace->getWork(QStringLiteral("kept"))));
    }

    void aWorkRestoredWhileTheTrashIsEmptiedSurvives_data() {
        // Qt Test runs the test below once per row added here, so both ways of emptying the trash
        // go through the same race.
        QTest::addColumn<bool>("prune");
        QTest::newRow("clear trash") << false;
        QTest::newRow("expiry") << true;
    }

    void aWorkRestoredWhileTheTrashIsEmptiedSurvives() {
        QFETCH(bool, prune);
        WorkspaceSpace space;
        auto workspace = space.open();
        // Both times are early enough to count as expired under the space's clock, so the expiry
        // row picks the same two works as the clear row.
        space.insertWork(QStringLiteral("back"), 100, QStringLiteral("trash"));
        space.insertWork(QStringLiteral("gone"), 50, QStringLiteral("trash"));
        // The lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine's frame. It is kept in a named variable so that it still exists while run
        // drives the task.
        auto scenario = [&]() -> QCoro::Task<void> {
            // Both calls queue behind a running transaction: the emptying
            // picks the trashed works first, then the restore lands before
            // the first delete.
            Latch latch;
            // The transaction stays open for as long as its body waits on the latch. The body is a
            // named local as well, so it outlives the task that uses it.
            auto hold = [&latch](database::Transaction&) -> QCoro::Task<void> { co_await latch.wait(); };
            QCoro::Task<void> busy = space.db->transaction(hold);
            // QCoro tasks start when they are created, so the order of these lines sets the order
            // in the queue. Swapping this one with the next would let the restore finish before
            // any work is picked, and the race would be gone.
            QCoro::Task<void> emptying = prune ? workspace->pruneExpiredTrashWorks() : workspace->clearTrash();
            QCoro::Task<void> restore = workspace->restoreWork(QStringLiteral("back"));
            // Must come before the first co_await: busy cannot end while the latch is closed, so
            // awaiting it first would hang the test.
            latch.release();
            co_await busy;
            co_await emptying;
            co_await restore;
        };
        run(scenario());
        // "back" was already picked when it was restored, so it survives only if the deletion
        // looks at the work's state again and does not rely on the earlier pick.
        QVERIFY(run(workspace->getWork(QStringLiteral("back"))));
        // Shows that the emptying really ran; without it, a call that deleted nothing would pass
        // as well.
        QVERIFY(!run(workspace->getWork(QStringLiteral("gone"))));
    }
};

QUILLORY_TEST_CLASS(WorkspaceRemovalTest)
#include "workspace_removal_test.moc"
