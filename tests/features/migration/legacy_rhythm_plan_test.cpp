/*
 * Drives the rhythm plan from compact volume lists and compares the result as one line of text per
 * stage. chaptersOf turns a list into chapter plans, legacyRhythmChaptersFrom reduces them to
 * numbered inputs, buildLegacyRhythmPlan groups those into stages and beats, and describe flattens
 * these for QCOMPARE. A separate case stops after the second step to look at positions, text
 * lengths and volume titles before any grouping.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_rhythm_plan.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;

namespace {

using Volumes = QStringList;

// Chapter plans in order: "-" is a chapter without volume, "=" a blank
// volume title, "P" a preface and "A" an appendix, anything else a chapter
// of that volume.
QList<LegacyChapterImportPlan> chaptersOf(const Volumes& volumes) {
    QList<LegacyChapterImportPlan> chapters;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        LegacyChapterImportPlan chapter;
        chapter.targetChapterId = QStringLiteral("c%1").arg(i);
        chapter.sortOrder = i;
        chapter.markdown = QStringLiteral("正文 %1").arg(i);
        const QString& volume = volumes[i];
        if (volume == QLatin1String("P")) {
            chapter.kind = LegacyImportTargetChapterKind::preface;
        } else if (volume == QLatin1String("A")) {
            chapter.kind = LegacyImportTargetChapterKind::appendix;
        } else if (volume == QLatin1String("=")) {
            // The title is present but blank, and has to count as no volume at all.
            chapter.legacyVolumeTitle = QStringLiteral("  ");
        } else if (volume != QLatin1String("-")) {
            // The padding checks trimming: stages come out titled V, while chapterInputs expects
            // the input to still carry the spaces, so the trim belongs to the grouping step.
            chapter.legacyVolumeTitle = QStringLiteral(" ") + volume + QStringLiteral(" ");
            chapter.legacyVolumeSummary = QStringLiteral(" 卷简介 ");
        }
        chapters.append(chapter);
    }
    return chapters;
}

// "title start-end [beat start-end, ...]" per stage.
QStringList describe(const QList<LegacyRhythmStagePlan>& stages) {
    QStringList lines;
    for (const LegacyRhythmStagePlan& stage : stages) {
        QStringList beats;
        for (const LegacyRhythmBeatPlan& beat : stage.beats) {
            beats.append(QStringLiteral("%1 %2-%3").arg(beat.title).arg(beat.startChapter).arg(beat.endChapter));
            // No expected row contains this marker, so a beat that gains a summary fails the
            // comparison.
            if (!beat.summary.isEmpty()) beats.append(QStringLiteral("<beat summary>"));
        }
        // The last call fills %4 and %5 in one pass, so a percent sign in the summary is not taken
        // for a place marker.
        lines.append(QStringLiteral("%1 %2-%3 (%4) [%5]")
                         .arg(stage.title)
                         .arg(stage.startChapter)
                         .arg(stage.endChapter)
                         .arg(stage.summary, beats.join(QStringLiteral(", "))));
    }
    return lines;
}

}  // namespace

class LegacyRhythmPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stages_data() {
        QTest::addColumn<Volumes>("volumes");
        QTest::addColumn<QStringList>("stages");
        const QString dash = QString(QChar(0x2013));
        // Beats hold up to five chapters: 12 chapters give 1-5, 6-10 and a remainder of 11-12.
        QTest::newRow("twelve chapters in one volume")
            << Volumes(12, QStringLiteral("第一卷"))
            << QStringList{"第一卷 1-12 (卷简介) [第1" + dash + "5章 1-5, 第6" + dash + "10章 6-10, 第11" + dash + "12章 11-12]"};
        // Once one chapter has a volume, the runs without one become stages too, titled by their
        // chapter range and with an empty summary.
        QTest::newRow("a volume over chapters 4 to 6 only")
            << Volumes{"-", "-", "-", "V", "V", "V", "-", "-", "-"}
            << QStringList{"第1" + dash + "3章 1-3 () [第1" + dash + "3章 1-3]", "V 4-6 (卷简介) [第4" + dash + "6章 4-6]",
                           "第7" + dash + "9章 7-9 () [第7" + dash + "9章 7-9]"};
        // Stages follow runs of neighbouring chapters, so a title that returns later opens a new
        // stage.
        QTest::newRow("A, B and A again") << Volumes{"A1", "B1", "A1"}
                                          << QStringList{"A1 1-1 (卷简介) [第1章 1-1]", "B1 2-2 (卷简介) [第2章 2-2]",
                                                         "A1 3-3 (卷简介) [第3章 3-3]"};
        QTest::newRow("no volume titles") << Volumes{"-", "-", "-"} << QStringList{};
        QTest::newRow("blank volume titles only") << Volumes{"=", "=", "-"} << QStringList{};
        QTest::newRow("no chapters") << Volumes{} << QStringList{};
        QTest::newRow("a one-chapter stage without volume")
            << Volumes{"V", "V", "V", "V", "V", "V", "V", "V", "-"}
            << QStringList{"V 1-8 (卷简介) [第1" + dash + "5章 1-5, 第6" + dash + "8章 6-8]", "第9" + dash + "9章 9-9 () [第9章 9-9]"};
        // Titles number the body chapters, 1 to 2, while start and end are positions in the whole
        // work, 2 to 3, because the preface takes position 1.
        QTest::newRow("a preface and an appendix shift nothing")
            << Volumes{"P", "V", "V", "A"}
            << QStringList{"V 2-3 (卷简介) [第1" + dash + "2章 2-3]"};
    }
    void stages() {
        QFETCH(Volumes, volumes);
        QFETCH(QStringList, stages);
        QCOMPARE(describe(buildLegacyRhythmPlan(legacyRhythmChaptersFrom(chaptersOf(volumes)))), stages);
    }

    void chapterInputs() {
        QList<LegacyChapterImportPlan> chapters = chaptersOf({"P", "V", "-"});
        // Whitespace, the ideographic space included, and closed code fences do not count. An
        // unclosed fence counts with its backticks, which leaves 4 + 3 + 3 = 10 characters.
        chapters[1].markdown = QStringLiteral("甲 乙\n```\n代码 块\n```\n丙\u3000丁```未闭合");
        // Each fence closes at the nearest marker, leaving a, b and c; a match reaching to the
        // last marker would leave 2 characters.
        chapters[2].markdown = QStringLiteral("a```x```b```y```c");
        const QList<LegacyRhythmChapterInput> inputs = legacyRhythmChaptersFrom(chapters);
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs[0].bodyPosition, 2);
        QCOMPARE(inputs[0].displayNumber, 1);
        QCOMPARE(inputs[0].textLength, qint64(QStringLiteral("甲乙丙丁```未闭合").size()));
        QCOMPARE(inputs[0].volumeTitle, std::optional<QString>(QStringLiteral(" V ")));
        QCOMPARE(inputs[1].bodyPosition, 3);
        QCOMPARE(inputs[1].displayNumber, 2);
        QCOMPARE(inputs[1].textLength, qint64(3));
        QCOMPARE(inputs[1].volumeTitle, std::nullopt);
    }
};

QUILLORY_TEST_CLASS(LegacyRhythmPlanTest)

#include "legacy_rhythm_plan_test.moc"
