/*
 * Checks the credit ledger screen from its text rules up to the finished widget. The lower tests
 * call the paging rule, the row texts and the list model directly. The page tests queue HTTP
 * replies on a fake server, build a page on the rig's services and compare the rows, the paging
 * state and the requests the server recorded. Building the page is enough to start its first load,
 * so replies and the sign-in state must be set up before that. Replies arrive asynchronously,
 * which is why the tests wait with the QTRY macros or drive a task through test::run.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "wallet_page_rig.h"

#include "features/wallet/presentation/credit_ledger_list.h"
#include "features/wallet/presentation/credit_ledger_page.h"
#include "features/wallet/presentation/wallet_texts.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace quillory;
using namespace quillory::wallet;
using quillory::test::FakeQuilloryServer;
using wallet_page_rig::WalletPageRig;

namespace {


// Builds count entries numbered upwards from the given number, so entries(20, 3) holds 20, 21 and
// 22. Distinct ranges let a test tell which reply a row came from.
json::Json entries(int from, int count) {
    json::Json items = json::Json::array();
    for (int n = from; n < from + count; ++n) items.push_back(test::walletLedgerEntry(n));
    return items;
}

// A parameter missing from the request yields an empty string, so a comparison with an expected
// value fails instead of passing unnoticed.
QString queryOf(const FakeQuilloryServer::Request& request, const char* name) {
    return QUrlQuery(request.query).queryItemValue(QString::fromLatin1(name));
}

// The amount is positive whatever the type, so a minus sign in the output has to come from the
// type. The time cannot be parsed on purpose: it is expected back word for word, which keeps the
// results independent of time zone and date format.
WalletLedgerItem item(const char* type, const char* source, std::optional<QString> note = std::nullopt,
                      std::optional<QString> code = std::nullopt) {
    WalletLedgerItem made;
    made.id = QStringLiteral("x");
    made.type = QString::fromLatin1(type);
    made.source = QString::fromLatin1(source);
    made.amount = 2.5;
    made.note = std::move(note);
    made.noteCode = std::move(code);
    made.createdAt = QStringLiteral("not a time");
    return made;
}

}  // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills a table,
// and the slot of the same name without that ending runs once per row.
class CreditLedgerPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a total, a full page of 20 means more may follow, while 19 ends the list. With a
    // total the count decides: page 3 of 45 holds the last 5 rows, since 2 * 20 + 5 = 45.
    void hasMore_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("total");  // -1: none
        QTest::addColumn<bool>("more");
        QTest::newRow("20 without total") << 20 << 1 << qint64(-1) << true;
        QTest::newRow("19 without total") << 19 << 1 << qint64(-1) << false;
        QTest::newRow("page 1 of 45") << 20 << 1 << qint64(45) << true;
        QTest::newRow("page 3 of 45") << 5 << 3 << qint64(45) << false;
        QTest::newRow("total 0") << 0 << 1 << qint64(0) << false;
    }
    void hasMore() {
        QFETCH(int, items);
        QFETCH(int, page);
        QFETCH(qint64, total);
        QFETCH(bool, more);
        WalletLedgerPage reply;
        // Default-made items will do, because these cases vary just the number of items, the page
        // and the total.
        reply.items = QList<WalletLedgerItem>(items);
        reply.page = page;
        // The optional total stays unset for -1, which keeps "no total sent" apart from a real
        // total of 0.
        if (total >= 0) reply.total = total;
        QCOMPARE(CreditLedgerPage::hasMoreAfter(reply), more);
    }

    // The server note is Chinese: it appears trimmed under the Chinese language and is left out
    // under English. An unlisted source is titled as "Other" in both languages; its subtitle turns
    // partner_bonus into "Partner bonus" in English but uses the general word in Chinese.
    void noteLines_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("consume without capability, Chinese, server note")
            << "zh" << "ai_consume" << " 整书分析 " << "ai_consume" << "AI 消耗 支出" << "整书分析\n记录时间: not a time";
        QTest::newRow("consume without capability, English")
            << "en" << "ai_consume" << "整书分析" << "ai_consume" << "AI use Spending" << "Recorded: not a time";
        QTest::newRow("unlisted source, no note")
            << "en" << "partner_bonus" << "" << "" << "Other Spending" << "Partner bonus\nRecorded: not a time";
        QTest::newRow("unlisted source, Chinese")
            << "zh" << "partner_bonus" << "" << "" << "其他 支出" << "其他\n记录时间: not a time";
    }
    void noteLines() {
        QFETCH(QString, language);
        QFETCH(QString, source);
        QFETCH(QString, note);
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const test::ScopedLanguage texts(language);
        // The temporary byte array lives until the end of this statement, and item() copies the
        // text into a QString before then.
        WalletLedgerItem entry = item("debit", source.toLatin1().constData());
        // An empty column stands for an absent value, so the optional is left unset rather than
        // holding an empty string.
        if (!note.isEmpty()) entry.note = note;
        if (!code.isEmpty()) entry.noteCode = code;
        QCOMPARE(walletLedgerTitle(entry), title);
        QCOMPARE(walletLedgerSubtitle(entry, language), subtitle);
    }

    void aReleaseCountsAsIncome() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreditLedgerModel model;
        // Attached before the first change, the tester watches the reset and the append as well,
        // and reports a broken model contract as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries({item("release", "ai_release")});
        model.append({item("debit", "ai_consume")});
        const QModelIndex release = model.index(0, 0);
        QVERIFY(release.data(CreditLedgerModel::CreditRole).toBool());
        QCOMPARE(release.data(CreditLedgerModel::AmountRole).toString(), QStringLiteral("+2.50"));
        QVERIFY(release.data().toString().endsWith(QStringLiteral("Income")));
        QCOMPARE(model.index(1, 0).data(CreditLedgerModel::AmountRole).toString(), QStringLiteral("-2.50"));
    }

    void theIncomeTabAsksItsFirstPage() {
        WalletPageRig rig;
        test::serveFilledWallet(rig.server);
        CreditLedgerPage page(rig.services());
        QTRY_COMPARE(page.model()->rowCount(), 20);
        QVERIFY(page.hasMore());
        page.tabs()->setCurrentIndex(1);
        QCOMPARE(page.direction(), WalletLedgerDirection::income);
        // These checks do not wait: switching tabs must clear the old rows and enter the loading
        // state at once, before the new reply is handled.
        QCOMPARE(page.model()->rowCount(), 0);
        QVERIFY(page.isLoadingFirst());
        // The page is never shown here, so isVisible() would be false for its children.
        // isVisibleTo() asks whether the widget would appear if the page did.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-ledger-loading"))->isVisibleTo(&page));
        QTRY_VERIFY(!page.isLoadingFirst());
        // The last ledger request is the one from the tab change; the first load of the original
        // tab came earlier.
        const FakeQuilloryServer::Request asked = rig.server.requestsTo(QStringLiteral("GET"), wallet_page_rig::kLedgerPath).last();
        QCOMPARE(queryOf(asked, "page"), QStringLiteral("1"));
        QCOMPARE(queryOf(asked, "direction"), QStringLiteral("income"));
        // The current tab again does nothing.
        const qsizetype before = rig.server.requests().size();
        test::run(page.selectDirection(WalletLedgerDirection::income));
        QCOMPARE(rig.server.requests().size(), before);
    }

    void aFailedLoadMoreAsksTheSamePageAgain() {
        WalletPageRig rig;
        // Replies are used in the order queued: a full page, a failure, then the retry. The first
        // has neither page nor total, so its 20 rows alone make hasMore() true.
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath,
                           FakeQuilloryServer::answerJson(200, json::Json{{"items", entries(0, 20)}}));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath, FakeQuilloryServer::answer(503, ""));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath,
                           FakeQuilloryServer::answerJson(200, json::Json{{"items", entries(20, 3)}, {"page", 2}}));
        CreditLedgerPage page(rig.services());
        QTRY_COMPARE(page.model()->rowCount(), 20);
        test::run(page.loadMore());
        QCOMPARE(page.model()->rowCount(), 20);
        // A failure must not advance the page number or end the list, otherwise the second page
        // would be skipped or become unreachable.
        QCOMPARE(page.nextPage(), 2);
        QVERIFY(page.hasMore());
        test::run(page.loadMore());
        QCOMPARE(page.model()->rowCount(), 23);
        QCOMPARE(page.nextPage(), 3);
        // Three rows are fewer than a full page and no total was sent, so the list ends at 23.
        QVERIFY(!page.hasMore());
        const QList<FakeQuilloryServer::Request> asked = rig.server.requestsTo(QStringLiteral("GET"), wallet_page_rig::kLedgerPath);
        // Index 0 is the first load, 1 the failed request and 2 the retry. value() gives a default
        // request when the index is out of range, so a missing request shows up as a failed
        // comparison.
        QCOMPARE(queryOf(asked.value(1), "page"), QStringLiteral("2"));
        QCOMPARE(queryOf(asked.value(2), "page"), QStringLiteral("2"));
    }

    void aFirstPageOfAnEarlierFilterIsDropped() {
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath,
                           FakeQuilloryServer::held(FakeQuilloryServer::answerJson(200, json::Json{{"items", entries(0, 20)}})));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath,
                           FakeQuilloryServer::answerJson(200, json::Json{{"items", entries(100, 2)}}));
        CreditLedgerPage page(rig.services());
        // The first request must reach the server before the tab changes, so that it takes the
        // held reply and the income request takes the second one.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), wallet_page_rig::kLedgerPath, 1));
        page.tabs()->setCurrentIndex(1);
        QTRY_VERIFY(!page.isLoadingFirst());
        QCOMPARE(page.model()->rowCount(), 2);
        rig.server.releaseHeld();
        // The held reply is released; a later round trip gives it time to arrive, and it changes nothing.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/wallet/balance"),
                           FakeQuilloryServer::answerJson(200, json::Json::object()));
        test::run(rig.repository->fetchBalance(QStringLiteral("tok-1")));
        QCOMPARE(page.model()->rowCount(), 2);
        // The late reply carries entries 0 to 19, so an id of entry-100 proves that the rows still
        // belong to the newer filter.
        QCOMPARE(page.model()->entries().first().id, QStringLiteral("entry-100"));
        QVERIFY(!page.isLoadingFirst());
    }

    void signedOutShowsTheCardWithoutAButton() {
        WalletPageRig rig;
        // The token has to be gone before the page is built, because the page starts loading by
        // itself. No request may reach the server in this state.
        rig.watch->token.clear();
        CreditLedgerPage page(rig.services());
        QTRY_VERIFY(!page.isLoadingFirst());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-ledger-signed-out"))->isVisibleTo(&page));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-ledger-signed-out"))->findChild<QPushButton*>() == nullptr);
        QVERIFY(!page.findChild<QToolButton*>(QStringLiteral("wallet-ledger-refresh"))->isEnabled());
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void thePagesLookRight_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        // Two languages times three states give six rows, named like "en filled".
        for (const char* language : {"en", "zh"}) {
            for (const char* state : {"filled", "empty", "failed"}) {
                QTest::addRow("%s %s", language, state) << language << state;
            }
        }
    }
    void thePagesLookRight() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        // Language and look are set before the page builds its widgets, and being declared earlier
        // they outlast it, as locals are destroyed in reverse order.
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        WalletPageRig rig;
        if (state == u"filled") test::serveFilledWallet(rig.server);
        if (state == u"empty") {
            rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath, FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array()}}));
        }
        if (state == u"failed") rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kLedgerPath, FakeQuilloryServer::answer(503, ""));
        CreditLedgerPage page(rig.services());
        page.resize(720, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.isLoadingFirst());
        // An empty ledger is not an error: both "empty" and "failed" end with no rows, and error()
        // is what tells them apart.
        QCOMPARE(page.error().has_value(), state == u"failed");
        QCOMPARE(page.model()->rowCount(), state == u"filled" ? 20 : 0);
        QCoreApplication::processEvents();
        if (state == u"filled") {
            // Every loaded row is laid out: the page scrolls, the list does not.
            auto* list = page.findChild<CreditLedgerView*>(QStringLiteral("wallet-ledger-list"));
            // Layout may settle after the rows arrive, so the height is polled until it equals 20
            // rows.
            QTRY_COMPARE(list->height(), 20 * CreditLedgerDelegate::kRowHeight);
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-ledger-card"))->height() > list->height());
        }
        const QStringList illegible = test::illegibleButtons(page);
        // The names are joined into the failure message, so a failing run tells which buttons
        // could not be read.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(page, QStringLiteral("wallet/ledger-%1-%2").arg(state, language))));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp rather
// than in a header; without it the meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(CreditLedgerPageTest)
#include "credit_ledger_page_test.moc"
