/*
 * Checks how the outline model turns a rhythm tree and a list of body chapters into rows, and how
 * it updates them when either changes. Most tests start from the same small tree, call setOutline
 * and read the rows back through roles, while a QAbstractItemModelTester watches the model's
 * signals and indexes. A second setOutline shows whether the model resets or changes rows in
 * place. The remaining tests call the helper functions for chapter titles, collapsed ids and row
 * heights without a model.
 */
#include "rhythm_outline_fixture.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "core/json.h"
#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/presentation/rhythm_outline_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_outline_model_test {

using namespace quillory::test::rhythm_outline;

// Reads the ids in row order, one level deep, so a comparison with its result checks both which
// rows exist and where they stand.
QStringList childIds(const RhythmOutlineModel& model, const QModelIndex& parent) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        ids << model.data(model.index(row, 0, parent), RhythmOutlineModel::NodeIdRole).toString();
    }
    return ids;
}

}  // namespace rhythm_outline_model_test

using namespace rhythm_outline_model_test;

class RhythmOutlineModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Beats and chapters are sibling rows under their stage, not nested: a chapter follows the
    // beat that owns it and names that beat only through parentId. Storage numbers are the sort
    // order plus one, so ch0 is chapter 1 and ch5 is chapter 6.
    void chaptersFollowTheirFirstBeat() {
        RhythmOutlineModel model;
        // Attached before the first setOutline so that it also watches the filling of the empty
        // model; in this mode a broken model rule fails the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOutline(overlappingTree().outline(), RhythmOutlineChapters(bodyChapters(6)));
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex book = model.index(0, 0);
        QCOMPARE(childIds(model, book), (QStringList{"s1", "s2", kRhythmUnassignedChaptersId}));
        // Storage 2 lies in both beats: it is listed only after the first.
        const QModelIndex s1 = model.indexOfNode(QStringLiteral("s1"));
        // Traced: m1 covers 1-2 and takes ch0 and ch1. m2 covers 2-4, but ch1 is already listed,
        // so it gets only ch2 and ch3.
        QCOMPARE(childIds(model, s1), (QStringList{"m1", "ch0", "ch1", "m2", "ch2", "ch3"}));
        // s2 covers chapters 5-6 but has no beats. Chapters hang on beats only, so the stage stays
        // empty and both chapters go to the unassigned group.
        QCOMPARE(model.rowCount(model.indexOfNode(QStringLiteral("s2"))), 0);
        const QModelIndex chapter = model.index(1, 0, s1);
        QCOMPARE(model.data(chapter, RhythmOutlineModel::ControlKeyRole).toString(),
                 QStringLiteral("rhythm-outline-chapter-ch0"));
        QCOMPARE(model.data(chapter, RhythmOutlineModel::DisplayNumberRole).toInt(), 1);
        QCOMPARE(model.data(s1, RhythmOutlineModel::ControlKeyRole).toString(), QStringLiteral("rhythm-outline-toggle-s1"));
        // The row's model parent is s1, yet the node's own parentId is the beat. Code that needs
        // the owning beat has to read the node, not index.parent().
        QCOMPARE(model.nodeAt(chapter)->parentId, std::optional<QString>(QStringLiteral("m1")));
        // Chapters 5 and 6 are in no beat: the group comes last.
        QCOMPARE(model.unassignedCount(), 2);
        QCOMPARE(childIds(model, model.indexOfNode(kRhythmUnassignedChaptersId)), (QStringList{"ch4", "ch5"}));
    }

    void theUnassignedGroupHoldsAtMostFifty_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        QTest::newRow("50") << 50 << QStringLiteral("Unassigned chapters") << 50;
        // One chapter over the limit: the rows stop at 50, and the title tells the reader that one
        // is left out.
        QTest::newRow("51") << 51 << QStringLiteral("Unassigned chapters (first 50 of 51)") << 50;
    }
    void theUnassignedGroupHoldsAtMostFifty() {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(int, rows);
        const test::ScopedLanguage english(QStringLiteral("en"));
        // The tree is a book without stages or beats, so every chapter is unassigned and the count
        // under test is simply the number of chapters made.
        OutlineRows tree;
        tree.add("book", "rhythm_book", "Night Road", Json::object());
        RhythmOutlineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOutline(tree.outline(), RhythmOutlineChapters(bodyChapters(count)));
        const QModelIndex group = model.indexOfNode(kRhythmUnassignedChaptersId);
        QVERIFY(group.isValid());
        QCOMPARE(group.parent(), model.index(0, 0));
        QCOMPARE(model.data(group).toString(), title);
        QCOMPARE(model.rowCount(group), rows);
        QVERIFY(model.data(group, RhythmOutlineModel::IsUnassignedGroupRole).toBool());
        QCOMPARE(model.data(group, RhythmOutlineModel::RangeLineRole).toString(), QString());
        // unassignedCount() is the full number, not the number of rows: 51 chapters give 51 here
        // but 50 rows above.
        QCOMPARE(model.unassignedCount(), count);
    }

    void aBlankTitleReadsTheSameInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void aBlankTitleReadsTheSameInBothLanguages() {
        QFETCH(QString, language);
        const test::ScopedLanguage scoped(language);
        // A preface first: the blank body chapter is the first by display number.
        std::vector<database::StoryChapter> chapters = bodyChapters(1, 1, QString());
        // The preface takes sort order 0 and the blank chapter has sort order 1, so the position
        // in storage and the number shown to the reader differ.
        database::StoryChapter preface = bodyChapters(1, 0).front();
        preface.kind = QStringLiteral("preface");
        chapters.insert(chapters.begin(), preface);
        const RhythmOutlineChapters outlineChapters(chapters);
        OutlineRows tree;
        tree.add("book", "rhythm_book", "Night Road", Json::object());
        const RhythmTreeOutlineNode node = outlineChapters.chapterNode(chapters.back(), tree.outline()->root());
        // The fallback title is the same Chinese text under both languages. It uses the display
        // number: the preface is not counted, so the chapter is number 1, while startChapter keeps
        // its storage position, 2.
        QCOMPARE(node.title, QStringLiteral("第 1 章"));
        QCOMPARE(node.chapterNumber, 1);
        QCOMPARE(node.startChapter, 2);
    }

    void stagesWithBeatsStartCollapsed() {
        const auto outline = overlappingTree().outline();
        // s2 has no beats, so there is nothing to fold and it is not in the list.
        QCOMPARE(rhythmDefaultCollapsedNodeIds(outline->root()), QStringList{QStringLiteral("s1")});
    }

    void expandingAStageFollowsTheSingleExpandRule_data() {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QStringList>("collapsed");
        QTest::newRow("single: s1 closes s2") << true << "s1" << QStringList{"s2"};
        QTest::newRow("single: s2 closes s1") << true << "s2" << QStringList{"s1"};
        QTest::newRow("independent") << false << "s2" << QStringList{"s1"};
        QTest::newRow("independent, both open") << false << "s1" << QStringList{"s2"};
        QTest::newRow("the group closes every stage") << true << QString(kRhythmUnassignedChaptersId)
                                                      << QStringList{"s1", "s2"};
    }
    // The list passed in and the list returned both hold collapsed ids, despite the function's
    // name. With s1 and s2 collapsed, expanding s1 takes it out and leaves s2.
    void expandingAStageFollowsTheSingleExpandRule() {
        QFETCH(bool, single);
        QFETCH(QString, expanded);
        QFETCH(QStringList, collapsed);
        const auto outline = overlappingTree().outline();
        // The unassigned group is built separately from the outline, so it cannot be looked up
        // there by id like a stage.
        const RhythmTreeOutlineNode group = rhythmUnassignedGroup(outline->root(), 3);
        const RhythmTreeOutlineNode& node = expanded == kRhythmUnassignedChaptersId ? group : *outline->node(expanded);
        QStringList before{QStringLiteral("s1"), QStringLiteral("s2")};
        // Here the group is the only collapsed node and both stages are open. Expanding it in
        // single mode must therefore remove its own id and add s1 and s2.
        if (expanded == kRhythmUnassignedChaptersId) before = {kRhythmUnassignedChaptersId};
        QStringList after = rhythmExpandedNodeIds(before, node, single, *outline);
        // Sorted because the order of the returned ids is not part of the check.
        after.sort();
        QCOMPARE(after, collapsed);
    }

    void rowsGrowWithTheTextScale_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("extent");
        // The beat rows fit 16 + 32 × scale: 48 at 1, 64 at 1.5 and 144 at 4. At 9 that would be
        // 304, but the height stays at 144, so very large text does not stretch rows without end.
        QTest::newRow("beat at 1") << int(RhythmTreeOutlineLevel::beat) << 1.0 << 48;
        QTest::newRow("beat at 1.5") << int(RhythmTreeOutlineLevel::beat) << 1.5 << 64;
        QTest::newRow("beat at 4") << int(RhythmTreeOutlineLevel::beat) << 4.0 << 144;
        QTest::newRow("beat at 9") << int(RhythmTreeOutlineLevel::beat) << 9.0 << 144;
        QTest::newRow("book below 1") << int(RhythmTreeOutlineLevel::book) << 0.8 << 60;
        QTest::newRow("chapter") << int(RhythmTreeOutlineLevel::chapter) << 1.0 << 34;
        QTest::newRow("ancillary") << int(RhythmTreeOutlineLevel::ancillary) << 1.0 << 44;
    }
    void rowsGrowWithTheTextScale() {
        QFETCH(int, level);
        QFETCH(double, scale);
        QFETCH(int, extent);
        QCOMPARE(rhythmOutlineRowExtent(RhythmTreeOutlineLevel(level), scale), extent);
    }

    // Rows that keep their places change in place; any other edit resets.
    void anEditChangesOnlyItsRows_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("beat retitled") << QStringLiteral("title") << false << QStringList{QStringLiteral("m2")};
        QTest::newRow("beat narrowed, its chapters kept") << QStringLiteral("range") << false
                                                          << QStringList{QStringLiteral("m2")};
        QTest::newRow("beat moved") << QStringLiteral("move") << true << QStringList{};
        QTest::newRow("nothing") << QStringLiteral("none") << false << QStringList{};
    }
    // Each case sets one tree, then an edited copy of it over equal chapters, and counts the
    // signals of the second call.
    void anEditChangesOnlyItsRows() {
        QFETCH(QString, edit);
        QFETCH(bool, reset);
        QFETCH(QStringList, changed);
        RhythmOutlineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        OutlineRows rows = overlappingTree();
        model.setOutline(rows.outline(), RhythmOutlineChapters(bodyChapters(6)));
        const QStringList before = childIds(model, model.indexOfNode(QStringLiteral("s1")));
        OutlineRows edited = overlappingTree();
        if (edit == QStringLiteral("title")) {
            // Index 4 is m2, since the fixture adds book, s1, s2, m1 and m2 in that order. The
            // title is stored in the block and again as the graph node's label, so both are
            // changed.
            edited.blocks[4].title = QStringLiteral("Renamed");
            edited.bundle.nodes[4].label = QStringLiteral("Renamed");
        }
        // Chapter 2 stays with m1, the first beat holding it.
        if (edit == QStringLiteral("range")) {
            // m2 shrinks from 2-4 to 3-4. As chapter 2 was listed under m1 anyway, the rows stay
            // m1, ch0, ch1, m2, ch2, ch3 and only m2 itself has new data.
            edited.blocks[4].payloadJson = json::dumpCompactText(
                Json{{"parentBlockId", "b-s1"}, {"startChapter", 3}, {"endChapter", 4}, {"order", 1}});
        }
        if (edit == QStringLiteral("move")) {
            // The two beats trade order, and chapters 1 and 2 now belong to m2. Rows change
            // places, which an in-place update cannot express, so a reset is expected.
            edited.blocks[3].payloadJson = json::dumpCompactText(
                Json{{"parentBlockId", "b-s1"}, {"startChapter", 3}, {"endChapter", 4}, {"order", 1}});
            edited.blocks[4].payloadJson = json::dumpCompactText(
                Json{{"parentBlockId", "b-s1"}, {"startChapter", 1}, {"endChapter", 2}, {"order", 0}});
        }
        // The spies are created after the first setOutline, so its own reset is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setOutline(edited.outline(), RhythmOutlineChapters(bodyChapters(6)));
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QStringList changedIds;
        for (const QList<QVariant>& change : changes) {
            // The first argument of dataChanged is the top left index. It can still be read for
            // its id here because a case that sends this signal has no reset.
            changedIds << change.front().toModelIndex().data(RhythmOutlineModel::NodeIdRole).toString();
        }
        QCOMPARE(changedIds, changed);
        if (edit == QStringLiteral("title")) {
            QCOMPARE(model.data(model.indexOfNode(QStringLiteral("m2"))).toString(), QStringLiteral("Renamed"));
        }
        if (edit == QStringLiteral("move")) QVERIFY(childIds(model, model.indexOfNode(QStringLiteral("s1"))) != before);
    }

    // Over the same chapters a retitled beat makes its chapter rows again,
    // carrying its new graph node; the other beat keeps the rows it had.
    void chapterRowsFollowAnEditedBeat() {
        RhythmOutlineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RhythmOutlineChapters chapters(bodyChapters(6));
        model.setOutline(overlappingTree().outline(), chapters);
        const QModelIndex stage = model.indexOfNode(QStringLiteral("s1"));
        // Maps each chapter node's address to its owning beat. The address stands for the identity
        // of the row's node, which the id cannot show, since a chapter made again has the same id.
        const auto chapterRows = [&model, stage] {
            QHash<const RhythmTreeOutlineNode*, QString> rows;
            for (int row = 0; row < model.rowCount(stage); ++row) {
                const RhythmTreeOutlineNode* node = model.nodeAt(model.index(row, 0, stage));
                if (node->level == RhythmTreeOutlineLevel::chapter) rows.insert(node, node->parentId.value_or(QString()));
            }
            return rows;
        };
        const QHash<const RhythmTreeOutlineNode*, QString> before = chapterRows();
        OutlineRows edited = overlappingTree();
        edited.blocks[4].title = QStringLiteral("Renamed");
        edited.bundle.nodes[4].label = QStringLiteral("Renamed");
        // The same chapters object is passed again, so the retitled beat is the only difference.
        // No reset follows from a new title, which keeps the stage index captured above usable.
        model.setOutline(edited.outline(), chapters);
        const QHash<const RhythmTreeOutlineNode*, QString> after = chapterRows();
        QCOMPARE(after.size(), before.size());
        QSet<QString> owners;
        for (auto row = after.constBegin(); row != after.constEnd(); ++row) {
            owners.insert(row.value());
            const bool ofEditedBeat = row.value() == QStringLiteral("m2");
            // The rows of m1 must have kept their addresses and those of m2 must have new ones.
            // Pointers from before the edit are only compared, never read through; their beat ids
            // were copied into the map for that reason.
            QCOMPARE(before.contains(row.key()), !ofEditedBeat);
            // A chapter node carries the graph node of its beat, so an old row would still show
            // the old label.
            if (ofEditedBeat) QCOMPARE(row.key()->graphNode.label, QStringLiteral("Renamed"));
        }
        // Makes sure both beats had chapter rows, so that the loop really tested the kept case and
        // the replaced one.
        QCOMPARE(owners, (QSet<QString>{QStringLiteral("m1"), QStringLiteral("m2")}));
    }

    void newChaptersResetTheRows() {
        RhythmOutlineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto outline = overlappingTree().outline();
        model.setOutline(outline, RhythmOutlineChapters(bodyChapters(2)));
        // With two chapters, s1 shows m1, ch0, ch1 and m2. With six, ch2 and ch3 join them, while
        // ch4 and ch5 go to the unassigned group, hence 6 and not 8.
        QCOMPARE(model.rowCount(model.indexOfNode(QStringLiteral("s1"))), 4);
        model.setOutline(outline, RhythmOutlineChapters(bodyChapters(6)));
        // The outline is the same object as before, so the model has to notice the new chapters by
        // themselves. The stage is looked up again because a reset makes earlier indexes invalid.
        QCOMPARE(model.rowCount(model.indexOfNode(QStringLiteral("s1"))), 6);
        // A null outline is accepted input and empties the model, including the book row.
        model.setOutline(nullptr, {});
        QCOMPARE(model.rowCount(), 0);
    }
};

QUILLORY_TEST_CLASS(RhythmOutlineModelTest)
#include "rhythm_outline_model_test.moc"
