/*
 * Checks how cash summaries, settlements, ledger pages and withdraw requests are read, and what
 * the repository sends and throws. Parsing tests hand JSON straight to the parse functions. The
 * others build a CashRig, queue a reply for a method and path on its local server, run the
 * repository's task to its end, and then look at the result, the recorded request or the
 * exception. A reply must be queued before the call that consumes it. Failures are told apart by
 * exception type: a refused withdrawal, a malformed answer and a lost connection must not be
 * confused, since callers can tell them apart by nothing else here.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/wallet/data/quillory_cash_repository.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::wallet;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Joins a repository to its own fake server, so tests share no queued replies or recorded
// requests. The server is declared before the repository, so it is ready when the constructor body
// asks for its address and outlives the repository on destruction.
struct CashRig {
    CashRig() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses point at the fake server, so the requests go there whichever of the two
        // the configuration picks for its environment.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                                    QStringLiteral("en"));
        repository = std::make_unique<QuilloryCashRepository>(config, std::make_shared<QNetworkAccessManager>());
    }

    // Sends a withdrawal of 12000 fen and waits for the outcome, letting any exception reach the
    // caller. The payee text begins and ends with a space, which theWithdrawBody expects to find
    // unchanged in the request.
    CashWithdrawRequest submit(const std::optional<QString>& note, const QString& key = QStringLiteral("key-1")) {
        return run(repository->submitWithdraw(QStringLiteral("tok-1"), 12000, QStringLiteral(" 支付宝 a@b "), note, key));
    }

    FakeQuilloryServer server;
    std::unique_ptr<QuilloryCashRepository> repository;
};

const QString kWithdraw = QStringLiteral("/cash/withdraw");

// A successful answer has to wrap the request in "item"; aSuccessWithoutItemFails shows that the
// submission throws without it.
FakeQuilloryServer::Reply createdRequest() {
    return FakeQuilloryServer::answerJson(
        200, json::Json{{"item", {{"id", "w1"}, {"amountFen", 12000}, {"status", "pending"}, {"createdAt", "2024-05-02"}}}});
}

// Runs the action and returns a copy of the exception if it is a Failure. An action that succeeds
// and one that throws another type both give an empty result, so a test that verifies the result
// also verifies the type.
template <typename Failure>
std::optional<Failure> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

class QuilloryCashRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summaryWithoutAPlanHasTheDefaults() {
        const CashSummary summary = parseCashSummary(json::Json::object());
        // With no "withdraw" object the minimum is still 10000 fen rather than zero, while
        // submitting stays disallowed and no reason is given.
        QCOMPARE(summary.withdraw.minAmountFen, 10000);
        QCOMPARE(summary.withdraw.shortfallFen, 0);
        QVERIFY(!summary.withdraw.canSubmit);
        QCOMPARE(summary.withdraw.blockedReason, CashWithdrawBlockedReason::none);
        QVERIFY(!summary.withdraw.monthKey && !summary.withdraw.currentMonthRequest);
    }

    void summaryReading_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("earned");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<int>("reason");
        QTest::newRow("lifetime share alone") << R"({"lifetimeShareFen":500})" << qint64(500) << QStringList{} << 0;
        // lifetimeShareFen counts when lifetimeEarnedFen is absent. With both present, 700 is
        // taken over 500, and the two are not added.
        QTest::newRow("earned wins") << R"({"lifetimeShareFen":500,"lifetimeEarnedFen":700})" << qint64(700)
                                     << QStringList{} << 0;
        // The blank roleLabel falls back to the role, "editor". The object naming neither and the
        // bare 7 are left out without failing the summary, so one label remains of three elements.
        QTest::newRow("role fallback and dropped")
            << R"({"byRole":[{"roleLabel":"  ","role":"editor","amountFen":"12000"},{"amountFen":3},7]})" << qint64(0)
            << QStringList{QStringLiteral("editor")} << 0;
        QTest::newRow("below minimum") << R"({"withdraw":{"blockedReason":"below_minimum"}})" << qint64(0)
                                       << QStringList{} << int(CashWithdrawBlockedReason::belowMinimum);
        // The reason is matched exactly, without trimming; an unrecognised text reads as none
        // instead of failing.
        QTest::newRow("below minimum with a space") << R"({"withdraw":{"blockedReason":"below_minimum "}})" << qint64(0)
                                                    << QStringList{} << int(CashWithdrawBlockedReason::none);
    }
    void summaryReading() {
        QFETCH(QString, body);
        QFETCH(qint64, earned);
        QFETCH(QStringList, roles);
        QFETCH(int, reason);
        const CashSummary summary = parseCashSummary(*json::parseOutside(body));
        QCOMPARE(summary.lifetimeEarnedFen, earned);
        QStringList labels;
        for (const CashRoleShare& share : summary.byRole) labels << share.roleLabel;
        QCOMPARE(labels, roles);
        QCOMPARE(int(summary.withdraw.blockedReason), reason);
    }

    // The reader is not lenient everywhere: amounts may arrive as text, but a number where the
    // review note's text belongs raises CashTypeError for the whole summary.
    void aNumericReviewNoteFailsTheSummary() {
        const json::Json body = *json::parseOutside(QStringLiteral(R"({"withdraw":{"currentMonthRequest":{"reviewNote":5}}})"));
        QVERIFY(failureOf<CashTypeError>([&] { parseCashSummary(body); }).has_value());
    }

    void amounts_data() {
        QTest::addColumn<QString>("amount");
        // The inner quotes belong to the value, so this row puts a JSON string into the body and
        // the next one a JSON number.
        QTest::newRow("text") << R"("12000")";
        // The fraction is cut off, not rounded: 12000.9 gives 12000, where rounding would give
        // 12001.
        QTest::newRow("fraction") << "12000.9";
    }
    void amounts() {
        QFETCH(QString, amount);
        const json::Json body = *json::parseOutside(QStringLiteral(R"({"amountFen":%1})").arg(amount));
        QCOMPARE(parseCashWithdrawRequest(body).amountFen, 12000);
    }

    void settlementsArePendingWhilePartial() {
        const json::Json body = *json::parseOutside(QStringLiteral(
            R"({"items":[{"status":"partial"},{"status":"settled","kind":"refund_adjustment","amountFen":-1234}],"truncated":true})"));
        // The page number comes from the argument, as the body has none, and the absent total
        // reads as 0.
        const CashSettlementPage page = QuilloryCashRepository::parseSettlements(body, 2);
        QVERIFY(page.items[0].isPending());
        QVERIFY(!page.items[1].isPending());
        QCOMPARE(page.items[1].kind, CashSettlementKind::refundAdjustment);
        QCOMPARE(page.page, 2);
        QCOMPARE(page.total, 0);
        QVERIFY(page.truncated);
    }

    void theLedgerAsksTwentyAPageAndNeedsItsItems() {
        CashRig rig;
        // Two replies are queued for the same path and used up in order: the first fetch gets a
        // list with one entry, the second an object without items.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/cash/ledger"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array({json::Json{{"type", "credit"}, {"roleLabel", "editor"}}})}}));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/cash/ledger"), FakeQuilloryServer::answer(200, "{}"));
        // Page 0 is asked for on purpose: the query below must show it raised to page 1.
        const CashLedgerPage page = run(rig.repository->fetchLedger(QStringLiteral("tok-1"), 0));
        QCOMPARE(rig.server.requests().value(0).query, QStringLiteral("page=1&pageSize=20"));
        QVERIFY(page.items[0].isCredit() && page.items[0].hasAttribution());
        // An answer without "items" is an error and not an empty page, so a malformed reply cannot
        // pass for a ledger with no entries.
        const std::optional<StateError> missing =
            failureOf<StateError>([&] { run(rig.repository->fetchLedger(QStringLiteral("tok-1"), 2)); });
        QVERIFY(missing);
        QCOMPARE(missing->message(), QStringLiteral("Missing cash ledger items."));
    }

    // For the summary a 401 is an empty result, not an exception. A withdrawal answered with 401
    // throws instead, as the refusals table shows.
    void a401SummaryGivesNothing() {
        CashRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/cash/summary"), FakeQuilloryServer::answer(401, ""));
        QVERIFY(!run(rig.repository->fetchSummary(QStringLiteral("tok-1"))));
    }

    void theWithdrawBody_data() {
        QTest::addColumn<QString>("note");  // "(none)": absent
        QTest::addColumn<QByteArray>("body");
        // The note is trimmed before sending, but the payee text keeps its outer spaces. A blank
        // note is treated like an absent one: the taxNote key is left out rather than sent empty.
        QTest::newRow("with a note") << " tax id 7 " << QByteArray(R"({"amountFen":12000,"payeeInfo":" 支付宝 a@b ","taxNote":"tax id 7"})");
        QTest::newRow("blank note") << "   " << QByteArray(R"({"amountFen":12000,"payeeInfo":" 支付宝 a@b "})");
        QTest::newRow("no note") << "(none)" << QByteArray(R"({"amountFen":12000,"payeeInfo":" 支付宝 a@b "})");
    }
    void theWithdrawBody() {
        QFETCH(QString, note);
        QFETCH(QByteArray, body);
        CashRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kWithdraw, createdRequest());
        // The text "(none)" stands for an absent note, because the column holds a plain QString
        // and the blank row already needs its own value.
        const CashWithdrawRequest created =
            rig.submit(note == u"(none)" ? std::nullopt : std::optional<QString>(note), QStringLiteral("key-7"));
        QCOMPARE(created.id, QStringLiteral("w1"));
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        // The bodies are compared byte for byte, so the order of keys and the lack of spaces count
        // as well as the values.
        QCOMPARE(sent.body, body);
        // The caller's key must arrive unchanged in the header; a repository that made up its own
        // would fail here.
        QCOMPARE(sent.headers.value(QStringLiteral("idempotency-key")), QStringLiteral("key-7"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        QVERIFY(sent.headers.value(QStringLiteral("content-type")).startsWith(QStringLiteral("application/json")));
    }

    void refusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("error");
        QTest::newRow("insufficient") << 400 << QByteArray(R"({"error":"insufficient_balance","message":"no"})")
                                      << int(CashWithdrawSubmitError::insufficientBalance);
        // The kind of refusal is read from the body's error code, not from the status: 409 alone
        // is unknown, and the same status with a code is alreadyRequestedThisMonth.
        QTest::newRow("409 without a body") << 409 << QByteArray() << int(CashWithdrawSubmitError::unknown);
        QTest::newRow("already this month") << 409 << QByteArray(R"({"error":"withdraw_already_requested_this_month"})")
                                            << int(CashWithdrawSubmitError::alreadyRequestedThisMonth);
        QTest::newRow("401") << 401 << QByteArray() << int(CashWithdrawSubmitError::unknown);
    }
    void refusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        CashRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kWithdraw, FakeQuilloryServer::answer(status, reply));
        const std::optional<CashWithdrawSubmitException> refused =
            failureOf<CashWithdrawSubmitException>([&] { rig.submit(std::nullopt); });
        QVERIFY(refused);
        QCOMPARE(int(refused->error()), error);
        QCOMPARE(refused->toString(), QStringLiteral("CashWithdrawSubmitException(%1)")
                                          .arg(cashWithdrawSubmitErrorName(CashWithdrawSubmitError(error))));
    }

    // Status 200 is not enough for success. The missing item raises StateError, and not the
    // refusal exception, since the server did not turn the request down.
    void aSuccessWithoutItemFails() {
        CashRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kWithdraw, FakeQuilloryServer::answer(200, "{}"));
        const std::optional<StateError> failed = failureOf<StateError>([&] { rig.submit(std::nullopt); });
        QVERIFY(failed);
        QCOMPARE(failed->message(), QStringLiteral("Missing withdraw response item."));
    }

    void aDroppedConnectionIsNoRefusal() {
        CashRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kWithdraw, FakeQuilloryServer::dropped());
        bool refusal = false;
        bool failed = false;
        // The specific handler has to come before the catch-all. A dropped connection carries no
        // answer from the server, so reporting it as a refusal would claim an outcome that nobody
        // knows.
        try {
            rig.submit(std::nullopt);
        } catch (const CashWithdrawSubmitException&) {
            refusal = true;
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed && !refusal);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file, not
// in a header.
QUILLORY_TEST_CLASS(QuilloryCashRepositoryTest)
#include "quillory_cash_repository_test.moc"
