/*
 * Tests how a rhythm tree is seeded from a template: the template list, the derived chapter count,
 * and the rows that createRhythmGraphSeed writes. Each seeding test opens its own PlanningSpace,
 * creates the work with the planning values it needs, seeds, and reads the graph, blocks and work
 * back from the repository. Chapter ranges are compared as short texts such as [1,18], so gaps and
 * overlaps between stages or beats are easy to see. The last tests cover what must not change: an
 * existing tree, and the data after a failed call.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "rhythm_planning_fixture.h"

#include "data/database/database_error.h"
#include "features/story/data/story_block_store.h"
#include "features/story/domain/rhythm_tree_templates.h"

#include <QTest>

#include <limits>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using namespace quillory::story::test::planning;

namespace {

// Joins a graph node with the block it refers to and that block's decoded payload, because the
// chapter range is stored in the block and the sort order on the node.
struct SeededNode {
    database::StoryGraphNode node;
    database::StoryBlock block;
    json::Json payload;
    // Gives text such as [19,42]. A missing key reads as 0, so a payload without a range shows up
    // as [0,0] in the comparison and does not throw.
    QString range() const {
        return QStringLiteral("[%1,%2]")
            .arg(payload.value("startChapter", 0))
            .arg(payload.value("endChapter", 0));
    }
};

// Collects the nodes of one type in the order in which the bundle lists them; the range checks
// depend on that order. Both the block id and the loaded block are dereferenced unchecked, so a
// node of the requested type must have a stored block.
std::vector<SeededNode> seededNodes(PlanningSpace& space, const QString& graphId, const QString& type) {
    std::vector<SeededNode> nodes;
    for (const database::StoryGraphNode& node :
         run(space.repository.graphs().getGraphBundle(graphId)).nodes) {
        if (node.nodeType != type) continue;
        const database::StoryBlock block = *run(space.repository.blocks().getBlock(*node.blockId));
        nodes.push_back({node, block, decodeStoredObject(block.payloadJson)});
    }
    return nodes;
}

// Formats a slice of the nodes. It stops at the end of the list, so too few nodes give a shorter
// result and a failed comparison, not a read past the end.
QStringList seededRanges(const std::vector<SeededNode>& nodes, std::size_t from = 0,
                         std::size_t count = 100) {
    QStringList ranges;
    for (std::size_t i = from; i < nodes.size() && i < from + count; ++i) ranges << nodes[i].range();
    return ranges;
}

}  // namespace

class RhythmTreeSeedsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void templatesAreListedInOrderWithTheirShapes() {
        const std::vector<RhythmTreeTemplate>& templates = rhythmTreeTemplates();
        // These four lists run in parallel: position i in each describes template i, so adding or
        // moving a template means editing all of them.
        const QStringList ids{QStringLiteral("territory-xianxia"), QStringLiteral("growth-cultivation"),
                              QStringLiteral("rank-palace"),       QStringLiteral("plot-expedition"),
                              QStringLiteral("faction-power"),     QStringLiteral("rule-sequence"),
                              QStringLiteral("awakening-modern"),  QStringLiteral("apocalypse-survival"),
                              QStringLiteral("esports-season"),    QStringLiteral("homestead-management"),
                              QStringLiteral("infinite-dungeon"),  QStringLiteral("coastal-investigation")};
        const QStringList axes{
            QStringLiteral("territory"), QStringLiteral("growth"),  QStringLiteral("rank"),
            QStringLiteral("plot"),      QStringLiteral("faction"), QStringLiteral("rule"),
            QStringLiteral("growth"),    QStringLiteral("plot"),    QStringLiteral("growth"),
            QStringLiteral("rule"),      QStringLiteral("rule"),    QStringLiteral("plot")};
        const QList<int> beats{16, 16, 16, 16, 16, 16, 7, 7, 7, 7, 7, 5};
        // Leaves exceed beats where a stage has no beats, since such a stage needs a chapter of
        // its own. For infinite-dungeon that is 5 + 2 beats and two bare stages: 7 beats, 9
        // leaves.
        const QList<int> leaves{16, 16, 16, 16, 16, 16, 9, 9, 9, 9, 9, 5};
        QCOMPARE(templates.size(), std::size_t{12});
        for (std::size_t i = 0; i < templates.size(); ++i) {
            const RhythmTreeTemplate& entry = templates[i];
            QCOMPARE(entry.templateId, ids.at(qsizetype(i)));
            QCOMPARE(rhythmTreeAxisText(entry.axis), axes.at(qsizetype(i)));
            int beatCount = 0;
            for (const RhythmMajorTemplate& stage : entry.stages) {
                QVERIFY(!stage.summary.trimmed().isEmpty());
                for (const RhythmMinorTemplate& beat : stage.beats)
                    QVERIFY(!beat.summary.trimmed().isEmpty());
                beatCount += int(stage.beats.size());
            }
            QCOMPARE(beatCount, beats.at(qsizetype(i)));
            QCOMPARE(minimumTemplateLeafCount(entry), leaves.at(qsizetype(i)));
        }
        QCOMPARE(templates.front().name, QStringLiteral("地域升级：凡土到星海"));
        QCOMPARE(templates.back().stages.size(), std::size_t{2});
        // Compares addresses: an unknown id must give a reference to the first element of the list
        // itself, not to an equal copy.
        QCOMPARE(&findRhythmTreeTemplateOrDefault(u"nothing"), &templates.front());
        QCOMPARE(findRhythmTreeTemplateOrDefault(u"rank-palace").name, QStringLiteral("职位晋升：后宫位份"));
    }

    void plannedChapterCountIsTheCeilingInSixtyFourBits_data() {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("perChapter");
        QTest::addColumn<qint64>("chapters");  // -1 for none
        QTest::newRow("exact") << 500000LL << 2000LL << 250LL;
        // 500001 / 2000 is a little over 250, and the started chapter counts in full, giving 251.
        QTest::newRow("one word more") << 500001LL << 2000LL << 251LL;
        // Without words or with a chapter size that is not positive there is no count at all,
        // which is different from a count of 0.
        QTest::newRow("no words") << 0LL << 2000LL << -1LL;
        QTest::newRow("no chapter size") << 30000LL << -5LL << -1LL;
        QTest::newRow("largest count")
            << std::numeric_limits<qint64>::max() << 1LL << std::numeric_limits<qint64>::max();
        // The largest qint64 is odd, so its half rounds up to max / 2 + 1. Adding perChapter - 1
        // before dividing, the usual way to round up, would overflow here, and a double could not
        // hold the value exactly.
        QTest::newRow("largest count, rounded up")
            << std::numeric_limits<qint64>::max() << 2LL << std::numeric_limits<qint64>::max() / 2 + 1;
    }
    void plannedChapterCountIsTheCeilingInSixtyFourBits() {
        QFETCH(qint64, words);
        QFETCH(qint64, perChapter);
        QFETCH(qint64, chapters);
        const std::optional<qint64> expected = chapters < 0 ? std::nullopt : std::optional<qint64>(chapters);
        QCOMPARE(derivePlannedChapterCount(words, perChapter), expected);
    }

    void defaultTemplateSeedsStagesAndBeatsByWeight() {
        PlanningSpace space;
        // The planning values stay unset, so the 500000 words and 2000 words per chapter expected
        // below come from the seeding. They alone would give 250 chapters; the requested 100 takes
        // precedence.
        space.createPlanningWork();
        const database::StoryGraph graph = run(space.repository.designSeeds().createRhythmGraphSeed(
            QStringLiteral("territory-xianxia"), kPlanningWork, 100));

        // The payload is compared as text, so the order of its keys matters along with the values.
        // The raw pieces join without a line break between them.
        QCOMPARE(
            json::dumpCompactText(decodeStoredObject(graph.payloadJson)),
            QStringLiteral(
                R"({"schemaVersion":1,"templateId":"territory-xianxia","axis":"territory",)"
                R"("plannedWordCount":500000,"plannedWordsPerChapter":2000,"plannedChapterCount":100,"layoutVersion":1})"));
        // Seeding also changes the work: the chapter count is stored there, and the revision
        // stands at 2.
        const database::StoryWork work = space.planningWork();
        QCOMPARE(work.plannedChapterCount, std::optional<qint64>(100));
        QCOMPARE(work.revision, qint64(2));

        const std::vector<SeededNode> books = seededNodes(space, graph.id, QStringLiteral("rhythm_book"));
        QCOMPARE(books.size(), std::size_t{1});
        // The root takes its title from the work, not from the template, and names the graph and
        // template it came from.
        QCOMPARE(books[0].block.title, QStringLiteral("长夜"));
        QCOMPARE(books[0].block.summary, QStringLiteral("全书节奏根节点"));
        QCOMPARE(books[0].block.sourceType, QStringLiteral("template"));
        QCOMPARE(books[0].block.sourceRefJson,
                 QStringLiteral(R"(["graph:%1","template:territory-xianxia"])").arg(graph.id));
        // The root has no parentBlockId, and it keeps the word total of the whole plan. A stage
        // below it has chapters times words per chapter instead.
        QCOMPARE(json::dumpCompactText(books[0].payload),
                 QStringLiteral(
                     R"({"level":"book","graphId":"%1","templateId":"territory-xianxia","axis":"territory",)"
                     R"("startChapter":1,"endChapter":100,"chapterCount":100,"plannedWordCount":500000,)"
                     R"("plannedWordsPerChapter":2000,"order":0})")
                     .arg(graph.id));

        // The ranges hold 18, 24, 28 and 30 chapters. Together they cover 1 to 100 without a gap,
        // each starting right after the end of the one before.
        const std::vector<SeededNode> stages = seededNodes(space, graph.id, QStringLiteral("rhythm_major"));
        QCOMPARE(seededRanges(stages), (QStringList{QStringLiteral("[1,18]"), QStringLiteral("[19,42]"),
                                                    QStringLiteral("[43,70]"), QStringLiteral("[71,100]")}));
        QCOMPARE(stages[1].block.title, QStringLiteral("王朝江湖"));
        QCOMPARE(stages[1].block.summary, QStringLiteral("势力变多，主角从个人求生进入组织与名望竞争。"));
        // The second stage runs from 19 to 42, which is 24 chapters, and 24 * 2000 = 48000 words.
        // Its order is 1 because the payload counts from 0.
        QCOMPARE(
            json::dumpCompactText(stages[1].payload),
            QStringLiteral(
                R"({"level":"major","graphId":"%1","parentBlockId":"%2","templateId":"territory-xianxia",)"
                R"("axis":"territory","startChapter":19,"endChapter":42,"chapterCount":24,)"
                R"("plannedWordCount":48000,"plannedWordsPerChapter":2000,"order":1})")
                .arg(graph.id, books[0].block.id));
        // A stage's source list adds the parent block to the graph and template that the root has.
        QCOMPARE(stages[1].block.sourceRefJson,
                 QStringLiteral(R"(["graph:%1","template:territory-xianxia","block:%2"])")
                     .arg(graph.id, books[0].block.id));
        // The node payload says just that the content is in the block and at which level; title,
        // range and counts are not repeated there.
        QCOMPARE(stages[1].node.payloadJson, QStringLiteral(R"({"source":"block","level":"major"})"));
        QList<qint64> stageOrders;
        for (const SeededNode& stage : stages) stageOrders << stage.node.sortOrder;
        // The sort order on the nodes starts at 1, as 0-based positions are kept in the block
        // payload. Mixing the two up would shift a stage by one.
        QCOMPARE(stageOrders, (QList<qint64>{1, 2, 3, 4}));

        const std::vector<SeededNode> beats = seededNodes(space, graph.id, QStringLiteral("rhythm_minor"));
        QCOMPARE(beats.size(), std::size_t{16});
        // The first stage's 18 chapters are split into 4 + 4 + 5 + 5, so its beats end exactly
        // where the stage ends.
        QCOMPARE(seededRanges(beats, 0, 4),
                 (QStringList{QStringLiteral("[1,4]"), QStringLiteral("[5,8]"), QStringLiteral("[9,13]"),
                              QStringLiteral("[14,18]")}));
        QList<qint64> secondStageOrders;
        QList<int> payloadOrders;
        // The first four beats belong to the first stage, so 4 to 7 are those of the second, as
        // the parent id confirms.
        for (std::size_t j = 4; j < 8; ++j) {
            secondStageOrders << beats[j].node.sortOrder;
            payloadOrders << beats[j].payload["order"].get<int>();
            QCOMPARE(json::toQString(beats[j].payload["parentBlockId"].get<std::string>()),
                     stages[1].block.id);
        }
        // Beats of the second stage are sorted from 200 on, while their payload order starts again
        // at 0 within the stage.
        QCOMPARE(secondStageOrders, (QList<qint64>{200, 201, 202, 203}));
        QCOMPARE(payloadOrders, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(beats[0].block.summary, QStringLiteral("日常、缺口与天赋端倪。"));
        // Four chapters at 2000 words each make 8000.
        QCOMPARE(beats[0].payload["plannedWordCount"].get<qint64>(), qint64(8000));

        const StoryGraphBundle bundle = run(space.repository.graphs().getGraphBundle(graph.id));
        // A tree has one edge less than it has nodes: 1 book, 4 stages and 16 beats are 21 nodes
        // and so 20 edges, of which 4 leave the book.
        QCOMPARE(bundle.edges.size(), std::size_t{20});
        int bookEdges = 0;
        for (const database::StoryGraphEdge& edge : bundle.edges) {
            QCOMPARE(edge.label, QString());
            QCOMPARE(edge.payloadJson, QStringLiteral("{}"));
            if (edge.edgeType == QStringLiteral("book_to_major")) {
                QCOMPARE(edge.fromNodeId, books[0].node.id);
                ++bookEdges;
            }
        }
        QCOMPARE(bookEdges, 4);
    }

    void smallPlansKeepEveryBeatInsideItsStage_data() {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<qint64>("workChapters");
        QTest::addColumn<qint64>("requested");  // -1 for none
        QTest::addColumn<qint64>("planned");
        QTest::addColumn<QStringList>("stages");
        QTest::addColumn<QStringList>("beats");
        // The work's 3 chapters are fewer than the 9 leaves, so the plan is raised to 9 and each
        // leaf gets one chapter. The last two stages have no beats, which is why chapters 8 and 9
        // are missing from the beat list.
        QTest::newRow("infinite-dungeon at its minimum")
            << QStringLiteral("infinite-dungeon") << 3LL << -1LL << 9LL
            << QStringList{QStringLiteral("[1,5]"), QStringLiteral("[6,7]"), QStringLiteral("[8,8]"),
                           QStringLiteral("[9,9]")}
            << QStringList{QStringLiteral("[1,1]"), QStringLiteral("[2,2]"), QStringLiteral("[3,3]"),
                           QStringLiteral("[4,4]"), QStringLiteral("[5,5]"), QStringLiteral("[6,6]"),
                           QStringLiteral("[7,7]")};
        // The request of 2 takes precedence over the work's 40 and is then raised to the 5 beats.
        // The result is therefore 5, not 40.
        QTest::newRow("a request below the leaves is raised")
            << QStringLiteral("coastal-investigation") << 40LL << 2LL << 5LL
            << QStringList{QStringLiteral("[1,3]"), QStringLiteral("[4,5]")}
            << QStringList{QStringLiteral("[1,1]"), QStringLiteral("[2,2]"), QStringLiteral("[3,3]"),
                           QStringLiteral("[4,4]"), QStringLiteral("[5,5]")};
    }
    void smallPlansKeepEveryBeatInsideItsStage() {
        QFETCH(QString, templateId);
        QFETCH(qint64, workChapters);
        QFETCH(qint64, requested);
        QFETCH(qint64, planned);
        QFETCH(QStringList, stages);
        QFETCH(QStringList, beats);
        PlanningSpace space;
        space.createPlanningWork(-1, -1, workChapters);
        const std::optional<qint64> request = requested < 0 ? std::nullopt : std::optional<qint64>(requested);
        const database::StoryGraph graph =
            run(space.repository.designSeeds().createRhythmGraphSeed(templateId, kPlanningWork, request));
        // The raised count is written back, replacing the 3 or 40 that the work had before.
        QCOMPARE(space.planningWork().plannedChapterCount, std::optional<qint64>(planned));
        QCOMPARE(seededRanges(seededNodes(space, graph.id, QStringLiteral("rhythm_major"))), stages);
        QCOMPARE(seededRanges(seededNodes(space, graph.id, QStringLiteral("rhythm_minor"))), beats);
    }

    void unknownTemplateSeedsTheDefault() {
        PlanningSpace space;
        // The 0 is stored as a real value, since the fixture leaves just negative ones unset.
        // Seeding must take it as no usable count and derive one from the words.
        space.createPlanningWork(30000, 3000, 0);
        const database::StoryGraph graph = run(
            space.repository.designSeeds().createRhythmGraphSeed(QStringLiteral("no-such"), kPlanningWork));
        const json::Json payload = decodeStoredObject(graph.payloadJson);
        QCOMPARE(json::toQString(payload["templateId"].get<std::string>()),
                 QStringLiteral("territory-xianxia"));
        // 30000 words at 3000 give 10 chapters, below the template's 16 beats.
        QCOMPARE(payload["plannedChapterCount"].get<qint64>(), qint64(16));
        // Raising the chapters to 16 does not touch the word total, although 16 * 3000 would be
        // 48000.
        QCOMPARE(payload["plannedWordCount"].get<qint64>(), qint64(30000));
        // The beats must carry the id of the template actually used, not the unknown one that was
        // asked for.
        for (const SeededNode& beat : seededNodes(space, graph.id, QStringLiteral("rhythm_minor"))) {
            QCOMPARE(json::toQString(beat.payload["templateId"].get<std::string>()),
                     QStringLiteral("territory-xianxia"));
        }
    }

    // A work has at most one rhythm tree. Both ways of creating one return the existing graph,
    // whatever template or chapter count is passed, and even an empty tree counts.
    void aWorkKeepsItsFirstRhythmTree() {
        PlanningSpace space;
        space.createPlanningWork();
        const database::StoryGraph first =
            run(space.repository.designSeeds().createEmptyRhythmGraph(kPlanningWork));
        const database::StoryWork before = space.planningWork();
        const QStringList rows = space.snapshot();
        // Moves the clock on before the repeated calls, so that a row rewritten with the new time
        // would differ from the snapshot.
        space.clock.now += 1000;

        const database::StoryGraph seeded = run(space.repository.designSeeds().createRhythmGraphSeed(
            QStringLiteral("rank-palace"), kPlanningWork, 300));
        const database::StoryGraph empty =
            run(space.repository.designSeeds().createEmptyRhythmGraph(kPlanningWork));

        QCOMPARE(seeded.id, first.id);
        QCOMPARE(empty.id, first.id);
        QCOMPARE(space.rhythmGraphs().size(), std::size_t{1});
        QCOMPARE(space.snapshot(), rows);
        // The requested 300 chapters must not reach the work either, so its revision stays as it
        // was.
        QCOMPARE(space.planningWork().revision, before.revision);
    }

    void aMissingWorkOrAFailedWriteLeavesNothing() {
        PlanningSpace space;
        // The work has not been created at this point, so its lookup has to fail; the empty
        // template id is not what is refused.
        QVERIFY_THROWS_EXCEPTION(
            database::RowNotFoundError,
            run(space.repository.designSeeds().createRhythmGraphSeed({}, kPlanningWork)));
        space.createPlanningWork();
        // This template has 2 stages and 5 beats, so 7 nodes below the book at three writes each.
        // With the first three writes that makes 24. The book has no parent and so no edge. An
        // added or dropped write in the seeding changes this number.
        const int writes = sweepFaults(space, [&] {
            return space.repository.designSeeds().createRhythmGraphSeed(
                QStringLiteral("coastal-investigation"), kPlanningWork);
        });
        // The work, then the book, its node, and per stage or beat a block, a node and an edge.
        QCOMPARE(writes, 1 + 2 + 7 * 3);
        QCOMPARE(space.rhythmGraphs().size(), std::size_t{1});
    }
};

QUILLORY_TEST_CLASS(RhythmTreeSeedsTest)

#include "rhythm_tree_seeds_test.moc"
