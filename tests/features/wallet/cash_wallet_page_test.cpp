/*
 * Drives the cash wallet page, its withdraw dialog and the money, month and ledger helpers beneath
 * them, with a fake server in place of the real one. The helper tests call plain functions, while
 * the page tests build a WalletPageRig, give its server replies and construct the page, which
 * starts loading by itself. A standing reply set with respond answers again and again; one added
 * with enqueue is used once, in order, and goes first. Replies must therefore be in place before
 * the page, refresh or submit that asks for them. Held replies let a test act while a request is
 * still open, and dropped ones leave its outcome unknown.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "wallet_page_rig.h"

#include "features/wallet/data/cash_withdraw_pending_keys.h"
#include "features/wallet/domain/cash_money.h"
#include "features/wallet/presentation/cash_ledger_list.h"
#include "features/wallet/presentation/cash_wallet_page.h"
#include "features/wallet/presentation/cash_wallet_sections.h"
#include "features/wallet/presentation/cash_withdraw_dialog.h"
#include "l10n/localized_text.h"
#include "platform/preferences/file_preference_store.h"
#include "shared/controls/ledger_timestamp.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <limits>

using namespace quillory;
using namespace quillory::wallet;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
using wallet_page_rig::WalletPageRig;

namespace cash_page_test {

const QString kCashSummary = QStringLiteral("/cash/summary");
const QString kCashLedger = QStringLiteral("/cash/ledger");
const QString kCashSettlements = QStringLiteral("/cash/settlements");
const QString kCashWithdraw = QStringLiteral("/cash/withdraw");

QString text(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

int asked(const WalletPageRig& rig, const QString& path) { return rig.requestsTo(path); }

// Changes the one flag in a copy of the standard summary, so a test that differs only in canSubmit
// shows the effect of that flag alone.
json::Json summaryWith(bool canSubmit) {
    json::Json summary = test::cashSummaryReply();
    summary["withdraw"]["canSubmit"] = canSubmit;
    return summary;
}

// Leaves the settlement and ledger paths without a standing reply, so a test that uses this has to
// queue those pages itself, usually through enqueueLists.
void serveSummaryAndHistory(WalletPageRig& rig, const json::Json& summary = test::cashSummaryReply()) {
    // The summary is captured by value because the server calls this handler long after the
    // function and its reference parameter are gone.
    rig.server.respond(QStringLiteral("GET"), kCashSummary, [summary](const FakeQuilloryServer::Request&, int) {
        return FakeQuilloryServer::answerJson(200, summary);
    });
    rig.server.respond(QStringLiteral("GET"), kCashWithdraw, [](const FakeQuilloryServer::Request&, int) {
        return FakeQuilloryServer::answerJson(200, test::cashHistoryReply());
    });
}

// Each row as its id, or its title for a month header.
QStringList rowKeys(const QList<CashRow>& rows) {
    QStringList keys;
    // The '#' keeps a header apart from an item whose id happens to read like the title, so
    // comparing two key lists also compares where the month headers stand.
    for (const CashRow& row : rows) keys.append(row.header ? u'#' + row.title : row.id);
    return keys;
}

// Queues one page for either list, which covers one load. A refresh asks for both lists again, so
// a test calls this once more before it refreshes.
void enqueueLists(WalletPageRig& rig, const json::Json& settlements, const json::Json& ledger) {
    rig.server.enqueue(QStringLiteral("GET"), kCashSettlements, FakeQuilloryServer::answerJson(200, settlements));
    rig.server.enqueue(QStringLiteral("GET"), kCashLedger, FakeQuilloryServer::answerJson(200, ledger));
}

// Fills in just the date and the source; the optional fields stay absent until a test sets them.
// The date decides the month group and the source decides which filter keeps the item.
CashLedgerItem ledgerItem(const QString& createdAt, const QString& source = QStringLiteral("revenue_share")) {
    CashLedgerItem item;
    item.createdAt = createdAt;
    item.source = source;
    return item;
}

QStringList headers(const QList<CashRow>& rows) {
    QStringList found;
    for (const CashRow& row : rows) {
        if (row.header) found.append(row.title);
    }
    return found;
}

// A widget that does not exist counts as not shown. isVisibleTo asks about visibility relative to
// the page, so a widget hidden inside a hidden parent is reported as not shown too.
bool shown(QWidget& page, const QString& name) {
    auto* found = page.findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(&page);
}

// The dialog's text of the request the server last took.
json::Json lastWithdrawBody(const WalletPageRig& rig) {
    const auto requests = rig.server.requestsTo(QStringLiteral("POST"), kCashWithdraw);
    // With no request taken the result is a null Json, which avoids calling last() on an empty
    // list.
    return requests.isEmpty() ? json::Json() : *json::parseOutside(QString::fromUtf8(requests.last().body));
}

// What the window shows: the pixels the page's own repaints left on the screen.
QImage onScreen(QWidget& page) {
    // Reads back from the screen and so keeps pixels that a missed repaint left behind, which
    // grab() would hide by painting anew. Both images are converted to RGB32 because QImage
    // equality needs the same format, and this one leaves alpha out of the comparison.
    return page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The page drawn whole, afresh.
QImage wholePaint(QWidget& page) { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The reply is fixed: it says 10000 fen even when the request asked for another amount, such as
// 10001 in dialogAmounts. Tests that care about the amount read the request body instead.
FakeQuilloryServer::Reply created() {
    return FakeQuilloryServer::answerJson(
        200, json::Json{{"item", {{"id", "w-new"}, {"amountFen", 10000}, {"status", "pending"}, {"createdAt", "2026-12-29"}}}});
}

}  // namespace cash_page_test

using namespace cash_page_test;

// Qt Test runs each private slot as a test and takes the rows for a slot from the one of the same
// name ending in _data. Rigs and pages are locals of their test, so no server queue or request
// count carries over from one test or row to the next.
class CashWalletPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fenToYuan_data() {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("yuan");
        QTest::newRow("five fen") << qint64(5) << "0.05";
        QTest::newRow("zero") << qint64(0) << "0.00";
        // Thousands are not separated here, unlike the balance on the overview card, which
        // thePagesLookRight expects as ¥12,345.67.
        QTest::newRow("no grouping") << qint64(100000) << "1000.00";
        QTest::newRow("negative") << qint64(-1234) << "-12.34";
        QTest::newRow("64-bit maximum") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
        // The magnitude, 9223372036854775808, is one more than qint64 can hold. A conversion that
        // first negates the value in qint64 would overflow, so the sign has to be handled another
        // way.
        QTest::newRow("64-bit minimum") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void fenToYuan() {
        QFETCH(qint64, fen);
        QFETCH(QString, yuan);
        QCOMPARE(wallet::fenToYuan(fen), yuan);
    }

    void amountText_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("fen");  // -1: no number
        QTest::newRow("whole") << "100" << qint64(10000);
        QTest::newRow("padded") << " 120.5 " << qint64(12050);
        // The parser applies no minimum: 99.99 is a valid 9999 fen. Refusing it is the dialog's
        // part, as dialogAmounts shows.
        QTest::newRow("under the minimum") << "99.99" << qint64(9999);
        QTest::newRow("third decimal down") << "100.004" << qint64(10000);
        // 100.005 yuan is 10000.5 fen and goes up to 10001, while 100.004 above is 10000.4 fen and
        // goes down to 10000. More than two decimals are rounded, not refused.
        QTest::newRow("third decimal half up") << "100.005" << qint64(10001);
        QTest::newRow("zero") << "0" << qint64(0);
        // Negative input is no amount at all, although fenToYuan writes negative values. Zero on
        // the line above is a valid parse, so callers have to tell 0 from no value.
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("not a number") << "NaN" << qint64(-1);
        QTest::newRow("infinity") << "inf" << qint64(-1);
        QTest::newRow("grouped") << "1,000" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("a lone point") << "100." << qint64(-1);
        // Twenty-five nines are far beyond the 19 digits of the largest qint64, so this has to
        // come back as no value and must not wrap round to some other amount.
        QTest::newRow("25 digits") << QString(25, u'9') << qint64(-1);
    }
    void amountText() {
        QFETCH(QString, amount);
        QFETCH(qint64, fen);
        // The table has no column for an absent result, so -1 stands for std::nullopt. No row can
        // mean a real -1, since negative input is refused.
        QCOMPARE(parseYuanToFen(amount), fen < 0 ? std::nullopt : std::optional<qint64>(fen));
    }

    void monthKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("header");
        // The month loses its leading zero: "2024-03" put into "{month}/{year}" gives "3/2024".
        QTest::newRow("year and month") << "2024-03" << "3/2024";
        // Without a month part the key is returned as it stands and the template is not used, so
        // no stray slash or empty placeholder appears.
        QTest::newRow("no month") << "2024" << "2024";
        // A month that is no number is put into the template as text, which gives "x/2024" where a
        // failed conversion might have given 0.
        QTest::newRow("month no number") << "2024-x" << "x/2024";
        QTest::newRow("empty") << "" << "";
    }
    void monthKey() {
        QFETCH(QString, key);
        QFETCH(QString, header);
        QCOMPARE(formatMonthKey(QStringLiteral("{month}/{year}"), key), header);
    }

    // Values are filled in one name after the other over the whole text. "{a}{b}{c}" first becomes
    // "{b}{b}{c}", then "22{c}". A value that contains a later placeholder is thus filled as well,
    // and a name without a value stays visible.
    void templatesKeepUnknownPlaceholders() {
        QCOMPARE(fillTemplate(QStringLiteral("{a}{b}{c}"), {{QStringLiteral("a"), QStringLiteral("{b}")},
                                                            {QStringLiteral("b"), QStringLiteral("2")}}),
                 QStringLiteral("22{c}"));
    }

    // Four items give seven rows: three headers, for May, April and the undated item, plus the
    // four items. The two May items share one header, and the item without a date gets an empty
    // title instead of being dropped.
    void ledgerGroupsFollowServerOrder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const QList<CashRow> rows = cashLedgerRows(
            {ledgerItem(QStringLiteral("2024-05-30T10:00:00Z")), ledgerItem(QStringLiteral("2024-05-02T10:00:00Z")),
             ledgerItem(QStringLiteral("2024-04-28T10:00:00Z")), ledgerItem(QString())},
            CashLedgerFilter::all, QStringLiteral("en"));
        QCOMPARE(headers(rows), (QStringList{QStringLiteral("5/2024"), QStringLiteral("4/2024"), QString()}));
        QCOMPARE(rows.size(), 7);
    }

    void ledgerSubtitles_data() {
        QTest::addColumn<QString>("community");  // "-": absent
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("community without role") << "Pines" << "-" << "-" << "Pines · Unknown academy · 2024-05-02";
        QTest::newRow("role without community") << "-" << "Editor" << "-" << "Unknown academy · Editor · 2024-05-02";
        QTest::newRow("order only") << "-" << "-" << "OR-1" << "Order OR-1 · 2024-05-02";
        QTest::newRow("nothing: no server note in English") << "-" << "-" << "-" << "Created at · 2024-05-02";
    }
    void ledgerSubtitles() {
        QFETCH(QString, community);
        QFETCH(QString, role);
        QFETCH(QString, order);
        QFETCH(QString, subtitle);
        const test::ScopedLanguage english(QStringLiteral("en"));
        CashLedgerItem item = ledgerItem(QStringLiteral("2024-05-02"));
        // The note is Chinese server text. The last row of the table, which has nothing else to
        // show, expects the "Created at" wording in its place when the language is English.
        item.note = QStringLiteral("系统调整");
        // Turns the table's "-" into an absent optional. An empty string would be a present value,
        // which is a different case for the subtitle.
        const auto maybe = [](const QString& value) { return value == u"-" ? std::nullopt : std::optional(value); };
        item.communityName = maybe(community);
        item.roleLabel = maybe(role);
        item.orderNo = maybe(order);
        // The rows are written in readable English, and each known phrase is then swapped for the
        // localized text or formatted date the app itself would use. The test pins which parts
        // appear and in what order, and survives a change of wording.
        const QString expected = QString(subtitle)
                                     .replace(QStringLiteral("Unknown academy"), text("cashRoleUnknownCommunity"))
                                     .replace(QStringLiteral("Created at"), text("walletLedgerCreatedAt"))
                                     .replace(QStringLiteral("Order OR-1"),
                                              fillTemplate(text("cashLedgerOrderLabel"), {{QStringLiteral("orderNo"), QStringLiteral("OR-1")}}))
                                     .replace(QStringLiteral("2024-05-02"), controls::formatLedgerTimestamp(item.createdAt));
        QCOMPARE(cashLedgerTileSubtitle(item, QStringLiteral("en")), expected);
    }

    void settlementLooks_data() {
        QTest::addColumn<bool>("adjustment");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("title");  // a key, or the status itself
        QTest::addColumn<QString>("amount");
        QTest::newRow("negative adjustment") << true << "open" << qint64(-1234) << "cashSettlementAdjustmentOpen" << "-¥12.34";
        // An adjustment is shown as a deduction whatever its sign: 1234 and -1234 fen both read
        // -¥12.34. Shares below keep the plain amount.
        QTest::newRow("positive adjustment") << true << "applied" << qint64(1234) << "cashSettlementAdjustmentApplied" << "-¥12.34";
        QTest::newRow("pending") << false << "pending_settlement" << qint64(500) << "cashSettlementPending" << "¥5.00";
        QTest::newRow("partial") << false << "partial" << qint64(500) << "cashSettlementPartial" << "¥5.00";
        QTest::newRow("settled") << false << "settled" << qint64(500) << "cashSettlementSettled" << "¥5.00";
        QTest::newRow("reversed") << false << "reversed" << qint64(500) << "cashSettlementReversed" << "¥5.00";
        // A status the app does not know is shown as it came, so a new server status is still
        // visible to the user.
        QTest::newRow("unlisted") << false << "on_hold" << qint64(500) << "on_hold" << "¥5.00";
    }
    void settlementLooks() {
        QFETCH(bool, adjustment);
        QFETCH(QString, status);
        QFETCH(qint64, fen);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        CashSettlementItem item;
        item.kind = adjustment ? CashSettlementKind::refundAdjustment : CashSettlementKind::share;
        item.status = status;
        item.amountFen = fen;
        // Where the table repeats the status as the title, the raw text is expected; otherwise the
        // column holds a localization key that has to be looked up first.
        QCOMPARE(cashSettlementLook(item).title, title == status ? status : l10n::textOf(title));
        QCOMPARE(cashSettlementAmount(item), amount);
    }

    // The parts come in a fixed order: role with community, order number, eligible time, payable
    // amount, creation time. The community is left unset, so the text for an unknown one fills its
    // place. The adjustment of 500 fen adds no part of its own, while the payable 2100 fen appears
    // as 21.00.
    void settlementDescriptionParts() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CashSettlementItem item;
        item.status = QStringLiteral("partial");
        item.roleLabel = QStringLiteral("Editor");
        item.orderNo = QStringLiteral("OR-9");
        item.eligibleAt = QStringLiteral("2027-01-15");
        item.adjustmentFen = 500;
        item.payableFen = 2100;
        item.createdAt = QStringLiteral("2026-12-01");
        const auto filled = [](const char* key, const char* name, const QString& value) {
            return fillTemplate(text(key), {{QString::fromLatin1(name), value}});
        };
        const QString expected =
            QStringList{fillTemplate(text("cashRoleCommunityTemplate"), {{QStringLiteral("community"), text("cashRoleUnknownCommunity")},
                                                                          {QStringLiteral("role"), QStringLiteral("Editor")}}),
                        filled("cashLedgerOrderLabel", "orderNo", QStringLiteral("OR-9")),
                        filled("cashSettlementEligibleAt", "time", controls::formatLedgerTimestamp(*item.eligibleAt)),
                        filled("cashSettlementPayable", "amount", QStringLiteral("21.00")),
                        controls::formatLedgerTimestamp(item.createdAt)}
                .join(QStringLiteral(" · "));
        QCOMPARE(cashSettlementDescription(item), expected);
    }

    void blockedReasons_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("status");  // of this month's request, "-": none
        QTest::addColumn<bool>("canSubmit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ending");  // the description's last key, "-": no check
        // With already_requested, a request marked rejected still reads as pending. The rejected
        // title belongs to the reason rejected_this_month, two groups further down.
        QTest::newRow("already, rejected request") << "already_requested" << "rejected" << false << "cashWithdrawStatusPending" << "-";
        QTest::newRow("already, paid") << "already_requested" << "paid" << false << "cashWithdrawStatusPaid" << "-";
        QTest::newRow("already, approved") << "already_requested" << "approved" << false << "cashWithdrawStatusApproved" << "-";
        QTest::newRow("already, no request") << "already_requested" << "-" << false << "cashWithdrawStatusPending" << "-";
        // The same reason and status end differently by canSubmit: this row says that a retry is
        // possible, the next that the month is locked.
        QTest::newRow("rejected, may retry") << "rejected_this_month" << "rejected" << true << "cashWithdrawStatusRejected" << "cashWithdrawRejectedCanRetry";
        QTest::newRow("rejected, locked") << "rejected_this_month" << "rejected" << false << "cashWithdrawStatusRejected" << "cashWithdrawRejectedMonthLocked";
    }
    void blockedReasons() {
        QFETCH(QString, reason);
        QFETCH(QString, status);
        QFETCH(bool, canSubmit);
        QFETCH(QString, title);
        QFETCH(QString, ending);
        json::Json plan{{"blockedReason", reason.toStdString()}, {"canSubmit", canSubmit}, {"monthKey", "2026-12"}};
        // For "-" the key is left out of the plan altogether, so the parser meets a summary
        // without a request for this month and the title has to come from the reason alone.
        if (status != u"-") plan["currentMonthRequest"] = json::Json{{"id", "w"}, {"amountFen", 30000}, {"status", status.toStdString()}};
        const CashSummary summary = parseCashSummary(json::Json{{"withdraw", plan}});
        QString description;
        QCOMPARE(cashWithdrawStateLook(summary.withdraw, &description).title, l10n::textOf(title));
        // The ending is a sentence added after the rest of the description, so the space before it
        // is checked along with the text.
        if (ending != u"-") QVERIFY(description.endsWith(u' ' + l10n::textOf(ending)));
    }

    // The current request has a card of its own, so the history drops the entry with the same id:
    // from w-12 and w-11 only w-11 is left. Without a current request both stay.
    void historyLeavesOutTheCurrentRequest() {
        CashWithdrawRequest current;
        current.id = QStringLiteral("w-12");
        CashWithdrawRequest older;
        older.id = QStringLiteral("w-11");
        QCOMPARE(cashHistoryShown({current, older}, current), QList<CashWithdrawRequest>{older});
        QCOMPARE(cashHistoryShown({current, older}, std::nullopt).size(), 2);
    }

    void iosAsksNothing() {
        WalletPageRig rig;
        CashWalletPage page(rig.cashServices(true));
        // That nothing is asked cannot be waited for, so the test gives a stray request 50 ms to
        // reach the server before it counts.
        QTest::qWait(50);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-ios")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) == nullptr);
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void anIneligibleAccountSeesOnlyItsCard() {
        WalletPageRig rig;
        // Set before the page is built, because loading starts at once. The server still has a
        // full wallet to give, so the missing overview comes from eligibility and not from missing
        // data.
        rig.watch->eligible = false;
        test::serveFilledCashWallet(rig.server);
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-not-eligible")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) == nullptr);
    }

    void theSpinnerWaitsForALateSummary() {
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        rig.server.enqueue(QStringLiteral("GET"), kCashSummary,
                           FakeQuilloryServer::held(FakeQuilloryServer::answerJson(200, test::cashSummaryReply())));
        CashWalletPage page(rig.cashServices());
        // isLoading turns false once the lists are in, even while the summary is still held. The
        // spinner widget is what waits for the summary, so the two must not be taken for the same
        // thing.
        QTRY_VERIFY(!page.isLoading() && page.ledger().size() == 20);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-loading")) != nullptr);
        rig.server.releaseHeld();
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-loading")) == nullptr);
    }

    // The settlements fail while the summary succeeds. The error has to stay when the summary
    // comes in, since showing the overview then would hide that the lists never loaded.
    void aListFailureWinsOverAnArrivedSummary() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        rig.server.enqueue(QStringLiteral("GET"), kCashSettlements,
                           FakeQuilloryServer::answerJson(401, json::Json{{"error", "UNAUTHORIZED"}}));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-error")) != nullptr);
        QTRY_COMPARE(asked(rig, kCashSummary), 1);
        // The request has been taken by now but its reply may still be on the way. The pause lets
        // it arrive, so that the check below sees the page after the summary had its chance to
        // replace the error.
        QTest::qWait(30);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-error")) != nullptr);
        QCOMPARE(asked(rig, kCashLedger), 0);  // settlements first, then the ledger
    }

    void anUnauthorisedSummaryOffersRetry() {
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        // The 401 is queued once on top of a standing good reply, so the first load fails and the
        // retry succeeds without any further setup.
        rig.server.enqueue(QStringLiteral("GET"), kCashSummary, FakeQuilloryServer::answer(401, ""));
        CashWalletPage page(rig.cashServices());
        QPushButton* retry = nullptr;
        // The macro evaluates its expression again until it holds, so the lookup and the
        // assignment sit inside it. The pointer is then the button that was finally found.
        QTRY_VERIFY((retry = page.findChild<QPushButton*>(QStringLiteral("cash-wallet-load-fail-retry"))) != nullptr);
        retry->click();
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) != nullptr);
    }

    void withdrawButtonsFollowCanSubmit_data() {
        QTest::addColumn<bool>("canSubmit");
        QTest::newRow("allowed") << true;
        QTest::newRow("not allowed") << false;
    }
    void withdrawButtonsFollowCanSubmit() {
        QFETCH(bool, canSubmit);
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        // Replaces the summary reply that serveFilledCashWallet has just set, so it has to come
        // second. The lists keep their filled replies.
        serveSummaryAndHistory(rig, summaryWith(canSubmit));
        CashWalletPage page(rig.cashServices());
        QPushButton* overview = nullptr;
        QTRY_VERIFY((overview = page.findChild<QPushButton*>(QStringLiteral("cash-overview-withdraw"))) != nullptr);
        QCOMPARE(overview->isEnabled(), canSubmit);
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("cash-status-withdraw"))->isEnabled(), canSubmit);
    }

    // A ledger page with no total gives no count to compare with, so a full page of 20 rows is
    // taken to mean that more may follow. The next page comes back empty, which ends the paging
    // and removes the button while the 20 rows stay.
    void aFullLedgerPageWithoutTotalKeepsLoadMore() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 20, false));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array()}, {"page", 2}}));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-more")) != nullptr);
        QVERIFY(page.ledgerHasMore());
        QVERIFY(!page.settlementsHasMore());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-settlement-more")) == nullptr);
        run(page.loadMore());
        QVERIFY(!page.ledgerHasMore());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-more")) == nullptr);
        QCOMPARE(page.ledger().size(), 20);
    }

    // A further page grows the ledger's list and leaves every other section as it was.
    void aFurtherPageGrowsTheLedgerInPlace() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        // Forty-five entries at 20 a page give pages of 20, 20 and 5, so the ledger grows from 20
        // to 40 to 45 and only the last page ends the paging.
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(2, 45)));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(3, 45)));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(!page.isLoading() && page.ledger().size() == 20);
        // The address is kept to be compared after loading. A page that rebuilt its sections would
        // have a new button under the same name.
        auto* overview = page.findChild<QWidget*>(QStringLiteral("cash-overview-withdraw"));
        auto* list = page.findChild<CashLedgerList*>(QStringLiteral("cash-wallet-scroll"));
        QVERIFY(overview != nullptr && list != nullptr);
        // Watches the model from here on and fails the test when its row signals and its contents
        // disagree, whether on an insert or on a filter change.
        QAbstractItemModelTester tester(list->ledgerModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // QPointer turns null if the widget is deleted, so a section that was destroyed and made
        // again cannot pass the comparison below by way of a stale address.
        const QPointer<QWidget> above = list->aboveRow();
        const QPointer<QWidget> below = list->belowRow();
        // The model is held against a fresh grouping of everything loaded. Appending page by page
        // must give the same headers as grouping at once, including when a month runs across two
        // pages. The header titles match because the page is in Chinese here, with no other
        // language set.
        QCOMPARE(rowKeys(list->ledgerModel()->rows()), rowKeys(cashLedgerRows(page.ledger(), CashLedgerFilter::all,
                                                                                QStringLiteral("zh"))));
        run(page.loadMore());
        QCOMPARE(page.ledger().size(), 40);
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("cash-overview-withdraw")), overview);
        QCOMPARE(rowKeys(list->ledgerModel()->rows()), rowKeys(cashLedgerRows(page.ledger(), CashLedgerFilter::all,
                                                                                QStringLiteral("zh"))));
        // The sections stay in the list's first and last rows around the grown ledger.
        QCOMPARE(list->indexWidget(list->ledgerModel()->index(0)), above.data());
        // The lower section's row number has grown with the ledger, so it is asked for again and
        // not remembered from before.
        QCOMPARE(list->indexWidget(list->ledgerModel()->index(list->ledgerModel()->belowRow())), below.data());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-more")) != nullptr);
        run(page.loadMore());
        QCOMPARE(page.ledger().size(), 45);
        QCOMPARE(rowKeys(list->ledgerModel()->rows()), rowKeys(cashLedgerRows(page.ledger(), CashLedgerFilter::all,
                                                                                QStringLiteral("zh"))));
        QVERIFY(!page.ledgerHasMore());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-more")) == nullptr);
        // A filter picks among the loaded rows in place; all brings every one back.
        page.setFilter(CashLedgerFilter::withdraw);
        QCOMPARE(rowKeys(list->ledgerModel()->rows()), rowKeys(cashLedgerRows(page.ledger(), CashLedgerFilter::withdraw,
                                                                                QStringLiteral("zh"))));
        page.setFilter(CashLedgerFilter::all);
        QCOMPARE(list->ledgerModel()->rows().size(), cashLedgerRows(page.ledger(), CashLedgerFilter::all,
                                                                    QStringLiteral("zh")).size());
        // Going to another filter and back removes and inserts rows between the two sections,
        // which must still be the same widgets at either end.
        QCOMPARE(list->indexWidget(list->ledgerModel()->index(list->ledgerModel()->belowRow())), below.data());
    }

    // After a further page arrives below the fold, and after a scroll down to
    // it, the window shows what a paint of the whole page draws: nothing in
    // sight is left stale (the scroll bar's handle, the rows, the section
    // cards), and the rows that came are drawn where they stand.
    void aPageBelowTheFoldShowsWhatAWholePaintDraws_data() {
        QTest::addColumn<bool>("scrolledToIt");
        QTest::newRow("the rows in sight") << false;
        QTest::newRow("scrolled to the further page") << true;
    }
    void aPageBelowTheFoldShowsWhatAWholePaintDraws() {
        QFETCH(bool, scrolledToIt);
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(2, 45)));
        CashWalletPage page(rig.cashServices());
        page.resize(760, 900);
        page.show();
        // The screen holds none of the page's pixels until the window is exposed, so a comparison
        // made earlier would not be about its repaints.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.isLoading() && page.ledger().size() == 20);
        auto* list = page.findChild<CashLedgerList*>(QStringLiteral("cash-wallet-scroll"));
        QVERIFY(list != nullptr);
        // Establishes that screen and full paint agree before anything changes, so a difference
        // found later comes from the further page or the scroll.
        QTRY_COMPARE(onScreen(page), wholePaint(page));
        // The last row is the section below the ledger. New rows go in before it, so the number it
        // has now is where the first of them will stand.
        const int firstCome = list->ledgerModel()->rowCount() - 1;
        run(page.loadMore());
        QCOMPARE(page.ledger().size(), 40);
        // Makes sure the case is the intended one: the first new row starts at or beneath the
        // lower edge of the viewport. Otherwise the row without scrolling would not test a page
        // out of sight.
        QVERIFY(list->visualRect(list->ledgerModel()->index(firstCome)).top() >= list->viewport()->height());
        if (scrolledToIt) list->scrollTo(list->ledgerModel()->index(firstCome), QAbstractItemView::PositionAtTop);
        QTRY_COMPARE(onScreen(page), wholePaint(page));
    }

    void truncatedStaysUntilARefresh() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        // The first settlement page says truncated and the second says it is not. The mark must
        // outlast that second page, because it tells of the list as a whole.
        enqueueLists(rig, test::cashSettlementPageReply(1, 45, true), test::cashLedgerPageReply(1, 45));
        rig.server.enqueue(QStringLiteral("GET"), kCashSettlements,
                           FakeQuilloryServer::answerJson(200, test::cashSettlementPageReply(2, 45, false)));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(!page.isLoading() && page.settlements().size() == 20);
        QVERIFY(page.settlementsTruncated());
        run(page.loadMoreSettlements());
        QCOMPARE(page.settlements().size(), 40);
        QVERIFY(page.settlementsTruncated());
        QVERIFY(page.settlementsHasMore());
        // Queued only now, after the second settlement page was taken, since replies on one path
        // are handed out in order. Three entries fit on one page, so after the refresh neither
        // list has more.
        enqueueLists(rig, test::cashSettlementPageReply(1, 3, false), test::cashLedgerPageReply(1, 3));
        run(page.refresh());
        QCOMPARE(page.settlements().size(), 3);
        QCOMPARE(page.ledger().size(), 3);
        QVERIFY(!page.settlementsTruncated());
        QVERIFY(!page.settlementsHasMore() && !page.ledgerHasMore());
    }

    // A further page is asked for, then the page is refreshed before the answer comes. The old
    // answer belongs to a list that no longer exists, and adding it would turn the fresh 20 rows
    // into 40.
    void aLateLoadMoreReplyIsDropped() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::held(FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(2, 45))));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(!page.isLoading() && page.ledger().size() == 20);
        QCoro::Task<void> more = page.loadMore();
        // The refresh may start only when the request for page 2 is at the server. Otherwise it
        // could take the held reply itself and the two would swap roles.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        run(page.refresh());
        rig.server.releaseHeld();
        // Waits until the old call has run to its end, so the check sees the list after the late
        // reply was dealt with. It also keeps the coroutine from outliving the page it works on.
        run(std::move(more));
        QCOMPARE(page.ledger().size(), 20);
        QCOMPARE(page.ledger().first().id, QStringLiteral("cash-0"));
    }

    // A further page asked before a refresh holds nothing back: the refreshed ledger pages on at once.
    void aLateLoadMoreLeavesTheRefreshedLedgerPaging() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::held(FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(2, 45))));
        CashWalletPage page(rig.cashServices());
        QTRY_VERIFY(!page.isLoading() && page.ledger().size() == 20);
        QCoro::Task<void> late = page.loadMore();
        QTRY_COMPARE(rig.server.heldCount(), 1);
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 45));
        run(page.refresh());
        rig.server.enqueue(QStringLiteral("GET"), kCashLedger,
                           FakeQuilloryServer::answerJson(200, test::cashLedgerPageReply(2, 45)));
        // The earlier call is still waiting at this point. Were its busy state kept across the
        // refresh, this call would do nothing and the ledger would stay at 20.
        run(page.loadMore());
        QCOMPARE(page.ledger().size(), 40);
        QVERIFY(page.ledgerHasMore());
        rig.server.releaseHeld();
        run(std::move(late));
        QCOMPARE(page.ledger().size(), 40);
        // Two first pages and two second pages: the load, the held request, the refresh and the
        // request after it. The late reply causes no further one.
        QCOMPARE(asked(rig, kCashLedger), 4);
    }

    void filterAdjustWithNothingLoadedKeepsLoadMore() {
        WalletPageRig rig;
        serveSummaryAndHistory(rig);
        json::Json ledger = test::cashLedgerPageReply(1, 45);
        // Gives every entry the same source, so that the adjust filter is certain to match nothing
        // among the loaded rows.
        for (json::Json& entry : ledger["items"]) entry["source"] = "revenue_share";
        enqueueLists(rig, test::cashSettlementPageReply(1, 0), ledger);
        CashWalletPage page(rig.cashServices());
        // The ledger's first page is in and its section shows.
        QTRY_VERIFY(!page.ledger().isEmpty() && page.findChild<QWidget*>(QStringLiteral("cash-ledger-section")) != nullptr);
        page.setFilter(CashLedgerFilter::adjust);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-empty")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-filter-hint")) != nullptr);
        // Later pages may still hold adjustments, so an empty filter result must not take away the
        // way to load them. The filter works on loaded rows alone, which is why the ledger has
        // been asked just once.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-more")) != nullptr);
        QCOMPARE(asked(rig, kCashLedger), 1);
    }

    void dialogAmounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("fen");  // -1: refused before any request
        QTest::newRow("100") << "100" << qint64(10000);
        QTest::newRow("100.004") << "100.004" << qint64(10000);
        QTest::newRow("100.005") << "100.005" << qint64(10001);
        // Below the minimum of 100 yuan, or 10000 fen. The minimum applies to the rounded amount:
        // 100.004 is accepted as exactly 10000.
        QTest::newRow("99.99") << "99.99" << qint64(-1);
        QTest::newRow("0") << "0" << qint64(-1);
        QTest::newRow("-5") << "-5" << qint64(-1);
        QTest::newRow("NaN") << "NaN" << qint64(-1);
        QTest::newRow("1e3") << "1e3" << qint64(-1);
    }
    void dialogAmounts() {
        QFETCH(QString, amount);
        QFETCH(qint64, fen);
        WalletPageRig rig;
        rig.server.respond(QStringLiteral("POST"), kCashWithdraw, [](const FakeQuilloryServer::Request&, int) { return created(); });
        CashWithdrawDialog dialog(rig.cashRepository, QStringLiteral("tok-1"));
        dialog.amountField()->setText(amount);
        // The spaces around the payee are trimmed before sending, and a note made of spaces alone
        // counts as none.
        dialog.payeeField()->setText(QStringLiteral(" Alipay a@b "));
        dialog.noteField()->setText(QStringLiteral("   "));
        run(dialog.submit());
        if (fen < 0) {
            // Text that is no number gets the same message as an amount that is too small, and in
            // both cases the server hears nothing.
            QCOMPARE(dialog.error(), text("cashWithdrawErrorBelowMinimum"));
            QCOMPARE(rig.server.requests().size(), 0);
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Comparing the whole body also proves what is absent: the blank note leaves no taxNote
        // key behind.
        QCOMPARE(QString::fromUtf8(json::dumpCompact(lastWithdrawBody(rig))),
                 QStringLiteral(R"({"amountFen":%1,"payeeInfo":"Alipay a@b"})").arg(fen));
    }

    void dialogRefusals() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WalletPageRig rig;
        CashWithdrawDialog dialog(rig.cashRepository, QStringLiteral("tok-1"));
        dialog.payeeField()->setText(QStringLiteral("   "));
        run(dialog.submit());
        // A payee of spaces alone is refused before any request, and the field's own label serves
        // as the message.
        QCOMPARE(dialog.error(), text("cashWithdrawPayeeInfoLabel"));
        QCOMPARE(rig.server.requests().size(), 0);

        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw,
                           FakeQuilloryServer::answerJson(409, json::Json{{"error", "withdraw_already_requested_this_month"}}));
        dialog.payeeField()->setText(QStringLiteral("Alipay a@b"));
        dialog.noteField()->setText(QStringLiteral("tax id 1"));
        run(dialog.submit());
        QCOMPARE(dialog.error(), text("cashWithdrawErrorAlreadyRequested"));
        // The result is still 0, so the dialog was not accepted. After a refusal by the server it
        // has to be ready for another try, with the button enabled and the typed text kept.
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!dialog.isBusy() && dialog.submitButton()->isEnabled());
        // The amount was never set in this test, so this is the value the dialog starts with,
        // which the refusal leaves as it was.
        QCOMPARE(dialog.amountField()->text(), QStringLiteral("100"));
        QCOMPARE(dialog.payeeField()->text(), QStringLiteral("Alipay a@b"));
        QCOMPARE(QString::fromStdString(lastWithdrawBody(rig)["taxNote"].get<std::string>()), QStringLiteral("tax id 1"));
    }

    // A dropped connection does not tell whether the withdrawal was made. Sending the same request
    // again must repeat its idempotency key, so that the server can recognise it. Once the amount
    // changes to 120 it is a different request and needs a new key.
    void aResendAfterAnUnknownOutcomeKeepsItsKey() {
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, FakeQuilloryServer::dropped());
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, FakeQuilloryServer::dropped());
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, created());
        CashWithdrawDialog dialog(rig.cashRepository, QStringLiteral("tok-1"));
        dialog.payeeField()->setText(QStringLiteral("Alipay a@b"));
        run(dialog.submit());
        QCOMPARE(dialog.error(), text("cashWithdrawErrorUnsent"));
        QVERIFY(dialog.outcomeUnknown());
        run(dialog.submit());
        dialog.amountField()->setText(QStringLiteral("120"));
        run(dialog.submit());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto requests = rig.server.requestsTo(QStringLiteral("POST"), kCashWithdraw);
        QCOMPARE(requests.size(), 3);
        const auto key = [&](int i) { return requests[i].headers.value(QStringLiteral("idempotency-key")); };
        // Two empty keys would be equal as well, so the comparison below means something only
        // after this check.
        QVERIFY(!key(0).isEmpty());
        QCOMPARE(key(1), key(0));
        QVERIFY(key(2) != key(0));
    }

    // The request goes on whatever the dialog is told: it stays until the answer.
    void aWithdrawalInFlightCannotBeDismissed_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("window close") << false;
    }
    void aWithdrawalInFlightCannotBeDismissed() {
        QFETCH(bool, escape);
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, FakeQuilloryServer::held(created()));
        CashWalletPage page(rig.cashServices());
        page.show();
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) != nullptr);
        QTRY_VERIFY(!page.isLoading());
        // The page may delete the dialog once it has closed, so it is held through a QPointer and
        // tested for null before use.
        const QPointer<CashWithdrawDialog> dialog = page.openWithdrawDialog();
        QVERIFY(dialog);
        dialog->payeeField()->setText(QStringLiteral("Alipay a@b"));
        dialog->submitButton()->click();
        // The attempt to dismiss comes only once the request is at the server. Before that there
        // would be nothing in flight to protect.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        if (escape) {
            // Escape goes through QDialog::reject, while close() arrives as a close event. They
            // are separate ways out, and both have to be blocked.
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        } else {
            dialog->close();
        }
        QVERIFY(dialog && dialog->isVisible());
        // One load so far: the refused dismissal must not be treated as a finished dialog and
        // start a reload.
        QCOMPARE(page.loads(), 1);
        rig.server.releaseHeld();
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        // The answer that was held makes the withdrawal succeed, which closes the dialog and loads
        // the page a second time.
        QTRY_COMPARE(page.loads(), 2);
    }

    // After an unknown outcome the key outlives the dialog, and the process:
    // a new dialog of the same account, amount and payee repeats it.
    void anUnresolvedWithdrawalKeyOutlivesItsDialog_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("new dialog") << false;
        QTest::newRow("after a restart") << true;
    }
    void anUnresolvedWithdrawalKeyOutlivesItsDialog() {
        QFETCH(bool, restart);
        // The preference file lies in a folder that is removed at the end of the test, so no key
        // is left over for the next row.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("preferences.json"));
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, FakeQuilloryServer::dropped());
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, created());
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, created());
        auto preferences = std::make_shared<platform::FilePreferenceStore>(file);
        auto pending = std::make_shared<CashWithdrawPendingKeys>(preferences);
        // Builds a dialog, submits once and destroys it again. What one call can pass to the next
        // is therefore what the pending keys hold, not any state of the dialog.
        const auto ask = [&](const QString& account) {
            CashWithdrawDialog dialog(rig.cashRepository, QStringLiteral("tok-1"), nullptr, pending, account);
            dialog.payeeField()->setText(QStringLiteral("Alipay a@b"));
            run(dialog.submit());
            return dialog.outcomeUnknown();
        };
        QVERIFY(ask(QStringLiteral("u1")));
        if (restart) {
            // Both objects are replaced, so the key can be found again only if the first submit
            // had written it to the file.
            pending.reset();
            preferences.reset();
            preferences = std::make_shared<platform::FilePreferenceStore>(file);
            pending = std::make_shared<CashWithdrawPendingKeys>(preferences);
        }
        QVERIFY(!ask(QStringLiteral("u1")));
        // Answered: the next request is a new one.
        QVERIFY(!ask(QStringLiteral("u1")));
        const auto requests = rig.server.requestsTo(QStringLiteral("POST"), kCashWithdraw);
        QCOMPARE(requests.size(), 3);
        const auto key = [&](int i) { return requests[i].headers.value(QStringLiteral("idempotency-key")); };
        QVERIFY(!key(0).isEmpty());
        QCOMPARE(key(1), key(0));
        QVERIFY(key(2) != key(0));
        // The answered request has also cleared the stored entry. A key left there would be
        // attached to a later withdrawal of the same amount and payee.
        QVERIFY(!preferences->value(CashWithdrawPendingKeys::preferenceKey(QStringLiteral("u1"))));
    }

    // A stored key is given back only when account, amount and payee all match. The three lookups
    // that fail change one of them each, so every one is shown to count by itself.
    void anUnresolvedWithdrawalKeyIsTheAccountsAndRequests() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        CashWithdrawPendingKeys pending(preferences);
        pending.remember(QStringLiteral("u1"), QStringLiteral("k1"), 10000, QStringLiteral("Alipay a@b"));
        QCOMPARE(pending.keyFor(QStringLiteral("u1"), 10000, QStringLiteral("Alipay a@b")),
                 std::optional<QString>(QStringLiteral("k1")));
        QCOMPARE(pending.keyFor(QStringLiteral("u2"), 10000, QStringLiteral("Alipay a@b")), std::nullopt);
        QCOMPARE(pending.keyFor(QStringLiteral("u1"), 12000, QStringLiteral("Alipay a@b")), std::nullopt);
        QCOMPARE(pending.keyFor(QStringLiteral("u1"), 10000, QStringLiteral("Alipay c@d")), std::nullopt);
        // The payee is kept only as a digest.
        const QStringList stored =
            preferences->readStringList(CashWithdrawPendingKeys::preferenceKey(QStringLiteral("u1"))).value();
        QVERIFY(!stored.join(u' ').contains(QStringLiteral("Alipay")));
        // The ledger shows this month's request: the outcome is known.
        CashWithdrawPlan plan;
        pending.resolveWith(QStringLiteral("u1"), plan);
        // A plan without a request for this month proves nothing about the lost one, so the key is
        // kept for a resend.
        QVERIFY(pending.keyFor(QStringLiteral("u1"), 10000, QStringLiteral("Alipay a@b")));
        plan.currentMonthRequest = CashWithdrawRequest{.id = QStringLiteral("w1"), .amountFen = 10000};
        pending.resolveWith(QStringLiteral("u1"), plan);
        // With a request listed for this month the matter is settled and the key is gone, so a
        // later withdrawal starts with a new one.
        QCOMPARE(pending.keyFor(QStringLiteral("u1"), 10000, QStringLiteral("Alipay a@b")), std::nullopt);
    }

    void aWithdrawalReloadsEverything() {
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw, created());
        CashWalletPage page(rig.cashServices());
        page.show();
        QPushButton* withdraw = nullptr;
        QTRY_VERIFY((withdraw = page.findChild<QPushButton*>(QStringLiteral("cash-overview-withdraw"))) != nullptr);
        // The first load's history request has to be counted before the click. The counts of 2
        // further down then stand for the reload.
        QTRY_COMPARE(asked(rig, kCashWithdraw), 1);
        withdraw->click();
        auto* dialog = page.findChild<CashWithdrawDialog*>();
        QVERIFY(dialog != nullptr);
        dialog->payeeField()->setText(QStringLiteral("Alipay a@b"));
        dialog->submitButton()->click();
        QTRY_COMPARE(page.loads(), 2);
        QTRY_VERIFY(!page.isLoading());
        QTRY_COMPARE(asked(rig, kCashSummary), 2);
        QTRY_COMPARE(asked(rig, kCashWithdraw), 2);
        QCOMPARE(asked(rig, kCashSettlements), 2);
        QCOMPARE(asked(rig, kCashLedger), 2);
        // The reload begins again at the first ledger page and does not carry on from where the
        // paging had got to.
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), kCashLedger).last().query.contains(QStringLiteral("page=1")));
    }

    // After a dropped connection the withdrawal may exist on the server, so closing the dialog
    // reloads the page. A plain refusal changed nothing and needs no second load.
    void closingAfterAnUnknownOutcomeReloads_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("dropped connection: reload") << true;
        QTest::newRow("refusal: nothing landed") << false;
    }
    void closingAfterAnUnknownOutcomeReloads() {
        QFETCH(bool, dropped);
        WalletPageRig rig;
        test::serveFilledCashWallet(rig.server);
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw,
                           dropped ? FakeQuilloryServer::dropped()
                                   : FakeQuilloryServer::answerJson(400, json::Json{{"error", "insufficient_balance"}}));
        CashWalletPage page(rig.cashServices());
        page.show();
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-overview-section")) != nullptr);
        CashWithdrawDialog* dialog = page.openWithdrawDialog();
        QVERIFY(dialog != nullptr);
        dialog->payeeField()->setText(QStringLiteral("Alipay a@b"));
        run(dialog->submit());
        QCOMPARE(dialog->outcomeUnknown(), dropped);
        dialog->reject();
        // Checked at once and without waiting, so the reload has to be started within reject()
        // itself.
        QCOMPARE(page.loads(), dropped ? 2 : 1);
    }

    void thePagesLookRight_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        // Two languages and six states make twelve rows, with tags such as "filled en".
        for (const char* language : {"en", "zh"}) {
            for (const char* state : {"filled", "empty", "not-eligible", "load-failure", "dialog-error", "signed-out"}) {
                QTest::addRow("%s %s", state, language) << QString::fromLatin1(language) << QString::fromLatin1(state);
            }
        }
    }
    void thePagesLookRight() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        WalletPageRig rig;
        if (state == u"signed-out") rig.watch->token.clear();
        if (state == u"not-eligible") rig.watch->eligible = false;
        // Serves a full wallet first for every state; the states that need something else then
        // override single replies, which is why this comes before them.
        test::serveFilledCashWallet(rig.server, 14);
        if (state == u"empty") {
            serveSummaryAndHistory(rig, json::Json::object());
            rig.server.respond(QStringLiteral("GET"), kCashWithdraw, [](const FakeQuilloryServer::Request&, int) {
                return FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array()}});
            });
            // These two pages are queued and cover the one load this test makes.
            enqueueLists(rig, test::cashSettlementPageReply(1, 0), test::cashLedgerPageReply(1, 0));
        }
        if (state == u"load-failure") rig.server.enqueue(QStringLiteral("GET"), kCashSummary, FakeQuilloryServer::answer(503, ""));
        // Queued for every state but used in dialog-error alone, where the dialog is the one to
        // send a withdrawal.
        rig.server.enqueue(QStringLiteral("POST"), kCashWithdraw,
                           FakeQuilloryServer::answerJson(400, json::Json{{"error", "insufficient_balance"}}));
        CashWalletPage page(rig.cashServices());
        page.resize(760, 3000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.isLoading());
        if (state == u"filled" || state == u"dialog-error") {
            // The history arrives on a request of its own, so it can still be missing when
            // isLoading is already false.
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-history-w-11")) != nullptr);
            QCoreApplication::processEvents();  // a layout shows new children queued
            QVERIFY(shown(page, QStringLiteral("cash-metric-refund")));
            QVERIFY(shown(page, QStringLiteral("cash-role-truncated")));
            const QString truncated = page.findChild<QLabel*>(QStringLiteral("cash-role-truncated"))->text();
            // Checks that the template was really filled in: the number is there and no brace of a
            // placeholder is left.
            QVERIFY2(truncated.contains(QStringLiteral("5000")) && !truncated.contains(u'{'), qPrintable(truncated));
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("cash-overview-balance"))->text(), QStringLiteral("¥12,345.67"));
            // The card for w-11 was waited for above, so the history is drawn and the absence of
            // w-12 means it was left out, not that it is late.
            QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-history-w-12")) == nullptr);
        } else if (state == u"empty") {
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-history-empty")) != nullptr);
            QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-role-section")) == nullptr);
            QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-ledger-empty")) != nullptr);
            QVERIFY(page.findChild<QWidget*>(QStringLiteral("cash-settlement-empty")) != nullptr);
        } else if (state == u"load-failure") {
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("cash-wallet-load-fail")) != nullptr);
        }
        QCoreApplication::processEvents();
        const QStringList illegible = test::illegibleButtons(page);
        // The names are joined into the failure message, so a failing run says which buttons
        // cannot be read.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        if (state == u"dialog-error") {
            CashWithdrawDialog* dialog = page.openWithdrawDialog();
            QVERIFY(dialog != nullptr);
            dialog->payeeField()->setText(QStringLiteral("Alipay a@b"));
            run(dialog->submit());
            QCOMPARE(dialog->error(), text("cashWithdrawErrorInsufficientBalance"));
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCoreApplication::processEvents();
            QVERIFY(test::illegibleButtons(*dialog).isEmpty());
            QVERIFY(QFileInfo::exists(
                test::saveProductScreenshot(*dialog, QStringLiteral("wallet/cash-withdraw-error-%1").arg(language))));
            // Leaves before the page's own screenshot, since this state is about the dialog and
            // has just saved a picture of it.
            return;
        }
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(page, QStringLiteral("wallet/cash-wallet-%1-%2").arg(state, language))));
    }
};

// The .moc file is included at the end because a class with Q_OBJECT defined in a .cpp file needs
// its generated code in the same unit, after the class itself.
QUILLORY_TEST_CLASS(CashWalletPageTest)
#include "cash_wallet_page_test.moc"
