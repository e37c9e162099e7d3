/*
 * Checks over 2000 random works that chapter numbers stay consistent when beats are reordered.
 * randomWork builds chapters and beat ranges, assignChapters hands the chapters to the beats, and
 * the beats are then shuffled and passed to redistribute. The returned plan is loaded into a map
 * from chapter id to new number, against which order, ranges and uniqueness are checked. A round
 * in which some beat kept its old range is counted apart and skips the uniqueness check.
 */
#include "test_registry.h"

#include "features/story/domain/rhythm_chapter_range_policy.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_redistribution_test {

struct RandomWork {
    std::vector<RhythmRangeChapter> slots;
    std::vector<RhythmBeatSlot> beats;
};

// A preface and an appendix now and then, sort-order gaps from deletions, and
// ascending beats with gaps and empty ranges between them.
RandomWork randomWork(QRandomGenerator& random) {
    RandomWork work;
    int storage = 1;
    if (random.bounded(3) == 0) {
        work.slots.push_back({QStringLiteral("preface"), QStringLiteral("preface"), storage});
        storage += 1 + random.bounded(2);
    }
    const int bodyCount = 1 + random.bounded(40);
    for (int i = 0; i < bodyCount; ++i) {
        work.slots.push_back({QStringLiteral("c%1").arg(i), QStringLiteral("chapter"), storage});
        // Three times in four the next number follows directly. Otherwise one to three numbers are
        // skipped, so 5 is followed by 7, 8 or 9.
        storage += random.bounded(4) == 0 ? 2 + random.bounded(3) : 1;
    }
    if (random.bounded(3) == 0) {
        work.slots.push_back({QStringLiteral("appendix"), QStringLiteral("appendix"), storage});
    }
    const int last = work.slots.back().storageNumber;
    int next = 1 + random.bounded(2);
    const int beatCount = 1 + random.bounded(8);
    for (int b = 0; b < beatCount && next <= last + 1; ++b) {
        const bool empty = random.bounded(5) == 0;
        // An empty range ends one below its start: with next at 5 it is 5-4, and the following
        // beat may start at 5 again. Other ranges may run up to two numbers past the last chapter,
        // so a beat can cover numbers that no chapter has.
        const int end = empty ? next - 1 : std::min(last + 2, next + random.bounded(8));
        work.beats.push_back({QStringLiteral("beat%1").arg(b), b, {next, end}, {}});
        next = end + 1 + random.bounded(3);
    }
    return work;
}

}  // namespace rhythm_redistribution_test

using namespace rhythm_redistribution_test;

class RhythmRangeRedistributionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // After a reorder the beats carry their chapters along: each keeps its
    // chapters' relative order and no two chapters share a number, unless
    // the numbers ran short and a beat with chapters kept its old range.
    void reorderKeepsChaptersDistinctAndInOrder() {
        // The fixed seed repeats the same works on each run, so a failing round can be reproduced.
        QRandomGenerator random(6911);
        int checked = 0;
        int ranShort = 0;
        for (int round = 0; round < 2000; ++round) {
            const RandomWork work = randomWork(random);
            if (work.beats.empty()) {
                continue;
            }
            QHash<QString, int> numberById;
            for (const RhythmRangeChapter& slot : work.slots) {
                numberById.insert(slot.chapterId, slot.storageNumber);
            }
            std::vector<RhythmBeatSlot> beats =
                RhythmChapterRangePolicy::assignChapters(work.beats, work.slots);
            QSet<QString> inBeats;
            for (const RhythmBeatSlot& beat : beats) {
                inBeats.unite(QSet<QString>(beat.chapterIds.begin(), beat.chapterIds.end()));
            }
            // Numbers of chapters that no beat holds. Those chapters stay put, so handing one of
            // these numbers to a beat's chapter would make a duplicate.
            QSet<int> heldElsewhere;
            for (const RhythmRangeChapter& slot : work.slots) {
                if (!inBeats.contains(slot.chapterId)) {
                    heldElsewhere.insert(slot.storageNumber);
                }
            }
            std::shuffle(beats.begin(), beats.end(), random);
            std::optional<RhythmChapterNumberRange> scope;
            // One round in four passes no scope. The others pass the smallest range that spans all
            // the beats, whatever their shuffled order.
            if (random.bounded(4) != 0) {
                RhythmChapterNumberRange hull{beats.front().range.startChapter,
                                              beats.front().range.endChapter};
                for (const RhythmBeatSlot& beat : beats) {
                    hull.startChapter = std::min(hull.startChapter, beat.range.startChapter);
                    hull.endChapter = std::max(hull.endChapter, beat.range.endChapter);
                }
                scope = hull;
            }

            const RhythmChapterRangePlan plan =
                RhythmChapterRangePolicy::redistribute(numberById, scope, beats, heldElsewhere);
            QCOMPARE(plan.beatUpdates.size(), beats.size());
            QHash<QString, int> moved;
            for (const RhythmChapterNumberUpdate& update : plan.chapterUpdates) {
                QVERIFY(!moved.contains(update.chapterId));
                moved.insert(update.chapterId, update.number);
            }
            bool keptOldRange = false;
            for (std::size_t b = 0; b < beats.size(); ++b) {
                const RhythmBeatSlot& beat = beats[b];
                // Updates come back in the order the beats were passed in, which is what lets
                // index b pair the two lists.
                QCOMPARE(plan.beatUpdates[b].blockId, beat.blockId);
                if (beat.chapterIds.isEmpty()) {
                    continue;
                }
                // A beat that ran short is recognised by its first chapter having no new number;
                // its range must then be unchanged.
                if (!moved.contains(beat.chapterIds.front())) {
                    keptOldRange = true;
                    QCOMPARE(plan.beatUpdates[b].range, beat.range);
                    continue;
                }
                for (qsizetype j = 1; j < beat.chapterIds.size(); ++j) {
                    QVERIFY(moved.value(beat.chapterIds.at(j - 1)) < moved.value(beat.chapterIds.at(j)));
                }
                // The new range runs from the first to the last new number: chapters moved to 4, 5
                // and 7 give 4-7.
                QCOMPARE(plan.beatUpdates[b].range.startChapter, moved.value(beat.chapterIds.front()));
                QCOMPARE(plan.beatUpdates[b].range.endChapter, moved.value(beat.chapterIds.back()));
            }
            if (keptOldRange) {
                ++ranShort;
                continue;
            }
            QSet<int> numbers;
            for (const RhythmRangeChapter& slot : work.slots) {
                QVERIFY2(!inBeats.contains(slot.chapterId) || moved.contains(slot.chapterId),
                         qPrintable(slot.chapterId));
                // A chapter outside the beats keeps its storage number, so clashes between moved
                // and unmoved chapters are caught too.
                const int number = moved.value(slot.chapterId, slot.storageNumber);
                QVERIFY2(!numbers.contains(number),
                         qPrintable(QStringLiteral("round %1: %2 twice").arg(round).arg(number)));
                numbers.insert(number);
            }
            ++checked;
        }
        // Without this floor the test could pass with nearly every round skipped as ran short.
        QVERIFY(checked > 1500);
        qInfo("%d plans checked, %d ran short", checked, ranShort);
    }
};

QUILLORY_TEST_CLASS(RhythmRangeRedistributionTest)
#include "rhythm_range_redistribution_test.moc"
