/*
 * Checks how private messages collapse into one conversation per peer and how trend messages merge
 * into tiles. Builder helpers fill in the few fields a case needs, the aggregation runs over the
 * hand-made list, and the result is compared by value. For trends it is first reduced to lists of
 * ids, so one comparison covers the grouping and the order together. Times are offsets back from
 * one fixed instant, which keeps the cases independent of the clock.
 */
#include "test_registry.h"

#include "features/message/domain/message_aggregation.h"

#include <QTest>

using namespace quillory::message;

namespace {

constexpr qint64 kHour = 60 * 60 * 1000;
constexpr qint64 kT = 1'765'000'000'000;

// Name and picture are derived from the sender and the text from the id, so a checked conversation
// reveals which message it was taken from. They are read from the item because the parameters have
// already been moved from.
MessageItem privateMessage(QString id, QString from, QString to, qint64 created, bool read = false) {
    MessageItem item;
    item.id = std::move(id);
    item.type = MessageType::Private;
    item.fromId = std::move(from);
    item.toId = std::move(to);
    item.created = created;
    item.isRead = read;
    item.fromName = QStringLiteral("name of ") + item.fromId.trimmed();
    item.picture = QStringLiteral("picture of ") + item.fromId.trimmed();
    item.message = QStringLiteral("text ") + item.id;
    return item;
}

MessageItem trend(QString id, MessageEvent event, QString link, qint64 created) {
    MessageItem item;
    item.id = std::move(id);
    item.type = MessageType::Trend;
    item.event = event;
    item.referId = std::move(link);
    item.created = created;
    return item;
}

// Keeps the order of the tiles and of the items inside them, so a comparison also fails when only
// the order changes.
QList<QStringList> tiles(const QList<MessageAggregate>& aggregates) {
    QList<QStringList> ids;
    for (const MessageAggregate& aggregate : aggregates) {
        QStringList tile;
        for (const MessageItem& item : aggregate.items) tile << item.id;
        ids << tile;
    }
    return ids;
}

}  // namespace

class MessageAggregationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Eight messages make two conversations. A message to oneself and one without a sender make
    // none, and blanks around the user's id do not matter: " me ", "me" and "me " are the same
    // user.
    void groupsPrivateMessagesByPeer() {
        const QList<MessageItem> messages{
            privateMessage("a1", "u-a", " me ", kT - 3 * kHour),
            privateMessage("a2", "u-a", "me", kT - 2 * kHour),
            privateMessage("a3", "u-a", "me", kT - 4 * kHour),
            privateMessage("a4", "me", "u-a", kT - kHour, true),
            privateMessage("self", "me", "me", kT),
            privateMessage("nobody", "", "me", kT),
            privateMessage("b1", "u-b", "me", kT - 5 * kHour, true),
            privateMessage("b2", "u-b", "me", kT - 5 * kHour),
        };
        const QList<MessageConversation> conversations = aggregatePrivateConversations(messages, QStringLiteral("me "));
        QCOMPARE(conversations.size(), 2);

        const MessageConversation& a = conversations.at(0);
        QCOMPARE(a.peerId, QStringLiteral("u-a"));
        // The newest message leads although it is listed fourth: a4 is one hour old, while a1 to
        // a3 are two to four hours old.
        QCOMPARE(a.id, QStringLiteral("a4"));
        // The newest message was sent by the user, so its name and picture are the user's own. The
        // peer's stay empty, even though older messages from u-a carry them.
        QCOMPARE(a.peerName, QString());
        QCOMPARE(a.peerAvatarUrl, QString());
        QCOMPARE(a.lastFromId, QStringLiteral("me"));
        // The three unread messages received from u-a: a1, a2 and a3.
        QCOMPARE(a.unread, Q_INT64_C(3));
        QVERIFY(a.isLastFromSelf(QStringLiteral("me")));

        // On equal times the message met first stays.
        const MessageConversation& b = conversations.at(1);
        QCOMPARE(b.id, QStringLiteral("b1"));
        QCOMPARE(b.peerName, QStringLiteral("name of u-b"));
        QCOMPARE(b.peerAvatarUrl, QStringLiteral("picture of u-b"));
        QCOMPARE(b.message, QStringLiteral("text b1"));
        // b2 is not the message shown, yet it still counts as unread.
        QCOMPARE(b.unread, Q_INT64_C(1));

        // With a blank user id no side can be told to be the peer, so the result is empty.
        QVERIFY(aggregatePrivateConversations(messages, QStringLiteral(" ")).isEmpty());
    }

    void mergesTrendsWithinADayOfTheFirst_data() {
        QTest::addColumn<QList<MessageItem>>("messages");
        QTest::addColumn<QList<QStringList>>("expected");
        const MessageEvent commented = MessageEvent::SocialWorkCommented;
        // 23 hours lie inside the day and 47 hours outside it. The blanks around the second link
        // do not keep it apart.
        QTest::newRow("day window") << QList<MessageItem>{trend("t", commented, "w-1", kT),
                                                          trend("t-23", commented, " w-1 ", kT - 23 * kHour),
                                                          trend("t-47", commented, "w-1", kT - 47 * kHour)}
                                    << QList<QStringList>{{"t", "t-23"}, {"t-47"}};
        // t-25 is only two hours older than t-23, but 25 hours older than t, which opened the
        // tile. It therefore opens a tile of its own, and t-26, one hour from it, joins that one.
        QTest::newRow("measured from the first") << QList<MessageItem>{trend("t", commented, "w-1", kT),
                                                                       trend("t-23", commented, "w-1", kT - 23 * kHour),
                                                                       trend("t-25", commented, "w-1", kT - 25 * kHour),
                                                                       trend("t-26", commented, "w-1", kT - 26 * kHour)}
                                                 << QList<QStringList>{{"t", "t-23"}, {"t-25", "t-26"}};
        // c2 joins c across the other event between them, so tiles need not be made of neighbours.
        // Tiles stand in the order of their first message.
        QTest::newRow("events apart") << QList<MessageItem>{trend("c", commented, "w-1", kT),
                                                            trend("f", MessageEvent::Favor, "w-1", kT),
                                                            trend("c2", commented, "w-1", kT)}
                                      << QList<QStringList>{{"c", "c2"}, {"f"}};
        // Equal event and time are not enough: without a link each message keeps its own tile.
        QTest::newRow("no link") << QList<MessageItem>{trend("x", commented, " ", kT), trend("y", commented, "", kT)}
                                 << QList<QStringList>{{"x"}, {"y"}};
        QTest::newRow("empty") << QList<MessageItem>{} << QList<QStringList>{};
    }
    void mergesTrendsWithinADayOfTheFirst() {
        QFETCH(QList<MessageItem>, messages);
        QFETCH(QList<QStringList>, expected);
        QCOMPARE(tiles(aggregateTrend(messages)), expected);
        // A list of its own moves its messages into the tiles, to the same tiles.
        QList<MessageItem> own(messages.cbegin(), messages.cend());
        // Built from iterators, the list shares no storage with the fetched one, so moving from it
        // cannot disturb that list.
        QCOMPARE(tiles(aggregateTrend(std::move(own))), expected);
    }
};

QUILLORY_TEST_CLASS(MessageAggregationTest)
#include "message_aggregation_test.moc"
