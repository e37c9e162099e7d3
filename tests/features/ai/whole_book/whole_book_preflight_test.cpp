/*
 * Checks what the preflight works out before a run: which chapters to analyse or skip, how many
 * calls they take, the expected time and cost, and the warnings to show. PreflightSpace generates
 * a work in a temporary database, and each test brings it into one state by seeding analyses,
 * overwriting columns or adding run records. Its build() then runs the service over what is
 * stored, so every change has to be made before that call. No sheet or server takes part.
 */
#include "generated_story_work.h"
#include "task_runner.h"
#include "temporary_story_repository.h"
#include "test_registry.h"
#include "scoped_language.h"

#include "core/clock.h"
#include "features/ai/application/whole_book_analysis_preflight_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace quillory::ai::test {

// Which analyser a seeded suggestion names in its prompt label: the current marker, an older one,
// or no label at all. The other columns are filled the same way for all three.
enum class Analysis { current, older, none };

// A generated work over a real database with analysis suggestions seeded
// chapter by chapter and the run records beside it.
struct PreflightSpace {
    // The shape asks for no outline suggestions, so the analyses in the store are those seeded by
    // analyse(). Passing false for outline removes the rhythm graph, whose beats, stages and book
    // would otherwise add calls to the estimate.
    explicit PreflightSpace(int chapters, bool outline = true) {
        quillory::test::GeneratedWorkShape shape;
        shape.chapters = chapters;
        shape.outlineSuggestions = 0;
        work = quillory::test::generateStoryWork(store.repository, shape);
        // The nodes go before the graph they refer to, so that none is left pointing at a missing
        // graph.
        if (!outline) {
            sql(QStringLiteral("DELETE FROM story_graph_nodes WHERE graph_id = 'gw-rhythm'"));
            sql(QStringLiteral("DELETE FROM story_graphs WHERE id = 'gw-rhythm'"));
        }
    }

    void sql(const QString& statement, database::SqlArgs args = {}) {
        run(store.db->execute(statement, std::move(args)));
    }
    // Positions count from 0, while the chapter titles count from 1: position 7 is the eighth
    // chapter.
    database::StoryChapter chapter(int position) {
        return run(store.repository.getChapterOrThrow(work.chapterIds[position]));
    }
    // Adds a suggestion without replacing earlier ones, so a second call for a chapter makes the
    // newer analysis. Its context hash is copied from the chapter as it stands, which leaves the
    // label as the difference between the kinds.
    void analyse(int position, Analysis analysis = Analysis::current) {
        const database::StoryChapter row = chapter(position);
        json::Json prompt = json::Json::object();
        if (analysis == Analysis::current) {
            prompt["label"] = json::toUtf8(wholeBookAnalyzerMarker() + QStringLiteral(" 第%1章").arg(position + 1));
        } else if (analysis == Analysis::older) {
            prompt["label"] = "【MVP_ANALYZER:chapter_analysis_mvp_0|PROMPT:analyze_chapter.v0|SCHEMA:1】";
        }
        // Braced initialisers are evaluated in order, so ++seeded in the id takes effect before
        // both times are computed. After analyseAll() on 8 chapters, position 7 has the time
        // 60,008; analysing it again gives 60,009, the newer one.
        database::StorySuggestionsCompanion suggestion{.id = QStringLiteral("analysis-%1").arg(++seeded),
                                                       .workId = work.workId,
                                                       .chapterId = row.id,
                                                       .kind = QStringLiteral("ai_analyzeChapter"),
                                                       .targetType = QStringLiteral("chapter"),
                                                       .promptJson = json::dumpCompactText(prompt),
                                                       .contextHash = row.contentHash,
                                                       .createdAt = 60'000 + seeded,
                                                       .updatedAt = 60'000 + seeded};
        run(store.db->insert(suggestion));
    }
    void analyseAll() {
        for (int i = 0; i < work.chapterIds.size(); ++i) analyse(i);
    }
    // A column name cannot be bound as an SQL parameter, so it is put into the text; the value and
    // the id are bound.
    void setColumn(int position, const QString& column, const database::SqlValue& value) {
        sql(QStringLiteral("UPDATE story_chapters SET %1 = ? WHERE id = ?").arg(column),
            {value, database::SqlValue(work.chapterIds[position])});
    }
    // Leaves a finished run with the given metrics behind, the history from which estimates()
    // expects time and cost to be derived.
    void completedRun(WholeBookAnalysisMetrics metrics) {
        const QString id = run(runs.createRun({.workId = work.workId}, work.workId)).id;
        run(runs.markStatus(id, WholeBookAnalysisRunStatus::completed, std::nullopt, metrics));
    }
    // Both ends are included: ids(3, 8) gives six chapters. With to one below from, the length is
    // 0 and the list is empty, which the last row of continuityWindow relies on.
    QStringList ids(int from, int to) const { return work.chapterIds.mid(from, to - from + 1); }
    WholeBookAnalysisPreflight build() {
        return run(WholeBookAnalysisPreflightService(store.repository, runs).build(work.workId));
    }

    quillory::test::TemporaryStoryRepository store;
    quillory::test::GeneratedWork work;
    // Must stay below store: members are initialised in the order of their declaration, and this
    // one takes its database from store.
    WholeBookAnalysisRepository runs{store.db, SystemClock::instance()};
    int seeded = 0;
};

// The counterpart of PreflightSpace::ids(): leaves out from and to themselves and everything
// between them, and keeps the order of the rest.
QStringList exceptAt(const QStringList& ids, int from, int to) {
    QStringList rest;
    for (int i = 0; i < ids.size(); ++i) {
        if (i < from || i > to) rest << ids[i];
    }
    return rest;
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

// The language guard is a field, so it covers all the tests for as long as the test object lives,
// instead of being set up in each one.
class WholeBookPreflightTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:

    // A work without chapters gives an empty preflight and no warning. In particular it does not
    // get the warning that everything is up to date, which everyChapterUpToDate expects for a work
    // that has chapters but none to analyse.
    void workWithoutChapters() {
        PreflightSpace space(0);
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.totalChapters, 0);
        QCOMPARE(preflight.workTitle, QStringLiteral("长夜行"));
        QVERIFY(preflight.toAnalyzeChapterIds.isEmpty());
        QVERIFY(preflight.skippedChapterIds.isEmpty());
        QCOMPARE(preflight.estimatedCalls, 0);
        QVERIFY(preflight.warnings.isEmpty());
        QVERIFY(!preflight.resumableRunId);
    }

    // Only a suggestion of the current analyser makes a chapter up to date.
    void freshness_data() {
        QTest::addColumn<int>("analysis");
        QTest::addColumn<bool>("blankSummary");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("current analyser") << int(Analysis::current) << false << true;
        QTest::newRow("older analyser") << int(Analysis::older) << false << false;
        QTest::newRow("no marker") << int(Analysis::none) << false << false;
        // A chapter whose summary is blank has to be analysed again even though its analysis is
        // current.
        QTest::newRow("blank summary") << int(Analysis::current) << true << false;
    }
    // The chapter under test is the last of eight, so no later chapter is drawn in for continuity.
    // The list to analyse is therefore empty or holds just this one, and the analysed count is 8
    // or 7.
    void freshness() {
        QFETCH(int, analysis);
        QFETCH(bool, blankSummary);
        QFETCH(bool, fresh);
        PreflightSpace space(8);
        space.analyseAll();
        space.analyse(7, Analysis(analysis));  // the newest analysis decides
        if (blankSummary) space.setColumn(7, QStringLiteral("summary"), QStringLiteral("  "));
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.toAnalyzeChapterIds.isEmpty(), fresh);
        QCOMPARE(preflight.analyzedChapterCount, fresh ? 8 : 7);
    }

    void everyChapterUpToDate() {
        PreflightSpace space(8);
        space.analyseAll();
        const WholeBookAnalysisPreflight preflight = space.build();
        QVERIFY(preflight.toAnalyzeChapterIds.isEmpty());
        QCOMPARE(preflight.skippedChapterIds, space.work.chapterIds);
        QCOMPARE(preflight.analyzedChapterCount, preflight.totalChapters);
        QCOMPARE(preflight.warnings, QStringList{QStringLiteral("所有章节都已是最新，本次没有需要分析的章节。")});
    }

    // A stale chapter takes up to five following chapters with it: position 3 selects 3 to 8. At
    // position 19 of 20 nothing follows, so it is selected alone.
    void continuityWindow_data() {
        QTest::addColumn<int>("stale");
        QTest::addColumn<int>("lastSelected");
        QTest::newRow("position 3 of 20") << 3 << 8;
        QTest::newRow("last position") << 19 << 19;
    }
    // The continuity list leaves out the stale chapter itself. Chapters drawn in by the window run
    // again but still count as analysed, so the count stays 19 of 20 however long the window is.
    void continuityWindow() {
        QFETCH(int, stale);
        QFETCH(int, lastSelected);
        PreflightSpace space(20);
        for (int i = 0; i < 20; ++i) {
            if (i != stale) space.analyse(i);
        }
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.toAnalyzeChapterIds, space.ids(stale, lastSelected));
        QCOMPARE(preflight.continuityChapterIds, space.ids(stale + 1, lastSelected));
        QCOMPARE(preflight.skippedChapterIds, exceptAt(space.work.chapterIds, stale, lastSelected));
        QCOMPARE(preflight.analyzedChapterCount, 19);
    }

    // The limit of 100 words is inclusive: 99 is too few, 100 is analysed. A chapter needs both a
    // path and a hash to be readable, and a blank path counts as missing.
    void classification_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("list");
        QTest::newRow("99 words") << "word_count" << QVariant(99) << "insufficient";
        QTest::newRow("100 words") << "word_count" << QVariant(100) << "analysed";
        QTest::newRow("hash without path") << "content_path" << QVariant() << "unreadable";
        QTest::newRow("blank path") << "content_path" << QVariant(QStringLiteral(" ")) << "unreadable";
        QTest::newRow("path without hash") << "content_hash" << QVariant() << "unreadable";
    }
    void classification() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, list);
        PreflightSpace space(3);
        // A word count well above the limit comes first, so that the row's own column decides the
        // outcome. The rows that test the word count overwrite it below.
        space.setColumn(2, QStringLiteral("word_count"), qint64{5'000});
        // An empty QVariant matches neither branch and leaves nullptr, which is stored as NULL.
        database::SqlValue stored = nullptr;
        if (value.typeId() == QMetaType::Int) stored = qint64(value.toInt());
        else if (value.typeId() == QMetaType::QString) stored = value.toString();
        space.setColumn(2, column, stored);
        const WholeBookAnalysisPreflight preflight = space.build();
        const QString id = space.work.chapterIds[2];
        // All three lists are compared for every row, so the chapter must be in the expected one
        // and in neither of the others.
        QCOMPARE(preflight.insufficientChapterIds.contains(id), list == QStringLiteral("insufficient"));
        QCOMPARE(preflight.unreadableChapterIds.contains(id), list == QStringLiteral("unreadable"));
        QCOMPARE(preflight.toAnalyzeChapterIds.contains(id), list == QStringLiteral("analysed"));
    }

    // The blank summary at position 0 is reported for position 1, the chapter that would have
    // built on it. Position 0 has no chapter before it and is not listed.
    void missingPreviousSummary() {
        PreflightSpace space(3);
        space.setColumn(0, QStringLiteral("summary"), QStringLiteral(" "));
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.missingPreviousSummaryChapterIds, QStringList{space.work.chapterIds[1]});
        QVERIFY(preflight.warnings.contains(QStringLiteral("1 章缺少前章摘要，将降级为正文末尾片段。")));
    }

    // Only the titles are cut to the first eight; the list of ids still holds all ten chapters.
    void eightTitlesOfTen() {
        PreflightSpace space(10);
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.toAnalyzeChapterIds.size(), 10);
        QCOMPARE(preflight.toAnalyzeChapterTitles.size(), 8);
        QCOMPARE(preflight.toAnalyzeChapterTitles.front(), QStringLiteral("第1章 第1回"));
        QCOMPARE(preflight.toAnalyzeChapterTitles.back(), QStringLiteral("第8章 第8回"));
    }

    // Without an outline the calls are the chapters plus the region windows.
    void regionWindows_data() {
        // 19 chapters plan no region window and 20 plan one, so that one chapter more adds two
        // calls. 45 chapters plan three: 45 + 3 = 48.
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("calls");
        QTest::newRow("19 chapters") << 19 << 19;
        QTest::newRow("20 chapters") << 20 << 21;
        QTest::newRow("45 chapters") << 45 << 48;
    }
    void regionWindows() {
        QFETCH(int, chapters);
        QFETCH(int, calls);
        PreflightSpace space(chapters, false);
        const WholeBookAnalysisPreflight preflight = space.build();
        // Proves that the outline is really gone; otherwise its calls would be mixed with those of
        // the windows.
        QCOMPARE(preflight.rhythmBeatCount + preflight.rhythmStageCount, 0);
        QCOMPARE(preflight.estimatedCalls, calls);
    }

    // A blank summary counts as 210 placeholder units: with summaries of 260
    // units, chapter 20's placeholder overflows the first window at 19
    // chapters, so 40 chapters plan 3 windows, not the fallback's 2.
    void blankSummaryCountsAsPlaceholder() {
        PreflightSpace space(40, false);
        // The update of all summaries has to come first, as it would overwrite the blank one.
        // Nineteen summaries make 19 × 260 = 4,940 units, and the placeholder's 210 bring them to
        // 5,150.
        space.sql(QStringLiteral("UPDATE story_chapters SET summary = ?"), {QString(260, u'x')});
        space.setColumn(19, QStringLiteral("summary"), QString());
        QCOMPARE(space.build().estimatedCalls, 40 + 3);
    }

    void failedPlanningCountsTwentyAWindow() {
        // Position 40 moves to 50, so the numbers jump from 39 to 50 and the windows cannot be
        // planned. The fallback counts one window for every twenty chapters begun: 41 chapters
        // make 3, for 44 calls in all.
        PreflightSpace space(41, false);
        space.setColumn(40, QStringLiteral("sort_order"), qint64{50});  // a gap in the numbers
        QCOMPARE(space.build().estimatedCalls, 41 + 3);
    }

    // The outline's beats, stages and book each count a call.
    void outlineCalls() {
        // With 8 chapters the work is too short for region windows, so the total is made of the
        // outline and the chapters alone: 4 + 2 + 1 + 8 = 15.
        PreflightSpace space(8);
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.rhythmBeatCount, 4);
        QCOMPARE(preflight.rhythmStageCount, 2);
        QVERIFY(preflight.hasRhythmBook);
        QCOMPARE(preflight.estimatedCalls, 4 + 2 + 1 + 8);
    }

    // The expected values are for the 4 calls of the work in estimates(). An estimated cost of -1
    // stands for no cost estimate at all.
    void estimates_data() {
        QTest::addColumn<bool>("history");
        QTest::addColumn<qint64>("modelCalls");
        QTest::addColumn<qint64>("analyzedChapters");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<double>("cost");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<double>("estimatedCost");
        // Without history a call is taken to last 15 seconds: 4 × 15,000 = 60,000 ms.
        QTest::newRow("no history") << false << 0LL << 0LL << 0LL << 0.0 << 60'000LL << -1.0;
        // 95,000 ms over 10 calls is 9,500 a call, so 38,000 for four; 2.0 over 10 calls is 0.2
        // each, so 0.8.
        QTest::newRow("10 calls over 95 s") << true << 10LL << 10LL << 95'000LL << 2.0 << 38'000LL << 0.8;
        // With no calls recorded, the analysed chapters are the divisor instead: 50,000 / 5 × 4 =
        // 40,000 ms, and 1.0 / 5 × 4 = 0.8.
        QTest::newRow("no calls, 5 chapters") << true << 0LL << 5LL << 50'000LL << 1.0 << 40'000LL << 0.8;
        // A recorded cost of zero is taken as unknown, not as free, so the time is estimated and
        // the cost is not.
        QTest::newRow("history without cost") << true << 4LL << 4LL << 8'000LL << 0.0 << 8'000LL << -1.0;
    }
    // Four chapters without an outline, and too few for a region window, give exactly 4 estimated
    // calls, the factor behind each expected value in the table.
    void estimates() {
        QFETCH(bool, history);
        QFETCH(qint64, modelCalls);
        QFETCH(qint64, analyzedChapters);
        QFETCH(qint64, elapsedMs);
        QFETCH(double, cost);
        QFETCH(qint64, durationMs);
        QFETCH(double, estimatedCost);
        PreflightSpace space(4, false);
        if (history) {
            WholeBookAnalysisMetrics metrics;
            metrics.modelCalls = modelCalls;
            metrics.analyzedChapters = analyzedChapters;
            metrics.elapsed = std::chrono::milliseconds(elapsedMs);
            metrics.cost = cost;
            space.completedRun(metrics);
        }
        const WholeBookAnalysisPreflight preflight = space.build();
        QCOMPARE(preflight.estimatedCalls, 4);
        QCOMPARE(qint64(preflight.estimatedDuration.count()), durationMs);
        // Whether there is a cost is settled first, because the next line dereferences it. The
        // value comes out of a division of doubles and is therefore compared approximately.
        QCOMPARE(preflight.estimatedCost.has_value(), estimatedCost >= 0);
        if (estimatedCost >= 0) QVERIFY(qFuzzyCompare(*preflight.estimatedCost, estimatedCost));
    }

    // Warnings 4 and 6 exclude each other (a chapter missing its previous
    // summary is one to analyse), as 7 and 8 do: two fixtures hold all ten.
    void warningsInOrder() {
        PreflightSpace space(8);
        space.analyseAll();
        // The blank summary makes position 0 stale too, besides being the missing previous summary
        // of position 1. The window from 0 reaches 5 and the one from 1 reaches 6; without the two
        // stale chapters, positions 2 to 6 remain, the five in the continuity warning.
        space.setColumn(0, QStringLiteral("summary"), QStringLiteral(""));
        space.analyse(1, Analysis::older);  // stale: 1 to analyse, 2-6 continuity
        // Without a path, position 7 becomes the one unreadable chapter. It lies just beyond the
        // window that ends at 6.
        space.setColumn(7, QStringLiteral("content_path"), nullptr);
        space.analyse(7, Analysis::none);
        std::vector<database::StoryChaptersCompanion> bare;
        // 8 + 994 = 1,002 chapters, over the limit of 1,000. The bare ones have a path and a hash,
        // so their 50 words make them too short rather than unreadable, and their order numbers
        // continue from 8 without a gap.
        for (int i = 0; i < 994; ++i) {
            bare.push_back({.id = QStringLiteral("bare-%1").arg(i),
                            .workId = space.work.workId,
                            .title = QStringLiteral("空章"),
                            .sortOrder = 8 + i,
                            .contentPath = QStringLiteral("bare.md"),
                            .contentHash = QStringLiteral("h%1").arg(i),
                            .wordCount = qint64{50},
                            .createdAt = 1,
                            .updatedAt = 1});
        }
        run(space.store.db->insertAll(std::move(bare)));
        space.sql(QStringLiteral("DELETE FROM story_graph_nodes WHERE graph_id = 'gw-bond'"));
        space.sql(QStringLiteral("DELETE FROM story_graphs WHERE kind = 'bond'"));
        // An empty payload keeps the world graph but leaves neither factions nor the growth system
        // switched on, which brings the last two warnings.
        space.sql(QStringLiteral("UPDATE story_graphs SET payload_json = '{}' WHERE kind = 'world'"));
        // The whole list is compared, so the order counts and a warning too many fails the test as
        // well.
        QCOMPARE(space.build().warnings,
                 (QStringList{QStringLiteral("当前 1002 章，超过单本建议上限 1000 章；可继续，但建议开新书。"),
                              QStringLiteral("1 章正文不可读或缺少 hash，本次会跳过。"),
                              QStringLiteral("994 章字数不足 100，本次不分析。"),
                              QStringLiteral("1 章缺少前章摘要，将降级为正文末尾片段。"),
                              QStringLiteral("5 章因连续性窗口被一并重跑。"),
                              QStringLiteral("缺少人物关系图：本次分析出的关系变化无法写入，建议先创建关系图。"),
                              QStringLiteral("势力分区未开启：本次不会写入势力，识别到的组织会进入待审建议。"),
                              QStringLiteral("成长体系未开启：本次不会写入境界，识别到的境界会进入待审建议。")}));

        // The second work supplies the two warnings that the first cannot have: nothing left to
        // analyse, and more than one bond graph, the generated one and bond-2.
        PreflightSpace upToDate(3);
        upToDate.analyseAll();
        run(upToDate.store.db->insert(database::StoryGraphsCompanion{.id = QStringLiteral("bond-2"),
                                                                     .workId = upToDate.work.workId,
                                                                     .kind = QStringLiteral("bond"),
                                                                     .title = QStringLiteral("bond"),
                                                                     .createdAt = 9,
                                                                     .updatedAt = 9}));
        QCOMPARE(upToDate.build().warnings,
                 (QStringList{QStringLiteral("所有章节都已是最新，本次没有需要分析的章节。"),
                              QStringLiteral("存在 2 个人物关系图：关系变化无法确定落点，将保留为待审建议。")}));
    }

    // A run that was created and never marked as ended is the one to resume. The first build shows
    // that no run is named before there is one.
    void resumableRunNamed() {
        PreflightSpace space(3);
        QVERIFY(!space.build().resumableRunId);
        const QString id = run(space.runs.createRun({.workId = space.work.workId}, space.work.workId)).id;
        QCOMPARE(space.build().resumableRunId, std::optional<QString>(id));
    }

    // An unknown work must raise an exception and not pass for an empty one, which
    // workWithoutChapters shows to be a valid result.
    void missingWorkFails() {
        PreflightSpace space(0);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 run(WholeBookAnalysisPreflightService(space.store.repository, space.runs)
                                         .build(QStringLiteral("no-such-work"))));
    }
};

QUILLORY_TEST_CLASS(WholeBookPreflightTest)
#include "whole_book_preflight_test.moc"
