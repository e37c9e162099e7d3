/*
 * Runs the analysis history service through listing, batch accept and reject, faction application
 * and run roll-back, on a story workspace built anew inside each test. A test usually proposes
 * suggestions or adopts them under a run, makes one service call, then reads statuses, items or
 * text back from the same workspace. Two helpers flatten batch results into short strings, so a
 * single comparison covers counts, order and failing ids. The workspace clock moves only when a
 * test or builder advances it, and the newest-first expectations rest on those steps.
 */
#include "test_registry.h"

#include "inbox_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;

namespace {

// Gives for example "2/1 missing" for two successes and one failure under the key "missing". The
// space before the keys stays when there are no errors, which is why expected values such as "1/0
// " end in a blank.
QString resultShape(const InboxBatchResult& result) {
    return QStringLiteral("%1/%2 %3").arg(result.succeeded).arg(result.failed).arg(result.errors.keys().join(u','));
}

// Keeps the order of the results, so comparing the string also checks the order in which runs were
// handled. An outcome other than rolledBack or skipped is printed as failed.
QString summaryShape(const BatchRollbackSummary& summary) {
    QStringList parts;
    for (const RunRollbackResult& result : summary.results) {
        const char* name = result.outcome == RunRollbackOutcome::rolledBack ? "rolledBack"
                           : result.outcome == RunRollbackOutcome::skipped  ? "skipped"
                                                                            : "failed";
        parts << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(result.itemCount);
    }
    return parts.join(u' ');
}

}  // namespace

class AnalysisHistoryServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pendingListsProposedNewestFirstAfterTheRepair() {
        HistorySpace space;
        const QString older = space.block(QStringLiteral("event"), QStringLiteral("旧事"), QStringLiteral("旧"));
        // Separates the creation times; with equal times the expected order would rest on a tie.
        space.clock.now += 10;
        const QString rejected = space.block(QStringLiteral("event"), QStringLiteral("弃事"), QStringLiteral("弃"));
        run(space.suggestions().rejectSuggestion(rejected));
        space.clock.now += 10;
        const QString stuck = space.block(QStringLiteral("event"), QStringLiteral("卡住"), QStringLiteral("卡"));
        // Accepts without applying, which leaves the suggestion halfway. The listing is expected
        // to bring it back, while the rejected one stays out.
        run(space.suggestions().acceptSuggestion(stuck));
        // Ages the accepted suggestion by 61 seconds before the listing looks at it.
        space.clock.now += 61'000;
        const QString newer = space.block(QStringLiteral("event"), QStringLiteral("新事"), QStringLiteral("新"));
        // Puts the listing 10 ms after the creation of newer. Counted from the start, newer is
        // made at 61020 and the repair runs at 61030, so the repaired suggestion sorts first
        // without a tie.
        space.clock.now += 10;

        QStringList ids;
        for (const database::StorySuggestion& row : run(space.service.pendingSuggestions(kWork))) ids << row.id;
        // The repair renews the stuck suggestion's update time.
        QCOMPARE(ids, (QStringList{stuck, newer, older}));
    }

    // The shape column lists the kinds of id to pass, given holds the status expected afterwards
    // at the same position, with "-" for an id that has no row, and expected is the flattened
    // result.
    void acceptAndApplyCountsEachSuggestion_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no ids") << "" << "" << "0/0 ";
        // The missing id stands between two valid ones, so the second "applied" shows that a
        // failure does not end the batch.
        QTest::newRow("one missing among two") << "valid,missing,valid" << "applied,-,applied" << "2/1 missing";
        // The accept works and the apply fails, yet the status must read "proposed": the accept
        // may not outlive the failed apply.
        QTest::newRow("refused apply") << "refused" << "proposed" << "0/1 refused";
    }
    void acceptAndApplyCountsEachSuggestion() {
        QFETCH(QString, shape);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        HistorySpace space;
        QStringList ids;
        // Numbers the titles, so that two valid suggestions in one row differ.
        int n = 0;
        for (const QString& kind : shape.split(u',', Qt::SkipEmptyParts)) {
            if (kind == u"valid") {
                ids << space.block(QStringLiteral("event"), QStringLiteral("事%1").arg(++n), QStringLiteral("经过"));
            } else if (kind == u"refused") {
                ids << space.unsupported();
            } else {
                ids << QStringLiteral("missing");
            }
        }
        const InboxBatchResult result = space.accept(ids);
        QString keyed = resultShape(result);
        // Generated ids cannot be written in the data table, so one that turns up among the errors
        // becomes the word "refused". A valid suggestion that failed would show up the same way
        // and break the comparison.
        for (const QString& id : ids) keyed.replace(id, id == u"missing" ? id : QStringLiteral("refused"));
        QCOMPARE(keyed, expected);
        const QStringList statuses = given.split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            if (statuses[i] != u"-") QCOMPARE(space.status(ids[i]), statuses[i]);
        }
        if (shape == u"refused") {
            // Dereferencing the lookup relies on the comparison of keyed above, which has already
            // proved that this id is among the errors.
            QCOMPARE(*result.errors.find(ids[0]), QStringLiteral("Bad state: Unsupported suggestion mode: no_such_mode"));
        }
    }

    void rejectAllRejectsEachAndReportsTheMissing() {
        HistorySpace space;
        const QString first = space.block(QStringLiteral("event"), QStringLiteral("甲"), QStringLiteral("甲"));
        const QString second = space.block(QStringLiteral("event"), QStringLiteral("乙"), QStringLiteral("乙"));
        // The missing id again sits in the middle, so the status of second proves that the batch
        // went on after the failure.
        const InboxBatchResult result = run(space.service.rejectAll({first, QStringLiteral("missing"), second}));
        QCOMPARE(resultShape(result), QStringLiteral("2/1 missing"));
        QCOMPARE(space.status(first), QStringLiteral("rejected"));
        QCOMPARE(space.status(second), QStringLiteral("rejected"));
    }

    // A rewrite of a selected passage would replace the whole chapter.
    void passageRewriteIsRefusedAndAppendGoesThrough() {
        HistorySpace space;
        const QString rewrite =
            space.SuggestionSpace::propose(space.patchDraft(space.chapterId, parsed(R"({"applyMode":"replace_markdown","text":"改写"})")));
        // Taken after the proposal, so the suggestion itself is part of the baseline and only
        // changes made by the refused accept would show.
        const QStringList before = space.snapshot();
        const InboxBatchResult refused = space.accept({rewrite});
        QCOMPARE(refused.failed, 1);
        QCOMPARE(*refused.errors.find(rewrite), QStringLiteral("Bad state: ") + AnalysisHistoryService::passageRewriteMessage());
        QCOMPARE(space.snapshot(), before);

        const QString append =
            space.SuggestionSpace::propose(space.patchDraft(space.chapterId, parsed(R"({"applyMode":"append_markdown","text":"续写"})")));
        QCOMPARE(resultShape(space.accept({append})), QStringLiteral("1/0 "));
        // Checks only the end of the chapter, since appending keeps whatever text was there
        // before.
        QVERIFY(space.markdown().endsWith(QStringLiteral("续写")));
    }

    void factionRegionFailures_data() {
        QTest::addColumn<bool>("isFaction");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("errorEnd");
        // The region mixes ordinary spaces with a full-width one, so both must count as blank.
        QTest::newRow("region of spaces") << true << "  　 " << AnalysisHistoryService::regionRequiredMessage();
        // Here the region is valid, which leaves the suggestion's mode as the sole reason for
        // refusal.
        QTest::newRow("another mode") << false << "北境" << AnalysisHistoryService::notFactionMessage();
    }
    void factionRegionFailures() {
        QFETCH(bool, isFaction);
        QFETCH(QString, region);
        QFETCH(QString, errorEnd);
        HistorySpace space;
        const QString id = isFaction ? space.faction(QStringLiteral("玄门"))
                                     : space.block(QStringLiteral("event"), QStringLiteral("事"), QStringLiteral("经过"));
        const QStringList before = space.snapshot();
        const InboxBatchResult result = run(space.service.applyFactionWithRegion(QStringLiteral("good"), 70, region, id));
        QCOMPARE(resultShape(result), QStringLiteral("0/1 ") + id);
        // Compares only the end of the error, because the message may carry a prefix in front of
        // the service's text.
        QVERIFY2(result.errors.find(id)->endsWith(errorEnd), qPrintable(*result.errors.find(id)));
        QCOMPARE(space.snapshot(), before);
    }

    // The faction builder starts with an empty region, alignment "unknown" and influence 50, so
    // all three values must be overwritten. The region also loses its surrounding blanks, and the
    // summary, which is not passed in, must survive.
    void factionWithRegionIsAppliedWithItsValues() {
        HistorySpace space;
        const QString id = space.faction(QStringLiteral("玄门"));
        const InboxBatchResult result =
            run(space.service.applyFactionWithRegion(QStringLiteral("good"), 70, QStringLiteral(" 北境 "), id));
        QCOMPARE(resultShape(result), QStringLiteral("1/0 "));
        QCOMPARE(space.status(id), QStringLiteral("applied"));
        const Json payload = space.payloadOf(id);
        // The fallbacks given to value differ from the expected values, so an absent key fails the
        // comparison.
        QCOMPARE(payload.value("regionName", std::string()), std::string("北境"));
        QCOMPARE(payload.value("alignment", std::string()), std::string("good"));
        QCOMPARE(payload.value("influence", 0), 70);
        QCOMPARE(payload.value("summary", std::string()), std::string("北地宗门"));
    }

    void activeRunsAreSkipped_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("running") << "running";
        QTest::newRow("pending") << "pending";
        QTest::newRow("paused") << "paused";
    }
    void activeRunsAreSkipped() {
        QFETCH(QString, status);
        HistorySpace space;
        // The run adopts one block before its status is overwritten, so there is something to undo
        // and the skip must come from the status.
        const database::AiAnalysisRun active = space.finishedRun(1, status);
        QCOMPARE(summaryShape(space.rollBackRuns({active})), QStringLiteral("skipped:0"));
        QCOMPARE(space.runStatus(active.id), status);
        QCOMPARE(space.items(active.id).size(), size_t(1));
    }

    // Block counts of 1, 2 and 3 identify the runs in the flattened string. They are passed as
    // middle, oldest, newest and must come back as 3, 2, 1, which adds up to 6 items. The middle
    // run has status "failed" and is still rolled back.
    void finishedRunsAreRolledBackNewestFirst() {
        HistorySpace space;
        const database::AiAnalysisRun oldest = space.finishedRun(1);
        const database::AiAnalysisRun middle = space.finishedRun(2, QStringLiteral("failed"));
        const database::AiAnalysisRun newest = space.finishedRun(3);
        const BatchRollbackSummary summary = space.rollBackRuns({middle, oldest, newest});
        QCOMPARE(summaryShape(summary), QStringLiteral("rolledBack:3 rolledBack:2 rolledBack:1"));
        QCOMPARE(summary.rolledBackRuns(), 3);
        QCOMPARE(summary.rolledBackItems(), 6);
        QCOMPARE(summary.skippedRuns(), 0);
        QCOMPARE(summary.failedRuns(), 0);
        for (const auto& given : {oldest, middle, newest}) QCOMPARE(space.runStatus(given.id), QStringLiteral("cancelled"));
        QCOMPARE(space.count(QStringLiteral("story_blocks"), QStringLiteral("kind = 'event'")), 0);
    }

    void secondRollbackOfBlocksAndSummariesIsSkipped() {
        HistorySpace space;
        space.clock.now += 1000;
        space.runId = space.startRun();
        // Adopts one block and one chapter summary, which gives the item count of 2 expected from
        // the first roll-back.
        space.adopt({space.block(QStringLiteral("event"), QStringLiteral("雨夜交手"), QStringLiteral("交手三招")),
                     space.chapterSummary(QStringLiteral("AI 写的概要"))});
        space.sql(QStringLiteral("UPDATE ai_analysis_runs SET status = 'completed' WHERE id = ?"),
                  database::sqlArgs(space.runId));
        const database::AiAnalysisRun finished = run(space.runs.getRunOrThrow(space.runId));
        QCOMPARE(summaryShape(space.rollBackRuns({finished})), QStringLiteral("rolledBack:2"));
        // Reads the run again, so the second call gets the status left by the first; the copy in
        // finished still says "completed".
        const database::AiAnalysisRun cancelled = run(space.runs.getRunOrThrow(space.runId));
        const BatchRollbackSummary again = space.rollBackRuns({cancelled});
        QCOMPARE(summaryShape(again), QStringLiteral("skipped:0"));
        QCOMPARE(again.skippedRuns(), 1);
    }

    void failedRollbackDoesNotStopTheNextRun() {
        HistorySpace space;
        const database::AiAnalysisRun older = space.finishedRun(1);
        const database::AiAnalysisRun newer = space.finishedRun(2);
        // Makes SQLite abort updates to the newer run's row. It must come after finishedRun, which
        // updates that row itself, and the id is put into the text because a trigger cannot hold
        // bound parameters.
        space.sql(QStringLiteral("CREATE TEMP TRIGGER refuse_run BEFORE UPDATE ON ai_analysis_runs WHEN OLD.id = '%1' "
                                 "BEGIN SELECT RAISE(ABORT, 'fault'); END")
                      .arg(newer.id));
        const BatchRollbackSummary summary = space.rollBackRuns({older, newer});
        // The newer run is handled first, so its failure comes before the older run's turn. Its
        // status and both items must remain, meaning that no partial roll-back is kept.
        QCOMPARE(summaryShape(summary), QStringLiteral("failed:0 rolledBack:1"));
        QCOMPARE(summary.failedRuns(), 1);
        QCOMPARE(space.runStatus(newer.id), QStringLiteral("completed"));
        QCOMPARE(space.items(newer.id).size(), size_t(2));
    }

    void listRunsIsNewestStartedFirst() {
        HistorySpace space;
        const database::AiAnalysisRun first = space.finishedRun(0);
        const database::AiAnalysisRun second = space.finishedRun(0);
        QStringList ids;
        for (const database::AiAnalysisRun& listed : run(space.service.listRuns(kWork))) ids << listed.id;
        // Looks at the first two entries only, so an earlier run in the workspace would not
        // disturb the check.
        QCOMPARE(ids.mid(0, 2), (QStringList{second.id, first.id}));
    }
};

QUILLORY_TEST_CLASS(AnalysisHistoryServiceTest)

#include "analysis_history_service_test.moc"
