/*
 * Drives the whole-book analysis flow from start() to its end through the sheets it opens, with a
 * scripted server answering and the run records in a database. Each test shapes a FlowSpace,
 * queues answers for chapters on the script where it needs them, then finds each sheet by object
 * name and clicks its buttons. Outcomes are read from several sides: sheet titles, messages,
 * stored run statuses and the analysis requests sent. Queued answers must be in place before the
 * analysis begins, and a held answer must be released before a result sheet can follow. Texts are
 * compared in Chinese, so each test sets the language before it builds its space.
 */
#include "flow_space.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/presentation/whole_book_analysis_sheets.h"

#include <QProgressBar>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;

namespace {

namespace aigateway = quillory::test::aigateway;

// A run record left unfinished by an earlier process.
QString unfinishedRun(FlowSpace& space) {
    // The run is only recorded here, with no runner started for it, so the next start finds it
    // unfinished. The id lets a test tell whether that very record was resumed or cancelled.
    return run(space.runs.createRun(space.preflightOfAll(), space.work.workId)).id;
}

// The statuses of the work's runs, newest first.
QStringList statuses(FlowSpace& space) {
    // Callers compare the whole list, so a single expected entry also proves that no second record
    // was written, and an empty list that there is none at all.
    QStringList seen;
    for (const database::AiAnalysisRun& each : run(space.runs.listRuns(space.work.workId))) seen << each.status;
    return seen;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot it
// is named after, which then runs once per row. The class has no fields, so a test's state lives
// in its own FlowSpace.
class WholeBookFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The setup text picks the obstacle in the test body. An empty message means that none may
    // appear: the row without a token expects one sign-in instead.
    void endsBeforeAnySheet_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("signIns");
        QTest::newRow("AI switched off") << "ai off" << u"AI 功能已关闭"_qs << 0;
        QTest::newRow("no gateway address") << "no url" << u"尚未配置 AI 后端地址"_qs << 0;
        QTest::newRow("no token") << "no token" << QString() << 1;
        // The message is the general prefix followed by the failure's own text, so this row also
        // fixes that the cause is passed on.
        QTest::newRow("failing settings read") << "unreadable" << u"全书分析失败：token store unreadable"_qs << 0;
        QTest::newRow("no chapters") << "no chapters" << u"暂无章节数据"_qs << 0;
    }
    // Puts one obstacle in the way per row and checks that the flow ends with no panel opened, no
    // run recorded and no analysis requested. The chapter count is part of the shape and must be
    // known at construction; the other obstacles are set between construction and start().
    void endsBeforeAnySheet() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(int, signIns);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = setup == u"no chapters"_qs ? 0 : 3});
        if (setup == u"ai off"_qs) run(space.settings.saveAiEnabled(false));
        // The address here and the token below are blanks rather than empty strings, so these rows
        // also prove that whitespace counts as missing.
        if (setup == u"no url"_qs) space.base = u"  "_qs;
        if (setup == u"no token"_qs) space.gateway.token->value = u" "_qs;
        space.tokenFailure = setup == u"unreadable"_qs;
        space.start();
        QVERIFY(space.finished());
        // No message has to be compared with an empty list: a list holding one empty string has
        // size 1 and would not match.
        QCOMPARE(space.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(space.signIns, signIns);
        QVERIFY(space.noPanel());
        QVERIFY(statuses(space).isEmpty());
        QVERIFY(space.analysisRequests().isEmpty());
    }

    // Having nothing to analyse does not end the flow early: the preflight sheet still opens, with
    // its start button disabled. Cancelling it ends the flow with neither a message nor a run
    // record.
    void nothingToAnalyseDisablesStart() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.allTooShort();
        space.start();
        QWidget* sheet = space.showing(u"whole-book-preflight"_qs);
        QVERIFY(sheet);
        QVERIFY(!FlowSpace::in(sheet, u"whole-book-preflight-start"_qs)->isEnabled());
        FlowSpace::click(sheet, u"whole-book-preflight-cancel"_qs);
        QVERIFY(space.finished());
        QVERIFY(space.messages().isEmpty());
        QVERIFY(statuses(space).isEmpty());
    }

    void aRunErrorShowsItsMessage_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("insufficient credits") << "credits";
        QTest::newRow("a plain sentence") << "sentence";
    }
    // Brings the run down in two ways, by a refusal from the server and by a failing database
    // insert, and expects the same outcome: no panel left, and one message made of the prefix and
    // the cause.
    void aRunErrorShowsItsMessage() {
        QFETCH(QString, failure);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        QString expected;
        if (failure == u"credits"_qs) {
            // One refusal of chapter 1 is enough to end the whole flow with a message. The 500
            // answers in retryStartsTheFlowAgain behave differently: they end as a failed chapter
            // listed in the result sheet.
            space.script->add(1, aigateway::refusal(402, u"insufficient_credits"_qs));
            expected = aiDisplayErrorMessage(u"insufficient_credits"_qs);
            // Guards the check at the end: if the lookup handed back the raw code, a message
            // showing that code to the user would pass.
            QVERIFY(expected != u"insufficient_credits"_qs);
        } else {
            // The record of the run cannot be written: the runner raises the database's own sentence.
            space.sql(u"CREATE TRIGGER refuse_runs BEFORE INSERT ON ai_analysis_runs "
                      u"BEGIN SELECT RAISE(ABORT, '运行记录暂时无法写入'); END"_qs);
            // RAISE(ABORT) makes SQLite fail the insert with this text as its error, so the
            // sentence must travel from the trigger to the message.
            expected = u"运行记录暂时无法写入"_qs;
        }
        space.start();
        QWidget* sheet = space.showing(u"whole-book-preflight"_qs);
        FlowSpace::click(sheet, u"whole-book-preflight-start"_qs);
        QVERIFY(space.finished());
        QVERIFY(space.noPanel());
        const QStringList shown = space.messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"全书分析失败："_qs) && shown.first().contains(expected),
                 qPrintable(shown.first()));
    }

    // Resuming must reuse the stored record, not create another: one completed run is left and it
    // carries the old id. None of its three chapters had been analysed, hence three requests.
    void continuingResumesTheStoredRun() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        const quillory::test::ScopedProductLook look;
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        const QString stored = unfinishedRun(space);
        space.start();
        QWidget* offer = space.showing(u"whole-book-unfinished"_qs);
        QVERIFY(offer);
        space.shoot(u"unfinished_zh"_qs);
        FlowSpace::click(offer, u"whole-book-unfinished-resume"_qs);
        // The test answers no preflight between the click and this sheet. If resuming asked that
        // question again, the result would not appear.
        QWidget* result = space.showing(u"whole-book-result"_qs);
        QVERIFY(result);
        QCOMPARE(FlowSpace::textOf(result, u"whole-book-sheet-title"_qs), u"全书分析完成"_qs);
        QCOMPARE(statuses(space), QStringList{u"completed"_qs});
        QCOMPARE(run(space.runs.listRuns(space.work.workId)).front().id, stored);
        FlowSpace::click(result, u"whole-book-result-close"_qs);
        QVERIFY(space.finished());
        QCOMPARE(space.analysisRequests().size(), 3);
    }

    void discardingCancelsTheStoredRun_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("discard and re-check") << true;
        QTest::newRow("closed without an answer") << false;
    }
    // Closing the offer without an answer counts as discarding it, so both rows expect the same:
    // the old run is cancelled with a stored reason and a new preflight opens. The last test of
    // this class shows the exception, an offer that closes because its page is gone.
    void discardingCancelsTheStoredRun() {
        QFETCH(bool, answered);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        const QString stored = unfinishedRun(space);
        space.start();
        QWidget* offer = space.showing(u"whole-book-unfinished"_qs);
        QVERIFY(offer);
        if (answered) {
            FlowSpace::click(offer, u"whole-book-unfinished-fresh"_qs);
        } else {
            quillory::test::openPanel(space.window)->finish(std::nullopt);
        }
        QWidget* preflight = space.showing(u"whole-book-preflight"_qs);
        QVERIFY(preflight);
        // The record is read once the preflight is on screen, so the cancellation must have been
        // stored before the new check was shown.
        const database::AiAnalysisRun record = space.record(stored);
        QCOMPARE(record.status, u"cancelled"_qs);
        QCOMPARE(record.error.value_or(QString()), u"用户放弃续跑并重新预检"_qs);
        FlowSpace::click(preflight, u"whole-book-preflight-cancel"_qs);
        QVERIFY(space.finished());
    }

    void pauseAndCancelReachTheRunner_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("pause") << "whole-book-progress-pause" << "paused" << u"全书分析已暂停"_qs;
        QTest::newRow("cancel") << "whole-book-progress-cancel" << "cancelled" << u"全书分析已取消"_qs;
    }
    // Holds the answer for chapter 1 so that the button is pressed while a request is under way.
    // The run then stops after that chapter: one request of three, and the row's status in the
    // record.
    void pauseAndCancelReachTheRunner() {
        QFETCH(QString, button);
        QFETCH(QString, status);
        QFETCH(QString, title);
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.script->add(1, FakeQuilloryServer::held(RunnerSpace::analysisOf(1, space.work.characterNames)));
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        QWidget* progress = space.showing(u"whole-book-progress"_qs);
        QVERIFY(progress);
        // The click has to wait until the server holds the request. Pressed earlier, the button
        // could stop the run before anything was sent, and the count of one request would not be
        // met.
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        QVERIFY(space.tracker->isClaimed(space.work.workId));
        FlowSpace::click(progress, button);
        // Released only after the click. The other way round, the answer could arrive first and
        // chapter 2 could be requested before the button took effect.
        space.gateway.server.releaseHeld();
        QWidget* result = space.showing(u"whole-book-result"_qs);
        QVERIFY(result);
        QCOMPARE(FlowSpace::textOf(result, u"whole-book-sheet-title"_qs), title);
        QCOMPARE(statuses(space), QStringList{status});
        QCOMPARE(space.analysisRequests().size(), 1);
        // The run has ended: nothing holds the application any more.
        QCOMPARE(space.tracker->runningCount(), 0);
        FlowSpace::click(result, u"whole-book-result-close"_qs);
        QVERIFY(space.finished());
        // The claim on the work is checked separately from the running count: the count is already
        // 0 while the result sheet is open, the claim is gone once the flow has ended.
        QVERIFY(!space.tracker->isClaimed(space.work.workId));
    }

    // Chapter 1 is finished before the pause takes hold, so continuing needs requests for chapters
    // 2 and 3 only. The total of three proves that chapter 1 was not sent twice.
    void thePausedSheetContinuesTheRun() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.script->add(1, FakeQuilloryServer::held(RunnerSpace::analysisOf(1, space.work.characterNames)));
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        QWidget* progress = space.showing(u"whole-book-progress"_qs);
        QVERIFY(progress);
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        FlowSpace::click(progress, u"whole-book-progress-pause"_qs);
        space.gateway.server.releaseHeld();
        QWidget* paused = space.showing(u"whole-book-result"_qs);
        QVERIFY(paused);
        QCOMPARE(FlowSpace::textOf(paused, u"whole-book-sheet-title"_qs), u"全书分析已暂停"_qs);
        const QString stored = run(space.runs.listRuns(space.work.workId)).front().id;
        // Straight on, without the start sheet's question again.
        FlowSpace::click(paused, u"whole-book-result-resume"_qs);
        QWidget* result = nullptr;
        // The paused and the completed sheet share one object name, so finding the name could
        // return the old sheet; the title tells them apart. The null check must come first because
        // the title is read from the same pointer. The limit is 20 seconds instead of the macro's
        // default of five.
        QTRY_VERIFY_WITH_TIMEOUT((result = space.showing(u"whole-book-result"_qs)) != nullptr &&
                                     FlowSpace::textOf(result, u"whole-book-sheet-title"_qs) == u"全书分析完成"_qs,
                                 20000);
        QCOMPARE(statuses(space), QStringList{u"completed"_qs});
        QCOMPARE(run(space.runs.listRuns(space.work.workId)).front().id, stored);
        QCOMPARE(space.analysisRequests().size(), 3);
        FlowSpace::click(result, u"whole-book-result-close"_qs);
        QVERIFY(space.finished());
    }

    void retryStartsTheFlowAgain() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        // Every attempt at chapter 2 fails: the first and both retries.
        for (int attempt = 0; attempt < 3; ++attempt) space.script->add(2, aigateway::refusal(500, u"upstream_error"_qs));
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        // A chapter that has used up its attempts does not end the flow with a message; the run
        // goes on to a result sheet that names it.
        QWidget* result = space.showing(u"whole-book-result"_qs);
        QVERIFY(result);
        QStringList subjects;
        for (QLabel* subject : result->findChildren<QLabel*>(u"whole-book-result-failure-subject"_qs)) {
            subjects << subject->text();
        }
        QVERIFY2(subjects.contains(space.chapterTitle(2)), qPrintable(subjects.join(u", "_qs)));
        FlowSpace::click(result, u"whole-book-result-retry"_qs);
        // From the first step: the preflight offers the failed chapter again.
        QWidget* again = space.showing(u"whole-book-preflight"_qs);
        QVERIFY(again);
        QVERIFY(FlowSpace::textOf(again, u"whole-book-preflight-titles"_qs).contains(space.chapterTitle(2)));
        FlowSpace::click(again, u"whole-book-preflight-cancel"_qs);
        QVERIFY(space.finished());
        // The retry continues inside the flow that start() began, so only one end is counted
        // although the preflight was shown twice.
        QCOMPARE(space.ended, 1);
    }

    void rollBackAsksAndUndoesTheRun() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        QWidget* result = space.showing(u"whole-book-result"_qs);
        QVERIFY(result);
        FlowSpace::click(result, u"whole-book-result-rollback"_qs);
        // The name belongs to the label itself, hence the cast to QLabel. The confirm button is
        // not inside that label, so it is looked up from the open panel.
        QWidget* question = space.showing(u"whole-book-rollback-confirm-text"_qs);
        QVERIFY(question);
        QCOMPARE(qobject_cast<QLabel*>(question)->text(), u"撤销后，本次运行写入的内容都会被还原。"_qs);
        FlowSpace::click(quillory::test::openPanel(space.window), u"whole-book-rollback-confirm-ok"_qs);
        QVERIFY(space.finished());
        // Rolling back keeps the record and turns it from completed to cancelled. The flow ends by
        // itself afterwards, with no further sheet to close.
        QCOMPARE(statuses(space), QStringList{u"cancelled"_qs});
    }

    void aSecondStartOfALiveWorkStartsNothing() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.script->add(1, FakeQuilloryServer::held(RunnerSpace::analysisOf(1, space.work.characterNames)));
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        QVERIFY(space.showing(u"whole-book-progress"_qs));
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        space.start();
        // The flow that ends here is the second one, since the first still waits for its held
        // answer. That is why the end of the test asks for finished(2).
        QVERIFY(space.finished());
        QCOMPARE(space.messages(), QStringList{u"本作品的全书分析正在进行"_qs});
        QCOMPARE(run(space.runs.listRuns(space.work.workId)).size(), std::size_t(1));
        space.gateway.server.releaseHeld();
        FlowSpace::click(space.showing(u"whole-book-result"_qs), u"whole-book-result-close"_qs);
        QVERIFY(space.finished(2));
        // The refused second start must not disturb the first run, which still requests all three
        // of its chapters.
        QCOMPARE(space.analysisRequests().size(), 3);
    }

    // Quitting takes two steps: pauseAll() asks the live runs to stop and gives their number, then
    // whenIdle() waits for them. The wait stays open while the answer is held and yields true once
    // its release lets the run store its pause.
    void quittingPausesTheLiveRun() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.script->add(1, FakeQuilloryServer::held(RunnerSpace::analysisOf(1, space.work.characterNames)));
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        QCOMPARE(space.tracker->pauseAll(), 1);
        QCoro::Task<bool> waiting = space.tracker->whenIdle(std::chrono::seconds(10));
        QVERIFY(!waiting.isReady());
        space.gateway.server.releaseHeld();
        QVERIFY(run(std::move(waiting)));
        QCOMPARE(statuses(space), QStringList{u"paused"_qs});
        QCOMPARE(space.analysisRequests().size(), 1);
        FlowSpace::click(space.showing(u"whole-book-result"_qs), u"whole-book-result-close"_qs);
        QVERIFY(space.finished());
    }

    void quittingEndsAfterTheLimitAndTheRunIsOfferedAgain() {
        const quillory::test::ScopedLanguage chinese(u"zh"_qs);
        FlowSpace space(RunnerSpaceShape{.chapters = 3});
        space.script->add(1, FakeQuilloryServer::neverAnswered());
        space.start();
        FlowSpace::click(space.showing(u"whole-book-preflight"_qs), u"whole-book-preflight-start"_qs);
        // This answer never comes, so the test waits for the request to arrive instead of counting
        // held answers.
        QVERIFY(space.gateway.server.waitForRequests(u"POST"_qs, u"/ai/text/json"_qs, 1));
        space.tracker->pauseAll();
        QCoro::Task<bool> waiting = space.tracker->whenIdle(std::chrono::seconds(10));
        // The ten seconds are not waited out. The limit is a pending timer in exitTimers; fired by
        // hand, it makes whenIdle() give up and yield false.
        QTRY_VERIFY(!space.exitTimers->pending.empty());
        space.exitTimers->fireAll();
        QVERIFY(!run(std::move(waiting)));
        // The pause was requested, but the open request kept the run from reaching it, so the
        // record still says running. The next start has to recognise this state as unfinished.
        QCOMPARE(statuses(space), QStringList{u"running"_qs});
        // The next start of the application: a tracker of its own, the same record.
        space.tracker = std::make_shared<WholeBookAnalysisRunTracker>(space.exitTimers);
        // The new tracker has no claim from the first flow. With the old one, this start would be
        // turned away as in aSecondStartOfALiveWorkStartsNothing.
        space.start();
        QWidget* offer = space.showing(u"whole-book-unfinished"_qs);
        QVERIFY(offer);
        QCOMPARE(FlowSpace::textOf(offer, u"whole-book-unfinished-text"_qs),
                 u"上次运行尚未完成，可以继续，也可以放弃并重新预检。"_qs);
        QVERIFY(FlowSpace::in(offer, u"whole-book-unfinished-resume"_qs) != nullptr);
        // The old process goes, its request with it; the new one's screen goes unanswered.
        delete space.page.data();
        // The page must be gone before the panel is finished. With the page alive, the same
        // std::nullopt would count as discarding the run, as in discardingCancelsTheStoredRun.
        quillory::test::openPanel(space.window)->finish(std::nullopt);
        // Firing the gateway's timers lets the first flow stop waiting for its answer; finished(2)
        // needs the end of both flows.
        space.gateway.timers->fireAll();
        QVERIFY(space.finished(2));
        // Unanswered because its screen went, the offer discarded nothing.
        QVERIFY(statuses(space) != QStringList{u"cancelled"_qs});
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc file has to be included after the
// class definition.
QUILLORY_TEST_CLASS(WholeBookFlowTest)
#include "whole_book_flow_test.moc"
