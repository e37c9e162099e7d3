/*
 * Checks the graph, block, node and edge rows that legacyRhythmTreeRows makes from a work plan.
 * The works come from workOf, which sets a volume per chapter, or from the shared volumesWork
 * fixture, which also has a preface and an appendix. Ids are built from one another: a node's id
 * contains its block's id, and an edge's id contains the ids of both its nodes, so a change to one
 * pattern shows up in several tests.
 */
#include "test_registry.h"

#include "features/migration/data/legacy_rhythm_tree_rows.h"
#include "legacy_import_plans.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using namespace quillory::test::legacy_plans;

namespace legacy_rhythm_rows_test {

LegacyWorkImportPlan workOf(const QStringList& volumes) {
    LegacyWorkImportPlan work = workPlan(QStringLiteral("legacy"), QStringLiteral("W"), LegacyImportWorkStatus::ready);
    for (int index = 0; index < volumes.size(); ++index) {
        std::optional<QString> volume;
        // An empty string stands for no volume: the optional stays unset instead of holding an
        // empty title.
        if (!volumes[index].isEmpty()) volume = volumes[index];
        work.chapters.append(chapterPlan(QStringLiteral("c%1").arg(index), LegacyImportTargetChapterKind::chapter,
                                         QStringLiteral("Chapter %1").arg(index + 1), index, QStringLiteral("text"), volume));
    }
    return work;
}

// Takes any row type whose id has value(), and keeps the row order, which the caller compares as
// well.
template <class Companion>
QStringList ids(const std::vector<Companion>& rows) {
    QStringList list;
    for (const Companion& row : rows) list.append(row.id.value());
    return list;
}

}  // namespace legacy_rhythm_rows_test

using namespace legacy_rhythm_rows_test;

class LegacyRhythmTreeRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingWithoutVolumes();
    void twoStagesOfSevenAndThree();
    void ancillaryChapters_data();
    void ancillaryChapters();
    void edgeIds();
};

void LegacyRhythmTreeRowsTest::nothingWithoutVolumes() {
    // Without a volume there is no value at all, rather than a tree holding just the book; a work
    // without chapters ends the same way.
    QVERIFY(!legacyRhythmTreeRows(workOf({"", "", ""}), 5).has_value());
    QVERIFY(!legacyRhythmTreeRows(workOf({}), 5).has_value());
}

void LegacyRhythmTreeRowsTest::twoStagesOfSevenAndThree() {
    // Seven and three chapters split into the beats 1-5, 6-7 and 8-10, so one book, two stages and
    // three beats make six blocks.
    QStringList volumes;
    for (int index = 0; index < 7; ++index) volumes.append(QStringLiteral("A"));
    for (int index = 0; index < 3; ++index) volumes.append(QStringLiteral("B"));
    const std::optional<LegacyRhythmTreeRows> rows = legacyRhythmTreeRows(workOf(volumes), 5);
    QVERIFY(rows.has_value());
    // Row ids end in W, the second id given to workPlan, while the payload's legacyWorkId is the
    // first.
    QCOMPARE(rows->graph.id.value(), QStringLiteral("migration-rhythm-W"));
    QCOMPARE(rows->graph.kind.value(), QStringLiteral("rhythm_tree"));
    QCOMPARE(rows->graph.status.value(), QStringLiteral("active"));
    // Payloads are compared as text, so the order of their members is part of the expected result.
    QCOMPARE(rows->graph.payloadJson.value(), QStringLiteral("{\"schemaVersion\":1,\"layoutVersion\":1,\"source\":\"legacy_import\","
                                                      "\"legacyWorkId\":\"legacy\",\"stageCount\":2}"));
    // Blocks come depth first, a stage directly followed by its beats. The checks on blocks[3]
    // below rely on this to reach beat 0-1.
    QCOMPARE(ids(rows->blocks), QStringList({"migration-rhythm-book-W", "migration-rhythm-stage-0-W",
                                             "migration-rhythm-beat-0-0-W", "migration-rhythm-beat-0-1-W",
                                             "migration-rhythm-stage-1-W", "migration-rhythm-beat-1-0-W"}));
    QCOMPARE(rows->nodes.size(), 6u);
    // One edge leads to each node except the book: 6 - 1 = 5.
    QCOMPARE(rows->edges.size(), 5u);
    QList<qint64> beatOrders;
    for (const auto& node : rows->nodes) {
        if (node.nodeType.value() == QStringLiteral("rhythm_minor")) beatOrders.append(node.sortOrder.value());
    }
    // The values follow (stage + 1) * 100 + beat, so beat 0-1 has 101 and beat 1-0 has 200, and
    // the second stage's beat sorts after those of the first.
    QCOMPARE(beatOrders, QList<qint64>({100, 101, 200}));
    // Ten chapters of "text", four characters each, give the planned count of 40.
    QCOMPARE(rows->blocks[0].payloadJson.value(),
             QStringLiteral("{\"level\":\"book\",\"graphId\":\"migration-rhythm-W\",\"startChapter\":1,\"endChapter\":10,"
                            "\"chapterCount\":10,\"plannedWordCount\":40,\"order\":0}"));
    // The order in a beat's payload restarts within its stage, unlike the node's sort order. Its
    // planned count is 0 even though chapters 6 and 7 have text.
    QCOMPARE(rows->blocks[3].payloadJson.value(),
             QStringLiteral("{\"level\":\"minor\",\"graphId\":\"migration-rhythm-W\",\"parentBlockId\":\"migration-rhythm-stage-0-W\","
                            "\"startChapter\":6,\"endChapter\":7,\"chapterCount\":2,\"plannedWordCount\":0,\"order\":1}"));
    QCOMPARE(rows->blocks[3].sourceRefJson.value(), QStringLiteral("[\"legacy_work:legacy\",\"graph:migration-rhythm-W\"]"));
    QCOMPARE(rows->nodes[1].payloadJson.value(), QStringLiteral("{\"source\":\"block\",\"level\":\"major\"}"));
    // The 5 passed in as the second argument comes back as the creation time.
    QCOMPARE(rows->nodes[1].createdAt.value(), 5);
}

void LegacyRhythmTreeRowsTest::ancillaryChapters_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("order");
    QTest::addColumn<qint64>("nodeSort");
    QTest::addColumn<QString>("kind");
    // The casts are needed because QTest insists that a value has exactly its column's type. Block
    // order and node sort order are separate scales: -1 and 0 here, 1000 and 901 for the appendix.
    QTest::newRow("a preface with a blank title") << "migration-rhythm-ancillary-0-work-volumes" << "序" << qint64(-1)
                                                  << qint64(0) << "preface";
    // Both kinds share one counter, so the appendix has index 1 in its id.
    QTest::newRow("the appendix counts the preface") << "migration-rhythm-ancillary-1-work-volumes" << "Notes"
                                                     << qint64(1000) << qint64(901) << "appendix";
}

void LegacyRhythmTreeRowsTest::ancillaryChapters() {
    QFETCH(QString, block);
    QFETCH(QString, title);
    QFETCH(qint64, order);
    QFETCH(qint64, nodeSort);
    QFETCH(QString, kind);
    const std::optional<LegacyRhythmTreeRows> rows = legacyRhythmTreeRows(volumesWork(false), 5);
    QVERIFY(rows.has_value());
    const auto found = std::find_if(rows->blocks.begin(), rows->blocks.end(), [&](const auto& row) { return row.id.value() == block; });
    // QVERIFY leaves the function on failure, so the end iterator is not dereferenced below.
    QVERIFY(found != rows->blocks.end());
    QCOMPARE(found->title.value(), title);
    const json::Json payload = *json::parse(found->payloadJson.value());
    // A missing member falls back to 0 or an empty string. No row expects these, so an absent
    // member fails as well.
    QCOMPARE(payload.value("order", qint64(0)), order);
    QCOMPARE(QString::fromStdString(payload.value("ancillaryKind", std::string())), kind);
    QCOMPARE(payload.value("chapterCount", qint64(0)), 1);
    const QString nodeId = QStringLiteral("migration-rhythm-node-") + block;
    const auto node = std::find_if(rows->nodes.begin(), rows->nodes.end(), [&](const auto& row) { return row.id.value() == nodeId; });
    QVERIFY(node != rows->nodes.end());
    QCOMPARE(node->sortOrder.value(), nodeSort);
    QCOMPARE(node->label.value(), title);
}

void LegacyRhythmTreeRowsTest::edgeIds() {
    const std::optional<LegacyRhythmTreeRows> rows = legacyRhythmTreeRows(volumesWork(false), 5);
    QVERIFY(rows.has_value());
    const QString book = QStringLiteral("migration-rhythm-node-migration-rhythm-book-work-volumes");
    const QString stage = QStringLiteral("migration-rhythm-node-migration-rhythm-stage-0-work-volumes");
    QStringList edges;
    for (const auto& edge : rows->edges) edges.append(edge.edgeType.value() + u' ' + edge.id.value());
    // Must come before the indexing below, which needs at least four edges.
    QCOMPARE(edges.size(), 8);
    // An edge id is a fixed prefix, the parent's node id and the child's node id. The ancillary
    // edge at 0 comes ahead of the first stage's edge at 2, and that stage's first beat follows at
    // 3.
    QCOMPARE(edges[0], QStringLiteral("book_to_ancillary migration-rhythm-edge-") + book +
                           QStringLiteral("-migration-rhythm-node-migration-rhythm-ancillary-0-work-volumes"));
    QCOMPARE(edges[2], QStringLiteral("book_to_major migration-rhythm-edge-") + book + u'-' + stage);
    QCOMPARE(edges[3], QStringLiteral("major_to_minor migration-rhythm-edge-") + stage +
                           QStringLiteral("-migration-rhythm-node-migration-rhythm-beat-0-0-work-volumes"));
}

QUILLORY_TEST_CLASS(LegacyRhythmTreeRowsTest)
#include "legacy_rhythm_tree_rows_test.moc"
