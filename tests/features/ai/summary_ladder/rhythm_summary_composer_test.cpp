/*
 * Drives the composer over a fake server and checks the requests it sends, the replies it accepts,
 * what it bills and when it tries again. A case queues its replies in order, calls generate(),
 * which runs the coroutine to its end, and then reads the recorded requests back. Two counts are
 * kept apart: modelCalls counts the composer's callback, requestsTo() shows what reached the
 * server, and a retry raises the second alone. RecordingTimer replaces the real pause, so the
 * retry cases do not sit it out.
 */
#include "test_registry.h"
#include "../ai_gateway_test_rig.h"
#include "task_runner.h"

#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>
#include <QTimer>

namespace quillory::ai::test {

using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Records each pause and ends it on the next turn of the event loop.
class RecordingTimer final : public SingleShotTimer {
public:
    // The callback still goes through the event loop instead of running inside this call, so the
    // caller gets control back first, as with a real timer. Qt drops the callback if the context
    // object is destroyed before then.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        delays.push_back(delay);
        QTimer::singleShot(0, context, std::move(callback));
    }
    std::vector<std::chrono::milliseconds> delays;
};

const QString kJsonPath = QStringLiteral("/ai/text/json");

FakeQuilloryServer::Reply summaryReply(const QString& summary, double billed = 1) {
    json::Json body{{"ok", true}, {"data", {{"summary", json::toUtf8(summary)}}}, {"billing", {{"billedUnits", billed}}}};
    return FakeQuilloryServer::answerJson(200, body);
}

std::vector<SummaryChildInput> childrenOf(int count) {
    std::vector<SummaryChildInput> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(SummaryChildInput{.id = QString::number(i), .summary = u"第"_qs + QString::number(i)});
    }
    return children;
}

struct ComposerRig {
    GatewayRig gateway;
    std::shared_ptr<RecordingTimer> timer = std::make_shared<RecordingTimer>();
    // Initialised from gateway and timer, so it has to stay declared after them: members are built
    // in declaration order.
    RhythmSummaryComposer composer{*gateway.service, timer};
    int modelCalls = 0;

    void enqueue(FakeQuilloryServer::Reply reply) {
        gateway.server.enqueue(QStringLiteral("POST"), kJsonPath, std::move(reply));
    }
    SummaryLadderGeneration generate(int children, int target = 400) {
        return run(composer.generate(childrenOf(children), SummaryLadderLevel::beat, [this] { ++modelCalls; }, target,
                                     u"标题"_qs));
    }
    // The user text of each request, in order.
    QStringList sentUsers() const {
        QStringList users;
        for (const auto& request : gateway.requestsTo(kJsonPath)) {
            const json::Json sent = *json::parse(QByteArrayView(request.body));
            users.append(json::toQString(sent["messages"][1]["content"].get<std::string>()));
        }
        return users;
    }
    QStringList sentSystems() const {
        QStringList systems;
        for (const auto& request : gateway.requestsTo(kJsonPath)) {
            const json::Json sent = *json::parse(QByteArrayView(request.body));
            systems.append(json::toQString(sent["messages"][0]["content"].get<std::string>()));
        }
        return systems;
    }
};

// The failure's text: "state <message>", "gateway <code>" or "credits".
template <class F>
QString failureOf(F&& call) {
    // Exceptions of other types are not caught here and pass on to the caller. A call that returns
    // normally gives an empty string, which the cases below read as success.
    try {
        call();
    } catch (const StateError& error) {
        return u"state "_qs + error.message();
    } catch (const AiGatewayException& error) {
        return u"gateway "_qs + error.code();
    } catch (const AiInsufficientPointsException&) {
        return u"credits"_qs;
    }
    return {};
}

}  // namespace

class RhythmSummaryComposerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noChildrenMakeNoCall() {
        ComposerRig rig;
        QCOMPARE(rig.generate(0), SummaryLadderGeneration{});
        QCOMPARE(rig.modelCalls, 0);
        QVERIFY(rig.gateway.requestsTo(kJsonPath).isEmpty());
    }

    // Ten children still fit in one request, while the eleven of the next case are split. The
    // padded reply checks that the summary is trimmed, and 2.5 that fractions of a unit are kept.
    void tenChildrenMakeOneCall() {
        ComposerRig rig;
        rig.enqueue(summaryReply(u" 概要 "_qs, 2.5));
        QCOMPARE(rig.generate(10).summary, u"概要"_qs);
        QCOMPARE(rig.modelCalls, 1);
        QCOMPARE(rig.composer.totalBilledUnits(), 2.5);
        const QList<FakeQuilloryServer::Request> requests = rig.gateway.requestsTo(kJsonPath);
        QCOMPARE(requests.size(), 1);
        const json::Json sent = *json::parse(QByteArrayView(requests.front().body));
        QCOMPARE(sent["action"].get<std::string>(), std::string("summarizeChapter"));
        QCOMPARE(sent["qualityTier"].get<std::string>(), std::string("standard"));
        QCOMPARE(sent["messages"][0]["role"].get<std::string>(), std::string("system"));
        QVERIFY(rig.sentUsers().front().startsWith(u"请把下面 10 段"_qs));
    }

    void elevenChildrenFoldThroughChunks_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("chunkTarget");
        // The chunk target is 0.6 of the full target but at least 120: a target of 150 gives 90,
        // which is raised to 120, and 400 gives 240.
        QTest::newRow("small target raised to 120") << 150 << u"目标约 120 字"_qs;
        QTest::newRow("0.6 of the target") << 400 << u"目标约 240 字"_qs;
    }

    void elevenChildrenFoldThroughChunks() {
        QFETCH(int, target);
        QFETCH(QString, chunkTarget);
        ComposerRig rig;
        // Replies are used up in queue order: children 1 to 10, then child 11 alone, then the
        // merge of the two chunk summaries. Each bills the default of 1 unit, hence the 3.0 below.
        rig.enqueue(summaryReply(u"前十"_qs));
        rig.enqueue(summaryReply(u"末一"_qs));
        rig.enqueue(summaryReply(u"全部"_qs));
        QCOMPARE(rig.generate(11, target).summary, u"全部"_qs);
        QCOMPARE(rig.modelCalls, 3);
        QCOMPARE(rig.composer.totalBilledUnits(), 3.0);
        const QStringList systems = rig.sentSystems();
        QVERIFY(systems[0].contains(chunkTarget));
        QVERIFY(systems[1].contains(chunkTarget));
        // The merge is asked for the full target; the reduced one applies to the chunks.
        QVERIFY(systems[2].contains(u"目标约 "_qs + QString::number(target) + u" 字"_qs));
        const QStringList users = rig.sentUsers();
        QVERIFY(users[0].startsWith(u"请把下面 10 段"_qs));
        QVERIFY(users[1].startsWith(u"请把下面 1 段"_qs));
        // In the last request the chunk summaries take the place of the children, numbered from 1
        // in chunk order.
        QVERIFY(users[2].endsWith(u"1. 前十\n2. 末一"_qs));
    }

    // A blank chunk reply is already rejected by the reply rule, so the fold
    // ends there without a further call.
    void blankChunkReplyEndsTheFold() {
        ComposerRig rig;
        rig.enqueue(FakeQuilloryServer::answer(200, R"({"ok":true,"data":{"summary":"  "}})"));
        QCOMPARE(failureOf([&] { rig.generate(11); }), u"state "_qs + RhythmSummaryComposer::kMissingSummaryMessage);
        QCOMPARE(rig.modelCalls, 1);
        QCOMPARE(rig.gateway.requestsTo(kJsonPath).size(), 1);
    }

    void readsTheReply_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("outcome");
        const QString missing = u"state "_qs + RhythmSummaryComposer::kMissingSummaryMessage;
        // The outcome joins summary, turn, open threads and entity changes with bars, so a reply
        // with a summary alone ends in three of them.
        QTest::newRow("text fallback") << QByteArray(R"({"text":" 正文 "})") << u"正文|||"_qs;
        QTest::newRow("null summary, content") << QByteArray(R"({"summary":null,"content":"c"})") << u"c|||"_qs;
        // A null summary lets another field stand in, as in the row above, but a number there
        // rejects the reply even though "text" holds something usable.
        QTest::newRow("number under summary") << QByteArray(R"({"summary":5,"text":"t"})") << missing;
        QTest::newRow("turn that is not text") << QByteArray(R"({"summary":"s","turn":3})")
                                               << u"state AI 摘要响应的 turn 字段不是文本"_qs;
        // Blank and null entries are dropped, the rest are trimmed and the list is cut at three,
        // so "d" is lost. A plain string where a list belongs gives an empty list, not a failure.
        QTest::newRow("lists") << QByteArray(R"({"summary":"s","turn":" 转 ","openThreads":["a","",null,"b"," c ","d"],"entityChanges":"x"})")
                               << u"s|转|a,b,c|"_qs;
        QTest::newRow("numbers in a list") << QByteArray(R"({"summary":"s","entityChanges":[1,true]})")
                                           << u"s|||1,true"_qs;
    }

    void readsTheReply() {
        QFETCH(QByteArray, data);
        QFETCH(QString, outcome);
        ComposerRig rig;
        // The row's bytes are pasted in unparsed as the data object, so a null or a wrongly typed
        // field reaches the composer exactly as written.
        rig.enqueue(FakeQuilloryServer::answer(200, R"({"ok":true,"billing":{"billedUnits":4},"data":)" + data + "}"));
        QString result;
        const QString failure = failureOf([&] {
            const SummaryLadderGeneration generation = rig.generate(1);
            result = generation.summary + u'|' + generation.arcTurn + u'|' + generation.arcOpenThreads.join(u',') +
                     u'|' + generation.bookEntityChanges.join(u',');
        });
        QCOMPARE(failure.isEmpty() ? result : failure, outcome);
        // Billed also when the reply is rejected, and never retried.
        QCOMPARE(rig.composer.totalBilledUnits(), 4.0);
        QCOMPARE(rig.gateway.requestsTo(kJsonPath).size(), 1);
    }

    // Statuses and codes are paired by index, one pair to a request. The code beside a 200 goes
    // unused, since that reply is built by summaryReply().
    void transientFailureIsRetriedOnce_data() {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        QTest::newRow("timeout then success") << QList<int>{504, 200} << QStringList{u"upstream_timeout"_qs, {}}
                                              << u"好"_qs << 2;
        // The second failure is the one reported, and no third attempt follows.
        QTest::newRow("two timeouts") << QList<int>{504, 503}
                                      << QStringList{u"upstream_timeout"_qs, u"ai_unavailable"_qs}
                                      << u"gateway ai_unavailable"_qs << 2;
        QTest::newRow("credits are not retried") << QList<int>{402} << QStringList{u"insufficient_credits"_qs}
                                                 << u"credits"_qs << 1;
        QTest::newRow("other codes are not retried") << QList<int>{500} << QStringList{u"content_blocked"_qs}
                                                     << u"gateway content_blocked"_qs << 1;
    }

    void transientFailureIsRetriedOnce() {
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, codes);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        ComposerRig rig;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            rig.enqueue(statuses[i] == 200 ? summaryReply(u"好"_qs)
                                           : FakeQuilloryServer::answerJson(
                                                 statuses[i], json::Json{{"code", json::toUtf8(codes[i])}}));
        }
        QString result;
        const QString failure = failureOf([&] { result = rig.generate(2).summary; });
        QCOMPARE(failure.isEmpty() ? result : failure, outcome);
        QCOMPARE(rig.gateway.requestsTo(kJsonPath).size(), requests);
        // The retry stays inside one model call, so the callback ran once even where two requests
        // went out.
        QCOMPARE(rig.modelCalls, 1);
        // A pause falls between two requests, so a case with a single request records none. The
        // 2000 ms are what the composer asked for, not time that passed here.
        QCOMPARE(rig.timer->delays.size(), std::size_t(requests - 1));
        for (const std::chrono::milliseconds delay : rig.timer->delays) {
            QCOMPARE(delay.count(), 2000);
        }
    }
};

QUILLORY_TEST_CLASS(RhythmSummaryComposerTest)

}  // namespace quillory::ai::test

#include "rhythm_summary_composer_test.moc"
