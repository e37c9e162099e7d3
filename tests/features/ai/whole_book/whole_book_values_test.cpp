/*
 * Checks the value types of whole-book analysis by pushing them through their readers and writers
 * and comparing the results. Each slot ending in _data fills a table, and Qt Test then runs the
 * slot of the same name once per row, where QFETCH reads the columns by name and type. Most
 * comparisons are made on compact JSON bytes, so key order and the spelling of a number (0 against
 * 0.0) count as much as the value. The two largest documents are compared with golden files
 * instead of inline text. No state passes between the slots, so they can run in any order.
 */
#include "golden_file.h"
#include "test_registry.h"
#include "whole_book_metatypes.h"

#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analysis_options.h"
#include "features/ai/domain/whole_book_analysis_preflight.h"
#include "features/ai/domain/whole_book_analysis_progress.h"
#include "features/ai/domain/whole_book_analysis_status.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"

#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

namespace quillory::ai::test {

// Joins the seven limits into one line so that a table row can state a whole quota and a failed
// comparison prints all of them. The argument order fixes the meaning of each position in the rows
// of quotasFollowTheWordCount_data, so the two must change together.
QString valuesQuota(const ChapterAnalysisQuota& q) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(q.characters)
        .arg(q.events)
        .arg(q.relationships)
        .arg(q.worldFacts)
        .arg(q.factions)
        .arg(q.powerStages)
        .arg(q.foreshadowings);
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class WholeBookValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: a stored document, what reading it gives for one key, and the
    // document written back for that key.
    void metricsReadLenientlyAndWriteBack_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("writtenBack");
        // A fractional counter loses its fraction and is not rounded: 3.9 gives 3, not 4.
        QTest::newRow("real counter truncated") << QByteArray(R"({"analyzedChapters":3.9})")
                                                << QStringLiteral("analyzedChapters") << QByteArray("3");
        // Truncation goes toward zero, so -2.7 gives -2 where rounding down would give -3. The
        // negative value is also kept, not raised to 0.
        QTest::newRow("negative real toward zero")
            << QByteArray(R"({"modelCalls":-2.7})") << QStringLiteral("modelCalls") << QByteArray("-2");
        // An absent cost is still written, and as the integer 0. Since bytes are compared, 0.0
        // would fail.
        QTest::newRow("missing cost") << QByteArray("{}") << QStringLiteral("cost") << QByteArray("0");
        QTest::newRow("null cost") << QByteArray(R"({"cost":null})") << QStringLiteral("cost")
                                   << QByteArray("0");
        QTest::newRow("real cost kept")
            << QByteArray(R"({"cost":0.5})") << QStringLiteral("cost") << QByteArray("0.5");
        QTest::newRow("integer cost kept")
            << QByteArray(R"({"cost":3})") << QStringLiteral("cost") << QByteArray("3");
        // Cost keeps the kind of number it was read from: 260.0 comes back with its decimal point,
        // while the integer 3 in the row above comes back as 3.
        QTest::newRow("real whole cost stays real")
            << QByteArray(R"({"cost":260.0})") << QStringLiteral("cost") << QByteArray("260.0");
        QTest::newRow("elapsed seconds")
            << QByteArray(R"({"elapsedSeconds":61})") << QStringLiteral("elapsedSeconds") << QByteArray("61");
        // Text is not converted even when it holds digits: "7" reads as 0, not 7.
        QTest::newRow("text counter reads 0")
            << QByteArray(R"({"inputTokens":"7"})") << QStringLiteral("inputTokens") << QByteArray("0");
        QTest::newRow("list counter reads 0")
            << QByteArray(R"({"factsFailed":[1]})") << QStringLiteral("factsFailed") << QByteArray("0");
        QTest::newRow("object cost reads 0")
            << QByteArray(R"({"cost":{"a":1}})") << QStringLiteral("cost") << QByteArray("0");
        QTest::newRow("text elapsed reads 0") << QByteArray(R"({"elapsedSeconds":"61"})")
                                              << QStringLiteral("elapsedSeconds") << QByteArray("0");
    }
    void metricsReadLenientlyAndWriteBack() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, key);
        QFETCH(QByteArray, writtenBack);
        // Each stored row must be valid JSON, because the parse result is dereferenced directly.
        // Leniency is tested for the values inside a document, not for broken syntax.
        const WholeBookAnalysisMetrics metrics =
            WholeBookAnalysisMetrics::fromJson(*json::parse(QByteArrayView(stored)));
        const json::Json document = metrics.toJson();
        // The lookup throws when the key is absent, so the rows with no stored cost also show that
        // the writer puts out a key the input never had.
        QCOMPARE(json::dumpCompact(document.at(json::toUtf8(key))), writtenBack);
        // Reading what was written gives the same value again.
        QCOMPARE(WholeBookAnalysisMetrics::fromJson(document), metrics);
    }

    void metricsDocumentHoldsTheKeysInOrder() {
        WholeBookAnalysisMetrics metrics;
        metrics.analyzedChapters = 1;
        metrics.modelCalls = 32;
        // One millisecond short of 62 seconds, chosen to show below that writing drops the part
        // second and gives 61.
        metrics.elapsed = std::chrono::milliseconds(61'999);
        const json::Json document = metrics.toJson();
        QCOMPARE(document.size(), std::size_t{34});
        QStringList keys;
        for (const auto& member : document.items()) {
            keys << json::toQString(member.key());
        }
        QCOMPARE(keys.first(), QStringLiteral("analyzedChapters"));
        // With 34 keys, skipping the first 29 leaves the last five, so this pins the tail of the
        // document and its order.
        QCOMPARE(keys.mid(29), (QStringList{QStringLiteral("inputTokens"), QStringLiteral("outputTokens"),
                                            QStringLiteral("modelCalls"), QStringLiteral("cost"),
                                            QStringLiteral("elapsedSeconds")}));
        QCOMPARE(document.at("elapsedSeconds").get<qint64>(), qint64{61});
        QCOMPARE(document.at("modelCalls").get<qint64>(), qint64{32});
        // The zero value holds an integer cost, which is why an absent cost is written as 0 and
        // not as 0.0.
        QCOMPARE(WholeBookAnalysisMetrics::zero().toJson().at("cost").is_number_integer(), true);
        // Reading multiplies the seconds back: 61 becomes 61,000 ms. The 999 ms dropped by writing
        // above cannot return, so only whole seconds survive a round trip exactly.
        const json::Json elapsed = {{"elapsedSeconds", 61}, {"analyzedChapters", 3.9}};
        QCOMPARE(qint64(WholeBookAnalysisMetrics::fromJson(elapsed).elapsed.count()), qint64{61'000});
        QCOMPARE(WholeBookAnalysisMetrics::fromJson(elapsed).analyzedChapters, qint64{3});
        // A document that is not an object reads as the zero value.
        QCOMPARE(WholeBookAnalysisMetrics::fromJson(json::Json::array()), WholeBookAnalysisMetrics::zero());
    }

    // The rows sit on both sides of each limit. 1,499 and 1,500 differ, and so do 3,000 and 3,001,
    // so the middle band includes both of its ends.
    void quotasFollowTheWordCount_data() {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<QString>("quota");
        QTest::newRow("1,499") << qint64{1499} << QStringLiteral("3 2 1 1 1 1 1");
        QTest::newRow("1,500") << qint64{1500} << QStringLiteral("5 3 2 2 2 1 2");
        QTest::newRow("3,000") << qint64{3000} << QStringLiteral("5 3 2 2 2 1 2");
        QTest::newRow("3,001") << qint64{3001} << QStringLiteral("8 5 3 3 3 2 3");
        // A chapter without words still gets the smallest quota rather than zeros.
        QTest::newRow("empty chapter") << qint64{0} << QStringLiteral("3 2 1 1 1 1 1");
    }
    void quotasFollowTheWordCount() {
        QFETCH(qint64, words);
        QFETCH(QString, quota);
        QCOMPARE(valuesQuota(WholeBookAnalysisOptions::standard().quotaForWordCount(words)), quota);
    }

    void optionsDocumentHoldsTheDefaults() {
        // The comparison is byte for byte, and the adjacent literals join into one document
        // without spaces. The per-chapter limits here, 5 3 2 2 2 1 2, equal the quota of the
        // middle word-count band, so changing a default may affect both tests.
        QCOMPARE(
            json::dumpCompact(WholeBookAnalysisOptions::standard().toJson()),
            QByteArray(
                R"({"continuityWindow":5,"maxChapters":1000,"maxCharactersPerChapter":5,)"
                R"("maxEventsPerChapter":3,"maxRelationshipsPerChapter":2,"maxWorldFactsPerChapter":2,)"
                R"("maxFactionsPerChapter":2,"maxPowerStagesPerChapter":1,"maxForeshadowingsPerChapter":2})"));
    }

    void progressFraction_data() {
        QTest::addColumn<qint64>("completed");
        QTest::addColumn<qint64>("skipped");
        QTest::addColumn<qint64>("failed");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction");
        // Five chapters accounted for out of four would give 1.25; the fraction stops at 1.
        QTest::newRow("3 + 1 + 1 of 4 clamps") << qint64{3} << qint64{1} << qint64{1} << qint64{4} << 1.0;
        // A total of zero gives 0 instead of a division by zero, even though two chapters are
        // reported complete.
        QTest::newRow("no steps") << qint64{2} << qint64{0} << qint64{0} << qint64{0} << 0.0;
        // A failed chapter moves the progress on like a completed one: (1 + 0 + 1) / 4 is 0.5.
        QTest::newRow("half") << qint64{1} << qint64{0} << qint64{1} << qint64{4} << 0.5;
    }
    void progressFraction() {
        QFETCH(qint64, completed);
        QFETCH(qint64, skipped);
        QFETCH(qint64, failed);
        QFETCH(qint64, total);
        QFETCH(double, fraction);
        // Designated initialisers must follow the order in which the members are declared, so
        // reordering the struct breaks this line at compile time.
        const WholeBookAnalysisProgress progress{.totalChapters = total,
                                                 .completedChapters = completed,
                                                 .skippedChapters = skipped,
                                                 .failedChapters = failed};
        QCOMPARE(progress.fraction(), fraction);
    }

    void statusFromName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<WholeBookAnalysisRunStatus>("status");
        QTest::newRow("paused") << QStringLiteral("paused") << WholeBookAnalysisRunStatus::paused;
        QTest::newRow("cancelled") << QStringLiteral("cancelled") << WholeBookAnalysisRunStatus::cancelled;
        // Names match exactly. Other letter case, padding and empty text all fall back to pending
        // instead of raising an error.
        QTest::newRow("other letter case") << QStringLiteral("Paused") << WholeBookAnalysisRunStatus::pending;
        QTest::newRow("padded") << QStringLiteral(" running") << WholeBookAnalysisRunStatus::pending;
        QTest::newRow("empty") << QString() << WholeBookAnalysisRunStatus::pending;
    }
    void statusFromName() {
        QFETCH(QString, name);
        QFETCH(WholeBookAnalysisRunStatus, status);
        QCOMPARE(wholeBookAnalysisRunStatusFromName(name), status);
        // Each listed status must survive being named and read back. Because an unknown name reads
        // as pending, a status whose name the reader does not know would show up here as a
        // mismatch.
        for (const WholeBookAnalysisRunStatus each : kWholeBookAnalysisRunStatuses) {
            QCOMPARE(wholeBookAnalysisRunStatusFromName(wholeBookAnalysisRunStatusName(each)), each);
        }
    }

    void markerRecognisesTheCurrentAnalyzer_data() {
        QTest::addColumn<std::optional<QString>>("prompt");
        QTest::addColumn<bool>("current");
        QTest::newRow("the marker") << std::optional<QString>(wholeBookAnalyzerMarker() +
                                                              QStringLiteral("第3章"))
                                    << true;
        // The match does not stop at the end of the version: mvp_12 begins with mvp_1, so this
        // text counts as current.
        QTest::newRow("a longer text extending it")
            << std::optional<QString>(QStringLiteral("【MVP_ANALYZER:chapter_analysis_mvp_12|PROMPT:v9】"))
            << true;
        // The marker may stand anywhere in the text, here inside a JSON string, and needs no
        // closing bracket to be recognised.
        QTest::newRow("prefix in the middle")
            << std::optional<QString>(
                   QStringLiteral(R"({"prompt":"分析 【MVP_ANALYZER:chapter_analysis_mvp_1 其后"})"))
            << true;
        QTest::newRow("an older analyzer")
            << std::optional<QString>(QStringLiteral("【MVP_ANALYZER:v3】分析本章")) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }
    void markerRecognisesTheCurrentAnalyzer() {
        QFETCH(std::optional<QString>, prompt);
        QFETCH(bool, current);
        QCOMPARE(isCurrentWholeBookAnalysisPrompt(prompt), current);
    }

    void documentsMatchTheirGoldenForms_data() {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QByteArray>("written");
        // The estimated cost and the resumable run id stay unset, so the golden file also fixes
        // how their absence is written. presentOptionalMembersAreWritten covers the same members
        // when they are set.
        const WholeBookAnalysisPreflight preflight{
            .workId = QStringLiteral("work-1"),
            .workTitle = QStringLiteral("长夜"),
            .totalChapters = 3,
            .toAnalyzeChapterIds = {QStringLiteral("c1"), QStringLiteral("c2")},
            .toAnalyzeChapterTitles = {QStringLiteral("第1章 启程"), QStringLiteral("第2章 夜雨")},
            .skippedChapterIds = {QStringLiteral("c3")},
            .missingPreviousSummaryChapterIds = {QStringLiteral("c2")},
            .estimatedCalls = 2,
            .estimatedDuration = std::chrono::milliseconds(90'700),
            .warnings = {QStringLiteral("w")},
            .analyzedChapterCount = 1,
            .rhythmBeatCount = 4,
            .rhythmStageCount = 2,
            .hasRhythmBook = true};
        QTest::newRow("preflight") << QStringLiteral("ai/whole_book/preflight_without_history.json")
                                   << json::dumpCompact(preflight.toJson());
        // No estimate of the remaining time is given, and the elapsed 61.5 seconds are
        // deliberately not whole, so the golden file fixes both the absent form and the handling
        // of a part second.
        const WholeBookAnalysisProgress progress{.phase = WholeBookAnalysisPhase::chapterAnalysis,
                                                 .currentIndex = 2,
                                                 .totalChapters = 10,
                                                 .completedChapters = 2,
                                                 .skippedChapters = 1,
                                                 .charactersWritten = 4,
                                                 .eventsWritten = 3,
                                                 .relationshipsWritten = 1,
                                                 .worldFactsWritten = 2,
                                                 .elapsed = std::chrono::milliseconds(61'500),
                                                 .currentChapterTitle = QStringLiteral("第3章"),
                                                 .message = QStringLiteral("分析中")};
        QTest::newRow("progress") << QStringLiteral("ai/whole_book/progress_without_estimate.json")
                                  << json::dumpCompact(progress.toJson());
    }
    void documentsMatchTheirGoldenForms() {
        QFETCH(QString, golden);
        QFETCH(QByteArray, written);
        // An empty result means the two texts agree; otherwise the text describes the difference
        // and becomes the failure message below.
        const QString mismatch = quillory::test::goldenMismatch(quillory::test::readGoldenFile(golden),
                                                                QString::fromUtf8(written));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void presentOptionalMembersAreWritten() {
        const WholeBookAnalysisPreflight preflight{.estimatedCost = 1.25,
                                                   .resumableRunId = QStringLiteral("run-9")};
        const json::Json document = preflight.toJson();
        QCOMPARE(json::dumpCompact(document.at("estimatedCost")), QByteArray("1.25"));
        QCOMPARE(json::dumpCompact(document.at("resumableRunId")), QByteArray(R"("run-9")"));
        // Remaining time is cut to whole seconds like elapsed time: 4,999 ms gives 4, not 5.
        const WholeBookAnalysisProgress progress{.estimatedRemaining = std::chrono::milliseconds(4'999)};
        QCOMPARE(json::dumpCompact(progress.toJson().at("estimatedRemainingSeconds")), QByteArray("4"));
        // A progress built without a phase reports preflight.
        QCOMPARE(progress.toJson().at("phase").get<std::string>(), std::string("preflight"));
    }
};

// The moc include that follows is required because a class with Q_OBJECT is defined in a source
// file rather than a header.
QUILLORY_TEST_CLASS(WholeBookValuesTest)
#include "whole_book_values_test.moc"
