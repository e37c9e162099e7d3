/*
 * Checks the wallet page at two levels: the pure text and status functions with data rows, and the
 * whole page over the rig's server. The page tests queue replies first, build the page, which
 * starts its load when signed in, and then look widgets up by object name. Replies arrive through
 * the event loop, so results are awaited with the QTRY macros, and checks that something is absent
 * come after a wait that shows the load has advanced. Tests that compare fixed English texts hold
 * a scoped language for their duration.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "wallet_page_rig.h"

#include "features/wallet/presentation/wallet_page.h"
#include "features/wallet/presentation/wallet_texts.h"
#include "l10n/localized_text.h"
#include "shared/panels/shared_feature_action_tile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::wallet;
using quillory::test::FakeQuilloryServer;
using wallet_page_rig::WalletPageRig;

namespace {


// Builds one entry of the rules reply, enabled, with the id doubling as label and a price of 3.
// Without a limit the maxReserveUnits key is left out altogether rather than written as null.
json::Json capability(const char* id, const char* mode, std::optional<qint64> limit = std::nullopt) {
    json::Json made{{"id", id}, {"label", id}, {"enabled", true}, {"mode", mode}, {"unitPrice", 3}};
    if (limit) made["maxReserveUnits"] = *limit;
    return made;
}

// A missing label yields "(none)" instead of a null dereference, so a failed comparison tells an
// absent widget from an empty text.
QString shownText(QWidget& page, const QString& name) {
    auto* label = page.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("(none)");
}

}  // namespace

class WalletPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The overdraft flag outranks the amount: 500 and -3 give the same key when it is set. Without
    // it the border lies just above zero, so 0 is low and 0.01 is already healthy.
    void status_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("overdraft");
        QTest::addColumn<QString>("key");
        QTest::newRow("zero") << 0.0 << false << "walletStatusLow";
        QTest::newRow("a fen") << 0.01 << false << "walletStatusHealthy";
        QTest::newRow("overdraft with credits") << 500.0 << true << "walletStatusOverdraft";
        QTest::newRow("overdraft below zero") << -3.0 << true << "walletStatusOverdraft";
    }
    void status() {
        QFETCH(double, balance);
        QFETCH(bool, overdraft);
        QFETCH(QString, key);
        WalletBalance value;
        value.balance = balance;
        value.overdraftUsed = overdraft;
        QCOMPARE(walletStatusKey(value), key);
    }

    // The generic name is recognised after trimming and without regard to case, so " Credits " is
    // replaced just as a blank name is, while a name of the server's own passes through unchanged.
    void currencyName_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("shown");
        QTest::newRow("generic, cased and padded") << " Credits " << "feather points";
        QTest::newRow("blank") << "" << "feather points";
        QTest::newRow("own name") << "金币" << "金币";
    }
    void currencyName() {
        QFETCH(QString, server);
        QFETCH(QString, shown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        QCOMPARE(walletDisplayCurrencyName(server), shown);
    }

    // The price in the first row comes from the unitPrice of 3 set in the test body. The image id
    // adds "per image" to the metered text with its limit of 40, an unfamiliar mode falls back to
    // a general sentence, and a disabled capability reads "Paused" whatever its mode would say.
    void capabilityTexts_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("limit");  // -1: none
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("description");
        QTest::newRow("per success") << "a" << "per_success" << qint64(-1) << true
                                     << "3 feather points per successful use";
        QTest::newRow("metered without limit") << "a" << "metered_cost" << qint64(-1) << true
                                               << "Charged by usage, with no limit per request";
        QTest::newRow("image") << "quillory.ai.image" << "metered_cost" << qint64(40) << true
                               << "Charged by usage, up to 40 per request per image";
        QTest::newRow("other mode") << "a" << "tiered" << qint64(-1) << true << "Charged according to the service's rules";
        QTest::newRow("paused") << "a" << "per_success" << qint64(-1) << false << "Paused";
    }
    void capabilityTexts() {
        QFETCH(QString, id);
        QFETCH(QString, mode);
        QFETCH(qint64, limit);
        QFETCH(bool, enabled);
        QFETCH(QString, description);
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreditCapability value;
        value.id = id;
        value.mode = mode;
        value.enabled = enabled;
        value.unitPrice = 3;
        // The -1 rows leave the optional unset, which is what "no limit" means to the description;
        // a 0 would be set as a real limit.
        if (limit >= 0) value.maxReserveUnits = limit;
        QCOMPARE(creditCapabilityDescription(value), description);
    }

    // A label key wins only if it resolves to a text. An unknown key falls back to the plain
    // label, so the raw key is not shown to the user.
    void capabilityTitle_data() {
        QTest::addColumn<QString>("labelKey");
        QTest::addColumn<QString>("title");
        QTest::newRow("unknown key") << "walletNoSuchCapability" << "Plain label";
        QTest::newRow("known key") << "walletPageTitle" << "Wallet";
        QTest::newRow("no key") << "" << "Plain label";
    }
    void capabilityTitle() {
        QFETCH(QString, labelKey);
        QFETCH(QString, title);
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreditCapability value;
        value.label = QStringLiteral("Plain label");
        // The row without a key leaves the optional unset instead of storing an empty string.
        if (!labelKey.isEmpty()) value.labelKey = labelKey;
        QCOMPARE(creditCapabilityTitle(value), title);
    }

    // Only an amount above zero earns a tile; -4 is hidden just like 0.
    void reserveTile_data() {
        QTest::addColumn<double>("reserved");
        QTest::addColumn<bool>("shown");
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -4.0 << false;
        QTest::newRow("some") << 18.0 << true;
    }
    void reserveTile() {
        QFETCH(double, reserved);
        QFETCH(bool, shown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        WalletPageRig rig;
        json::Json balance = test::walletBalanceReply();
        // Overwrites one field of the standard reply, so the rows differ in nothing but the
        // reserved amount.
        balance["reserved"] = reserved;
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kBalancePath, FakeQuilloryServer::answerJson(200, balance));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kRulesPath, FakeQuilloryServer::answerJson(200, test::walletCapabilitiesReply()));
        WalletPage page(rig.services());
        // The checks that follow do not retry and depend on this wait. Without it the rows
        // expecting no tile would pass before any reply had arrived.
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-rule-quillory.ai.chat")) != nullptr);
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("wallet-reserved")) != nullptr, shown);
        // The parser is never listed among the rules.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-rule-quillory.parser.chapter")) == nullptr);
    }

    // The parser is left out of the list, so a reply holding nothing else leaves no rules to show,
    // and the section has to vanish with its heading instead of standing empty.
    void rulesOfOnlyTheParserShowNoSection() {
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kBalancePath, FakeQuilloryServer::answerJson(200, test::walletBalanceReply()));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kRulesPath,
                           FakeQuilloryServer::answerJson(
                               200, json::Json{{"items", json::Json::array({capability("quillory.parser.chapter", "per_success")})}}));
        WalletPage page(rig.services());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-balance-section")) != nullptr);
        // The section is also absent before anything loads, so the condition additionally wants
        // the rules request to have reached the server.
        QTRY_VERIFY(rig.requestsTo(wallet_page_rig::kRulesPath) == 1 && page.findChild<QWidget*>(QStringLiteral("wallet-rules-section")) == nullptr);
    }

    // The two requests fail independently: a 503 for the rules costs the page only that section.
    // The usage section and ledger tile stay, and the failure card is reserved for the balance.
    void aFailedRulesRequestLeavesTheRest() {
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kBalancePath, FakeQuilloryServer::answerJson(200, test::walletBalanceReply()));
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kRulesPath, FakeQuilloryServer::answer(503, "{\"message\":\"down\"}"));
        WalletPage page(rig.services());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-balance-section")) != nullptr);
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-rules-section")) == nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-usage-section")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-open-ledger")) != nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-load-fail")) == nullptr);
    }

    // A refused session (401) is treated like a server fault (503) here: both end the load, show
    // the card and leave no balance section behind.
    void aBalanceThatFailsOrIsRefusedShowsTheFailureCard_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("503") << 503;
        QTest::newRow("401") << 401;
    }
    void aBalanceThatFailsOrIsRefusedShowsTheFailureCard() {
        QFETCH(int, status);
        WalletPageRig rig;
        rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kBalancePath, FakeQuilloryServer::answer(status, "{\"message\":\"no\"}"));
        WalletPage page(rig.services());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-load-fail")) != nullptr);
        QVERIFY(!page.isLoading());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-balance-section")) == nullptr);
    }

    // Traced through: opening makes load 1, "before" repeats the opening value and adds none, the
    // first "2|98" makes load 2, its repeat adds none, and "3|95" brings the third balance
    // request.
    void eachNewSettlementReloadsOnce() {
        WalletPageRig rig;
        test::serveFilledWallet(rig.server);
        // Set directly, without a signal, before the page exists, so that the page takes it as its
        // starting value.
        rig.watch->latest = QStringLiteral("before");
        WalletPage page(rig.services());
        QTRY_COMPARE(rig.requestsTo(wallet_page_rig::kBalancePath), 1);
        // The value the page opened with is not new.
        rig.watch->settle(QStringLiteral("before"));
        rig.watch->settle(QStringLiteral("2|98"));
        rig.watch->settle(QStringLiteral("2|98"));
        QTRY_COMPARE(page.loads(), 2);
        QTRY_COMPARE(rig.requestsTo(wallet_page_rig::kBalancePath), 2);
        QTRY_VERIFY(!page.isLoading());
        // Compared again once loading has ended, to catch a reload that the repeated value might
        // have queued behind the running one.
        QCOMPARE(page.loads(), 2);
        rig.watch->settle(QStringLiteral("3|95"));
        QTRY_COMPARE(rig.requestsTo(wallet_page_rig::kBalancePath), 3);
    }

    void signedOutShowsTheCardThatOpensSignIn() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WalletPageRig rig;
        rig.watch->token.clear();
        WalletPage page(rig.services());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-signed-out")) != nullptr);
        // The page is never shown in this test, so isVisible would be false for every child;
        // isVisibleTo asks whether the button would appear if the page did.
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("wallet-refresh"))->isVisibleTo(&page));
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("wallet-sign-in")), Qt::LeftButton);
        QCOMPARE(rig.routes, QStringList{QStringLiteral("user-login?from=/wallet")});
        QCOMPARE(rig.server.requests().size(), 0);
        // Signing in changes the layout and starts no load.
        rig.watch->signIn(QStringLiteral("tok-2"));
        // There is no wait here: the card must be gone from the object tree when signIn returns.
        // One merely scheduled with deleteLater and still parented to the page would be found.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-signed-out")) == nullptr);
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void theLedgerTileOpensTheLedger() {
        WalletPageRig rig;
        test::serveFilledWallet(rig.server);
        WalletPage page(rig.services());
        QWidget* tile = nullptr;
        // The assignment sits inside the macro so that the lookup runs anew on each retry and the
        // pointer found last is kept for the click.
        QTRY_VERIFY((tile = page.findChild<QWidget*>(QStringLiteral("wallet-open-ledger"))) != nullptr);
        page.resize(600, 1200);
        page.show();
        // The click is aimed at the tile's centre, so the tile needs its real geometry from a
        // shown, laid-out page.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(rig.routes, QStringList{QStringLiteral("wallet-ledger")});
    }

    // Two languages times three states give six rows, named like "en filled".
    void thePagesLookRight_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        for (const char* language : {"en", "zh"}) {
            for (const char* state : {"signed-out", "filled", "failed"}) {
                QTest::addRow("%s %s", language, state) << language << state;
            }
        }
    }
    void thePagesLookRight() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        // Language and look are both set before the page is built, so its texts and styling are
        // made under them.
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        WalletPageRig rig;
        if (state == u"signed-out") rig.watch->token.clear();
        if (state == u"filled") test::serveFilledWallet(rig.server);
        if (state == u"failed") rig.server.enqueue(QStringLiteral("GET"), wallet_page_rig::kBalancePath, FakeQuilloryServer::answer(503, ""));
        WalletPage page(rig.services());
        page.resize(720, 1250);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (state == u"filled") {
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-rule-quillory.ai.chat")) != nullptr);
            // The expected word is looked up rather than spelled out because this row also runs in
            // Chinese. The amounts below are the same in both languages.
            QCOMPARE(shownText(page, QStringLiteral("wallet-metric-overdraft-value")),
                     l10n::textOf(QStringLiteral("walletEnabled")));
            QCOMPARE(shownText(page, QStringLiteral("wallet-reserved-value")), QStringLiteral("18"));
            QCOMPARE(shownText(page, QStringLiteral("wallet-metric-balance-value")), QStringLiteral("-12.50"));
        } else if (state == u"failed") {
            // The signed-out state needs no branch, since its card is there as soon as the page is
            // constructed.
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("wallet-load-fail")) != nullptr);
        }
        // Lets pending layout and paint events run before the buttons are examined and the picture
        // is taken.
        QCoreApplication::processEvents();
        const QStringList illegible = test::illegibleButtons(page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        // Only the file's existence is checked; the picture is not compared with a reference here.
        // State and language are part of the name, so the six rows write separate files, such as
        // wallet-filled-en.
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(page, QStringLiteral("wallet/wallet-%1-%2").arg(state, language))));
    }
};

QUILLORY_TEST_CLASS(WalletPageTest)
#include "wallet_page_test.moc"
