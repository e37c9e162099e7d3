/*
 * Checks the slot plan on plain values, without a repository. Short spec strings are parsed into
 * chapter snapshots and ranges, then passed to buildRhythmChapterSlotPlan or
 * resolveNextAppendableChapterNumber. The large table covers the block reasons, the counts and the
 * slots open for generation, and the smaller tests cover slot contents and the append point. Rows
 * are independent of each other.
 */
#include "test_registry.h"

#include "features/story/domain/rhythm_chapter_slot_plan.h"

#include <QStringList>
#include <QTest>

using namespace quillory::story;

namespace {

// "1s 2e 6a": chapter numbers with a summary (s), an empty one (e), or an appendix (a).
std::vector<RhythmChapterSnapshot> slotPlanChapters(const QString& spec) {
    std::vector<RhythmChapterSnapshot> chapters;
    for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
        // The last character is the mark and the rest is the number: "12e" gives 12 and 'e'.
        const int number = item.chopped(1).toInt();
        const QChar mark = item.back();
        // Snapshots keep the order of the spec, so "3e 1s 2s" yields an unsorted list. For "e" and
        // "a" the summary is two spaces, which means the plan has to treat a blank summary as an
        // empty one.
        chapters.push_back({.chapterId = QStringLiteral("c%1").arg(number),
                            .chapterNumber = number,
                            .sortOrder = number - 1,
                            .title = QStringLiteral("第%1章").arg(number),
                            .summary = mark == u's' ? QStringLiteral("写好了") : QStringLiteral("  "),
                            .revision = 1,
                            .updatedAt = 10,
                            .kind = mark == u'a' ? QStringLiteral("appendix") : QStringLiteral("chapter")});
    }
    return chapters;
}

// "1-3 6-9" gives {1, 3} and {6, 9}; an empty spec gives no ranges, which the rows use for a beat
// without siblings.
std::vector<RhythmChapterRange> slotPlanRanges(const QString& spec) {
    std::vector<RhythmChapterRange> ranges;
    for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
        ranges.push_back({item.section(u'-', 0, 0).toInt(), item.section(u'-', 1).toInt()});
    }
    return ranges;
}

}  // namespace

class RhythmChapterSlotPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void planFollowsTheBeatAndTheChapters_data() {
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("siblings");
        QTest::addColumn<int>("block");
        QTest::addColumn<QList<int>>("counts");  // with summary, empty, missing, appendable
        QTest::addColumn<QList<int>>("generatable");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QString>("label");
        // The block reason travels through the table as an int, so its enum needs no metatype
        // declaration.
        const auto b = [](RhythmChapterSlotBlock block) { return int(block); };
        // The sibling ends at 5 and the beat starts at 6, so touching ranges do not overlap. The
        // append point is 6, and all three missing chapters can be appended.
        QTest::newRow("missing chapters after the last one")
            << QStringLiteral("1s 2s 3s 4s 5s") << 6 << 8 << QStringLiteral("1-10") << QStringLiteral("1-5")
            << b(RhythmChapterSlotBlock::none) << QList<int>{0, 0, 3, 3} << QList<int>{6, 7, 8} << 3
            << QStringLiteral("第6-8章");
        // Slot 6 holds an appendix but counts as missing, not as existing, because a new chapter
        // would push the appendix back.
        QTest::newRow("an appendix where the beat starts moves on")
            << QStringLiteral("1s 2s 3s 4s 5s 6a") << 6 << 8 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::none) << QList<int>{0, 0, 3, 3} << QList<int>{6, 7, 8} << 3
            << QStringLiteral("第6-8章");
        // The next chapter would be number 6, but the beat starts at 7. Both slots are missing and
        // neither can be appended, since that would skip 6.
        QTest::newRow("a gap before the append point")
            << QStringLiteral("1s 2s 3s 4s 5s 6a") << 7 << 8 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::gapBeforeAppendPoint) << QList<int>{0, 0, 2, 0} << QList<int>{} << 0
            << QStringLiteral("第7-8章");
        // Chapter 3 is missing although 4 exists, so it cannot be appended in order. The whole
        // plan is blocked: even the empty chapter 4 is not offered.
        QTest::newRow("existing chapters after a hole")
            << QStringLiteral("1s 2s 4e") << 3 << 5 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::middleGap) << QList<int>{0, 1, 2, 0} << QList<int>{} << 0
            << QStringLiteral("第3-5章");
        // Having nothing left to write is reported as a block reason too, while the slots and the
        // label are still filled in.
        QTest::newRow("every chapter has a summary")
            << QStringLiteral("1s 2s 3s") << 1 << 3 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::allComplete) << QList<int>{3, 0, 0, 0} << QList<int>{} << 0
            << QStringLiteral("第1-3章");
        // Chapter 2 can be filled and the append point is 3, so 2, 3 and 4 are all open.
        QTest::newRow("empty summaries and missing chapters")
            << QStringLiteral("1s 2e") << 2 << 4 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::none) << QList<int>{0, 1, 2, 2} << QList<int>{2, 3, 4} << 3
            << QStringLiteral("第2-4章");
        // All eight slots are listed as generatable, but one round is capped at 5, so the maximum
        // can be smaller than the list.
        QTest::newRow("eight open slots")
            << QStringLiteral("1e 2e 3e 4e") << 1 << 8 << QStringLiteral("1-10") << QString()
            << b(RhythmChapterSlotBlock::none) << QList<int>{0, 4, 4, 4} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
            << 5 << QStringLiteral("第1-8章");
        // 4-6 and 6-9 share just chapter 6, which shows that range ends are inclusive. From here
        // on the rows have a rejected range: no counts, no slots and no label.
        QTest::newRow("a sibling overlaps")
            << QStringLiteral("1s") << 4 << 6 << QStringLiteral("1-10") << QStringLiteral("1-3 6-9")
            << b(RhythmChapterSlotBlock::overlapsSibling) << QList<int>{0, 0, 0, 0} << QList<int>{} << 0
            << QString();
        QTest::newRow("a range from 0") << QStringLiteral("1s") << 0 << 3 << QStringLiteral("1-10")
                                        << QString() << b(RhythmChapterSlotBlock::invalidRange)
                                        << QList<int>{0, 0, 0, 0} << QList<int>{} << 0 << QString();
        QTest::newRow("an end before the start") << QStringLiteral("1s") << 5 << 4 << QStringLiteral("1-10")
                                                 << QString() << b(RhythmChapterSlotBlock::invalidRange)
                                                 << QList<int>{0, 0, 0, 0} << QList<int>{} << 0 << QString();
        // The start at 9 is inside the stage, but the end at 12 is past 10; both ends must fit.
        QTest::newRow("past the stage") << QStringLiteral("1s") << 9 << 12 << QStringLiteral("1-10")
                                        << QString() << b(RhythmChapterSlotBlock::outsideParent)
                                        << QList<int>{0, 0, 0, 0} << QList<int>{} << 0 << QString();
        // The beat 1-2 would fit into 0-10 by its numbers, yet a stage starting at 0 counts as
        // having no range.
        QTest::newRow("a stage without a range") << QStringLiteral("1s") << 1 << 2 << QStringLiteral("0-10")
                                                 << QString() << b(RhythmChapterSlotBlock::outsideParent)
                                                 << QList<int>{0, 0, 0, 0} << QList<int>{} << 0 << QString();
    }
    void planFollowsTheBeatAndTheChapters() {
        QFETCH(QString, chapters);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, parent);
        QFETCH(QString, siblings);
        QFETCH(int, block);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, generatable);
        QFETCH(int, maxCount);
        QFETCH(QString, label);
        // front() needs at least one parent range, so a new row must not leave the parent spec
        // empty.
        const RhythmChapterSlotPlan plan = buildRhythmChapterSlotPlan(
            slotPlanChapters(chapters), start, end, slotPlanRanges(parent).front(), slotPlanRanges(siblings));
        QCOMPARE(int(plan.block), block);
        QCOMPARE((QList<int>{plan.existingWithSummaryCount, plan.existingEmptySummaryCount, plan.missingCount,
                             plan.appendableCount}),
                 counts);
        QList<int> open;
        for (const RhythmChapterSlot& slot : plan.generatableSlots()) open << slot.chapterNumber;
        QCOMPARE(open, generatable);
        QCOMPARE(plan.maxGenerateCount(), maxCount);
        // canGenerate() must agree with the maximum, so it has no column of its own.
        QCOMPARE(plan.canGenerate(), maxCount > 0);
        // An absent label becomes an empty string here, to match the rows that expect none.
        QCOMPARE(plan.rangeLabel.value_or(QString()), label);
        // The label tells the two outcomes apart. A usable range has one slot per chapter, so 6 to
        // 8 gives three, even if the plan is blocked by a gap; a rejected range has no slots.
        if (!label.isEmpty())
            QCOMPARE(plan.slots.size(), std::size_t(end - start + 1));
        else
            QVERIFY(plan.slots.empty());
    }

    void slotsCarryTheirChapters() {
        // The chapters are given out of order, so a slot must find its chapter by number and not
        // by position in the list.
        const RhythmChapterSlotPlan plan =
            buildRhythmChapterSlotPlan(slotPlanChapters(QStringLiteral("3e 1s 2s")), 2, 4, {1, 10}, {});
        QCOMPARE(plan.slots.size(), std::size_t{3});
        QCOMPARE(plan.slots[0].status, RhythmChapterSlotStatus::existingWithSummary);
        QCOMPARE(plan.slots[1].status, RhythmChapterSlotStatus::existingEmptySummary);
        QCOMPARE(plan.slots[1].snapshot->chapterId, QStringLiteral("c3"));
        QCOMPARE(plan.slots[2].status, RhythmChapterSlotStatus::missing);
        // A missing slot carries no snapshot, so callers have to check before reading one.
        QVERIFY(!plan.slots[2].snapshot);
    }

    void appendPointIsTheFirstAppendixOrTheNextNumber_data() {
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<int>("appendPoint");
        QTest::newRow("no chapters") << QString() << 1;
        // The highest number is 4, so the result is 5: the hole at 3 is not reused, and the order
        // of the input does not matter.
        QTest::newRow("after the last") << QStringLiteral("2s 1s 4e") << 5;
        // The appendix gives up its own number, 3, to the next chapter.
        QTest::newRow("the appendix") << QStringLiteral("1s 2s 3a") << 3;
    }
    void appendPointIsTheFirstAppendixOrTheNextNumber() {
        QFETCH(QString, chapters);
        QFETCH(int, appendPoint);
        QCOMPARE(resolveNextAppendableChapterNumber(slotPlanChapters(chapters)), appendPoint);
    }
};

QUILLORY_TEST_CLASS(RhythmChapterSlotPlanTest)

#include "rhythm_chapter_slot_plan_test.moc"
