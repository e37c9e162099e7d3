/*
 * Runs the summary ladder from the beats through the stage to the book and checks what it writes,
 * skips and reports. A case queues the model's replies, climbs, and compares the outcome's
 * counters, the stored blocks and the run items. Replies are consumed in request order, so they
 * have to be queued in the order the nodes are generated, lower levels first. The later cases
 * disturb the run with refusals, exhausted credits, an edit made while a reply is held, and
 * failing writes.
 */
#include "test_registry.h"
#include "scoped_language.h"
#include "ladder_space.h"

#include "features/ai/application/whole_book_summary_ladder_runner.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>

namespace quillory::ai::test {

namespace {

// The tree most cases use: a book, one stage and two beats over four chapters.
struct Ladder : LadderSpace {
    WholeBookSummaryLadderRunner ladder{repository, runs, *gateway.service, gateway.timers};

    explicit Ladder(const QString& sourceType = QStringLiteral("ai")) {
        summarisedChapters(4);
        outline({QStringLiteral("=book 1-4"), QStringLiteral("+s 1-4"), QStringLiteral("-a 1-2"),
                 QStringLiteral("-b 3-4")},
                sourceType);
    }
    SummaryLadderOutcome climb(const QSet<int>& scope = {1, 2, 3, 4}) { return run(ladder.run(scope, runId, kWork)); }
    // Replies for a, b, s and book, in that order.
    void replyForAll(const QString& suffix = {}) {
        for (const char* label : {"小节奏甲", "小节奏乙", "大节奏", "全书"}) reply(ladderReply(QString::fromUtf8(label) + suffix));
    }
};

// Folds the counters into one line, so that a failed comparison shows the whole outcome. A leading
// "2/1/1" means two beats, one stage and the book written.
QString written(const SummaryLadderOutcome& outcome) {
    return QStringLiteral("%1/%2/%3 unchanged %4 manual %5 blocked %6 failed %7 calls %8")
        .arg(outcome.beatSummariesWritten)
        .arg(outcome.stageSummariesWritten)
        .arg(outcome.bookSummaryWritten)
        .arg(outcome.nodesSkippedUnchanged)
        .arg(outcome.nodesSkippedManual)
        .arg(outcome.nodesBlocked)
        .arg(outcome.nodesFailed)
        .arg(outcome.modelCalls);
}

}  // namespace

class SummaryLadderRunnerTest : public QObject {
    Q_OBJECT

    // The progress and warning texts compared here are the Chinese interface's.
    const quillory::test::ScopedLanguage chinese_{QStringLiteral("zh")};

private Q_SLOTS:
    void anEmptyScopeVisitsNothing() {
        Ladder space;
        const SummaryLadderOutcome outcome = space.climb({});
        // Nodes outside the scope are counted as unchanged, here all four, and leave no run item.
        QCOMPARE(written(outcome), u"0/0/0 unchanged 4 manual 0 blocked 0 failed 0 calls 0"_qs);
        QCOMPARE(space.calls(), 0);
        QVERIFY(space.items().isEmpty());
    }

    void writesBottomUpWithItsPayloadAndItems() {
        Ladder space;
        const QString beatBefore = space.blockOf(u"a"_qs).summary;
        space.replyForAll();
        const SummaryLadderOutcome outcome = space.climb();
        QCOMPARE(written(outcome), u"2/1/1 unchanged 0 manual 0 blocked 0 failed 0 calls 4"_qs);
        QCOMPARE(outcome.cost, 4.0);
        // Request 0 is beat a, whose material is chapters 1 and 2. Request 2 is the stage, which
        // reads the new beat summaries with their open threads indented below them.
        QVERIFY(space.sentUser(0).contains(u"1. 第1章概要。\n2. 第2章概要。"_qs));
        QVERIFY(space.sentUser(2).contains(u"1. 小节奏甲\n   未收线：线一；线二\n2. 小节奏乙"_qs));
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"小节奏甲"_qs);
        QCOMPARE(space.blockOf(u"book"_qs).sourceType, u"ai"_qs);

        const Json beat = space.payloadOf(u"a"_qs);
        for (const char* key : {"summaryFingerprint", "summaryRunId", "summaryWordCount", "summaryLevel", "arcTurn",
                                "arcOpenThreads", "bookEntityChanges", "bookEntityChangeEvidence", "bookFactCandidates"}) {
            QVERIFY2(beat.contains(key), key);
        }
        // A beat carries fact candidates but no entity evolutions; those are checked on the book
        // below, together with the graph plan.
        QVERIFY(!beat.contains("bookEntityEvolutions"));
        QVERIFY(!beat.contains("summaryOrigin"));
        QCOMPARE(beat["summaryRunId"].get<std::string>(), space.runId.toStdString());
        QCOMPARE(beat["summaryWordCount"].get<int>(), 4);
        QCOMPARE(beat["summaryLevel"].get<std::string>(), std::string("beat"));
        QCOMPARE(json::dumpCompactText(beat["arcOpenThreads"]), u"[\"线一\",\"线二\"]"_qs);
        const Json book = space.payloadOf(u"book"_qs);
        QVERIFY(book.contains("bookEntityEvolutions"));
        QVERIFY(book.contains("bookGraphPlan"));
        QCOMPARE(book["summaryLevel"].get<std::string>(), std::string("book"));

        // The node updates come in the order of generation, and the two graph records follow the
        // book's update.
        QCOMPARE(space.items(), (QStringList{u"update node_summary 小节奏甲"_qs, u"update node_summary 小节奏乙"_qs,
                                            u"update node_summary 大节奏"_qs, u"update node_summary 全书"_qs,
                                            u"propose book_graph_proposal"_qs, u"plan book_graph_curation"_qs}));
        const database::AiAnalysisRunItem update = run(space.runs.listItems(space.runId)).front();
        QCOMPARE(update.targetId, std::optional(space.blocks[u"a"_qs]));
        // The before-state also names the payload keys the write set, for the roll-back.
        const Json before = WholeBookAnalysisRepository::decodeJson(update.beforeJson);
        QCOMPARE(json::toQString(before["summary"].get<std::string>()), beatBefore);
        QCOMPARE(before["sourceType"].get<std::string>(), std::string("ai"));
        QCOMPARE(before["level"].get<std::string>(), std::string("beat"));
        QCOMPARE(before["title"].get<std::string>(), std::string("a"));
        const QString writtenKeys = json::dumpCompactText(before["payloadKeys"]);
        QVERIFY2(writtenKeys.contains(u"\"summaryFingerprint\""_qs) && writtenKeys.contains(u"\"arcOpenThreads\""_qs),
                 qPrintable(writtenKeys));
        // Compared as text, so the key order and the form 1.0 are checked along with the values.
        // The fingerprint is taken from the stored payload, which ties the item to its block.
        QCOMPARE(update.afterJson, u"{\"summary\":\"小节奏甲\",\"fingerprint\":\""_qs +
                                       json::toQString(beat["summaryFingerprint"].get<std::string>()) + u"\",\"runId\":\""_qs +
                                       space.runId + u"\",\"wordCount\":4,\"cost\":1.0}"_qs);
        const Json curation = WholeBookAnalysisRepository::decodeJson(run(space.runs.listItems(space.runId)).back().afterJson);
        QCOMPARE(json::dumpCompactText(curation),
                 u"{\"candidateCount\":0,\"updateCandidates\":0,\"reviewCandidates\":0,\"chapterOnlyCandidates\":0}"_qs);
    }

    void freshNodesAreSkippedUntilTheirMaterialChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("content hash") << u"content"_qs;
        QTest::newRow("fresh facts") << u"facts"_qs;
    }

    void freshNodesAreSkippedUntilTheirMaterialChanges() {
        QFETCH(QString, change);
        Ladder space;
        space.replyForAll();
        space.climb();
        // The first climb used up the queued replies and none are added for this one: a fresh tree
        // must not need any.
        const SummaryLadderOutcome again = space.climb();
        QCOMPARE(written(again), u"0/0/0 unchanged 4 manual 0 blocked 0 failed 0 calls 0"_qs);

        if (change == u"content") {
            run(space.repository.saveChapterMarkdown(space.chapterIds[0], u"第1章改过的正文。"_qs));
        } else {
            space.facts(space.chapterIds[0], {RhythmSpace::fact(u"k1"_qs, u"林照"_qs, u"林照拔剑"_qs)});
        }
        // Four replies are queued but three are used. Beat a, the stage and the book take them in
        // that order, so the stage receives the text labelled 小节奏乙二, and just a's text matches its
        // label. Beat b does not cover chapter 1 and stays unchanged.
        space.replyForAll(u"二"_qs);
        const SummaryLadderOutcome changed = space.climb({1});
        QCOMPARE(written(changed), u"1/1/1 unchanged 1 manual 0 blocked 0 failed 0 calls 3"_qs);
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"小节奏甲二"_qs);
        // The first climb made requests 0 to 3 and the second none, so request 4 is beat a being
        // generated again.
        if (change == u"facts") QVERIFY(space.sentUser(4).contains(u"重点事实：character·林照：林照拔剑"_qs));
    }

    void aFreshNodeWithoutBookFactsIsRegeneratedOnce() {
        Ladder space;
        space.replyForAll();
        space.climb();
        Json payload = space.payloadOf(u"a"_qs);
        // Taking the key out leaves the summary and its fingerprint as they were, so the missing
        // candidates alone make the node due for another call.
        payload.erase("bookFactCandidates");
        space.setBlock(u"a"_qs, payload, std::nullopt, std::nullopt);
        // The same text again: the stage's material stays as it was.
        space.reply(ladderReply(u"小节奏甲"_qs));
        // The three unchanged nodes are b, the stage and the book; the last two stay fresh because
        // the stage sees the same text for a.
        QCOMPARE(written(space.climb({1})), u"1/0/0 unchanged 3 manual 0 blocked 0 failed 0 calls 1"_qs);
        QVERIFY(space.payloadOf(u"a"_qs).contains("bookFactCandidates"));
        QCOMPARE(written(space.climb({1})), u"0/0/0 unchanged 4 manual 0 blocked 0 failed 0 calls 0"_qs);
    }

    // A manual source type does not protect a node by itself: there has to be text as well. Beat a
    // and the stage have both and count as manual, while b and the book take the two queued
    // replies.
    void aHandWrittenSummaryIsNeverOverwritten() {
        Ladder space(u"manual"_qs);
        space.setBlock(u"a"_qs, std::nullopt, std::nullopt, u"作者写的甲。"_qs);
        space.setBlock(u"s"_qs, std::nullopt, std::nullopt, u"作者写的阶段。"_qs);
        space.reply(ladderReply(u"小节奏乙"_qs));
        space.reply(ladderReply(u"全书"_qs));
        const SummaryLadderOutcome outcome = space.climb();
        QCOMPARE(written(outcome), u"1/0/1 unchanged 0 manual 2 blocked 0 failed 0 calls 2"_qs);
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"作者写的甲。"_qs);
        QCOMPARE(space.blockOf(u"a"_qs).sourceType, u"manual"_qs);
        QCOMPARE(space.blockOf(u"s"_qs).summary, u"作者写的阶段。"_qs);
        // The blank hand-written beat is written.
        QCOMPARE(space.blockOf(u"b"_qs).summary, u"小节奏乙"_qs);
        QCOMPARE(space.blockOf(u"b"_qs).sourceType, u"ai"_qs);
    }

    void threeFailuresInARowStopEveryLevel() {
        LadderSpace space;
        space.summarisedChapters(4);
        // Four beats, so that three can fail in a row and the fourth can show that the remaining
        // nodes are not tried.
        space.outline({u"=book 1-4"_qs, u"+s 1-4"_qs, u"-a 1-1"_qs, u"-b 2-2"_qs, u"-c 3-3"_qs, u"-d 4-4"_qs},
                      u"ai"_qs);
        for (int i = 0; i < 3; ++i) space.reply(ladderRefusal(500, "content_blocked"));
        WholeBookSummaryLadderRunner ladder(space.repository, space.runs, *space.gateway.service, space.gateway.timers);
        const SummaryLadderOutcome outcome = run(ladder.run({1, 2, 3, 4}, space.runId, kWork));
        // Beat d is never requested, and neither it nor the stage and the book count as blocked or
        // failed.
        QCOMPARE(written(outcome), u"0/0/0 unchanged 0 manual 0 blocked 0 failed 3 calls 3"_qs);
        const QString stop =
            u"逐级摘要连续失败 3 次，已中止剩余节点（避免继续消耗羽点）；请在 AI Inbox 与运行历史里确认原因后重跑。"_qs;
        // The same warning is expected three times, once for each level: beat, stage and book.
        QCOMPARE(outcome.warnings, (QStringList{stop, stop, stop}));
        QCOMPARE(outcome.failures.size(), std::size_t(3));
        QCOMPARE(outcome.failures.front(),
                 (WholeBookAnalysisFailure{u"a"_qs, u"content_blocked"_qs, WholeBookAnalysisFailureKind::summary}));
        QCOMPARE(space.items().front(), u"skip node_summary a failed: content_blocked"_qs);
        QCOMPARE(space.calls(), 3);
    }

    void runningOutOfCreditsEndsTheRunAndKeepsTheBeats() {
        Ladder space;
        space.reply(ladderReply(u"小节奏甲"_qs));
        space.reply(ladderReply(u"小节奏乙"_qs));
        // The third request is the stage's, so both beats are stored by then. Unlike the refusals
        // in the case above, this one ends climb() with an exception instead of raising the
        // failure count; the two beats and their items stay.
        space.reply(ladderRefusal(402, "insufficient_credits"));
        bool credits = false;
        try {
            space.climb();
        } catch (const AiInsufficientPointsException&) {
            credits = true;
        }
        QVERIFY(credits);
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"小节奏甲"_qs);
        QCOMPARE(space.blockOf(u"b"_qs).summary, u"小节奏乙"_qs);
        QCOMPARE(space.items().size(), 2);
    }

    void anEditDuringGenerationIsKept() {
        LadderSpace space;
        space.summarisedChapters(1);
        space.outline({u"-a 1-1"_qs}, u"ai"_qs);
        space.reply(FakeQuilloryServer::held(ladderReply(u"小节奏甲"_qs)));
        WholeBookSummaryLadderRunner ladder(space.repository, space.runs, *space.gateway.service, space.gateway.timers);
        // run() would block until the end, so the task is started without it, and the test can
        // edit the block while the server holds the reply back.
        QCoro::Task<SummaryLadderOutcome> climbing = ladder.run({1}, space.runId, kWork);
        // Waiting until the server holds the request makes sure that generation is under way; an
        // edit made before that would merely be the state it starts from.
        QTRY_COMPARE(space.gateway.server.heldCount(), 1);
        space.setBlock(u"a"_qs, std::nullopt, std::nullopt, u"作者刚改的。"_qs);
        space.gateway.server.releaseHeld();
        const SummaryLadderOutcome outcome = run(std::move(climbing));
        QCOMPARE(outcome.nodesFailed, 1);
        QCOMPARE(outcome.failures.front().reason, WholeBookSummaryLadderRunner::kEditedDuringGenerationMessage);
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"作者刚改的。"_qs);
        QCOMPARE(space.items(), QStringList{u"skip node_summary a failed: "_qs +
                                            WholeBookSummaryLadderRunner::kEditedDuringGenerationMessage});
    }

    // Whichever write fails, a summary is written exactly when its item is.
    void aSummaryIsNeverWrittenWithoutItsItem() {
        LadderSpace space;
        space.summarisedChapters(1);
        space.outline({u"-a 1-1"_qs}, u"ai"_qs);
        space.installFaults();
        WholeBookSummaryLadderRunner ladder(space.repository, space.runs, *space.gateway.service, space.gateway.timers);
        bool written = false;
        // Round k makes the k-th write fail, moving the fault one write further each time until a
        // round gets the summary stored. The bound of 40 ends the loop if none does, and the check
        // after it then fails.
        for (int k = 1; k < 40 && !written; ++k) {
            space.reply(ladderReply(u"小节奏甲"_qs));
            story::writefaults::failWrite(space, k);
            try {
                // Whether the run throws does not matter here; the stored state is what gets
                // compared afterwards.
                run(ladder.run({1}, space.runId, kWork));
            } catch (const std::exception&) {
            }
            // Zero disarms the fault, so that it cannot hit the next round's setup.
            story::writefaults::failWrite(space, 0);
            written = space.blockOf(u"a"_qs).summary == u"小节奏甲";
            QCOMPARE(space.items().contains(u"update node_summary 小节奏甲"_qs), written);
        }
        QVERIFY(written);
    }

    void aFailingCurationKeepsTheBookSummary() {
        Ladder space;
        space.replyForAll();
        // Only run items count: a, b, s and the book's update, then the proposal record fails.
        story::writefaults::installWriteFaults(space, {u"ai_analysis_run_items"_qs});
        story::writefaults::failWrite(space, 5);
        const SummaryLadderOutcome outcome = space.climb();
        story::writefaults::failWrite(space, 0);
        // That climb() returned at all shows the curation error being turned into a warning. The
        // book's text and its update item were written before the failing record and stay.
        QCOMPARE(outcome.bookSummaryWritten, 1);
        QCOMPARE(space.blockOf(u"book"_qs).summary, u"全书"_qs);
        QVERIFY(space.items().contains(u"update node_summary 全书"_qs));
        const QStringList curationWarnings = outcome.warnings.filter(u"全书图谱建议生成失败，可重新运行："_qs);
        QCOMPARE(curationWarnings.size(), 1);
    }
};

QUILLORY_TEST_CLASS(SummaryLadderRunnerTest)

}  // namespace quillory::ai::test

#include "summary_ladder_runner_test.moc"
