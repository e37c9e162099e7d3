/*
 * Runs whole-book analyses against a scripted fake gateway and checks three views of the outcome:
 * the returned result, the stored run record and the reported progress. A RunnerSpace holds the
 * work, the store, the gateway and its per-chapter script; replies are scripted before the run
 * starts, and chapters without a scripted reply get a normal analysis. Tests that interrupt a run
 * hold a reply or a timer, ask for the pause or cancel, let the reply or timer go and then wait
 * for the result. A continuation is a new runner given the stored record. Two classes split the
 * tests by interface language, and one test calls the tally and estimate functions directly.
 */
#include "runner_space.h"
#include "test_registry.h"
#include "scoped_language.h"

#include "features/ai/application/whole_book_run_tally.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;
namespace aigateway = quillory::test::aigateway;

namespace {

// The counts an interrupted run must end with, all but the time.
WholeBookAnalysisMetrics withoutTime(WholeBookAnalysisMetrics metrics) {
    // Elapsed time differs from run to run, so it is cleared on both sides before metrics are
    // compared. The parameter is a copy, which leaves the caller's metrics as they were.
    metrics.elapsed = {};
    return metrics;
}

// Reading the metrics back from the record's JSON makes a comparison cover what was written to the
// store, not just what the runner returned.
WholeBookAnalysisMetrics storedMetrics(const database::AiAnalysisRun& record) {
    return WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(record.metricsJson));
}

}  // namespace

// The language member lives as long as the test object, so it is in force in each slot. Messages
// are compared character by character, which means a reworded translation has to be changed here
// too.
class WholeBookAnalysisRunnerTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    // The default space has eight chapters. Each chapter analysis is answered with 900 input
    // tokens, 300 output tokens and a cost of 1.25; each other request costs 0.5.
    void analysesEveryChapterAndEndsCompleted() {
        RunnerSpace space;
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(result.metrics.analyzedChapters, 8);
        QCOMPARE(space.analysisRequests().size(), 8);
        // The ladder calls count towards modelCalls and cost but add nothing here: the totals are
        // exactly the chapters' own, 7200 in and 2400 out.
        QCOMPARE(result.metrics.inputTokens, 8 * 900);
        QCOMPARE(result.metrics.outputTokens, 8 * 300);
        // Every analysed chapter and every ladder call, nothing else.
        QCOMPARE(result.metrics.modelCalls, 8 + space.otherRequests());
        QVERIFY(result.metrics.beatSummariesWritten > 0);
        // With four ladder calls, for example, this would be 10 + 2 = 12. The number of ladder
        // calls is taken from the gateway rather than fixed, so the test doesn't depend on how
        // many there are.
        QCOMPARE(result.metrics.cost.get<double>(), 8 * 1.25 + 0.5 * space.otherRequests());
        const database::AiAnalysisRun record = space.record(result.runId);
        QCOMPARE(record.status, QStringLiteral("completed"));
        QVERIFY(!record.error);
        // Sort orders start at 0, so the eighth chapter is 7. The chapter numbers in the last
        // state start at 1 and are stored as inclusive ranges, which makes the same eight chapters
        // [[1,8]].
        QCOMPARE(record.lastChapterSortOrder, 7);
        QCOMPARE(withoutTime(storedMetrics(record)), withoutTime(result.metrics));
        const json::Json lastState = WholeBookAnalysisRepository::decodeJson(record.lastStateJson);
        QCOMPARE(json::dumpCompactText(lastState["analyzedChapterNumbers"]), QStringLiteral("[[1,8]]"));
        QCOMPARE(space.reports.back().phase, WholeBookAnalysisPhase::completed);
        QCOMPARE(space.reports.back().message, QStringLiteral("运行完成"));
        QCOMPARE(space.reports.back().currentIndex, 8);
        // The first chapter has no chapter before it; the second has one.
        const auto suggestions = run(space.store.repository.suggestions().listStorySuggestions(space.work.workId));
        // The prompts are joined into one text so that the checks don't depend on the order in
        // which the suggestions are listed.
        QStringList labels;
        for (const database::StorySuggestion& suggestion : suggestions) labels << suggestion.promptJson;
        QVERIFY(labels.join(u'\n').contains(QStringLiteral("整书增量分析：第1章；无前章摘要")));
        QVERIFY(labels.join(u'\n').contains(QStringLiteral("整书增量分析：第2章；已带前章摘要")));
    }

    // With 22 chapters the graph snapshots cover chapters 2 to 21: the first and the last chapter
    // get none.
    void chapterMessagesAndEarlyGraphItems() {
        RunnerSpace space({.chapters = 22});
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        const QStringList messages = space.messages();
        QVERIFY(messages.contains(QStringLiteral("正在分析第 1/22 章")));
        QVERIFY(messages.contains(QStringLiteral("正在建立人物、关系与世界图谱（第 2 章）")));
        QVERIFY(messages.contains(QStringLiteral("正在建立人物、关系与世界图谱（第 21 章）")));
        QVERIFY(messages.contains(QStringLiteral("正在分析第 22/22 章")));
        QList<qint64> snapshotted;
        // The stored chapterNumber is the sort order, one less than the number in the messages:
        // the value 1 belongs to the note for chapter 2, and 20 to the one for chapter 21.
        // Comparing whole lists also checks the order and that no chapter has two snapshots.
        for (const auto& item : space.items(result.runId, QStringLiteral("early_graph_feedback"))) {
            QCOMPARE(item.action, QStringLiteral("snapshot"));
            snapshotted << WholeBookAnalysisRepository::decodeJson(item.afterJson)["chapterNumber"].get<qint64>();
        }
        QList<qint64> expected;
        for (qint64 sortOrder = 1; sortOrder <= 20; ++sortOrder) expected << sortOrder;
        QCOMPARE(snapshotted, expected);
        // The announced chapter is the one the completion message names.
        QVERIFY(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
            return message.startsWith(QStringLiteral("第 2 章"));
        }));
        QVERIFY(std::none_of(messages.begin(), messages.end(), [](const QString& message) {
            return message.startsWith(QStringLiteral("第 1 章"));
        }));
    }

    // An empty message means the chapter is analysed. The rows fix the limit at 100 words, with 99
    // skipped and 100 analysed. The first row shows which reason wins when both apply: an
    // unselected chapter of 20 words is reported as up to date, not as too short.
    void skipsUnselectedAndShortChapters_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("message");
        QTest::newRow("unselected short") << false << 20 << "跳过已是最新的章节";
        QTest::newRow("unselected") << false << 2000 << "跳过已是最新的章节";
        QTest::newRow("99 words") << true << 99 << "字数不足，跳过";
        QTest::newRow("100 words") << true << 100 << "";
    }
    void skipsUnselectedAndShortChapters() {
        QFETCH(bool, selected);
        QFETCH(int, words);
        QFETCH(QString, message);
        RunnerSpace space({.chapters = 3});
        // setWordCount and the id list count from 0, while analysisRequests takes the chapter
        // number from 1. Index 1 here and the 2 below are the same chapter.
        space.setWordCount(1, words);
        QStringList ids = space.work.chapterIds;
        if (!selected) ids.removeAt(1);
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflight(ids));
        const bool skipped = !message.isEmpty();
        QCOMPARE(result.metrics.skippedChapters, skipped ? 1 : 0);
        QCOMPARE(result.metrics.analyzedChapters, skipped ? 2 : 3);
        QCOMPARE(space.analysisRequests(2).size(), skipped ? 0 : 1);
        if (skipped) QVERIFY(space.messages().contains(message));
        // A skipped chapter moves the checkpoint on like an analysed one, so all rows end at sort
        // order 2, the last of three chapters.
        QCOMPARE(space.record(result.runId).lastChapterSortOrder, 2);
    }

    // An empty work is a completed run, not an error. It makes no JSON request and gives a single
    // progress report, 0 of 0.
    void aWorkWithoutChaptersCompletes() {
        RunnerSpace space({.chapters = 0, .outline = false});
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        WholeBookAnalysisMetrics zero = WholeBookAnalysisMetrics::zero();
        zero.cost = 0.0;  // the run's cost is a real number
        QCOMPARE(json::dumpCompactText(withoutTime(result.metrics).toJson()), json::dumpCompactText(zero.toJson()));
        QCOMPARE(space.reports.size(), std::size_t(1));
        QCOMPARE(space.reports[0].currentIndex, 0);
        QCOMPARE(space.reports[0].totalChapters, 0);
        QCOMPARE(space.gateway.requestsTo(QStringLiteral("/ai/text/json")).size(), 0);
    }

    // Region navigation needs both conditions: at least 20 chapters and no outline. The rows stand
    // on either side of the limit and then add an outline to the longer book.
    void navigatesOnlyLongBooksWithoutAnOutline_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<bool>("outline");
        QTest::addColumn<bool>("navigated");
        QTest::newRow("19 chapters") << 19 << false << false;
        QTest::newRow("20 chapters") << 20 << false << true;
        QTest::newRow("20 chapters with an outline") << 20 << true << false;
    }
    void navigatesOnlyLongBooksWithoutAnOutline() {
        QFETCH(int, chapters);
        QFETCH(bool, outline);
        QFETCH(bool, navigated);
        RunnerSpace space({.chapters = chapters, .outline = outline});
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        const auto windows = space.items(result.runId, QStringLiteral("region_navigation"));
        QCOMPARE(!windows.empty(), navigated);
        // Without an outline the windows are the only requests besides the chapter analyses, one
        // stored item for each request. At 19 chapters both sides are 0. With an outline other
        // ladder calls may be made, so the two counts are not compared.
        if (!outline) QCOMPARE(int(windows.size()), space.otherRequests());
        QCOMPARE(result.metrics.modelCalls, chapters + space.otherRequests());

        // A continuation finds the windows and asks for none again.
        if (!navigated) return;
        // The count is taken before the finished run's record is executed again. If it stays the
        // same, neither a window nor a chapter was asked for a second time.
        const qsizetype before = space.gateway.requestsTo(QStringLiteral("/ai/text/json")).size();
        auto again = space.makeRunner();
        const WholeBookAnalysisRunResult continued =
            run(again->execute({}, space.preflightOfAll(), space.record(result.runId)));
        QCOMPARE(space.gateway.requestsTo(QStringLiteral("/ai/text/json")).size(), before);
        QCOMPARE(space.items(result.runId, QStringLiteral("region_navigation")).size(), windows.size());
        // The continuation starts from the counts in the record. Equal calls and cost show that
        // finding stored windows is not charged as new work.
        QCOMPARE(continued.metrics.modelCalls, result.metrics.modelCalls);
        QCOMPARE(continued.metrics.cost.get<double>(), result.metrics.cost.get<double>());
    }

    // Paused while chapter 5's reply is on its way: chapter 5 still counts,
    // and the continuation ends where an uninterrupted run ends.
    void aPausedRunContinuesToTheSameEnd() {
        // The reference run has a space of its own, so its stored items and requests don't mix
        // with those of the paused run.
        RunnerSpace whole;
        auto uninterrupted = whole.makeRunner();
        const WholeBookAnalysisRunResult expected = whole.runAll(*uninterrupted, whole.preflightOfAll());

        RunnerSpace space;
        // A held reply fixes the moment of the pause: the request for chapter 5 has reached the
        // gateway, and its answer can't arrive until releaseHeld().
        space.script->add(5, FakeQuilloryServer::held(RunnerSpace::analysisOf(5, space.work.characterNames)));
        auto runner = space.makeRunner();
        // The task starts running here but is not waited for yet. Waiting now would never end,
        // because the reply it needs is released further down. QTRY_COMPARE keeps the event loop
        // going until the request is held.
        QCoro::Task<WholeBookAnalysisRunResult> running =
            runner->run([&space](const WholeBookAnalysisProgress& p) { space.reports.push_back(p); },
                        space.preflightOfAll());
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        // pause() asks the run to stop after the chapter in progress; it does not drop the
        // request. That is why five chapters are analysed and the checkpoint is 4, the sort order
        // of chapter 5.
        QVERIFY(runner->pause());
        space.gateway.server.releaseHeld();
        const WholeBookAnalysisRunResult paused = run(std::move(running));
        QCOMPARE(paused.status, WholeBookAnalysisRunStatus::paused);
        QCOMPARE(paused.metrics.analyzedChapters, 5);
        QCOMPARE(space.analysisRequests().size(), 5);
        // The ladder work is left to the continuation: a paused run has made no such request and
        // has stored no arc segmentation.
        QCOMPARE(space.otherRequests(), 0);
        QVERIFY(space.items(paused.runId, QStringLiteral("arc_segmentation")).empty());
        const database::AiAnalysisRun record = space.record(paused.runId);
        QCOMPARE(record.status, QStringLiteral("paused"));
        // A paused record carries a text in its error field although nothing failed, whereas a
        // completed one has none. The status is what tells a pause from a failure.
        QCOMPARE(record.error, std::optional(QStringLiteral("运行已暂停")));
        QCOMPARE(record.lastChapterSortOrder, 4);
        QCOMPARE(record.completedChapters, 5);
        QCOMPARE(space.reports.back().message, QStringLiteral("运行结束"));

        space.reports.clear();
        auto continuing = space.makeRunner();
        // The record read after the pause is the starting point. The first report already stands
        // at 5, and the requests grow from 5 to 8, with chapter 5 still asked for once.
        const WholeBookAnalysisRunResult completed = run(continuing->execute(
            [&space](const WholeBookAnalysisProgress& p) { space.reports.push_back(p); }, space.preflightOfAll(),
            record));
        QCOMPARE(completed.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(space.analysisRequests().size(), 8);
        QCOMPARE(space.analysisRequests(5).size(), 1);
        QCOMPARE(space.reports.front().currentIndex, 5);
        QCOMPARE(space.reports.front().completedChapters, 5);
        // This fails if the continuation starts its counts from zero or adds the first five
        // chapters again.
        QCOMPARE(withoutTime(completed.metrics), withoutTime(expected.metrics));
    }

    // Paused while chapter 3's refusal is on its way: the checkpoint stays
    // before chapter 3, so the continuation takes it up again, and the
    // run's counts hold it once, as analysed or as failed.
    void aChapterFailedJustBeforeAPauseCountsOnceWhenTakenUpAgain_data() {
        QTest::addColumn<bool>("failsAgain");
        QTest::newRow("analysed on the continuation") << false;
        QTest::newRow("failing again") << true;
    }
    // The pause leaves 2 analysed, 1 failed and the checkpoint at sort order 1, which is chapter
    // 2. On the continuation chapter 3 must give up its earlier failure before it is counted anew:
    // the result is 8 and 0 if it succeeds, 7 and 1 if it fails again, never a sum of 9.
    void aChapterFailedJustBeforeAPauseCountsOnceWhenTakenUpAgain() {
        QFETCH(bool, failsAgain);
        RunnerSpace space;
        space.script->add(3, FakeQuilloryServer::held(aigateway::refusal(422, QStringLiteral("ai_request_failed"))));
        // Replies scripted for one chapter are used up in order, so this second refusal answers
        // the continuation. Without it the second request gets a normal analysis.
        if (failsAgain) space.script->add(3, aigateway::refusal(422, QStringLiteral("ai_request_failed")));
        auto runner = space.makeRunner();
        QCoro::Task<WholeBookAnalysisRunResult> running = runner->run({}, space.preflightOfAll());
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        QVERIFY(runner->pause());
        space.gateway.server.releaseHeld();
        const WholeBookAnalysisRunResult paused = run(std::move(running));
        QCOMPARE(paused.status, WholeBookAnalysisRunStatus::paused);
        QCOMPARE(paused.metrics.analyzedChapters, 2);
        QCOMPARE(paused.metrics.failedChapters, 1);
        const database::AiAnalysisRun record = space.record(paused.runId);
        QCOMPARE(record.lastChapterSortOrder, 1);

        auto continuing = space.makeRunner();
        const WholeBookAnalysisRunResult completed = run(continuing->execute({}, space.preflightOfAll(), record));
        QCOMPARE(completed.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(space.analysisRequests(3).size(), 2);
        QCOMPARE(completed.metrics.analyzedChapters, failsAgain ? 7 : 8);
        QCOMPARE(completed.metrics.failedChapters, failsAgain ? 1 : 0);
        QCOMPARE(completed.metrics.analyzedChapters + completed.metrics.failedChapters +
                     completed.metrics.skippedChapters,
                 8);
        // The stored failure item stays when the chapter is analysed later, and a second failure
        // doesn't add another. The item count therefore can't tell whether the chapter is still
        // failed; failedChapters can.
        QCOMPARE(space.items(completed.runId, QStringLiteral("chapter_failure")).size(), std::size_t(1));
        QCOMPARE(space.record(completed.runId).failedChapters, qint64(failsAgain ? 1 : 0));
    }

    // A chapter waiting for a retry counts as in progress. The pause takes effect after the next
    // attempt, which succeeds here, so chapter 3 is analysed and the checkpoint moves to sort
    // order 2.
    void aPauseDuringARetryWaitLetsTheNextAttemptRun() {
        RunnerSpace space;
        space.script->add(3, aigateway::refusal(500, QStringLiteral("upstream_error")));
        // With this timer the wait ends when the test calls fireAll(), so the pause falls within
        // the wait and no real two seconds pass.
        auto waits = std::make_shared<quillory::test::FakeSingleShotTimer>();
        auto runner = space.makeRunner(waits);
        QCoro::Task<WholeBookAnalysisRunResult> running = runner->run({}, space.preflightOfAll());
        QTRY_COMPARE(waits->pending.size(), std::size_t(1));
        QCOMPARE(waits->pending.front().delay, std::chrono::milliseconds(2'000));
        runner->pause();
        waits->fireAll();
        const WholeBookAnalysisRunResult paused = run(std::move(running));
        QCOMPARE(paused.status, WholeBookAnalysisRunStatus::paused);
        QCOMPARE(space.analysisRequests(3).size(), 2);
        QCOMPARE(paused.metrics.analyzedChapters, 3);
        QCOMPARE(paused.metrics.failedChapters, 0);
        QCOMPARE(space.record(paused.runId).lastChapterSortOrder, 2);
    }

    // Cancelling after a pause request wins over it. The reply already on its way still completes
    // chapter 5, giving five requests, but the run is no longer offered for resuming.
    void aCancelledRunIsNotResumable() {
        RunnerSpace space;
        space.script->add(5, FakeQuilloryServer::held(RunnerSpace::analysisOf(5, space.work.characterNames)));
        auto runner = space.makeRunner();
        QCoro::Task<WholeBookAnalysisRunResult> running = runner->run({}, space.preflightOfAll());
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        runner->pause();
        runner->cancel();
        space.gateway.server.releaseHeld();
        const WholeBookAnalysisRunResult cancelled = run(std::move(running));
        QCOMPARE(cancelled.status, WholeBookAnalysisRunStatus::cancelled);
        QCOMPARE(space.record(cancelled.runId).error, std::optional(QStringLiteral("运行已取消")));
        QVERIFY(!run(space.runs.latestResumableRun(space.work.workId)));
        QCOMPARE(space.analysisRequests().size(), 5);
    }

    // A dropped connection or an upstream_error is tried again at most twice, after 2 s and then 6
    // s. A cut-off reply or ai_request_failed fails the chapter at the first attempt. The reason
    // "*" accepts any text that isn't empty.
    void aChapterFailureCostsOnlyThatChapter_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("reason");  // empty: analysed
        QTest::addColumn<QStringList>("retries");
        QTest::newRow("cut-off reply") << "broken" << 1 << "*" << QStringList{};
        QTest::newRow("ai_request_failed") << "422" << 1 << "ai_request_failed" << QStringList{};
        QTest::newRow("dropped twice") << "dropped,dropped" << 3 << ""
                                       << QStringList{"第 3 章失败（ai_network_error），1/2 次重试将于 2s 后开始",
                                                      "第 3 章失败（ai_network_error），2/2 次重试将于 6s 后开始"};
        QTest::newRow("upstream_error three times")
            << "500,500,500" << 3 << "upstream_error"
            << QStringList{"第 3 章失败（upstream_error），1/2 次重试将于 2s 后开始",
                           "第 3 章失败（upstream_error），2/2 次重试将于 6s 后开始"};
    }
    void aChapterFailureCostsOnlyThatChapter() {
        QFETCH(QString, script);
        QFETCH(int, requests);
        QFETCH(QString, reason);
        QFETCH(QStringList, retries);
        RunnerSpace space;
        for (const QString& step : script.split(u',')) {
            // Each step queues one reply for chapter 3, in the order written. The last branch
            // takes any other word as a 500, so a new step name needs its own branch.
            if (step == QStringLiteral("broken")) space.script->add(3, aigateway::brokenJsonAnswer());
            else if (step == QStringLiteral("dropped")) space.script->add(3, FakeQuilloryServer::dropped());
            else if (step == QStringLiteral("422")) space.script->add(3, aigateway::refusal(422, "ai_request_failed"));
            else space.script->add(3, aigateway::refusal(500, QStringLiteral("upstream_error")));
        }
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflightOfAll());
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(space.analysisRequests(3).size(), requests);
        // The other seven chapters are asked for once each. With three attempts for chapter 3 the
        // total is 10.
        QCOMPARE(space.analysisRequests().size(), 7 + requests);
        QStringList reported;
        for (const QString& message : space.messages()) {
            if (message.contains(QStringLiteral("次重试将于"))) reported << message;
        }
        QCOMPARE(reported, retries);
        const bool failed = !reason.isEmpty();
        QCOMPARE(result.metrics.failedChapters, failed ? 1 : 0);
        QCOMPARE(result.metrics.analyzedChapters, failed ? 7 : 8);
        const auto failures = space.items(result.runId, QStringLiteral("chapter_failure"));
        QCOMPARE(failures.size(), std::size_t(failed ? 1 : 0));
        // The checks below read the first failure, which doesn't exist when the chapter was
        // analysed in the end.
        if (!failed) return;
        const WholeBookAnalysisFailure& failure = result.failures.front();
        QCOMPARE(failure.kind, WholeBookAnalysisFailureKind::chapter);
        QCOMPARE(failure.subject, space.chapterTitle(3));
        if (reason != QStringLiteral("*")) QCOMPARE(failure.reason, reason);
        QVERIFY(!failure.reason.isEmpty());
        // The reason must be the same in the result, in the stored item and in the message shown
        // to the author.
        QCOMPARE(json::textForm(WholeBookAnalysisRepository::decodeJson(failures[0].afterJson)["error"]), failure.reason);
        QVERIFY(space.messages().contains(
            QStringLiteral("本章失败（%1），已继续下一章；下次运行会重新分析本章").arg(failure.reason)));
    }

    void aSilentGatewayFailsTheChapterAtTheTimeLimit_data() {
        QTest::addColumn<bool>("pauseMeanwhile");
        QTest::newRow("three limits") << false;
        QTest::newRow("paused during the first attempt") << true;
    }
    // An attempt without an answer ends after 300 s and is retried like other passing errors, so
    // three limits make the chapter fail with upstream_timeout. A pause during the first attempt
    // leaves out the retries; a pause during the wait between attempts, tested above, still lets
    // the next one run.
    void aSilentGatewayFailsTheChapterAtTheTimeLimit() {
        QFETCH(bool, pauseMeanwhile);
        // The first chapter, so that no earlier request left a limit timer.
        RunnerSpace space;
        for (int i = 0; i < 3; ++i) space.script->add(1, FakeQuilloryServer::neverAnswered());
        auto runner = space.makeRunner();
        QCoro::Task<WholeBookAnalysisRunResult> running = runner->run({}, space.preflightOfAll());
        const int attempts = pauseMeanwhile ? 1 : 3;
        // Each round first waits for the nth request and then for its limit timer. Firing before
        // the timer is pending would do nothing, and the attempt would stay open.
        for (int n = 1; n <= attempts; ++n) {
            QTRY_COMPARE(space.analysisRequests(1).size(), n);
            QTRY_COMPARE(space.gateway.timers->pending.size(), std::size_t(1));
            QCOMPARE(space.gateway.timers->pending.front().delay, std::chrono::milliseconds(300'000));
            if (pauseMeanwhile) runner->pause();
            space.gateway.timers->fireAll();
        }
        const WholeBookAnalysisRunResult result = run(std::move(running));
        QCOMPARE(space.analysisRequests(1).size(), attempts);
        QCOMPARE(result.failures.front().reason, QStringLiteral("upstream_timeout"));
        QCOMPARE(result.status,
                 pauseMeanwhile ? WholeBookAnalysisRunStatus::paused : WholeBookAnalysisRunStatus::completed);
        // A checkpoint of -1 lies before the first chapter, whose sort order is 0, so a
        // continuation takes that chapter up again. Without the pause the run goes on past the
        // failure to sort order 7.
        QCOMPARE(space.record(result.runId).lastChapterSortOrder, pauseMeanwhile ? -1 : 7);
    }

    // These errors end the whole run instead of one chapter. Without a token no request leaves, so
    // the refusal scripted for chapter 3 is not reached in that row.
    void aFatalErrorFailsTheRun_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("analysed");
        QTest::addColumn<int>("requests");
        QTest::newRow("insufficient_credits on chapter 3") << true << "insufficient_credits" << 2 << 3;
        QTest::newRow("no token") << false << "unauthorized" << 0 << 0;
    }
    void aFatalErrorFailsTheRun() {
        QFETCH(bool, signedIn);
        QFETCH(QString, code);
        QFETCH(int, analysed);
        QFETCH(int, requests);
        RunnerSpace space;
        if (!signedIn) space.gateway.token->value.reset();
        space.script->add(3, aigateway::refusal(402, QStringLiteral("insufficient_credits")));
        auto runner = space.makeRunner();
        QString raised;
        // A fatal error leaves the run as an exception. If none is thrown, raised stays empty and
        // the comparison below fails.
        try {
            space.runAll(*runner, space.preflightOfAll());
        } catch (...) {
            raised = describeAnalysisError(std::current_exception());
        }
        QCOMPARE(raised, code);
        QCOMPARE(space.analysisRequests().size(), requests);
        // The exception leaves no result to take the run id from, so the record is found through
        // the work's list of runs.
        const database::AiAnalysisRun record = run(space.runs.listRuns(space.work.workId)).front();
        QCOMPARE(record.status, QStringLiteral("failed"));
        QCOMPARE(record.error, std::optional(code));
        const WholeBookAnalysisMetrics metrics = storedMetrics(record);
        QCOMPARE(metrics.analyzedChapters, analysed);
        // The refused request is not counted as a model call: three were sent, two count, and the
        // cost is 2 * 1.25 = 2.5. The record of a failed run holds these two chapters' calls and
        // cost, but its input tokens stay at 0.
        QCOMPARE(metrics.modelCalls, analysed);
        QCOMPARE(metrics.inputTokens, 0);
        QCOMPARE(metrics.cost.get<double>(), analysed * 1.25);
        // An empty list of delays shows that no retry was even scheduled.
        QVERIFY(space.retryTimer->delays.empty());
    }

    // Chapter 37 of 2,000 keeps failing among the eleven stale chapters:
    // the run still goes through the book, and the next one picks 37 up.
    void aFailedChapterIsAnalysedByTheNextRun() {
        // Three refusals use up the first attempt and both retries of chapter 37. The id range 35
        // to 45 is inclusive, so the 2,000 chapters divide into 10 analysed, 1 failed and 1,989
        // skipped, and the checkpoint still reaches the last sort order, 1,999.
        RunnerSpace space({.chapters = 2'000});
        space.script->add(37, aigateway::refusal(500, QStringLiteral("upstream_error")));
        space.script->add(37, aigateway::refusal(500, QStringLiteral("upstream_error")));
        space.script->add(37, aigateway::refusal(500, QStringLiteral("upstream_error")));
        auto runner = space.makeRunner();
        const WholeBookAnalysisRunResult result = space.runAll(*runner, space.preflight(space.ids(35, 45)));
        QCOMPARE(result.status, WholeBookAnalysisRunStatus::completed);
        QCOMPARE(result.metrics.skippedChapters, 1'989);
        QCOMPARE(result.metrics.analyzedChapters, 10);
        QCOMPARE(result.metrics.failedChapters, 1);
        QCOMPARE(result.failures.front().reason, QStringLiteral("upstream_error"));
        QCOMPARE(space.record(result.runId).lastChapterSortOrder, 1'999);
        QStringList reported;
        for (const QString& message : space.messages()) {
            if (message.contains(QStringLiteral("次重试将于"))) reported << message;
        }
        QCOMPARE(reported, (QStringList{QStringLiteral("第 37 章失败（upstream_error），1/2 次重试将于 2s 后开始"),
                                        QStringLiteral("第 37 章失败（upstream_error），2/2 次重试将于 6s 后开始")}));

        auto next = space.makeRunner();
        // This is a new run, not a continuation, with chapter 37 alone selected. The script has no
        // refusal left, so the fourth request for the chapter succeeds.
        const WholeBookAnalysisRunResult again = space.runAll(*next, space.preflight(space.ids(37, 37)));
        QCOMPARE(again.metrics.analyzedChapters, 1);
        QCOMPARE(again.metrics.failedChapters, 0);
        QCOMPARE(space.analysisRequests(37).size(), 4);
    }

    // Ranges are inclusive pairs, and a single number becomes a pair of itself, as 5 does.
    void tallyRangesAndEstimates() {
        const QSet<int> numbers{1, 2, 3, 5, 8, 9};
        const json::Json ranges = WholeBookRunTally::numberRanges(numbers);
        QCOMPARE(json::dumpCompactText(ranges), QStringLiteral("[[1,3],[5,5],[8,9]]"));
        QCOMPARE(WholeBookRunTally::numbersOfRanges(ranges), numbers);
        // Each bad entry is dropped by itself and the rest are still read: a reversed pair, a
        // start below 1, a text, a single number, a fraction and a pair in the millions. Only
        // [7,7] remains.
        const json::Json damaged = *json::parse(QByteArrayView(R"([[3,1],[0,2],"x",[4],[6,7.5],[2000000,2000001],[7,7]])"));
        QCOMPARE(WholeBookRunTally::numbersOfRanges(damaged), QSet<int>{7});
        // With nothing done there is no pace to go by, so there is no estimate. Otherwise it is
        // the elapsed time per finished item times the items left: 1000 / 3 * 7 = 2333.3, giving
        // 2333. The last case, 1 / 2 * 1 = 0.5, gives 1, so the result is rounded and not cut off.
        QCOMPARE(wholeBookRemainingEstimate(std::chrono::milliseconds(1'000), 0, 10), std::nullopt);
        QCOMPARE(wholeBookRemainingEstimate(std::chrono::milliseconds(1'000), 3, 10),
                 std::optional(std::chrono::milliseconds(2'333)));
        QCOMPARE(wholeBookRemainingEstimate(std::chrono::milliseconds(1), 2, 3),
                 std::optional(std::chrono::milliseconds(1)));
    }
};

QUILLORY_TEST_CLASS(WholeBookAnalysisRunnerTest)

// What a run tells an author in the English interface: its progress notes,
// retries, failures and ladder notes are English; only the book's own words
// (chapter and node titles) may be Chinese.
class WholeBookAnalysisRunnerEnglishTest : public QObject {
    Q_OBJECT

    const quillory::test::ScopedLanguage english_{QStringLiteral("en")};

private Q_SLOTS:
    // One run is arranged to produce many kinds of note: chapter 2 is retried once and then
    // analysed, chapter 3 fails, chapter 5 is too short and chapter 6 is not selected. The 22
    // chapters also bring the character and graph notes.
    void aRunInEnglishReportsNoHanOutsideTheBook() {
        namespace aigateway = quillory::test::aigateway;
        RunnerSpace space({.chapters = 22});
        space.script->add(2, aigateway::refusal(500, QStringLiteral("upstream_error")));
        space.script->add(3, aigateway::refusal(422, QStringLiteral("ai_request_failed")));
        // Index 4 is chapter 5, and removeAt(5) below takes out chapter 6, since both count from
        // 0. The script above uses chapter numbers.
        space.setWordCount(4, 20);
        auto runner = space.makeRunner();
        WholeBookAnalysisPreflight preflight = space.preflightOfAll();
        preflight.toAnalyzeChapterIds.removeAt(5);
        const WholeBookAnalysisRunResult result = space.runAll(*runner, preflight);
        QStringList texts = space.messages();
        for (const WholeBookAnalysisFailure& failure : result.failures) texts << failure.subject << failure.reason;
        QStringList titles;
        for (int number = 1; number <= 22; ++number) titles << space.chapterTitle(number);
        // The ranges cover Han characters and also CJK punctuation and full-width forms, so a
        // leftover full-width comma or colon in an otherwise English note is found too.
        static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{3000}-\\x{303F}"
                                                           "\\x{FF00}-\\x{FF65}]"));
        static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
        QStringList found;
        for (QString text : std::as_const(texts)) {
            // A failure's subject is a bare chapter title and is passed over whole. Titles inside
            // a sentence stand in curly quotes and are cut out before the search. The loop works
            // on a copy because texts is joined again below.
            if (titles.contains(text)) continue;
            text.remove(quoted);
            if (text.contains(han)) found << text;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
        // The run met every kind of note this checks.
        const QString all = texts.join(u'\n');
        // Without this the test could pass because a note was never reported. A failure names the
        // missing note.
        for (const char* note : {"Analyzing chapter 1 of 22", "Building characters", "retry 1/2", "This chapter failed",
                                 "Too short; skipped", "Up to date; skipped", "Run completed"}) {
            QVERIFY2(all.contains(QString::fromLatin1(note)), note);
        }
    }
};

QUILLORY_TEST_CLASS(WholeBookAnalysisRunnerEnglishTest)
#include "whole_book_analysis_runner_test.moc"
