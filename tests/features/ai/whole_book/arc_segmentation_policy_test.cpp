/*
 * Checks how a run of chapters is split into story arcs: reading flags from a chapter card,
 * scoring one chapter as a boundary, segmenting the run, and wording an arc's title and summary.
 * The helpers build chapters through the same card reader that is under test, so a fault in flag
 * reading also shows up in the scoring and segmenting tests. Segmenting results are turned into
 * one short string, which lets a row state ranges, scores and reasons together. A run that is not
 * empty must end in an open arc, whatever its signals.
 */
#include "test_registry.h"
#include "whole_book_metatypes.h"

#include "features/ai/domain/arc_segmentation_policy.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

namespace quillory::ai::test {

using SignalFlags = QStringList;

// A chapter with the named flags set through its card's signals text.
ChapterArcSignal arcChapter(int number, const SignalFlags& flags = {}, const QString& functionKind = {}) {
    // Each flag becomes "name":true with no space after the colon, because the reader matches that
    // exact text. arcChapter(3, {goalResolved}) therefore passes {"goalResolved":true}, with id c3
    // and title T3; no flags gives {}.
    QStringList members;
    for (const QString& flag : flags) {
        members << u'"' + flag + QStringLiteral("\":true");
    }
    return ChapterArcSignal::fromChapterCard(QStringLiteral("c%1").arg(number), number,
                                             QStringLiteral("T%1").arg(number), functionKind,
                                             u'{' + members.join(u',') + u'}');
}

// Chapters first..last; `special` replaces the plain chapter of its number.
std::vector<ChapterArcSignal> arcBook(int first, int last,
                                      const std::vector<ChapterArcSignal>& special = {}) {
    // A special chapter numbered outside first..last is silently left out, and if two share a
    // number the later one wins.
    std::vector<ChapterArcSignal> chapters;
    for (int number = first; number <= last; ++number) {
        chapters.push_back(arcChapter(number));
        for (const ChapterArcSignal& chapter : special) {
            if (chapter.chapterNumber == number) {
                chapters.back() = chapter;
            }
        }
    }
    return chapters;
}

// "1-12 0.00 [reasons]; 13-20 open".
QString describeArcs(const std::vector<SegmentedArc>& arcs) {
    QStringList parts;
    for (const SegmentedArc& arc : arcs) {
        const QString range =
            QStringLiteral("%1-%2").arg(arc.firstChapterNumber()).arg(arc.lastChapterNumber());
        // An open arc prints its range alone, so its score and reasons are not compared. A closed
        // arc prints the score with two decimals, which must match the expected text exactly.
        parts << (arc.isOpen() ? range + QStringLiteral(" open")
                               : QStringLiteral("%1 %2 [%3]")
                                     .arg(range)
                                     .arg(arc.score, 0, 'f', 2)
                                     .arg(arc.reasons.join(u'|')));
    }
    return parts.join(QStringLiteral("; "));
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

// Lets test rows carry the chapter vector as a column. The macro specialises a Qt template, so it
// has to stand at global scope, outside the project's namespaces.
Q_DECLARE_METATYPE(std::vector<quillory::ai::ChapterArcSignal>)

class ArcSegmentationPolicyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scoresABoundary_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("functionKind");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QStringList>("reasons");
        // An advancing goal earns no points and no reason, and the total never drops below 0.
        QTest::newRow("goal advanced alone clamps to 0")
            << QStringList{QStringLiteral("goalAdvanced")} << QString() << 0 << QStringList();
        // The rows let single weights be worked out: a resolved goal is worth 35, as the next row
        // shows, so the resolution function adds 25 to reach 60.
        QTest::newRow("resolved and resolution")
            << QStringList{QStringLiteral("goalResolved")} << QStringLiteral("resolution") << 60
            << QStringList{QStringLiteral("阶段目标已解决"), QStringLiteral("章功能为收束")};
        QTest::newRow("advanced does not count against resolved")
            << QStringList{QStringLiteral("goalAdvanced"), QStringLiteral("goalResolved")} << QString() << 35
            << QStringList{QStringLiteral("阶段目标已解决")};
        // The flags are given as time, place, turn, but the reasons come back as turn, place,
        // time. Their order is fixed by the policy and not by the card, so summaries built from
        // them stay stable.
        QTest::newRow("turn, place and time")
            << QStringList{QStringLiteral("timeShift"), QStringLiteral("locationShift"),
                           QStringLiteral("relationshipTurn")}
            << QString() << 25
            << QStringList{QStringLiteral("关系转折"), QStringLiteral("场景切换"),
                           QStringLiteral("时间跳跃")};
        QTest::newRow("every flag and climax clamps to 1")
            << QStringList{QStringLiteral("goalAdvanced"),  QStringLiteral("goalResolved"),
                           QStringLiteral("locationShift"), QStringLiteral("timeShift"),
                           QStringLiteral("povShift"),      QStringLiteral("relationshipTurn"),
                           QStringLiteral("powerChange"),   QStringLiteral("mysteryPaidOff"),
                           QStringLiteral("tensionReset")}
            << QStringLiteral("climax") << 100
            << QStringList{QStringLiteral("阶段目标已解决"), QStringLiteral("章功能为高潮"),
                           QStringLiteral("伏笔已兑现"),     QStringLiteral("张力重置"),
                           QStringLiteral("关系转折"),       QStringLiteral("能力/地位变化"),
                           QStringLiteral("场景切换"),       QStringLiteral("时间跳跃"),
                           QStringLiteral("视角切换")};
    }
    void scoresABoundary() {
        QFETCH(QStringList, flags);
        QFETCH(QString, functionKind);
        QFETCH(int, hundredths);
        QFETCH(QStringList, reasons);
        const ArcBoundaryScore score =
            ArcSegmentationPolicy::standard().scoreBoundary(arcChapter(7, flags, functionKind));
        QCOMPARE(score.hundredths, hundredths);
        // The score is held in whole hundredths and divided only when read, so sums such as 35 +
        // 25 meet a threshold of 60 exactly, without floating-point drift.
        QCOMPARE(score.score(), hundredths / 100.0);
        QCOMPARE(score.reasons, reasons);
    }

    // The card's text is searched, not parsed: only `"flag":true` counts.
    void readsFlagsFromTheCardText_data() {
        QTest::addColumn<QString>("signalsJson");
        QTest::addColumn<bool>("goalResolved");
        QTest::newRow("set") << QStringLiteral(R"({"goalResolved":true})") << true;
        // Valid JSON with a space after the colon is not recognised, so whatever writes the card
        // must use the compact form.
        QTest::newRow("with a space") << QStringLiteral(R"({"goalResolved": true})") << false;
        QTest::newRow("false") << QStringLiteral(R"({"goalResolved":false})") << false;
        QTest::newRow("not JSON") << QStringLiteral(R"(x "goalResolved":true)") << true;
        QTest::newRow("empty") << QString() << false;
    }
    void readsFlagsFromTheCardText() {
        QFETCH(QString, signalsJson);
        QFETCH(bool, goalResolved);
        const ChapterArcSignal chapter = ChapterArcSignal::fromChapterCard(
            QStringLiteral("c"), 1, QStringLiteral("t"), QString(), signalsJson);
        QCOMPARE(chapter.goalResolved, goalResolved);
        // Holds for each row: finding one flag must not set another.
        QCOMPARE(chapter.goalAdvanced, false);
    }

    void segmentsARun_data() {
        QTest::addColumn<std::vector<ChapterArcSignal>>("chapters");
        QTest::addColumn<QList<int>>("boundaries");
        QTest::addColumn<int>("maxOverride");  // 0: none
        QTest::addColumn<QString>("arcs");
        // An arc closes at 12 chapters even with a score of 0, and the limit is then given as its
        // reason. The 8 chapters left over stay open.
        QTest::newRow("no signals close at the largest arc")
            << arcBook(1, 20) << QList<int>() << 0
            << QStringLiteral("1-12 0.00 [达到单弧上限 12 章]; 13-20 open");
        // An override can only raise the limit: with 24, all 20 chapters fit in one arc, while the
        // 8 in the next row is ignored and 12 still applies.
        QTest::newRow("override of 24 keeps one open arc")
            << arcBook(1, 20) << QList<int>() << 24 << QStringLiteral("1-20 open");
        QTest::newRow("override at or below 12 is ignored")
            << arcBook(1, 14) << QList<int>() << 8
            << QStringLiteral("1-12 0.00 [达到单弧上限 12 章]; 13-14 open");
        // With a closing chapter function, 0.60 is enough once the arc has 3 chapters. The arc
        // takes its score and reasons from the chapter that closes it.
        QTest::newRow("0.6 closes by resolution at 3 chapters")
            << arcBook(1, 8, {arcChapter(3, {QStringLiteral("goalResolved")}, QStringLiteral("resolution"))})
            << QList<int>() << 0 << QStringLiteral("1-3 0.60 [阶段目标已解决|章功能为收束]; 4-8 open");
        // The same 0.60 at chapter 2 comes too early. It is not carried forward: chapter 3 is
        // judged on its own signals, so the arc stays open.
        QTest::newRow("resolution before 3 chapters waits")
            << arcBook(1, 8, {arcChapter(2, {QStringLiteral("goalResolved")}, QStringLiteral("resolution"))})
            << QList<int>() << 0 << QStringLiteral("1-8 open");
        // 35 for the resolved goal and 20 for turn and place make 55. Without a closing function
        // the bar is 65, which the next row reaches because the paid-off mystery adds 10.
        QTest::newRow("0.55 without a closing function waits for 0.65")
            << arcBook(1, 8,
                       {arcChapter(6, {QStringLiteral("goalResolved"), QStringLiteral("relationshipTurn"),
                                       QStringLiteral("locationShift")})})
            << QList<int>() << 0 << QStringLiteral("1-8 open");
        QTest::newRow("0.65 from the sixth chapter")
            << arcBook(1, 9,
                       {arcChapter(6, {QStringLiteral("goalResolved"), QStringLiteral("relationshipTurn"),
                                       QStringLiteral("locationShift"), QStringLiteral("mysteryPaidOff")})})
            << QList<int>() << 0
            << QStringLiteral("1-6 0.65 [阶段目标已解决|伏笔已兑现|关系转折|场景切换]; 7-9 open");
        // A listed boundary lowers the bar to 0.25 but does not close an arc by itself; turn and
        // place reach only 0.20.
        QTest::newRow("0.2 at a boundary closes nothing")
            << arcBook(1, 8,
                       {arcChapter(4, {QStringLiteral("relationshipTurn"), QStringLiteral("locationShift")})})
            << QList<int>{4} << 0 << QStringLiteral("1-8 open");
        // The time shift adds the missing 5. The reason for the boundary is appended after the
        // scored ones, and the score itself stays at 0.25.
        QTest::newRow("0.25 at a boundary closes with the extra reason")
            << arcBook(1, 8,
                       {arcChapter(4, {QStringLiteral("relationshipTurn"), QStringLiteral("locationShift"),
                                       QStringLiteral("timeShift")})})
            << QList<int>{4} << 0
            << QStringLiteral("1-4 0.25 [关系转折|场景切换|时间跳跃|区域导航确认剧情收束]; 5-8 open");
        // Same signals as the row above, but the listed boundary is chapter 5, which has no
        // signals; chapter 4 has them but is not listed. Both must fall on the same chapter.
        QTest::newRow("0.25 off the boundaries closes nothing")
            << arcBook(1, 8,
                       {arcChapter(4, {QStringLiteral("relationshipTurn"), QStringLiteral("locationShift"),
                                       QStringLiteral("timeShift")})})
            << QList<int>{5} << 0 << QStringLiteral("1-8 open");
        // A resolved goal with a climax would be a strong close, but no chapter follows it, so the
        // arc is left open for chapters still to come.
        QTest::newRow("the last chapter is never scored")
            << arcBook(1, 4, {arcChapter(4, {QStringLiteral("goalResolved")}, QStringLiteral("climax"))})
            << QList<int>() << 0 << QStringLiteral("1-4 open");
        QTest::newRow("one chapter") << arcBook(5, 5) << QList<int>() << 0 << QStringLiteral("5-5 open");
        QTest::newRow("no chapters") << std::vector<ChapterArcSignal>() << QList<int>() << 0 << QString();
    }
    void segmentsARun() {
        QFETCH(std::vector<ChapterArcSignal>, chapters);
        QFETCH(QList<int>, boundaries);
        QFETCH(int, maxOverride);
        QFETCH(QString, arcs);
        // Rows hold a list for easy writing, while the policy takes a set, so order and duplicates
        // in a row make no difference.
        const QSet<int> boundarySet(boundaries.begin(), boundaries.end());
        // A column cannot be left out of a row, so 0 stands for no override and becomes nullopt
        // here.
        const std::optional<int> override = maxOverride > 0 ? std::optional<int>(maxOverride) : std::nullopt;
        const std::vector<SegmentedArc> result =
            ArcSegmentationPolicy::standard().segment(chapters, boundarySet, override);
        QCOMPARE(describeArcs(result), arcs);
        // describeArcs would show an open arc anywhere in the result, so this states the rule
        // separately: the last arc is the open one. Calling back() on an empty vector is
        // undefined, hence the guard.
        if (!result.empty()) {
            QVERIFY(result.back().isOpen());
        }
    }

    void titlesAndSummariesOfArcs() {
        const SegmentedArc single{.chapters = {arcChapter(7)}};
        QCOMPARE(single.title(), QStringLiteral("第7章"));
        // With no reasons recorded, the summary uses a fixed phrase in their place. A single
        // chapter is both first and last, so its title appears on both sides of the arrow.
        QCOMPARE(single.summary(), QStringLiteral("T7 → T7；封弧依据：本段收束"));
        const SegmentedArc several{
            .chapters = {arcChapter(7), arcChapter(8), arcChapter(9)},
            .score = 0.6,
            .reasons = {QStringLiteral("阶段目标已解决"), QStringLiteral("章功能为收束")}};
        QCOMPARE(several.title(), QStringLiteral("第7-9章"));
        // Only the first and last titles appear; T8 is left out, though chapterIds() still lists
        // all three chapters.
        QCOMPARE(several.summary(), QStringLiteral("T7 → T9；封弧依据：阶段目标已解决、章功能为收束"));
        QCOMPARE(several.chapterIds(),
                 (QStringList{QStringLiteral("c7"), QStringLiteral("c8"), QStringLiteral("c9")}));
        SegmentedArc longTitled{.chapters = {arcChapter(1)}};
        // The summary begins with this title, so 300 characters put the cut inside it: 200 units
        // are kept and the ellipsis brings the size to 201. The limit therefore applies to the
        // text before the ellipsis.
        longTitled.chapters.front().title = QString(300, u'长');
        const QString summary = longTitled.summary();
        QCOMPARE(summary.size(), 201);
        QVERIFY(summary.endsWith(u'…'));
        // "😀" at units 199-200: the cut keeps 199 units, not half the pair.
        longTitled.chapters.front().title = QString(199, u'长') + QStringLiteral("😀") + QString(20, u'长');
        QCOMPARE(longTitled.summary(), QString(199, u'长') + QStringLiteral("…"));
    }
};

QUILLORY_TEST_CLASS(ArcSegmentationPolicyTest)
#include "arc_segmentation_policy_test.moc"
