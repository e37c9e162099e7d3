/*
 * Sends one chapter summary request through SummaryAiRelay to a fake server and checks both
 * directions: how the answer or error is turned into an outcome, and what was sent. Each row gives
 * a status and a body. The answer has to be queued before the relay is called, and the request is
 * inspected afterwards.
 */
#include "test_registry.h"
#include "ai_gateway_test_rig.h"
#include "task_runner.h"

#include "features/ai/data/summary_ai_relay.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace quillory::ai::test {

// The summary, or "state <message>" / "gateway <code>" / "credits".
QString relayTestOutcome(SummaryAiRelay& relay) {
    // Errors are folded into the returned text so that a table row can hold a summary or a failure
    // in one column. An exception of another type passes through and fails the test.
    try {
        // The first text is sent as the system message and the second as the user message, as the
        // body check below shows.
        const story::SummaryAiPrompt prompt{QStringLiteral("系统"), QStringLiteral("用户")};
        return run(relay.generate(prompt));
    } catch (const StateError& error) {
        return QStringLiteral("state ") + error.message();
    } catch (const AiGatewayException& error) {
        return QStringLiteral("gateway ") + error.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("credits");
    }
}

}  // namespace quillory::ai::test

class SummaryAiRelayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheSummaryOfTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QString missing = QStringLiteral("state ") + SummaryAiRelay::kMissingSummaryMessage;
        QTest::newRow("summary trimmed") << 200 << QByteArray(R"({"ok":true,"data":{"summary":"  新概要 ","text":"x"}})")
                                         << QStringLiteral("新概要");
        QTest::newRow("text fallback") << 200 << QByteArray(R"({"ok":true,"data":{"text":"正文概要"}})")
                                       << QStringLiteral("正文概要");
        // A null summary is treated like a missing one, so the search goes on to the other members
        // and finds content.
        QTest::newRow("null summary falls back") << 200
                                                 << QByteArray(R"({"ok":true,"data":{"summary":null,"content":"c"}})")
                                                 << QStringLiteral("c");
        // A summary that is present but no text ends the search: the t under text isn't used, and
        // the outcome is the missing summary error.
        QTest::newRow("number under summary") << 200 << QByteArray(R"({"ok":true,"data":{"summary":5,"text":"t"}})")
                                              << missing;
        // The same holds for a blank text, which is empty once trimmed.
        QTest::newRow("blank summary") << 200 << QByteArray(R"({"ok":true,"data":{"summary":"  ","text":"t"}})")
                                       << missing;
        QTest::newRow("no member") << 200 << QByteArray(R"({"ok":true,"data":{}})") << missing;
        QTest::newRow("gateway error") << 503 << QByteArray(R"({"code":"ai_unavailable"})")
                                       << QStringLiteral("gateway ai_unavailable");
        // The body has no code, so status 402 alone has to lead to the credits error.
        QTest::newRow("no credits") << 402 << QByteArray("{}") << QStringLiteral("credits");
    }
    void readsTheSummaryOfTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        // A new rig for each row keeps earlier requests out of the count below.
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           FakeQuilloryServer::answer(status, body));
        SummaryAiRelay relay(*rig.service);
        QCOMPARE(relayTestOutcome(relay), outcome);
        // One request, never retried.
        const auto requests = rig.requestsTo(QStringLiteral("/ai/text/json"));
        // This runs for the error rows too; a second try after the 503 would make it 2.
        QCOMPARE(requests.size(), 1);
        const json::Json sent = *json::parse(QByteArrayView(requests.front().body));
        // The comparison is on text, so the order of role and content matters as well as their
        // values.
        QCOMPARE(json::dumpCompact(sent["messages"]),
                 QByteArray(R"([{"role":"system","content":"系统"},{"role":"user","content":"用户"}])"));
        QCOMPARE(sent["action"].get<std::string>(), std::string("summarizeChapter"));
        QCOMPARE(sent["qualityTier"].get<std::string>(), std::string("standard"));
    }
};

QUILLORY_TEST_CLASS(SummaryAiRelayTest)
#include "summary_ai_relay_test.moc"
