/*
 * Runs BootstrapLadderFollowup for a changed chapter and checks the outcome it returns together
 * with the analysis run it records. The cases cover a chapter of another work, a work without an
 * outline, a tree with one blocked node, and a refused model call. Replies have to be queued
 * before the followup starts, in the order in which the nodes are summarised, from the lowest
 * upwards.
 */
#include "test_registry.h"
#include "scoped_language.h"
#include "ladder_space.h"

#include "features/ai/application/bootstrap_ladder_followup.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

// The followup is built after the whole LadderSpace, from which it borrows the repository, the
// runs and the gateway.
struct Followup : LadderSpace {
    BootstrapLadderFollowup followup{repository, runs, *gateway.service, gateway.timers};

    // Takes an index from 0, while the recorded chapter numbers count from 1: after(1) is chapter
    // 2.
    SummaryLadderOutcome after(int chapter) {
        // LadderSpace has already started a run of its own at construction. Moving the clock on
        // gives the followup's run a later time, so that latestRun() can tell them apart.
        clock.now += 1000;
        return run(followup.runForChangedChapter(chapterIds[chapter], kWork));
    }
    database::AiAnalysisRun latestRun() {
        const std::vector<database::AiAnalysisRun> all = run(runs.listRuns(kWork));
        // The list is taken to begin with the newest run. It isn't empty, because the space's own
        // run is there from the start.
        return all.front();
    }
};

}  // namespace

class BootstrapLadderFollowupTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    void aChapterOfAnotherWorkOpensNoRun() {
        Followup space;
        space.createWork(u"other"_qs);
        const QString foreign = space.addChapter(u"other"_qs);
        // Counted beforehand and not compared with 0, since the space already has a run.
        const qsizetype before = run(space.runs.listRuns(kWork)).size();
        QCOMPARE(story::test::stateErrorOf([&] { run(space.followup.runForChangedChapter(foreign, kWork)); }),
                 BootstrapLadderFollowup::kForeignChapterMessage);
        // The refusal has to come before a run is created; otherwise a failed run would be left
        // behind.
        QCOMPARE(qsizetype(run(space.runs.listRuns(kWork)).size()), before);
    }

    void aWorkWithoutTreeCompletesWithZeroCounts() {
        Followup space;
        space.summarisedChapters(2);
        const SummaryLadderOutcome outcome = space.after(1);
        // One sum checks three counts, none of which can be negative, so 0 means that each is 0.
        QCOMPARE(outcome.beatSummariesWritten + outcome.nodesBlocked + outcome.nodesFailed, 0);
        QVERIFY(outcome.warnings.contains(u"作品尚未建立正式大纲；章节事实已保留，暂无法向上归纳。"_qs));
        const database::AiAnalysisRun record = space.latestRun();
        QCOMPARE(record.mode, u"node_summary"_qs);
        QCOMPARE(record.status, u"completed"_qs);
        const Json options = WholeBookAnalysisRepository::decodeJson(record.optionsJson);
        // The run is recorded under the changed chapter itself, although the level speaks of its
        // ancestors.
        QCOMPARE(options["nodeId"].get<std::string>(), space.chapterIds[1].toStdString());
        QCOMPARE(options["level"].get<std::string>(), std::string("chapter_ancestors"));
        QCOMPARE(json::dumpCompactText(options["changedChapterNumbers"]), u"[2]"_qs);
        QCOMPARE(options["automatic"].get<bool>(), false);
        // Compared as text, so the order of the two members is fixed along with the values.
        QCOMPARE(json::dumpCompactText(WholeBookAnalysisRepository::decodeJson(record.preflightJson)),
                 u"{\"reason\":\"chapter_analysis_applied\",\"chapterNumber\":2}"_qs);
    }

    void aBlockedNodeEndsTheRunPartial() {
        Followup space;
        space.summarisedChapters(2);
        // No book row: the outline's stand-in book has no block to write.
        space.outline({u"+s 1-2"_qs, u"-a 1-2"_qs}, u"ai"_qs);
        // The first reply goes to the beat and the second to the stage above it. No third is
        // queued, because the blocked book makes no model call.
        space.reply(ladderReply(u"小节奏甲"_qs));
        space.reply(ladderReply(u"大节奏"_qs));
        const SummaryLadderOutcome outcome = space.after(0);
        QCOMPARE(outcome.beatSummariesWritten, 1);
        QCOMPARE(outcome.nodesBlocked, 1);
        const database::AiAnalysisRun record = space.latestRun();
        // A partial result is still stored as failed. The message tells it from a full failure,
        // and the two written summaries are kept in the metrics.
        QCOMPARE(record.status, u"failed"_qs);
        QCOMPARE(record.error, std::optional(BootstrapLadderFollowup::kPartialMessage));
        const WholeBookAnalysisMetrics metrics =
            WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(record.metricsJson));
        QCOMPARE(metrics.beatSummariesWritten, 1);
        QCOMPARE(metrics.stageSummariesWritten, 1);
        QCOMPARE(metrics.nodeSummariesBlocked, 1);
        QCOMPARE(metrics.modelCalls, 2);
        // Two replies billed at ladderReply()'s default of 1 unit each add up to 2.
        QVERIFY(metrics.cost == Json(2.0));
        QCOMPARE(space.items(record.id).first(), u"update node_summary 小节奏甲"_qs);
    }

    void aCreditsErrorFailsTheRunAndReachesTheCaller() {
        Followup space;
        space.summarisedChapters(1);
        space.outline({u"=book 1-1"_qs, u"-a 1-1"_qs}, u"ai"_qs);
        // Refuses the first call, so the run fails before a summary is written.
        space.reply(ladderRefusal(402, "insufficient_credits"));
        bool credits = false;
        // The flag proves that this type of exception reached the caller. Without it, a call that
        // returned normally would go unnoticed; another exception would leave the test function.
        try {
            space.after(0);
        } catch (const AiInsufficientPointsException&) {
            credits = true;
        }
        QVERIFY(credits);
        // The record is read after the exception, which shows that the failure was stored before
        // the error was passed on.
        const database::AiAnalysisRun record = space.latestRun();
        QCOMPARE(record.status, u"failed"_qs);
        QCOMPARE(record.error, std::optional(BootstrapLadderFollowup::kFailedPrefix + u"insufficient_credits"_qs));
    }
};

QUILLORY_TEST_CLASS(BootstrapLadderFollowupTest)

}  // namespace quillory::ai::test

#include "bootstrap_ladder_followup_test.moc"
