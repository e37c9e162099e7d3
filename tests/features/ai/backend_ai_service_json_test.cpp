/*
 * Checks how BackendAiService turns JSON and streamed text calls into HTTP requests, and the
 * replies into results, exceptions or stream endings. Each test body builds a GatewayRig around a
 * fake server and scripts the replies it needs by method and path. A JSON call is finished with
 * run(), while a stream reports to a GatewayStreamLog that the test polls until an ending appears.
 * jsonTestFailure reduces the outcome of a JSON call to a short text that a table row can name.
 * Several tests put both kinds of call through the same condition, because their failure codes are
 * meant to agree.
 */
#include "test_registry.h"

#include "core/diagnostic_log.h"
#include "ai_gateway_test_rig.h"
#include "task_runner.h"
#include "ai_gateway_events.h"

#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/cancel_token.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::test;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace quillory::ai::test {

// The exception's kind and code, or "none".
QString jsonTestFailure(QCoro::Task<AiJsonResult> task) {
    // Only AiGatewayException adds its own code, behind the word gateway; the other kinds map to
    // fixed words. The prefix lets a row tell an AiInsufficientPointsException from a gateway
    // exception that happens to carry a similar code. An exception that matches none of the
    // handlers passes on to the caller.
    try {
        run(std::move(task));
    } catch (const AiGatewayException& error) {
        return QStringLiteral("gateway ") + error.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("insufficient_credits");
    } catch (const AiAuthRequiredException&) {
        return QStringLiteral("unauthorized");
    } catch (const AiGatewayReplyError&) {
        return QStringLiteral("malformed");
    }
    return QStringLiteral("none");
}

// Reads what follows the second dash as the counter: qnai-17-42 gives 42. Text without a number
// there gives 0.
qint64 jsonTestCounter(const QString& key) { return key.section(u'-', 2).toLongLong(); }

}  // namespace quillory::ai::test

// The number of requests the server received matters as much as the outcome here: it shows whether
// a call was sent at all, and that a failed one was not sent again.
class BackendAiServiceJsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void repliesBecomeResultsOrExceptions_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("streamCode");  // the stream's code for a failed status
        // An HTML page has no JSON code to read, so the 402 row that uses it shows that the status
        // alone is enough to report missing credits.
        const QByteArray page("<html><body>Payment required</body></html>");
        QTest::newRow("200 ok") << 200 << QByteArray(R"({"ok":true,"data":{}})") << false << QStringLiteral("none")
                                << QString();
        // A 401 reply does not become AiAuthRequiredException, which would show up here as
        // unauthorized without the prefix. With or without a code in the body it stays a gateway
        // exception.
        QTest::newRow("401 empty object") << 401 << QByteArray("{}") << false
                                          << QStringLiteral("gateway ai_request_failed")
                                          << QStringLiteral("ai_request_failed");
        QTest::newRow("401 unauthorized") << 401 << QByteArray(R"({"code":"unauthorized"})") << false
                                          << QStringLiteral("gateway unauthorized") << QStringLiteral("unauthorized");
        // A 402 means insufficient credits as long as the body names no other code. With
        // upstream_error in the body, the next row ends in a gateway exception instead.
        QTest::newRow("402 empty object") << 402 << QByteArray("{}") << false << QStringLiteral("insufficient_credits")
                                          << QStringLiteral("insufficient_credits");
        QTest::newRow("402 with a code") << 402 << QByteArray(R"({"code":"upstream_error"})") << false
                                         << QStringLiteral("gateway upstream_error") << QStringLiteral("upstream_error");
        QTest::newRow("402 page") << 402 << page << true << QStringLiteral("insufficient_credits")
                                  << QStringLiteral("insufficient_credits");
        QTest::newRow("403 empty object") << 403 << QByteArray("{}") << false
                                          << QStringLiteral("gateway ai_request_failed")
                                          << QStringLiteral("ai_request_failed");
        QTest::newRow("429 in progress") << 429 << QByteArray(R"({"code":"operation_in_progress"})") << false
                                         << QStringLiteral("gateway operation_in_progress")
                                         << QStringLiteral("operation_in_progress");
        // With no body there is no code to pass on, so the general ai_request_failed is used. The
        // 429 and 503 rows around this one keep the code from their bodies.
        QTest::newRow("500 empty") << 500 << QByteArray() << false << QStringLiteral("gateway ai_request_failed")
                                   << QStringLiteral("ai_request_failed");
        QTest::newRow("503 unavailable") << 503 << QByteArray(R"({"code":"ai_unavailable"})") << false
                                         << QStringLiteral("gateway ai_unavailable")
                                         << QStringLiteral("ai_unavailable");
        // The rows with status 200 leave streamCode empty, so for them the test stops after the
        // JSON call.
        QTest::newRow("200 not ok") << 200 << QByteArray(R"({"ok":false,"code":"invalid_action"})") << false
                                    << QStringLiteral("gateway invalid_action") << QString();
        // Only the JSON boolean true counts as ok. The text "true" is taken as a refusal, and as
        // it names no code the general one is used.
        QTest::newRow("200 ok as text") << 200 << QByteArray(R"({"ok":"true"})") << false
                                        << QStringLiteral("gateway ai_request_failed") << QString();
        // The reply claims success but lacks the data that a result needs, so it is malformed
        // rather than refused.
        QTest::newRow("200 ok without data") << 200 << QByteArray(R"({"ok":true})") << false
                                             << QStringLiteral("malformed") << QString();
        QTest::newRow("200 not JSON") << 200 << QByteArray("ok") << false << QStringLiteral("malformed") << QString();
    }
    void repliesBecomeResultsOrExceptions() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, html);
        QFETCH(QString, failure);
        QFETCH(QString, streamCode);
        GatewayRig rig;
        const FakeQuilloryServer::Reply reply =
            html ? FakeQuilloryServer::page(status, body) : FakeQuilloryServer::answer(status, body);
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), reply);
        QCOMPARE(jsonTestFailure(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))), failure);
        // Nothing is retried and no token is refreshed.
        QCOMPARE(rig.server.requests().size(), 1);
        QVERIFY(rig.requestsTo(QStringLiteral("/auth/refresh")).isEmpty());
        if (streamCode.isEmpty()) {
            return;
        }
        // The very same reply is queued again on the stream path, which holds both calls to one
        // mapping from status and body to code.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"), reply);
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        // startStream is not awaited and reports through the recorder, so the log is polled.
        // Comparing the whole list also rejects a second ending that has arrived by then.
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error ") + streamCode});
        QVERIFY(log->chunks.isEmpty());
        // One JSON request and one stream request: the failed stream was not repeated either.
        QCOMPARE(rig.server.requests().size(), 2);
    }

    void aFailureLeavesOneLogLineWithoutTexts() {
        QStringList lines;
        installDiagnosticLogSink([&lines](const QString& line) { lines << line; });
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           FakeQuilloryServer::answer(402, R"({"ok":false,"code":"insufficient_credits"})"));
        // The third argument replaces the default action, and the log line has to show this name.
        QCOMPARE(jsonTestFailure(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"),
                                                          QStringLiteral("polish"))),
                 QStringLiteral("insufficient_credits"));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::answer(503, R"({"ok":false,"code":"upstream_error"})"));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log), QStringLiteral("continueWriting"));
        QTRY_COMPARE(log->finals.size(), 1);
        // The sink captured lines by reference, so it is replaced before that local goes out of
        // scope, and before the comparison, which returns early when it fails.
        installDiagnosticLogSink({});
        // Each of the two failures leaves one line with its action, code and status, in the order
        // of the calls. The match is exact, so a line that also held message text would fail it.
        QCOMPARE(lines, (QStringList{QStringLiteral("ai failure action=polish code=insufficient_credits status=402"),
                                     QStringLiteral("ai failure action=continueWriting code=upstream_error status=503")}));
    }

    void settlesBillingBeforeReadingTheData_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("settled");  // "units/balance" of each listener call
        // An empty settled text means the listener was not called at all, whereas 0/none stands
        // for one call with zero units and no balance.
        QTest::newRow("no billing") << QByteArray(R"({"ok":true,"data":{}})") << QStringLiteral("none") << QString();
        // A billing object is settled even if its units are null, which count as 0. The absent
        // balance stays absent and does not turn into 0.
        QTest::newRow("null units") << QByteArray(R"({"ok":true,"data":{},"billing":{"billedUnits":null}})")
                                    << QStringLiteral("none") << QStringLiteral("0/none");
        QTest::newRow("units and balance")
            << QByteArray(R"({"ok":true,"data":{},"billing":{"mode":"points","billedUnits":2.5,"balance":97}})")
            << QStringLiteral("none") << QStringLiteral("2.5/97");
        // Billing that is not an object is ignored and the call succeeds. An object with a field
        // of the wrong type, as in the next two rows, makes the whole reply malformed and settles
        // nothing.
        QTest::newRow("billing not an object") << QByteArray(R"({"ok":true,"data":{},"billing":"free"})")
                                               << QStringLiteral("none") << QString();
        QTest::newRow("balance as text") << QByteArray(R"({"ok":true,"data":{},"billing":{"balance":"97"}})")
                                         << QStringLiteral("malformed") << QString();
        QTest::newRow("mode not text") << QByteArray(R"({"ok":true,"data":{},"billing":{"mode":1}})")
                                       << QStringLiteral("malformed") << QString();
        // This row fixes the order of the steps: the reply is rejected for its data, yet its 3
        // units have been settled by then. Reading the data first would lose the settlement.
        QTest::newRow("data not an object") << QByteArray(R"({"ok":true,"data":[],"billing":{"billedUnits":3}})")
                                            << QStringLiteral("malformed") << QStringLiteral("3/none");
        // The limits are checked as well, so a wrong type there rejects a reply whose data is
        // usable.
        QTest::newRow("limits not an object") << QByteArray(R"({"ok":true,"data":{},"limits":5})")
                                              << QStringLiteral("malformed") << QString();
        // ok is looked at before billing, so a refusal settles nothing even when it lists units.
        QTest::newRow("not ok settles nothing")
            << QByteArray(R"({"ok":false,"code":"billing_unavailable","billing":{"billedUnits":3}})")
            << QStringLiteral("gateway billing_unavailable") << QString();
    }
    void settlesBillingBeforeReadingTheData() {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, settled);
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), FakeQuilloryServer::answer(200, body));
        QCOMPARE(jsonTestFailure(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))), failure);
        // The calls are joined by semicolons, so a reply settled twice would read 3/none;3/none
        // and fail the comparison.
        QStringList calls;
        for (const AiBillingResult& result : rig.settlements) {
            calls << QString::number(result.billedUnits) + u'/' +
                         (result.balance ? QString::number(*result.balance) : QStringLiteral("none"));
        }
        QCOMPARE(calls.join(u';'), settled);
    }

    void aSuccessCarriesDataBillingAndUsage() {
        GatewayRig rig;
        // Makes the billing listener throw, to check that its failure does not reach the caller of
        // analyzeJson.
        rig.listenerThrows = true;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           FakeQuilloryServer::answerJson(200, gatewayRigJson(R"({"ok":true,"data":{"title":"夜"},
                               "billing":{"billedUnits":4,"balance":10.5},"limits":{"maxOutputTokens":800},
                               "usage":{"promptTokens":120,"completionTokens":33.7,"totalTokens":153}})")));
        const AiJsonResult result = run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard")));
        // The listener threw, and the call still succeeded.
        QCOMPARE(rig.settlements.size(), 1);
        QCOMPARE(json::dumpCompact(result.data), QByteArray(R"({"title":"夜"})"));
        QVERIFY(result.billing == (AiBillingResult{4, 10.5}));
        QCOMPARE(result.usage->promptTokens, std::optional<qint64>(120));
        // 33.7 is cut to 33, where rounding would give 34. The reasoning count, which the reply
        // leaves out, stays empty instead of becoming 0.
        QCOMPARE(result.usage->completionTokens, std::optional<qint64>(33));
        QVERIFY(!result.usage->reasoningTokens.has_value());
    }

    void sendsTheBodyAndHeadersInOrder_data() {
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<QByteArray>("body");
        // The messages of gatewayRigMessages() as they must appear in the request, with the
        // Chinese text written as plain UTF-8 and not as JSON escapes. A change to the rig's
        // messages has to be repeated here.
        const QByteArray messages(R"([{"role":"system","content":"你是编辑"},{"role":"user","content":"续写"}])");
        // analyzeJson supplies the action analyzeChapter and the temperature 0.3 by itself.
        // Options that are not set leave no key behind, so neither reasoning nor limits appears.
        QTest::newRow("defaults") << false
                                  << QByteArray(R"({"messages":)") + messages +
                                         R"(,"action":"analyzeChapter","qualityTier":"standard","temperature":0.3})";
        // The temperature keeps its decimal point: the bodies are compared as bytes, so 1 would
        // not match 1.0. The flat maxOutputTokens option moves into a nested limits object.
        QTest::newRow("reasoning and limits")
            << true
            << QByteArray(R"({"messages":)") + messages +
                   R"(,"action":"polish","qualityTier":"advanced","temperature":1.0,"reasoning":"off","limits":{"maxOutputTokens":800}})";
    }
    void sendsTheBodyAndHeadersInOrder() {
        QFETCH(bool, withOptions);
        QFETCH(QByteArray, body);
        GatewayRig rig;
        // The stored token has blanks and a line break around it, and both must be gone from the
        // header, since a line break would end an HTTP header field.
        rig.token->value = QStringLiteral("  jwt-7 \n");
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           FakeQuilloryServer::answer(200, R"({"ok":true,"data":{}})"));
        if (withOptions) {
            AiServiceJsonOptions options;
            options.qualityTier = QStringLiteral("advanced");
            options.temperature = 1.0;
            options.reasoning = QStringLiteral("off");
            options.maxOutputTokens = 800;
            run(rig.service->analyzeJsonWithOptions(QStringLiteral("polish"), gatewayRigMessages(), options));
        } else {
            run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard")));
        }
        const FakeQuilloryServer::Request sent = rig.requestsTo(QStringLiteral("/ai/text/json")).value(0);
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        QCOMPARE(sent.headers.value(QStringLiteral("accept")), QStringLiteral("application/json"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer jwt-7"));
    }

    // JSON calls and streams draw their ids from one counter, so a stream started right after a
    // JSON call gets the next number.
    void everyRequestTakesTheNextOperationId() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           FakeQuilloryServer::answer(200, R"({"ok":true,"data":{}})"));
        // A single done event is enough to close the stream, so the test can wait for the ending
        // and then look at the request.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                           FakeQuilloryServer::eventStream({{FakeQuilloryServer::dataLine(
                               gatewayRigJson(R"({"type":"done","deliveryStatus":"complete"})"))}}));
        run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard")));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("done ")});
        const QString first = rig.requestsTo(QStringLiteral("/ai/text/json")).value(0).headers.value(
            QStringLiteral("idempotency-key"));
        const FakeQuilloryServer::Request stream = rig.requestsTo(QStringLiteral("/ai/text/stream")).value(0);
        const QString second = stream.headers.value(QStringLiteral("idempotency-key"));
        // The shape is checked before the counters are compared, because jsonTestCounter would
        // turn a misshapen id into 0 and hide what was sent.
        const QRegularExpression shape(QStringLiteral("^qnai-\\d+-\\d+$"));
        QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(shape.match(second).hasMatch(), qPrintable(second));
        // The counter can stand at any value when this test starts, so only the step is compared.
        // It wraps at a million: 999999 is followed by 0, as (999999 + 1) % 1000000 gives.
        QCOMPARE(jsonTestCounter(second), (jsonTestCounter(first) + 1) % 1'000'000);
        QCOMPARE(stream.headers.value(QStringLiteral("accept")), QStringLiteral("text/event-stream"));
        // A stream has defaults of its own, the action continueWriting and temperature 0.8,
        // against analyzeChapter and 0.3 for analyzeJson. It also asks for text/event-stream where
        // the JSON call accepts application/json.
        QCOMPARE(stream.body, QByteArray(R"({"messages":[{"role":"system","content":"你是编辑"},)"
                                         R"({"role":"user","content":"续写"}],"action":"continueWriting",)"
                                         R"("qualityTier":"standard","temperature":0.8})"));
    }

    void sendsNothingWithoutAToken_data() {
        // The optional keeps a missing token apart from a blank one in the table; both must count
        // as not signed in.
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("  "));
    }
    void sendsNothingWithoutAToken() {
        QFETCH(std::optional<QString>, token);
        GatewayRig rig;
        rig.token->value = token;
        // Without a token the call ends in AiAuthRequiredException before anything is sent, unlike
        // a 401 from the gateway, which arrives as a gateway exception.
        QCOMPARE(jsonTestFailure(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))),
                 QStringLiteral("unauthorized"));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error unauthorized")});
        QVERIFY(rig.server.requests().isEmpty());
    }

    void sendsNoTokenToAnUncheckedBase_data() {
        QTest::addColumn<QString>("base");
        // One base is a proper URL that would carry the token unencrypted to another host, the
        // other cannot be read as a URL at all. Both get the same general code.
        QTest::newRow("plain http to another machine") << QStringLiteral("http://ai.example.com/api/quillory");
        QTest::newRow("not a URL") << QStringLiteral("ai gateway");
    }
    void sendsNoTokenToAnUncheckedBase() {
        QFETCH(QString, base);
        GatewayRig rig(base);
        QCOMPARE(jsonTestFailure(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))),
                 QStringLiteral("gateway ai_request_failed"));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error ai_request_failed")});
        // A 401 without a code gives the same failure text, so the outcome alone proves little.
        // The zero shows that both calls gave up before they read the token.
        QCOMPARE(rig.token->reads, 0);
    }

    void aDisposedServiceSendsNothing() {
        GatewayRig rig;
        // After dispose() the service takes no new work. The JSON call throws AiTransportError,
        // while the stream reports ai_network_error through its recorder; neither reaches the
        // server.
        rig.service->dispose();
        QVERIFY_THROWS_EXCEPTION(AiTransportError,
                                 run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))));
        auto log = std::make_shared<GatewayStreamLog>();
        rig.service->startStream(gatewayRigMessages(), gatewayRigRecorder(log));
        QTRY_COMPARE(log->finals, QStringList{QStringLiteral("error ai_network_error")});
        QVERIFY(rig.server.requests().isEmpty());
    }

    void anUnreachableGatewayIsATransportError() {
        GatewayRig rig;
        // A connection that ends without a reply leaves no status or code to map, so the call
        // fails with AiTransportError, the type a disposed service throws too.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), FakeQuilloryServer::dropped());
        QVERIFY_THROWS_EXCEPTION(AiTransportError,
                                 run(rig.service->analyzeJson(gatewayRigMessages(), QStringLiteral("standard"))));
    }

    // The fake answers by what each request names once its queue is empty,
    // counting the scripted replies among the calls.
    void aResponderAnswersByTheRequest() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           quillory::test::aigateway::refusal(500, QStringLiteral("upstream_error")));
        // The queued refusal uses up call 1, so the responder first runs as call 2, and that is
        // the number expected in the answer below.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           [](const FakeQuilloryServer::Request& request, int call) {
                               const json::Json body = *json::parse(QByteArrayView(request.body));
                               json::Json data = json::Json::object();
                               // Index 1 is the user message, after the system message at 0, so 续写
                               // comes back under echo.
                               data["echo"] = body["messages"][1]["content"];
                               data["call"] = call;
                               return quillory::test::aigateway::jsonAnswer(
                                   data, quillory::test::aigateway::billing(0.5, 9),
                                   quillory::test::aigateway::usage(120, 30));
                           });
        try {
            run(rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages()));
            QFAIL("the scripted refusal did not come first");
        } catch (const AiGatewayException& error) {
            QCOMPARE(error.code(), QStringLiteral("upstream_error"));
        }
        const AiJsonResult answered =
            run(rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages()));
        QCOMPARE(json::textForm(answered.data["echo"]), QStringLiteral("续写"));
        QCOMPARE(json::textForm(answered.data["call"]), QStringLiteral("2"));
        QCOMPARE(answered.usage->promptTokens, std::optional<qint64>(120));
        QCOMPARE(answered.billing->billedUnits, 0.5);
        // Two requests have arrived, so the first wait succeeds. The second one must fail, and its
        // 50 ms limit keeps the test from waiting long for a request that never comes.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), 2));
        QVERIFY(!rig.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), 3,
                                            std::chrono::milliseconds(50)));
    }

    // Part of a reply did arrive, so this is a reply error and not the transport error that a
    // dropped connection gives.
    void aReplyCutOffMidwayIsMalformed() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           quillory::test::aigateway::brokenJsonAnswer());
        QVERIFY_THROWS_EXCEPTION(
            AiGatewayReplyError,
            run(rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages())));
    }

    // A total limit runs on the client's timers; without one nothing is armed.
    void aTotalTimeLimitAbortsASilentGateway() {
        GatewayRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), FakeQuilloryServer::neverAnswered());
        AiServiceJsonOptions options;
        options.totalTimeLimit = std::chrono::seconds(300);
        // The task is held unfinished on purpose: run() would wait for an answer that never comes,
        // so the timer has to be fired first.
        QCoro::Task<AiJsonResult> asking =
            rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages(), options);
        // The request must have reached the server before the timers are inspected and fired, so
        // that the limit interrupts a call that is really under way.
        QTRY_COMPARE(rig.requestsTo(QStringLiteral("/ai/text/json")).size(), 1);
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        // The limit given as 300 seconds is armed as 300000 ms, and as the only timer of the call.
        QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(300'000));
        rig.timers->fireAll();
        try {
            run(std::move(asking));
            QFAIL("the request did not time out");
        } catch (const AiTransportError& error) {
            // AiTransportError also stands for a lost connection; timedOut() tells the two apart.
            QVERIFY(error.timedOut());
        }

        // The second call on the same rig sets no limit. Firing has taken the first timer off the
        // list, so an empty list at the end means that this call armed none.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           quillory::test::aigateway::jsonAnswer(json::Json{{"a", 1}}));
        run(rig.service->analyzeJsonWithOptions(QStringLiteral("analyzeChapter"), gatewayRigMessages()));
        QVERIFY(rig.timers->pending.empty());
    }
};

QUILLORY_TEST_CLASS(BackendAiServiceJsonTest)
#include "backend_ai_service_json_test.moc"
