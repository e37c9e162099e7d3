/*
 * Checks what RhythmHierarchyReader returns for trees in various states: absent, fully covered,
 * doubled, overlapping, with an empty range or without a book. Each test fills a RhythmSpace,
 * chapters first because cards and facts need their ids, then lays out a tree and loads it.
 * Warnings, uncovered chapters and beatCovering() are read together, since one flaw in a tree can
 * show in several of them. Such flaws come back as warnings beside a usable hierarchy, whereas a
 * missing work throws.
 */
#include "test_registry.h"
#include "scoped_language.h"

#include "rhythm_space.h"

#include "data/database/database_error.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"

#include <QTest>

namespace quillory::ai::test {

class RhythmHierarchyReaderTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

    // Builds a new reader for each call, so nothing can carry over between loads, and uses the
    // default, which includes card signals.
    static RhythmHierarchy load(RhythmSpace& space) { return run(RhythmHierarchyReader(space.repository).load(kWork)); }

private Q_SLOTS:
    void aWorkWithoutRhythmTreeLeavesEveryBodyChapterUncovered() {
        RhythmSpace space;
        // addChapter() does not add to chapterIds, so that list holds body chapters only and can
        // be compared directly with the uncovered ones.
        const QString preface = space.addChapter(kWork, library::NouvraChapterKind::Preface, QStringLiteral("序"));
        space.chapters(3);
        const RhythmHierarchy hierarchy = load(space);
        QVERIFY(!hierarchy.graphId);
        QVERIFY(!hierarchy.outline);
        // The preface counts as a chapter here, 1 + 3, although it is left out of the uncovered
        // list below.
        QCOMPARE(hierarchy.chapters.size(), std::size_t(4));
        QCOMPARE(hierarchy.warnings, QStringList{QStringLiteral("作品还没有节奏树，逐级摘要已跳过")});
        QCOMPARE(hierarchy.uncoveredChapterIds, space.chapterIds);
        QVERIFY(!hierarchy.uncoveredChapterIds.contains(preface));
        QVERIFY(hierarchy.chapterCards.isEmpty());
        QVERIFY(hierarchy.blocksByNodeId.isEmpty());
        QVERIFY(!hierarchy.hasBook());
        QCOMPARE(hierarchy.stageCount(), 0);
        QCOMPARE(hierarchy.beatCount(), 0);
        // beatCovering() can be called without an outline and then returns null.
        QVERIFY(hierarchy.beatCovering(1) == nullptr);
    }

    void aCoveredTreeLoadsItsBlocksCardsAndCounts() {
        RhythmSpace space;
        space.chapters(4);
        space.card(space.chapterIds[0], Json::object());
        space.outline({QStringLiteral("=book 1-4"), QStringLiteral("+s 1-4"), QStringLiteral("-a 1-2"),
                       QStringLiteral("-b 3-4")});
        const RhythmHierarchy hierarchy = load(space);
        QCOMPARE(hierarchy.graphId, std::optional(space.graphId));
        QVERIFY(hierarchy.warnings.isEmpty());
        QVERIFY(hierarchy.uncoveredChapterIds.isEmpty());
        QVERIFY(hierarchy.hasBook());
        QCOMPARE(hierarchy.stageCount(), 1);
        QCOMPARE(hierarchy.beatCount(), 2);
        // Blocks are looked up by the id of their tree node, not by their own id.
        QCOMPARE(hierarchy.blocksByNodeId.value(space.nodes[QStringLiteral("b")]).id, space.blocks[QStringLiteral("b")]);
        QCOMPARE(hierarchy.chapterCards.keys(), QStringList{space.chapterIds[0]});
        QCOMPARE(hierarchy.beatCovering(3)->id(), space.nodes[QStringLiteral("b")]);
        // Chapter 5 lies past the last beat, so no beat is returned, not the nearest one.
        QVERIFY(hierarchy.beatCovering(5) == nullptr);
    }

    void aLoadWithoutCardSignalsDiffersOnlyInTheSignals() {
        RhythmSpace space;
        space.chapters(3);
        space.card(space.chapterIds[0], Json{{"tension", 3}});
        // Chapter 2 gets facts but no explicit card. It still appears among the cards, which is
        // why two are expected below.
        space.facts(space.chapterIds[1],
                    {RhythmSpace::fact(QStringLiteral("k1"), QStringLiteral("Lin"), QStringLiteral("Lin waits"))});
        space.outline({QStringLiteral("=book 1-3"), QStringLiteral("+s 1-3"), QStringLiteral("-a 1-3")});
        const RhythmHierarchy full = load(space);
        const RhythmHierarchy light =
            run(RhythmHierarchyReader(space.repository).load(kWork, RhythmHierarchyReader::CardSignals::omitted));
        QVERIFY(full.cardSignalsLoaded);
        QVERIFY(!light.cardSignalsLoaded);
        QCOMPARE(light.chapterCards.size(), 2);
        QCOMPARE(light.chapterCards.keys(), full.chapterCards.keys());
        for (auto card = full.chapterCards.cbegin(); card != full.chapterCards.cend(); ++card) {
            // Guards the comparison: if the full load already held an empty object, the two loads
            // could not be told apart.
            QVERIFY(card->signalsJson != u"{}"_qs);
            database::StoryChapterCard expected = *card;
            // Replacing this one field and comparing the whole card shows that the light load
            // leaves every other field as it was.
            expected.signalsJson = QStringLiteral("{}");
            QVERIFY(light.chapterCards.value(card.key()) == expected);
        }
        QCOMPARE(light.warnings, full.warnings);
        QCOMPARE(light.uncoveredChapterIds, full.uncoveredChapterIds);
        QCOMPARE(light.blocksByNodeId.keys(), full.blocksByNodeId.keys());
        QCOMPARE(light.outline->nodeCount(), full.outline->nodeCount());
        QVERIFY(light.chapters == full.chapters);
    }

    void theOldestOfTwoTreesIsUsed() {
        RhythmSpace space;
        space.chapters(2);
        space.outline({QStringLiteral("=book 1-2"), QStringLiteral("+s 1-2"), QStringLiteral("-a 1-2")});
        space.clock.now += 1000;
        // Only outline() sets graphId, so it still names the first tree. The clock was moved so
        // that the two creation times differ.
        space.rhythmGraph();
        const RhythmHierarchy hierarchy = load(space);
        QCOMPARE(hierarchy.graphId, std::optional(space.graphId));
        QCOMPARE(hierarchy.warnings.value(0), QStringLiteral("存在 2 个节奏树，已使用最早创建的一个"));
        QCOMPARE(hierarchy.beatCount(), 1);
    }

    void aPrefaceWarnsOfItsMissingCarrierAndIsNeverUncovered() {
        RhythmSpace space;
        const QString preface = space.addChapter(kWork, library::NouvraChapterKind::Preface, QStringLiteral("楔子"));
        space.chapters(2);
        // The preface comes before the body and takes a place in the numbering, so the range is
        // taken from the stored order instead of starting at 1. A sort order of 1 would give 2-3.
        const int first = int(space.chapter(space.chapterIds[0]).sortOrder + 1);
        const QString range = QStringLiteral("%1-%2").arg(first).arg(first + 1);
        space.outline({QStringLiteral("=book ") + range, QStringLiteral("+s ") + range, QStringLiteral("-a ") + range});
        const RhythmHierarchy hierarchy = load(space);
        QCOMPARE(hierarchy.warnings, QStringList{QStringLiteral("「楔子」缺少摘要载体，已跳过")});
        // The preface gets a node in the outline under a key made from its chapter id, without any
        // stored tree row.
        QVERIFY(hierarchy.outline->node(QStringLiteral("ancillary:") + preface) != nullptr);
        // No beat's range includes the preface, yet it is not reported as uncovered.
        QVERIFY(hierarchy.uncoveredChapterIds.isEmpty());
    }

    void overlappingBeatsWarnOnceAndLeaveTheSharedChapterUncovered() {
        RhythmSpace space;
        space.chapters(8);
        space.outline({QStringLiteral("=book 1-8"), QStringLiteral("+s 1-8"), QStringLiteral("-a 1-5"),
                       QStringLiteral("-b 5-8")});
        const RhythmHierarchy hierarchy = load(space);
        QCOMPARE(hierarchy.warnings, QStringList{QStringLiteral("小节奏「a」与「b」章节范围重叠")});
        // Beats 1-5 and 5-8 both claim chapter 5, index 4. A chapter claimed twice counts as
        // covered by neither beat.
        QCOMPARE(hierarchy.uncoveredChapterIds, QStringList{space.chapterIds[4]});
    }

    void anEmptyRangeCoversNothing() {
        RhythmSpace space;
        space.chapters(3);
        space.outline({QStringLiteral("=book 1-3"), QStringLiteral("+s 1-3"), QStringLiteral("-a 1-1"),
                       QStringLiteral("-empty 3-2")});
        const RhythmHierarchy hierarchy = load(space);
        QVERIFY(hierarchy.warnings.isEmpty());
        // The range 3-2 starts after its end and holds no chapter, so 2 and 3 stay uncovered. It
        // does not raise an overlap warning either.
        QCOMPARE(hierarchy.uncoveredChapterIds, (QStringList{space.chapterIds[1], space.chapterIds[2]}));
        QVERIFY(hierarchy.beatCovering(2) == nullptr);
        QVERIFY(hierarchy.beatCovering(3) == nullptr);
    }

    void aPlaceholderBookIsNoBook() {
        RhythmSpace space;
        space.chapters(2);
        // With no book row, outline() gives the stage neither a parent nor an edge, and the reader
        // has to supply the root itself.
        space.outline({QStringLiteral("+s 1-2"), QStringLiteral("-a 1-2")});
        const RhythmHierarchy hierarchy = load(space);
        QVERIFY(hierarchy.outline);
        QVERIFY(hierarchy.outline->root().isPlaceholder());
        // An outline exists and has a root, but a placeholder root does not count as a book.
        // Callers must test hasBook(), not just the outline.
        QVERIFY(!hierarchy.hasBook());
        QCOMPARE(hierarchy.warnings.value(0), QStringLiteral("「Work w」缺少摘要载体，已跳过"));
        QCOMPARE(hierarchy.beatCount(), 1);
    }

    void overlappingBeatsGiveTheSameCoveringBeatOnEveryLoad() {
        RhythmSpace space;
        space.chapters(8);
        // Enough beats that a hash would scatter them.
        QStringList rows{QStringLiteral("=book 1-8"), QStringLiteral("+s 1-8")};
        // Starts repeat as 1, 2, 3, 4, so beat0 is 1-8, beat3 is 4-8 and beat4 is 1-8 again. All
        // twelve therefore cover chapters 4 and 5.
        for (int i = 0; i < 12; ++i) rows << QStringLiteral("-beat%1 %2-8").arg(i).arg(1 + i % 4);
        space.outline(rows);
        const RhythmHierarchy first = load(space);
        // Among equal candidates the beat from the earliest row wins.
        QCOMPARE(first.beatCovering(5)->id(), space.nodes[QStringLiteral("beat0")]);
        for (int i = 0; i < 5; ++i) {
            const RhythmHierarchy again = load(space);
            QCOMPARE(again.beatCovering(5)->id(), space.nodes[QStringLiteral("beat0")]);
            QCOMPARE(again.beatCovering(4)->id(), space.nodes[QStringLiteral("beat0")]);
            // The warnings must also keep their wording and order, not only the chosen beat.
            QCOMPARE(again.warnings, first.warnings);
        }
        QCOMPARE(first.warnings.value(0), QStringLiteral("小节奏「beat0」与「beat1」章节范围重叠"));
    }

    void aMissingWorkFails() {
        RhythmSpace space;
        // An unknown work is an error to the caller and is not turned into an empty hierarchy with
        // a warning.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(RhythmHierarchyReader(space.repository).load(QStringLiteral("missing"))));
    }
};

QUILLORY_TEST_CLASS(RhythmHierarchyReaderTest)

}  // namespace quillory::ai::test

#include "rhythm_hierarchy_reader_test.moc"
