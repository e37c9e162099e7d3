/*
 * Gives the resolver a message for one event at a time and checks whether it names the wallet's
 * home route or returns nothing.
 */
#include "test_registry.h"

#include "features/wallet/domain/wallet_message_route_resolver.h"

#include <QTest>

using namespace quillory;
using namespace quillory::wallet;

// Wallet messages open the wallet; every other one is left to the next resolver.
class WalletMessageRouteResolverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void events_data() {
        QTest::addColumn<message::MessageEvent>("event");
        QTest::addColumn<bool>("opensTheWallet");
        QTest::newRow("feedback reward") << message::MessageEvent::WalletFeedbackReward << true;
        QTest::newRow("credit granted") << message::MessageEvent::WalletCreditGranted << true;
        // A wallet event is not enough by itself: a completed payment gets no target from this
        // resolver.
        QTest::newRow("payment completed") << message::MessageEvent::WalletPaymentCompleted << false;
    }
    void events() {
        QFETCH(message::MessageEvent, event);
        QFETCH(bool, opensTheWallet);
        // The event alone is set, so the outcome cannot depend on the message's other fields.
        message::MessageItem item;
        item.event = event;
        const std::optional<message::MessageRouteTarget> target = WalletMessageRouteResolver().resolve(item);
        if (!opensTheWallet) {
            QVERIFY(!target.has_value());
            return;
        }
        // The route must come without extras: the target's two remaining members are expected to
        // be empty.
        QCOMPARE(target, std::optional<message::MessageRouteTarget>(
                             message::MessageRouteTarget{QStringLiteral("wallet-home"), {}, {}}));
    }
};

QUILLORY_TEST_CLASS(WalletMessageRouteResolverTest)
#include "wallet_message_route_resolver_test.moc"
