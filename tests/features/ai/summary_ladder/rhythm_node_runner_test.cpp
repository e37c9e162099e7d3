/*
 * Runs the node summary runner against a gateway with prepared replies and checks what it leaves
 * behind: block texts and payloads, the run record, its items, the outcome and the progress lines.
 * A test queues replies in the order the nodes will ask for them, takes a report from the
 * preflight service, hands it to the runner and then reads the stored state. The report is a
 * snapshot, so several tests change the data or the flags after it was made, to show that the
 * runner decides again for each node.
 */
#include "test_registry.h"
#include "scoped_language.h"
#include "ladder_space.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"
#include "features/ai/application/rhythm_node_analysis_runner.h"
#include "features/ai/application/rhythm_node_inputs.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

// A book, one stage and two beats over four summarised chapters; beat a has
// no summary yet, beat b a derived one that no longer matches its chapters.
struct RunnerSpace : LadderSpace {
    // Comes first because the preflight service and the runner below are both constructed with it.
    RhythmHierarchyReader reader{repository};
    RhythmNodeAnalysisPreflightService preflights{repository, runs, reader};
    RhythmNodeAnalysisRunner runner{repository, runs, *gateway.service, reader, clock, gateway.timers};
    // The runner asks for this through a callback during the run, so a test can set it from a
    // progress step.
    bool cancelled = false;
    // Optional hook, called after the step's line has been recorded.
    std::function<void(const RhythmNodeAnalysisProgress&)> onProgress;
    QStringList progress;

    RunnerSpace() {
        summarisedChapters(4);
        outline({u"=book 1-4"_qs, u"+s 1-4"_qs, u"-a 1-2"_qs, u"-b 3-4"_qs}, u"ai"_qs);
        // Only the payload and the text change; the empty source type leaves the one from the
        // outline. Beat b thus starts stale, while a starts missing.
        Json payload = payloadOf(u"b"_qs);
        payload["summaryOrigin"] = "aiDerived";
        payload["summaryFingerprint"] = "old";
        setBlock(u"b"_qs, payload, std::nullopt, u"乙的旧概要。"_qs);
    }
    // The label must come from the outline. The subscript would insert an empty id for an unknown
    // one, where the preflight tests pass the label through.
    RhythmNodeAnalysisPreflight report(const QString& label, bool allowOverwrite = false) {
        return run(preflights.build(nodes[label], kWork, allowOverwrite));
    }
    // Hides the base class method of the same name, which sets a chapter's summary; that one must
    // be called with its class name. The complete flag asks for the descendants to be written
    // before the target.
    RhythmNodeAnalysisOutcome summarise(const RhythmNodeAnalysisPreflight& preflight, bool complete,
                                        bool allowOverwrite = false) {
        auto record = [this](const RhythmNodeAnalysisProgress& step) {
            progress << QStringLiteral("%1/%2 %3").arg(step.index).arg(step.total).arg(step.message);
            if (onProgress) onProgress(step);
        };
        // The runner takes the overwrite flag first and the complete flag second, the reverse of
        // this method's parameters. Both are bool, so a swap would compile without a word.
        return run(runner.run(allowOverwrite, complete, [this] { return cancelled; }, record, preflight));
    }
    // Takes the front of the list as the latest run, so at least one run must exist.
    database::AiAnalysisRun lastRun() { return run(runs.listRuns(kWork)).front(); }
};

}  // namespace

class RhythmNodeRunnerTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    // The stage cannot run directly because beat a has no summary, and completion is not asked
    // for. The runner must throw before it creates a run or calls the gateway. The number of runs
    // is compared with the number before, not with zero.
    void aReportThatAllowsNoRunRecordsNothing() {
        RunnerSpace space;
        const qsizetype before = run(space.runs.listRuns(kWork)).size();
        const RhythmNodeAnalysisPreflight report = space.report(u"s"_qs);
        QCOMPARE(story::test::stateErrorOf([&] { space.summarise(report, false); }), report.hardBlocks.value(0, u"当前节点暂时无法总结"_qs));
        QCOMPARE(qsizetype(run(space.runs.listRuns(kWork)).size()), before);
        QCOMPARE(space.calls(), 0);
    }

    void completionWritesDescendantsInPostOrderThenTheTarget() {
        RunnerSpace space;
        // Moves the clock past the set-up, so the update time checked below can only come from
        // this run.
        space.clock.now += 1000;
        // Replies are used in turn: the first goes to a, the second to the stale b, the third to
        // the stage. At 0.5 each the cost is 1.5.
        for (const char* text : {"甲", "乙", "阶段"}) space.reply(ladderReply(QString::fromUtf8(text), 0.5));
        const RhythmNodeAnalysisOutcome outcome = space.summarise(space.report(u"s"_qs), true);
        QCOMPARE(outcome.written, 3);
        QVERIFY(outcome.targetWritten);
        QCOMPARE(outcome.targetSummary, u"阶段"_qs);
        QCOMPARE(outcome.calls, 3);
        QCOMPARE(outcome.cost, 1.5);
        QCOMPARE(space.items(outcome.runId),
                 (QStringList{u"update node_summary 甲"_qs, u"update node_summary 乙"_qs, u"update node_summary 阶段"_qs}));
        QCOMPARE(space.progress.first(), u"1/3 正在总结「a」"_qs);
        // The count in the line is the length of the text written, two characters here.
        QCOMPARE(space.progress.last(), u"3/3 已写入「s」（2 字）"_qs);
        const Json payload = space.payloadOf(u"s"_qs);
        QCOMPARE(payload["summaryOrigin"].get<std::string>(), std::string("aiDerived"));
        QCOMPARE(payload["summaryRunId"].get<std::string>(), outcome.runId.toStdString());
        QCOMPARE(payload["summaryLevel"].get<std::string>(), std::string("stage"));
        QCOMPARE(payload["summaryWordCount"].get<int>(), 2);
        QCOMPARE(payload["summaryUpdatedAt"].get<qint64>(), space.clock.now);
        const database::AiAnalysisRun record = space.lastRun();
        QCOMPARE(record.id, outcome.runId);
        QCOMPARE(record.status, u"completed"_qs);
        const Json options = WholeBookAnalysisRepository::decodeJson(record.optionsJson);
        QCOMPARE(json::dumpCompactText(options), u"{\"completeDescendants\":true,\"allowManualOverwrite\":false,\"nodeId\":\""_qs +
                                                     space.nodes[u"s"_qs] + u"\",\"level\":\"stage\"}"_qs);
        const WholeBookAnalysisMetrics metrics =
            WholeBookAnalysisMetrics::fromJson(WholeBookAnalysisRepository::decodeJson(record.metricsJson));
        // All three writes are counted here, the two beats as well as the stage.
        QCOMPARE(metrics.stageSummariesWritten, 3);
        QCOMPARE(metrics.modelCalls, 0);
        QVERIFY(metrics.cost == Json(1.5));
        // The item keeps the node as it was before the write; a had no summary, so the text is
        // empty.
        const database::AiAnalysisRunItem first = run(space.runs.listItems(outcome.runId)).front();
        QCOMPARE(first.beforeJson, u"{\"summary\":\"\",\"sourceType\":\"ai\",\"level\":\"beat\",\"title\":\"a\"}"_qs);
    }

    // The two rows leave different traces. A node found up to date is counted as skipped without
    // an item, while one whose chapter has no summary gets a skip item with the reason.
    void nodesThatNeedNoWriteAreSkipped_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("skipped");
        QTest::newRow("fresh when its turn comes")
            << u"fresh"_qs << QStringList{u"update node_summary 甲"_qs, u"update node_summary 阶段"_qs} << 2 << 1;
        QTest::newRow("empty chapter summary")
            << u"chapter"_qs
            << QStringList{u"update node_summary 甲"_qs, u"skip node_summary b missing_chapter_summary"_qs,
                           u"update node_summary 阶段"_qs}
            << 2 << 1;
    }

    void nodesThatNeedNoWriteAreSkipped() {
        QFETCH(QString, change);
        QFETCH(QStringList, items);
        QFETCH(int, written);
        QFETCH(int, skipped);
        RunnerSpace space;
        // Made before the change below, so its view of b is out of date by the time b is reached.
        const RhythmNodeAnalysisPreflight report = space.report(u"s"_qs);
        const RhythmHierarchy hierarchy = run(space.reader.load(kWork));
        // The fingerprint b would have if it were summarised now. Storing it makes the old text of
        // b count as current.
        const QString fresh =
            *RhythmNodeInputReader(hierarchy).currentFingerprint(*hierarchy.outline->node(space.nodes[u"b"_qs]));
        // Kept outside the callback, because the write begins there but is awaited only after the
        // run.
        std::optional<QCoro::Task<void>> edit;
        if (change == u"fresh") {
            // Queued while a is generated, so b's turn reads it.
            space.onProgress = [&](const RhythmNodeAnalysisProgress& step) {
                // A node can report more than one step under its index, so the second test keeps
                // the edit from being started twice.
                if (step.index != 1 || edit) return;
                Json payload = space.payloadOf(u"b"_qs);
                payload["summaryFingerprint"] = json::toUtf8(fresh);
                edit = space.repository.blocks().updateBlockRecord(space.blocks[u"b"_qs], payload, std::nullopt,
                                                                   std::nullopt, std::nullopt);
            };
        } else {
            // Index 2 is chapter 3, the first chapter of b.
            space.LadderSpace::summarise(space.chapterIds[2], QString());
        }
        // Two replies are enough: b makes no call in either row, so the second goes to the stage.
        space.reply(ladderReply(u"甲"_qs));
        space.reply(ladderReply(u"阶段"_qs));
        const RhythmNodeAnalysisOutcome outcome = space.summarise(report, true);
        // Lets the queued write finish before the results are read and before the data it uses
        // goes out of scope.
        if (edit) run(std::move(*edit));
        QCOMPARE(space.items(outcome.runId), items);
        QCOMPARE(outcome.written, written);
        QCOMPARE(outcome.skipped, skipped);
        QVERIFY(outcome.targetWritten);
    }

    // The report is built with the override but the run is not given it. The runner relies on its
    // own flag, so the text stays and no call is made.
    void anAuthorWrittenNodeIsSkippedWithoutTheOverride() {
        RunnerSpace space;
        space.setBlock(u"b"_qs, std::nullopt, u"manual"_qs, std::nullopt);
        const RhythmNodeAnalysisOutcome outcome = space.summarise(space.report(u"b"_qs, true), false);
        QCOMPARE(space.items(outcome.runId), QStringList{u"skip node_summary b manual_summary"_qs});
        QCOMPARE(space.blockOf(u"b"_qs).summary, u"乙的旧概要。"_qs);
        QCOMPARE(space.calls(), 0);
    }

    void cancellingStopsBeforeTheNextNode() {
        RunnerSpace space;
        // The flag rises during the turn of b. That node is still written, and the stage is not
        // begun. Once true, the flag stays true for later steps.
        space.onProgress = [&](const RhythmNodeAnalysisProgress& step) { space.cancelled = space.cancelled || step.index == 2; };
        space.reply(ladderReply(u"甲"_qs));
        space.reply(ladderReply(u"乙"_qs));
        const RhythmNodeAnalysisOutcome outcome = space.summarise(space.report(u"s"_qs), true);
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.written, 2);
        QVERIFY(!outcome.targetWritten);
        // Only the end of the list is compared, since other warnings may stand before these two.
        QCOMPARE(outcome.warnings.mid(outcome.warnings.size() - 2),
                 (QStringList{RhythmNodeAnalysisRunner::kCancelledWarning, RhythmNodeAnalysisRunner::kTargetNotWrittenWarning}));
        QCOMPARE(space.lastRun().status, u"cancelled"_qs);
    }

    // A refused node counts as a failure of that node alone. Both beats stay written and the run
    // still ends as completed, with a warning that the target is missing.
    void aFailingTargetKeepsItsDescendants() {
        RunnerSpace space;
        space.reply(ladderReply(u"甲"_qs));
        space.reply(ladderReply(u"乙"_qs));
        space.reply(ladderRefusal(500, "content_blocked"));
        const RhythmNodeAnalysisOutcome outcome = space.summarise(space.report(u"s"_qs), true);
        QCOMPARE(outcome.written, 2);
        QCOMPARE(outcome.failed, 1);
        QVERIFY(!outcome.targetWritten);
        QCOMPARE(outcome.failures, QStringList{u"s：content_blocked"_qs});
        QCOMPARE(outcome.warnings.last(), RhythmNodeAnalysisRunner::kTargetNotWrittenWarning);
        QCOMPARE(space.items(outcome.runId).last(), u"skip node_summary s failed: content_blocked"_qs);
        QCOMPARE(space.lastRun().status, u"completed"_qs);
    }

    // Unlike a refused text, lacking credits stops everything: the first refusal is thrown to the
    // caller, and the run is stored as failed with its reason.
    void runningOutOfCreditsFailsTheRun() {
        RunnerSpace space;
        space.reply(ladderRefusal(402, "insufficient_credits"));
        bool credits = false;
        try {
            space.summarise(space.report(u"s"_qs), true);
        } catch (const AiInsufficientPointsException&) {
            credits = true;
        }
        QVERIFY(credits);
        const database::AiAnalysisRun record = space.lastRun();
        QCOMPARE(record.status, u"failed"_qs);
        QCOMPARE(record.error, std::optional(u"insufficient_credits"_qs));
    }

    // Of 600 characters 480 are kept, and the stored count is that of the cut text.
    void anOverlongSummaryIsCut() {
        RunnerSpace space;
        space.reply(ladderReply(QString(600, u'长')));
        const RhythmNodeAnalysisOutcome outcome = space.summarise(space.report(u"a"_qs), false);
        QCOMPARE(outcome.targetSummary.size(), 480);
        QCOMPARE(space.payloadOf(u"a"_qs)["summaryWordCount"].get<int>(), 480);
    }

    // Whichever write fails, a summary is written exactly when its item is.
    void aSummaryIsNeverWrittenWithoutItsItem() {
        RunnerSpace space;
        const RhythmNodeAnalysisPreflight report = space.report(u"a"_qs);
        space.installFaults();
        bool written = false;
        // Round k makes the k-th write fail. Once k is larger than the number of writes in a run,
        // the run succeeds and the loop ends. The limit of 40 stops a run that never succeeds, and
        // the last check then reports it.
        for (int k = 1; k < 40 && !written; ++k) {
            // Queued anew each round. A reply left over from a round that failed early has the
            // same text, so it does not disturb the next.
            space.reply(ladderReply(u"甲"_qs));
            story::writefaults::failWrite(space, k);
            try {
                // The error itself does not matter here, only what the failed round has left in
                // the database.
                space.summarise(report, false);
            } catch (const std::exception&) {
            }
            // Zero switches the fault off, so the reads below are not affected.
            story::writefaults::failWrite(space, 0);
            written = space.blockOf(u"a"_qs).summary == u"甲";
            // The count covers the earlier rounds too, so one item left by a failed round would
            // show up here.
            QCOMPARE(space.updateItems(), written ? 1 : 0);
        }
        QVERIFY(written);
    }
};

QUILLORY_TEST_CLASS(RhythmNodeRunnerTest)

}  // namespace quillory::ai::test

#include "rhythm_node_runner_test.moc"
