/*
 * Pins the small value types and helpers around the gateway client: how a message prints, how
 * token usage is read from JSON, when cancel listeners run, which exception a code becomes, how
 * operation ids count and how settlements are signalled. The tests share no state and need no
 * server. The order of calls matters in the cancel, counter and notifier tests, since each step
 * there builds on what the earlier ones left behind.
 */
#include "test_registry.h"

#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_settlement_counter.h"
#include "features/ai/domain/cancel_token.h"
#include "features/ai/domain/chat_message.h"
#include "core/json.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;

class AiGatewayTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aMessageShowsItsLengthNotItsContent() {
        // The text has six characters. toJson() carries it in full, while toString() gives the
        // count in its place.
        const ChatMessage message{QStringLiteral("user"), QStringLiteral("秘密的第一章")};
        QCOMPARE(json::dumpCompact(message.toJson()), QByteArray(R"({"role":"user","content":"秘密的第一章"})"));
        QCOMPARE(message.toString(), QStringLiteral("ChatMessage(role: user, len: 6)"));
    }

    void tokenUsageKeepsNumbersCutToIntegers_data() {
        QTest::addColumn<QByteArray>("usage");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("prompt");  // -1: absent
        QTest::addColumn<qint64>("completion");
        QTest::addColumn<qint64>("reasoning");
        QTest::newRow("all three") << QByteArray(R"({"promptTokens":12,"completionTokens":30,"reasoningTokens":4})")
                                   << true << qint64(12) << qint64(30) << qint64(4);
        // Cutting goes toward zero: 12.9 becomes 12 and -1.5 becomes -1, where rounding down would
        // give -2.
        QTest::newRow("fractions cut") << QByteArray(R"({"promptTokens":12.9,"completionTokens":-1.5})") << true
                                       << qint64(12) << qint64(-1) << qint64(-1);
        // A string holding digits is not converted. That one field stays absent while the number
        // beside it is still read.
        QTest::newRow("text is not a number") << QByteArray(R"({"promptTokens":"5","completionTokens":7})") << true
                                              << qint64(-1) << qint64(7) << qint64(-1);
        // A total alone does not count as usage: without one of the three known fields the whole
        // result is absent, not an object with empty fields.
        QTest::newRow("only a total") << QByteArray(R"({"totalTokens":40})") << false << qint64(-1) << qint64(-1)
                                      << qint64(-1);
        QTest::newRow("not an object") << QByteArray("[1,2]") << false << qint64(-1) << qint64(-1) << qint64(-1);
    }
    void tokenUsageKeepsNumbersCutToIntegers() {
        QFETCH(QByteArray, usage);
        QFETCH(bool, present);
        QFETCH(qint64, prompt);
        QFETCH(qint64, completion);
        QFETCH(qint64, reasoning);
        // The parse result is dereferenced unchecked, so every row has to hold valid JSON, even
        // the one that is not an object.
        const std::optional<AiTokenUsage> read = AiTokenUsage::fromJson(*json::parse(QByteArrayView(usage)));
        QCOMPARE(read.has_value(), present);
        if (read) {
            QCOMPARE(read->promptTokens.value_or(-1), prompt);
            QCOMPARE(read->completionTokens.value_or(-1), completion);
            QCOMPARE(read->reasoningTokens.value_or(-1), reasoning);
        }
    }

    void cancelCallsEachListenerOnceInOrder() {
        CancelToken token;
        QStringList calls;
        // This listener registers another from inside the cancel, so the token must cope with a
        // registration while it is walking its own listeners.
        token.onCancel([&] {
            calls << QStringLiteral("first");
            // Registered while cancelling: runs at once.
            token.onCancel([&] { calls << QStringLiteral("during"); });
        });
        token.onCancel([&] { calls << QStringLiteral("second"); });
        QVERIFY(!token.isCancelled());
        token.cancel();
        // A second cancel must call nobody again; the final count of four depends on it.
        token.cancel();
        QVERIFY(token.isCancelled());
        // The nested listener lands between the two outer ones, because it runs inside the first
        // and is not queued behind the second.
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("during"), QStringLiteral("second")}));
        // Registering on a token that is already cancelled runs the listener at once, so late
        // callers do not wait for a cancel that has passed.
        token.onCancel([&] { calls << QStringLiteral("late"); });
        QCOMPARE(calls.last(), QStringLiteral("late"));
        QCOMPARE(calls.size(), 4);
    }

    void codesTurnIntoTheirExceptions() {
        try {
            std::rethrow_exception(aiExceptionForCode(QStringLiteral("insufficient_credits")));
        } catch (const AiInsufficientPointsException& error) {
            QCOMPARE(error.message(), QStringLiteral("insufficient_credits"));
        }
        try {
            // The upper-case spelling is caught through the general gateway type, and the code
            // comes back exactly as it was given, without a change of case.
            std::rethrow_exception(aiExceptionForCode(QStringLiteral("INSUFFICIENT_CREDITS")));
        } catch (const AiGatewayException& error) {
            QCOMPARE(error.code(), QStringLiteral("INSUFFICIENT_CREDITS"));
        }
        QCOMPARE(AiAuthRequiredException().message(), QStringLiteral("AI features require sign-in."));
        const AiImageTimeoutException timeout(QStringLiteral("qnai-1-2"));
        QCOMPARE(timeout.message(), QStringLiteral("ai_image_timeout"));
        QCOMPARE(timeout.operationId(), QStringLiteral("qnai-1-2"));
    }

    void operationIdsCountUpAndWrap() {
        // The counter steps before it is used: from 999998 the first id ends in 999999, the next
        // wraps to 0 and the one after is 1. The time part comes from the caller and is not
        // altered by the wrap.
        AiSettlementCounter counter(999'998);
        QCOMPARE(counter.nextOperationId(1700000000123456), QStringLiteral("qnai-1700000000123456-999999"));
        QCOMPARE(counter.nextOperationId(1700000000123457), QStringLiteral("qnai-1700000000123457-0"));
        QCOMPARE(counter.nextOperationId(1700000000123458), QStringLiteral("qnai-1700000000123458-1"));
    }

    void theBillingStateSignalsEverySettlement() {
        AiBillingSettlementNotifier notifier;
        QVERIFY(!notifier.state().has_value());
        QSignalSpy changes(&notifier, &AiBillingSettlementNotifier::changed);
        const AiBillingResult settlement{2.5, 97.5};
        notifier.settle(settlement);
        // The same settlement again still signals. A notifier that compared old and new values
        // would stay silent here and the count would be 1.
        notifier.settle(settlement);
        QCOMPARE(changes.count(), 2);
        QVERIFY(notifier.state() == settlement);
        // A settlement without a balance replaces the whole state: the earlier 97.5 is not carried
        // over.
        notifier.settle(AiBillingResult{1, std::nullopt});
        QCOMPARE(notifier.state()->billedUnits, 1.0);
        QVERIFY(!notifier.state()->balance.has_value());
        // Both calls must return the same object, otherwise a listener connected through one call
        // would miss settlements made through another.
        QCOMPARE(&aiBillingSettlementProvider(), &aiBillingSettlementProvider());
    }
};

QUILLORY_TEST_CLASS(AiGatewayTypesTest)
#include "ai_gateway_types_test.moc"
