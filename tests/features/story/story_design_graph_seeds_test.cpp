/*
 * Checks how empty rhythm and bond graphs are seeded for a work, and the fixed catalogue of design
 * graph kinds. The seed slots prepare a WorkspaceSpace, call StoryDesignGraphSeeds and read the
 * work, graph, nodes and blocks back, comparing stored JSON as exact text. Seeding a rhythm graph
 * also settles the work's plan and writes a linked book block, whereas the bond seed leaves the
 * work alone. The catalogue slots use no database.
 */
#include "test_registry.h"

#include "workspace/workspace_fixture.h"

#include "data/database/database_error.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/domain/story_design_graph_catalog.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

const QString kSeedsWork = QStringLiteral("seeds-work");

// Lets the data rows use plain integers: a negative number becomes no value, while 0 is stored as
// a real zero. The rows need both, because zero and unset are to be treated alike.
std::optional<qint64> seedsTestValue(qint64 value) {
    return value < 0 ? std::nullopt : std::optional<qint64>(value);
}

}  // namespace

class StoryDesignGraphSeedsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyRhythmGraphSettlesThePlanAndWritesTheBookNode_data() {
        QTest::addColumn<qint64>("words");  // -1 for none
        QTest::addColumn<qint64>("perChapter");
        QTest::addColumn<qint64>("chapters");
        QTest::addColumn<qint64>("plannedWords");
        QTest::addColumn<qint64>("plannedPerChapter");
        QTest::addColumn<qint64>("plannedChapters");
        // With nothing planned the defaults apply: 500000 words at 2000 per chapter give 250
        // chapters.
        QTest::newRow("no planning values") << -1LL << -1LL << -1LL << 500000LL << 2000LL << 250LL;
        // A chapter count of 0 counts as unset and is derived: 30000 / 3000 = 10.
        QTest::newRow("chapters from the words") << 30000LL << 3000LL << 0LL << 30000LL << 3000LL << 10LL;
        // One word more than 250 full chapters needs another chapter, so the division rounds up to
        // 251.
        QTest::newRow("rounded up") << 500001LL << 2000LL << -1LL << 500001LL << 2000LL << 251LL;
        // A positive chapter count is kept even when it does not match the division: the words
        // fall back to 500000 and 2000, which would give 250, yet 40 stays.
        QTest::newRow("the work's chapter count") << 0LL << 0LL << 40LL << 500000LL << 2000LL << 40LL;
    }
    void emptyRhythmGraphSettlesThePlanAndWritesTheBookNode() {
        QFETCH(qint64, words);
        QFETCH(qint64, perChapter);
        QFETCH(qint64, chapters);
        QFETCH(qint64, plannedWords);
        QFETCH(qint64, plannedPerChapter);
        QFETCH(qint64, plannedChapters);
        WorkspaceSpace space;
        space.insertWork(kSeedsWork, 1000);
        const database::StoryWorksCompanion planning{.plannedWordCount = seedsTestValue(words),
                                                     .plannedWordsPerChapter = seedsTestValue(perChapter),
                                                     .plannedChapterCount = seedsTestValue(chapters)};
        run(space.db->update(planning, QStringLiteral("id = ?"), database::sqlArgs(kSeedsWork)));
        // Moved on after the planning values are written, so an updatedAt of 5000 can only come
        // from the seeding.
        space.clock.now = 5000;
        StoryDesignGraphSeeds seeds(space.db, *space.story, space.clock);

        const database::StoryGraph graph = run(seeds.createEmptyRhythmGraph(kSeedsWork));

        const database::StoryWork work = run(space.story->getWorkOrThrow(kSeedsWork));
        // The settled values are written back to the work, not just into the graph, so a plan that
        // was unset is filled in from now on.
        QCOMPARE(work.plannedWordCount, std::optional<qint64>(plannedWords));
        QCOMPARE(work.plannedWordsPerChapter, std::optional<qint64>(plannedPerChapter));
        QCOMPARE(work.plannedChapterCount, std::optional<qint64>(plannedChapters));
        QCOMPARE(work.revision, 2);
        QCOMPARE(work.updatedAt, 5000);

        // This fragment appears in both the graph payload and the block payload. Both are compared
        // as text, so the order of the two keys matters.
        const QString plan = QStringLiteral(R"("plannedWordCount":%1,"plannedWordsPerChapter":%2)")
                                 .arg(plannedWords)
                                 .arg(plannedPerChapter);
        QCOMPARE(graph.workId, kSeedsWork);
        QCOMPARE(graph.kind, QStringLiteral("rhythm_tree"));
        QCOMPARE(graph.title, QStringLiteral("节奏树"));
        QCOMPARE(graph.status, QStringLiteral("draft"));
        // arg binds to the last literal alone, so the chapter count is filled in before the pieces
        // are joined.
        QCOMPARE(graph.payloadJson,
                 QStringLiteral(R"({"schemaVersion":1,"origin":"empty","layoutVersion":1,)") + plan +
                     QStringLiteral(R"(,"plannedChapterCount":%1})").arg(plannedChapters));

        const StoryGraphBundle bundle = run(space.story->graphs().getGraphBundle(graph.id));
        // The book node is the only one: seeding lays down the root and no further levels or
        // edges.
        QCOMPARE(bundle.nodes.size(), 1u);
        QVERIFY(bundle.edges.empty());
        const database::StoryGraphNode& node = bundle.nodes.front();
        QCOMPARE(node.nodeType, QStringLiteral("rhythm_book"));
        QCOMPARE(node.label, QStringLiteral("Work ") + kSeedsWork);
        QCOMPARE(node.sortOrder, 0);
        QCOMPARE(node.payloadJson, QStringLiteral(R"({"source":"block","level":"book"})"));
        QVERIFY(node.blockId.has_value());

        // The node holds only a marker payload and points to its block for the content. The
        // QVERIFY before this has already left the slot if there is no id to dereference.
        const std::optional<database::StoryBlock> book = run(space.story->blocks().getBlock(*node.blockId));
        QVERIFY(book.has_value());
        QCOMPARE(book->workId, kSeedsWork);
        QCOMPARE(book->kind, QStringLiteral("rhythm_book"));
        QCOMPARE(book->title, QStringLiteral("Work ") + kSeedsWork);
        QCOMPARE(book->summary, QStringLiteral("全书节奏根节点"));
        QCOMPARE(book->sourceType, QStringLiteral("user"));
        // The block refers back to its graph here and in its payload, so the graph's id has to be
        // known before the block's texts can be written.
        QCOMPARE(book->sourceRefJson, QStringLiteral(R"(["graph:%1"])").arg(graph.id));
        // %2 is used twice, because the book spans the whole work: with 251 chapters, endChapter
        // and chapterCount are both 251 and startChapter is 1.
        QCOMPARE(book->payloadJson,
                 QStringLiteral(
                     R"({"level":"book","graphId":"%1","startChapter":1,"endChapter":%2,"chapterCount":%2,)")
                         .arg(graph.id)
                         .arg(plannedChapters) +
                     plan + QStringLiteral(R"(,"order":0})"));
    }

    void emptyBondGraphHasOnlyItsSchemaVersion() {
        WorkspaceSpace space;
        space.insertWork(kSeedsWork, 1000);
        StoryDesignGraphSeeds seeds(space.db, *space.story, space.clock);

        const database::StoryGraph graph = run(seeds.createEmptyBondGraph(kSeedsWork));

        QCOMPARE(graph.workId, kSeedsWork);
        QCOMPARE(graph.kind, QStringLiteral("bond"));
        QCOMPARE(graph.title, QStringLiteral("人物关系"));
        QCOMPARE(graph.status, QStringLiteral("draft"));
        QCOMPARE(graph.payloadJson, QStringLiteral(R"({"schemaVersion":1})"));
        QVERIFY(run(space.story->graphs().getGraphBundle(graph.id)).nodes.empty());
        // Still the first revision: seeding a bond graph does not settle the plan or touch the
        // work row.
        QCOMPARE(run(space.story->getWorkOrThrow(kSeedsWork)).revision, 1);
    }

    void aMissingWorkWritesNothing_data() {
        QTest::addColumn<bool>("rhythm");
        QTest::newRow("rhythm tree") << true;
        QTest::newRow("bond graph") << false;
    }
    void aMissingWorkWritesNothing() {
        QFETCH(bool, rhythm);
        WorkspaceSpace space;
        StoryDesignGraphSeeds seeds(space.db, *space.story, space.clock);
        // The conditional sits inside run, so only the chosen seed is started, and its exception
        // is the one that QVERIFY_THROWS_EXCEPTION sees.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(rhythm ? seeds.createEmptyRhythmGraph(QStringLiteral("nowhere"))
                                            : seeds.createEmptyBondGraph(QStringLiteral("nowhere"))));
        // The error alone is not enough: neither a graph nor a book block may be left behind for a
        // work that does not exist.
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_graphs")), 0);
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_blocks")), 0);
    }

    void catalogueFindsOnlyItsThreeKinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");  // -1 for none
        QTest::newRow("rhythm_tree") << QStringLiteral("rhythm_tree") << 0;
        QTest::newRow("world") << QStringLiteral("world") << 1;
        QTest::newRow("bond") << QStringLiteral("bond") << 2;
        // The lookup needs the full stored text: "rhythm" is no short form of "rhythm_tree". The
        // rows after it cover other kinds of graph and the empty and null strings, which also find
        // nothing.
        QTest::newRow("rhythm") << QStringLiteral("rhythm") << -1;
        QTest::newRow("faction") << QStringLiteral("faction") << -1;
        QTest::newRow("power") << QStringLiteral("power") << -1;
        QTest::newRow("empty") << QStringLiteral("") << -1;
        QTest::newRow("null") << QString() << -1;
    }
    void catalogueFindsOnlyItsThreeKinds() {
        QFETCH(QString, kind);
        QFETCH(int, index);
        const StoryDesignGraphDescriptor* found = findStoryDesignGraphDescriptor(kind);
        // Compares addresses, not contents: the lookup must return a pointer into the catalogue
        // itself, and null when there is no match.
        QCOMPARE(found, index < 0 ? nullptr : &storyDesignGraphCatalog.at(index));
    }

    // Fixes the positions as well as the entries. The index column of
    // catalogueFindsOnlyItsThreeKinds depends on the same order, so reordering the catalogue means
    // changing both.
    void catalogueEntriesInOrder() {
        QCOMPARE(storyDesignGraphCatalog.size(), 3u);
        QCOMPARE(storyDesignGraphCatalog[0].kind, StoryDesignGraphKind::rhythm);
        QCOMPARE(storyDesignGraphCatalog[0].icon, StoryDesignGraphIcon::timelineRounded);
        QCOMPARE(storyDesignGraphCatalog[0].color, 0xFF5A67D8u);
        QCOMPARE(storyDesignGraphCatalog[1].kind, StoryDesignGraphKind::world);
        QCOMPARE(storyDesignGraphCatalog[1].icon, StoryDesignGraphIcon::publicRounded);
        QCOMPARE(storyDesignGraphCatalog[1].color, 0xFF3B82F6u);
        QCOMPARE(storyDesignGraphCatalog[2].kind, StoryDesignGraphKind::bond);
        QCOMPARE(storyDesignGraphCatalog[2].icon, StoryDesignGraphIcon::hubRounded);
        QCOMPARE(storyDesignGraphCatalog[2].color, 0xFFEC4899u);
        // The enum's text is the same string that the rhythm seed stores as the graph's kind,
        // which is how a stored graph finds its entry.
        QCOMPARE(storyDesignGraphKindText(StoryDesignGraphKind::rhythm), QStringLiteral("rhythm_tree"));
    }
};

QUILLORY_TEST_CLASS(StoryDesignGraphSeedsTest)
#include "story_design_graph_seeds_test.moc"
