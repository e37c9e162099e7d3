/*
 * Pins the arithmetic that keeps beats, stages and the book on matching chapter ranges when
 * chapters are appended or inserted, or beats are reordered or resized. Test rows are short
 * strings that beatsOf() turns into slots. A policy function takes these values and returns a
 * plan, which two helpers flatten into text again. Whole lists are compared, so a missing, extra
 * or reordered update fails the test. Ranges include both ends, and an end below the start means
 * empty.
 */
#include "test_registry.h"

#include "features/story/domain/rhythm_chapter_range_policy.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_range_policy_test {

using Range = RhythmChapterNumberRange;

RhythmBeatSlot beat(const QString& id, int start, int end, int order = 0, const QStringList& chapters = {}) {
    return RhythmBeatSlot{.blockId = id, .order = order, .range = {start, end}, .chapterIds = chapters};
}

// "id=[a,b]" per update, in plan order.
QStringList beatUpdatesOf(const RhythmChapterRangePlan& plan) {
    QStringList texts;
    for (const RhythmBeatRangeUpdate& update : plan.beatUpdates) {
        texts << update.blockId + u'=' + update.range.toString();
    }
    return texts;
}

// "id=n" per update, in plan order.
QStringList chapterUpdatesOf(const RhythmChapterRangePlan& plan) {
    QStringList texts;
    for (const RhythmChapterNumberUpdate& update : plan.chapterUpdates) {
        texts << update.chapterId + u'=' + QString::number(update.number);
    }
    return texts;
}

// Beats "id:start-end" in order; chapter lists "c1 c2".
std::vector<RhythmBeatSlot> beatsOf(const QStringList& specs) {
    std::vector<RhythmBeatSlot> beats;
    int order = 0;
    for (const QString& spec : specs) {
        // "B:7-8:b7 b8" splits into the id, the bounds and the chapter list. The list may be left
        // out, but the id and bounds may not, since at(1) is read without a check.
        const QStringList parts = spec.split(u':');
        const QStringList bounds = parts.at(1).split(u'-');
        // The position in the list becomes the order, so beats made here never tie; ties need
        // beat() called directly.
        beats.push_back(beat(parts.at(0), bounds.at(0).toInt(), bounds.at(1).toInt(), order++,
                             parts.size() > 2 ? parts.at(2).split(u' ', Qt::SkipEmptyParts) : QStringList()));
    }
    return beats;
}

}  // namespace rhythm_range_policy_test

using namespace rhythm_range_policy_test;

class RhythmChapterRangePolicyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rangeValues_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("extendTo");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("extended");
        QTest::addColumn<QString>("shifted");
        // Both ends count, so 3 to 7 is 7 - 3 + 1 = 5 chapters. Shifting moves both ends by one.
        QTest::newRow("grows") << 3 << 7 << 9 << false << 5 << "[3,9]"
                               << "[4,8]";
        // Extending never shrinks: a target of 6 leaves the end at 7.
        QTest::newRow("already reaches") << 3 << 7 << 6 << false << 5 << "[3,7]"
                                         << "[4,8]";
        QTest::newRow("ends there") << 3 << 7 << 7 << false << 5 << "[3,7]"
                                    << "[4,8]";
        // An empty range has no start worth keeping, so extending 5-4 to 9 gives [9,9] and not
        // [5,9]. Shifting moves it along and it stays empty.
        QTest::newRow("empty") << 5 << 4 << 9 << true << 0 << "[9,9]"
                               << "[6,5]";
        QTest::newRow("single") << 4 << 4 << 4 << false << 1 << "[4,4]"
                                << "[5,5]";
    }
    void rangeValues() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, extendTo);
        const Range range{start, end};
        QTEST(range.isEmpty(), "empty");
        QTEST(range.count(), "count");
        QTEST(range.extendEnd(extendTo).toString(), "extended");
        QTEST(range.shift().toString(), "shifted");
    }

    // The appended chapter is number 21 in every row, the stage is 11 to 20, and the book starts
    // at 1. Updates are expected in the order beat, stage, book.
    void extendForAppend_data() {
        QTest::addColumn<QString>("lastBeat");
        QTest::addColumn<bool>("withStage");
        QTest::addColumn<int>("bookEnd");  // 0: no book
        QTest::addColumn<QStringList>("updates");
        QTest::newRow("all three grow")
            << "15-20" << true << 20 << QStringList{"beat=[15,21]", "stage=[11,21]", "book=[1,21]"};
        // A book that ends at 30 already covers 21, so it gets no update at all, not even one with
        // equal values.
        QTest::newRow("book already longer")
            << "15-20" << true << 30 << QStringList{"beat=[15,21]", "stage=[11,21]"};
        // The usual state of a new last beat: 21-20 is empty and becomes [21,21], holding just the
        // appended chapter.
        QTest::newRow("empty last beat")
            << "21-20" << true << 20 << QStringList{"beat=[21,21]", "stage=[11,21]", "book=[1,21]"};
        QTest::newRow("no stage, no book") << "15-20" << false << 0 << QStringList{"beat=[15,21]"};
    }
    void extendForAppend() {
        QFETCH(QString, lastBeat);
        QFETCH(bool, withStage);
        QFETCH(int, bookEnd);
        const QStringList bounds = lastBeat.split(u'-');
        // Id and range of the book are absent together; an end of 0 stands for that in the rows.
        const auto bookId = bookEnd > 0 ? std::optional<QString>("book") : std::nullopt;
        const auto bookRange = bookEnd > 0 ? std::optional<Range>(Range{1, bookEnd}) : std::nullopt;
        const auto stageId = withStage ? std::optional<QString>("stage") : std::nullopt;
        // A stage id without its range leaves the stage alone too.
        const auto stageRange = withStage ? std::optional<Range>(Range{11, 20}) : std::nullopt;
        const RhythmChapterRangePlan plan = RhythmChapterRangePolicy::extendForAppend(
            bookId, bookRange, beat("beat", bounds.at(0).toInt(), bounds.at(1).toInt()), stageId, stageRange,
            21);
        QTEST(beatUpdatesOf(plan), "updates");
        QVERIFY(plan.chapterUpdates.empty());
    }

    void shiftForInsert_data() {
        QTest::addColumn<QStringList>("beats");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("updates");
        // Inserting at 10 leaves a alone as it ends at 5, stretches b because 10 lies inside it,
        // and moves c whole because it starts later. The stage starts at 11 and so moves to
        // [12,21], while the book only grows.
        QTest::newRow("inside a beat")
            << QStringList{"a:1-5", "b:6-12", "c:13-20"} << 10
            << QStringList{"b=[6,13]", "c=[14,21]", "stage=[12,21]", "book=[1,21]"};
        // A beat that starts at the inserted number is moved, not stretched: b goes from [6,12] to
        // [7,13], and chapter 6 is then in neither beat.
        QTest::newRow("at a beat's first chapter")
            << QStringList{"a:1-5", "b:6-12"} << 6 << QStringList{"b=[7,13]", "stage=[12,21]", "book=[1,21]"};
        // The empty beat starts after the insertion point but is not shifted and gets no update.
        QTest::newRow("empty beat stays")
            << QStringList{"a:1-5", "e:9-8"} << 3 << QStringList{"a=[1,6]", "stage=[12,21]", "book=[1,21]"};
        // The number 30 lies past the beat, the stage and the book, so the plan is empty.
        QTest::newRow("after everything") << QStringList{"a:1-5"} << 30 << QStringList();
    }
    void shiftForInsert() {
        QFETCH(QStringList, beats);
        QFETCH(int, number);
        const RhythmChapterRangePlan plan =
            RhythmChapterRangePolicy::shiftForInsert(beatsOf(beats), QStringLiteral("book"), Range{1, 20},
                                                     number, QStringLiteral("stage"), Range{11, 20});
        QTEST(beatUpdatesOf(plan), "updates");
        QVERIFY(plan.chapterUpdates.empty());
    }

    void assignChapters() {
        // Overlapping beats: the one of smaller order wins, list order breaks ties.
        const std::vector<RhythmBeatSlot> beats{beat("late", 1, 5, 1), beat("early", 4, 8, 0),
                                                beat("twin", 9, 10, 2), beat("twin2", 9, 12, 2)};
        std::vector<RhythmRangeChapter> slots;
        // Number 1 lies within the range of "late", yet the preface is missing from its expected
        // chapters: the kind decides too, not only the number.
        slots.push_back({"pre", "preface", 1});
        for (int n = 2; n <= 12; ++n) {
            slots.push_back({QStringLiteral("c%1").arg(n), "chapter", n});
        }
        slots.push_back({"app", "appendix", 13});
        // The "stale" id shows that old chapter lists are replaced and not added to. Chapters 4
        // and 5 lie in both "late" and "early" and go to "early", whose order is 0. The twins
        // share order 2, so 9 and 10 go to the one listed first, which leaves 11 and 12 for the
        // other.
        const std::vector<RhythmBeatSlot> assigned = RhythmChapterRangePolicy::assignChapters(
            {beat("late", 1, 5, 1, {"stale"}), beats[1], beats[2], beats[3]}, slots);
        QCOMPARE(assigned.size(), std::size_t(4));
        // The result keeps the order of the input, even though "early" is served first.
        QCOMPARE(assigned[0].blockId, QStringLiteral("late"));
        QCOMPARE(assigned[0].chapterIds, (QStringList{"c2", "c3"}));
        QCOMPARE(assigned[1].chapterIds, (QStringList{"c4", "c5", "c6", "c7", "c8"}));
        QCOMPARE(assigned[2].chapterIds, (QStringList{"c9", "c10"}));
        QCOMPARE(assigned[3].chapterIds, (QStringList{"c11", "c12"}));
        // Losing 4 and 5 does not narrow the range; only the chapter list changes.
        QCOMPARE(assigned[0].range, (Range{1, 5}));
    }

    // Beats come in their new order and take the free numbers from the lowest up, skipping the
    // held ones. Chapter updates also list chapters whose number stays the same. An empty beat
    // takes no number but is still placed: after A=[2,3] it becomes [4,3].
    void redistribute_data() {
        QTest::addColumn<QStringList>("beats");    // in the new order
        QTest::addColumn<QStringList>("numbers");  // "id=n"
        QTest::addColumn<QString>("scope");        // "" or "a-b"
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<QStringList>("beatUpdates");
        QTest::addColumn<QStringList>("chapterUpdates");
        // The free numbers are 3, 4, 5, 7 and 8, as 6 is held. B takes 3 and 4, and A takes 5, 7
        // and 8, so its range [5,8] spans the held 6 without any chapter of A getting it.
        QTest::newRow("swap without scope")
            << QStringList{"B:7-8:b7 b8", "A:3-5:a3 a4 a5"}
            << QStringList{"a3=3", "a4=4", "a5=5", "x6=6", "b7=7", "b8=8"} << "" << QList<int>{6}
            << QStringList{"B=[3,4]", "A=[5,8]"} << QStringList{"b7=3", "b8=4", "a3=5", "a4=7", "a5=8"};
        // A number given to an empty beat would overlap the beat holding it.
        QTest::newRow("empty beat stays empty")
            << QStringList{"A:2-3:a2 a3", "E:6-5", "B:4-5:b4 b5"}
            << QStringList{"a2=2", "a3=3", "b4=4", "b5=5"} << "1-10" << QList<int>()
            << QStringList{"A=[2,3]", "E=[4,3]", "B=[4,5]"} << QStringList{"a2=2", "a3=3", "b4=4", "b5=5"};
        // E has no chapters but covers two numbers, so it takes 4 and 5 as a reserve, and the
        // chapters of B move on to 6 and 7.
        QTest::newRow("beat without chapters keeps its size")
            << QStringList{"A:2-3:a2 a3", "E:6-7", "B:4-5:b4 b5"}
            << QStringList{"a2=2", "a3=3", "b4=4", "b5=5"} << "1-10" << QList<int>()
            << QStringList{"A=[2,3]", "E=[4,5]", "B=[6,7]"} << QStringList{"a2=2", "a3=3", "b4=6", "b5=7"};
        // Chapter 5 lies outside every beat: the scope fill must pass it by.
        QTest::newRow("held number skipped")
            << QStringList{"C:7-10:c7 c8 c9 c10", "B:5-5", "A:2-4:a2 a3 a4"}
            << QStringList{"a2=2", "a3=3", "a4=4", "x5=5", "c7=7", "c8=8", "c9=9", "c10=10"} << "2-10"
            << QList<int>{5} << QStringList{"C=[2,6]", "B=[7,7]", "A=[8,10]"}
            << QStringList{"c7=2", "c8=3", "c9=4", "c10=6", "a2=8", "a3=9", "a4=10"};
        // Scope 2 to 6 without 4 leaves four numbers. A takes 2 and 3, E takes 5, and B needs two
        // where only 6 is left. B comes back with [5,6], the range it had, and its chapters get no
        // updates.
        QTest::newRow("numbers run short")
            << QStringList{"A:2-3:a2 a3", "E:4-4", "B:5-6:b5 b6"}
            << QStringList{"a2=2", "a3=3", "b5=5", "b6=6"} << "2-6" << QList<int>{4}
            << QStringList{"A=[2,3]", "E=[5,5]", "B=[5,6]"} << QStringList{"a2=2", "a3=3"};
        // The chapter "gone" has no number in the map. A keeps [1,2], and even a1, which is known,
        // gets no update.
        QTest::newRow("unknown chapter adds nothing")
            << QStringList{"A:1-2:a1 gone"} << QStringList{"a1=1"} << "" << QList<int>()
            << QStringList{"A=[1,2]"} << QStringList();
    }
    void redistribute() {
        QFETCH(QStringList, beats);
        QFETCH(QStringList, numbers);
        QFETCH(QString, scope);
        QFETCH(QList<int>, held);
        QHash<QString, int> numberById;
        for (const QString& entry : numbers) {
            numberById.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1).toInt());
        }
        // An empty scope text must become nullopt and not a range of zeros, since the case without
        // a scope is one of those tested.
        std::optional<Range> scopeRange;
        if (!scope.isEmpty()) {
            scopeRange = Range{scope.section(u'-', 0, 0).toInt(), scope.section(u'-', 1).toInt()};
        }
        const RhythmChapterRangePlan plan = RhythmChapterRangePolicy::redistribute(
            numberById, scopeRange, beatsOf(beats), QSet<int>(held.begin(), held.end()));
        QTEST(beatUpdatesOf(plan), "beatUpdates");
        QTEST(chapterUpdatesOf(plan), "chapterUpdates");
    }

    void absorbSiblings_data() {
        QTest::addColumn<QStringList>("siblings");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("beatId");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("updates");
        const QStringList three{"a:1-5", "b:6-10", "c:11-15"};
        // Growing on both sides takes from both neighbours: a loses 4 and 5, c loses 11 and 12.
        QTest::newRow("middle set to 4-12")
            << three << "1-15"
            << "b" << 4 << 12 << QStringList{"a=[1,3]", "b=[4,12]", "c=[13,15]"};
        // The request 0 to 20 is first cut to the stage, 1 to 15. Both neighbours are left empty
        // right beside b, as [1,0] and [16,15].
        QTest::newRow("clamped to the stage")
            << three << "1-15"
            << "b" << 0 << 20 << QStringList{"a=[1,0]", "b=[1,15]", "c=[16,15]"};
        // Chapters given up are not left without a beat: 6 goes to a and 10 goes to c.
        QTest::newRow("shrinking gives to neighbours")
            << three << "1-15"
            << "b" << 7 << 9 << QStringList{"a=[1,6]", "b=[7,9]", "c=[10,15]"};
        // An end below the start is raised to the start, so 8 to 3 becomes the single chapter 8
        // and not an empty beat.
        QTest::newRow("end below start") << three << "1-15"
                                         << "b" << 8 << 3 << QStringList{"a=[1,7]", "b=[8,8]", "c=[9,15]"};
        // There is no beat before a, so only b gives way, and c is not listed because nothing
        // about it changed.
        QTest::newRow("first beat") << three << "1-15"
                                    << "a" << 1 << 7 << QStringList{"a=[1,7]", "b=[8,10]"};
        // Setting the range a beat already has gives an empty plan, and so does an id that is not
        // among the siblings.
        QTest::newRow("unchanged") << three << "1-15"
                                   << "b" << 6 << 10 << QStringList();
        QTest::newRow("unknown beat") << three << "1-15"
                                      << "z" << 6 << 10 << QStringList();
        // Siblings beyond the neighbours are cut back to the new range.
        QTest::newRow("across four beats")
            << QStringList{"a:1-5", "b:6-10", "c:11-15", "d:16-20"} << "1-20"
            << "b" << 6 << 17 << QStringList{"b=[6,17]", "c=[18,15]", "d=[18,20]"};
        // Swallowed beats before the target keep their start and have their end cut to 3, as in
        // [6,3] and [11,3]. Those after it keep their end instead, like [18,15] above. An empty
        // range may therefore end well below its start, so test for end below start and not for a
        // gap of one.
        QTest::newRow("back across four beats")
            << QStringList{"a:1-5", "b:6-10", "c:11-15", "d:16-20"} << "1-20"
            << "d" << 4 << 20 << QStringList{"a=[1,3]", "b=[6,3]", "c=[11,3]", "d=[4,20]"};
        // The empty neighbour lies before the stage, whose chapter 3 belongs to
        // the stage before: it takes only what the beat gave up.
        QTest::newRow("empty neighbour outside the stage")
            << QStringList{"e:3-2", "b:4-6"} << "4-6"
            << "b" << 5 << 6 << QStringList{"e=[4,4]", "b=[5,6]"};
        // The range of b does not change, but the empty neighbour still gets an update that moves
        // it from [3,2] to [4,3], at the start of the stage.
        QTest::newRow("empty neighbour moved into the stage")
            << QStringList{"e:3-2", "b:4-6"} << "4-6"
            << "b" << 4 << 6 << QStringList{"e=[4,3]"};
        // Growing to 12 reaches only into c, so a and d get no update.
        QTest::newRow("far siblings out of reach")
            << QStringList{"a:1-5", "b:6-10", "c:11-15", "d:16-20"} << "1-20"
            << "b" << 6 << 12 << QStringList{"b=[6,12]", "c=[13,15]"};
    }
    void absorbSiblings() {
        QFETCH(QStringList, siblings);
        QFETCH(QString, parent);
        QFETCH(QString, beatId);
        QFETCH(int, start);
        QFETCH(int, end);
        const Range parentRange{parent.section(u'-', 0, 0).toInt(), parent.section(u'-', 1).toInt()};
        // The end comes first and the start fourth. Both are plain int, so swapping them would
        // compile without complaint and test a different request.
        const RhythmChapterRangePlan plan =
            RhythmChapterRangePolicy::absorbSiblings(end, parentRange, beatsOf(siblings), start, beatId);
        QTEST(beatUpdatesOf(plan), "updates");
        QVERIFY(plan.chapterUpdates.empty());
    }
};

QUILLORY_TEST_CLASS(RhythmChapterRangePolicyTest)
#include "rhythm_chapter_range_policy_test.moc"
