/*
 * Checks the wallet repository's requests, its reading of balances, ledger pages and credit
 * capabilities, and its failure messages. Tests that send a request build a WalletRig, queue a
 * reply on its fake server, run the fetch and compare the result or the recorded request. Others
 * call the static decodeResponse and parseLedger directly, with no server. Two rules recur: a
 * missing or oddly typed field usually falls back to a default, whereas a missing list or id fails
 * the whole answer. The time limit is tested with a fake timer fired by hand, so that test does
 * not wait for the real limit.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "features/wallet/data/quillory_wallet_repository.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::wallet;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Holds a fake server and a repository that talks to it. The server comes first among the members,
// so it exists before its address is read and is destroyed after the repository. Without a timer
// argument the repository is handed a null pointer; silentServerEndsAtTheLimit passes a fake timer
// instead.
struct WalletRig {
    explicit WalletRig(std::shared_ptr<SingleShotTimer> timers = nullptr) {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Setting both addresses keeps the requests on the fake server whichever one the
        // configuration selects.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                               QStringLiteral("en"));
        repository = std::make_unique<QuilloryWalletRepository>(config, std::make_shared<QNetworkAccessManager>(),
                                                                std::move(timers));
    }

    FakeQuilloryServer server;
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    std::unique_ptr<QuilloryWalletRepository> repository;
};

// Turns a failure into its message so that a table can list it as text. An action that does not
// throw gives "(no failure)", which matches no expected message. Exceptions other than AppError
// pass through to the test.
QString walletTestFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

const QString kLedger = QStringLiteral("/wallet/ledger");
const QString kBalance = QStringLiteral("/wallet/balance");
const QString kCapabilities = QStringLiteral("/credit/capabilities");
// A list holding a non-object, a full entry and a bare one.
json::Json fullLedgerReply() {
    // The amount is text and balanceAfter a whole number, so ledgerEntries covers both ways of
    // writing a figure. The bare 7 in the list below is no object and gets skipped, which leaves
    // two entries out of three elements.
    json::Json full = {{"id", "e1"}, {"type", "release"}, {"amount", "2.5"}, {"balanceAfter", 10},
                       {"note", " n "}, {"noteCode", "ai_consume"}, {"createdAt", "2026-03-01T08:00:00Z"},
                       {"refId", "r"}, {"costUsd", 1}};
    return json::Json{{"items", json::Json::array({7, full, json::Json{{"id", "e2"}}})}};
}

}  // namespace

class QuilloryWalletRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ledgerQuery_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<WalletLedgerDirection>("direction");
        QTest::addColumn<QString>("query");
        // Pages below 1 are raised to 1 before the query is built. The direction "all" is
        // expressed by leaving the parameter out, not by sending a value for it.
        QTest::newRow("page 0") << 0 << WalletLedgerDirection::all << "page=1&pageSize=20";
        QTest::newRow("page -1") << -1 << WalletLedgerDirection::all << "page=1&pageSize=20";
        QTest::newRow("income") << 3 << WalletLedgerDirection::income << "page=3&pageSize=20&direction=income";
        QTest::newRow("expense") << 1 << WalletLedgerDirection::expense << "page=1&pageSize=20&direction=expense";
    }
    void ledgerQuery() {
        QFETCH(int, page);
        QFETCH(WalletLedgerDirection, direction);
        QFETCH(QString, query);
        WalletRig rig;
        rig.server.enqueue(QStringLiteral("GET"), kLedger, FakeQuilloryServer::answer(200, "{\"items\":[]}"));
        const WalletLedgerPage answer = run(rig.repository->fetchLedger(QStringLiteral("tok-1"), direction, page));
        // The reply names no page, so the result carries the one asked for after it was raised: -1
        // gives 1, and 3 stays 3.
        QCOMPARE(answer.page, qMax(page, 1));
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        QCOMPARE(sent.method, QStringLiteral("GET"));
        QCOMPARE(sent.query, query);
        // The token travels in "Authorization" only; nothing else is sent.
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        QVERIFY(!sent.headers.contains(QStringLiteral("content-type")));
        QVERIFY(sent.body.isEmpty());
    }

    void balanceIsReadLeniently_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<WalletBalance>("balance");
        QTest::newRow("empty object") << QByteArray("{}") << WalletBalance{};
        // The values in braces are, in order, balance, totalIn, totalOut, overdraftUsed,
        // currencyName, monthSpent and reserved. Text holding a number is read as that number, so
        // "12.5" gives 12.5, and the absent name gives the default currency.
        QTest::newRow("number as text") << QByteArray("{\"balance\":\"12.5\",\"monthSpent\":3}")
                                        << WalletBalance{12.5, 0, 0, false, QStringLiteral("羽点"), 3, 0};
        // Text that is no number counts as 0 and does not fail the balance.
        QTest::newRow("text no number") << QByteArray("{\"balance\":\"abc\",\"currencyName\":\"credits\"}")
                                        << WalletBalance{0, 0, 0, false, QStringLiteral("credits"), 0, 0};
        // Flags are stricter than numbers: the text "true" leaves overdraftUsed false, and the
        // JSON literal in the next row sets it.
        QTest::newRow("true as text") << QByteArray("{\"overdraftUsed\":\"true\",\"reserved\":1.5,\"userId\":\"u\"}")
                                      << WalletBalance{0, 0, 0, false, QStringLiteral("羽点"), 0, 1.5};
        QTest::newRow("true literal") << QByteArray("{\"overdraftUsed\":true,\"balance\":-4,\"totalIn\":9,\"totalOut\":13}")
                                      << WalletBalance{-4, 9, 13, true, QStringLiteral("羽点"), 0, 0};
    }
    void balanceIsReadLeniently() {
        QFETCH(QByteArray, body);
        QFETCH(WalletBalance, balance);
        WalletRig rig;
        rig.server.enqueue(QStringLiteral("GET"), kBalance, FakeQuilloryServer::answer(200, body));
        QCOMPARE(run(rig.repository->fetchBalance(QStringLiteral("t"))), std::optional<WalletBalance>(balance));
    }

    // A 401 on the balance is an empty result even though its body carries an error. The ledger
    // and the capabilities throw on the same status, so the three calls cannot share one treatment
    // of it.
    void unauthorizedBalanceIsNothing() {
        WalletRig rig;
        rig.server.enqueue(QStringLiteral("GET"), kBalance, FakeQuilloryServer::answer(401, "{\"error\":\"expired\"}"));
        QCOMPARE(run(rig.repository->fetchBalance(QStringLiteral("t"))), std::optional<WalletBalance>());
    }

    void failedAnswers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        // The failure text is taken from "message", then from "error", then from the status. An
        // empty message is passed over, so the second row gives "E", and the list in the third has
        // neither field and gives "HTTP 503".
        QTest::newRow("message") << kBalance << 503 << QByteArray("{\"message\":\"Busy\",\"error\":\"E\"}") << "Busy";
        QTest::newRow("error") << kBalance << 503 << QByteArray("{\"message\":\"\",\"error\":\"E\"}") << "E";
        QTest::newRow("neither") << kBalance << 503 << QByteArray("[1]") << "HTTP 503";
        // On 401 the fixed text wins over the body's own message: "m" is not shown.
        QTest::newRow("ledger 401") << kLedger << 401 << QByteArray("{\"message\":\"m\"}") << "UNAUTHORIZED";
        QTest::newRow("rules 401") << kCapabilities << 401 << QByteArray() << "UNAUTHORIZED";
        QTest::newRow("no items") << kLedger << 200 << QByteArray("{\"page\":1}") << "Missing wallet ledger items.";
        // One entry without a usable id fails the page, although the entry before it is good; an
        // empty id counts as missing. Elements that are no objects are merely skipped, as
        // ledgerEntries shows.
        QTest::newRow("entry without id") << kLedger << 200 << QByteArray("{\"items\":[{\"id\":\"a\"},{\"id\":\"\"}]}")
                                          << "Missing wallet ledger id.";
        // An "items" of the wrong kind is treated like a missing one: an object will not do for a
        // list.
        QTest::newRow("rules without items") << kCapabilities << 200 << QByteArray("{\"items\":{}}")
                                             << "Missing credit capability items.";
        QTest::newRow("rule without id") << kCapabilities << 200
                                         << QByteArray("{\"items\":[{\"id\":\"quillory.ai.image\"},{\"label\":\"x\"}]}")
                                         << "Missing credit capability id.";
    }
    void failedAnswers() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        WalletRig rig;
        rig.server.enqueue(QStringLiteral("GET"), path, FakeQuilloryServer::answer(status, body));
        // The three paths differ, so exactly one fetch runs per row, namely the one whose reply
        // has been queued.
        QCOMPARE(walletTestFailure([&] {
                     if (path == kBalance) run(rig.repository->fetchBalance(QStringLiteral("t")));
                     if (path == kLedger) run(rig.repository->fetchLedger(QStringLiteral("t"), WalletLedgerDirection::all));
                     if (path == kCapabilities) run(rig.repository->fetchCreditCapabilities(QStringLiteral("t")));
                 }),
                 failure);
    }

    void decodingWrapsAndRefuses() {
        // An empty body decodes to an empty object, so readers can look up fields without a
        // special case. Valid JSON that is no object, such as a list, is wrapped under "raw" for
        // the same effect.
        QVERIFY(QuilloryWalletRepository::decodeResponse(200, QByteArray()) == json::Json::object());
        QCOMPARE(json::dumpCompact(QuilloryWalletRepository::decodeResponse(200, "[1]")), QByteArray("{\"raw\":[1]}"));
        QString decoderFailure;
        // The expected text is taken from the parser itself, so the test does not depend on its
        // wording. This has to run before the comparison, which needs decoderFailure filled in.
        QVERIFY(!json::parseOutside(QByteArrayView("<html>"), json::kOutsideNestingLimit, &decoderFailure));
        QCOMPARE(walletTestFailure([] { QuilloryWalletRepository::decodeResponse(200, "<html>"); }), decoderFailure);
    }

    void ledgerPageDefaults_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<std::optional<qint64>>("total");
        // The body gives no page, so the 4 passed to parseLedger is used, with a page size of 20.
        // The total stays absent, which is distinct from a total of 0.
        QTest::newRow("nothing said") << QByteArray("{\"items\":[]}") << 4 << 20 << std::optional<qint64>();
        // Values from the body win over the defaults, and text is accepted: "2" replaces the 4 and
        // "57" becomes 57. In the next row the unreadable "x" leaves the total absent.
        QTest::newRow("total as text") << QByteArray("{\"items\":[],\"page\":\"2\",\"pageSize\":5,\"total\":\"57\"}") << 2
                                       << 5 << std::optional<qint64>(57);
        QTest::newRow("total no integer") << QByteArray("{\"items\":[],\"total\":\"x\"}") << 4 << 20
                                          << std::optional<qint64>();
    }
    void ledgerPageDefaults() {
        QFETCH(QByteArray, body);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(std::optional<qint64>, total);
        const WalletLedgerPage read = QuilloryWalletRepository::parseLedger(*json::parse(QByteArrayView(body)), 4);
        QCOMPARE(read.page, page);
        QCOMPARE(read.pageSize, pageSize);
        QCOMPARE(read.total, total);
    }

    void ledgerEntries() {
        const WalletLedgerPage read = QuilloryWalletRepository::parseLedger(
            fullLedgerReply(),
            1);
        // Checked before the entries are taken, because a failed comparison leaves the test here
        // and so keeps at(1) from reaching past the end of the list.
        QCOMPARE(read.items.size(), 2);
        const WalletLedgerItem& first = read.items.at(0);
        QCOMPARE(first.id, QStringLiteral("e1"));
        // The type "release" counts as a credit, so isCredit covers more than the type named
        // "credit".
        QVERIFY(first.isCredit());
        QCOMPARE(first.amount, 2.5);
        QCOMPARE(first.balanceAfter, 10.0);
        // The note keeps its outer spaces; parsing does not trim it.
        QCOMPARE(first.note, std::optional<QString>(QStringLiteral(" n ")));
        QCOMPARE(first.noteCode, std::optional<QString>(QStringLiteral("ai_consume")));
        const WalletLedgerItem& second = read.items.at(1);
        // The second entry has nothing but an id. Its type falls back to "debit", so an entry of
        // unstated type is not shown as income, and its source to "unknown".
        QCOMPARE(second.type, QStringLiteral("debit"));
        QVERIFY(!second.isCredit());
        QCOMPARE(second.source, QStringLiteral("unknown"));
        QCOMPARE(second.createdAt, QString());
        QVERIFY(!second.note && !second.noteParams);
    }

    void noteParams_data() {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QByteArray>("read");  // empty: none
        QTest::newRow("object") << QByteArray("{\"day\":3,\"streak\":\"7\"}") << QByteArray("{\"day\":3,\"streak\":\"7\"}");
        // Parameters may arrive as an object or as text that itself holds JSON. The text is
        // decoded once more, and its 7 stays a number, while the quoted "7" in the row above stays
        // text.
        QTest::newRow("json text") << QByteArray("\"{\\\"day\\\":3,\\\"streak\\\":7}\"")
                                   << QByteArray("{\"day\":3,\"streak\":7}");
        QTest::newRow("blank text") << QByteArray("\"  \"") << QByteArray();
        QTest::newRow("text no json") << QByteArray("\"{day\"") << QByteArray();
        // A list is refused both directly and inside text, since parameters are looked up by name.
        // Like blank or broken text it gives no parameters, and the entry itself is still read.
        QTest::newRow("list") << QByteArray("[1,2]") << QByteArray();
        QTest::newRow("text holding a list") << QByteArray("\"[1]\"") << QByteArray();
    }
    void noteParams() {
        QFETCH(QByteArray, params);
        QFETCH(QByteArray, read);
        // The row's bytes are pasted into the document unquoted, so each row decides the JSON type
        // of noteParams.
        const WalletLedgerPage page = QuilloryWalletRepository::parseLedger(
            *json::parse(QByteArrayView(QByteArray("{\"items\":[{\"id\":\"e\",\"noteParams\":") + params + "}]}")), 1);
        const std::optional<json::Json>& got = page.items.at(0).noteParams;
        // Absent parameters compare as empty bytes. An empty object would be written "{}", so the
        // two cannot be mixed up.
        QCOMPARE(got ? json::dumpCompact(*got) : QByteArray(), read);
    }

    void capabilities() {
        WalletRig rig;
        rig.server.enqueue(QStringLiteral("GET"), kCapabilities,
                           FakeQuilloryServer::answer(
                               200, "{\"items\":[{\"id\":\"quillory.ai.image\",\"label\":\"Images\",\"labelKey\":\"k\","
                                    "\"enabled\":true,\"mode\":\"metered_cost\",\"unitPrice\":\"4\",\"maxReserveUnits\":9.7},"
                                    "\"x\",{\"id\":\"quillory.parser.chapter\",\"enabled\":\"true\"}]}"));
        const QList<CreditCapability> read = run(rig.repository->fetchCreditCapabilities(QStringLiteral("t")));
        QCOMPARE(read.size(), 2);
        // The parentheses around the braces are required: without them the preprocessor would
        // split the value at its commas and pass the macro too many arguments.
        QCOMPARE(read.at(0), (CreditCapability{QStringLiteral("quillory.ai.image"), QStringLiteral("Images"),
                                               QStringLiteral("k"), true, QStringLiteral("metered_cost"), 4, 9}));
        // Defaults fill the sparse entry: the label repeats the id, the mode is per_success, the
        // price is 0 and no reserve limit is set. The text "true" does not enable it.
        QCOMPARE(read.at(1), (CreditCapability{QStringLiteral("quillory.parser.chapter"),
                                               QStringLiteral("quillory.parser.chapter"), std::nullopt, false,
                                               QStringLiteral("per_success"), 0, std::nullopt}));
    }

    // The steps must keep this order: start the fetch, wait until the server has the request, then
    // fire the timer. Firing earlier would not show that an open request is ended.
    void silentServerEndsAtTheLimit() {
        auto timers = std::make_shared<test::FakeSingleShotTimer>();
        // The test keeps its own share of the timer, because it has to inspect and fire it after
        // the repository has been given it.
        WalletRig rig(timers);
        rig.server.enqueue(QStringLiteral("GET"), kBalance, FakeQuilloryServer::neverAnswered());
        QCoro::Task<std::optional<WalletBalance>> asking = rig.repository->fetchBalance(QStringLiteral("t"));
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), kBalance, 1));
        // One timer must be pending, set to the request limit. The delay is checked here since
        // firing by hand would end the request whatever its length.
        QCOMPARE(timers->pending.size(), std::size_t(1));
        QCOMPARE(timers->pending.front().delay, QuilloryWalletRepository::kRequestLimit);
        timers->fireAll();
        // The task is moved into run, which then rethrows the timeout as an AppError for
        // walletTestFailure to read.
        QCOMPARE(walletTestFailure([&] { run(std::move(asking)); }), QStringLiteral("No answer in time."));
    }
};

QUILLORY_TEST_CLASS(QuilloryWalletRepositoryTest)
#include "quillory_wallet_repository_test.moc"
