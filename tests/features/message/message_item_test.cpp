/*
 * Checks how JSON objects turn into messages and conversations, and how a message's event, type,
 * payload and reward points are derived from them. Whole objects come from the shared fixtures.
 * The data tables hold just the members under test, which the test wraps in braces and parses, so
 * everything else in the item shows its fallback. Odd or absent values are expected to end in a
 * default rather than an error.
 */
#include "test_registry.h"

#include "message_fixtures.h"

#include "features/message/domain/message_conversation.h"
#include "features/message/domain/message_item.h"

#include <QTest>

using namespace quillory::message;
using quillory::json::Json;

namespace {

Json parsed(const char* text) { return Json::parse(text); }

}  // namespace

class MessageItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryFieldOfAMessage() {
        const MessageItem item = MessageItem::fromJson(parsed(fixtures::kFullMessage));
        QCOMPARE(item.id, QStringLiteral("m-1"));
        QCOMPARE(item.type, MessageType::Trend);
        QCOMPARE(item.event, MessageEvent::SocialWorkCommented);
        QCOMPARE(item.fromId, QStringLiteral("u-7"));
        QCOMPARE(item.toId, QStringLiteral("u-1"));
        QCOMPARE(item.created, Q_INT64_C(1765000000000));
        QCOMPARE(item.fromName, QStringLiteral("Lin"));
        QCOMPARE(item.picture, QStringLiteral("https://img.example/a.png"));
        QCOMPARE(item.message, QStringLiteral("Nice chapter"));
        QCOMPARE(item.module, QStringLiteral("work"));
        // The blanks are kept here and trimmed only when the reward points are read, which is why
        // " 30 " still gives 30 below.
        QCOMPARE(item.referId, QStringLiteral(" 30 "));
        QVERIFY(!item.isRead);
        QCOMPARE(item.rewardPoints(), std::optional<qint64>(30));
        QVERIFY(item.payload.has_value());
        // Unlike the message's refer text, the id of a party is trimmed: " u-7 " becomes "u-7".
        // Its absent type reads as empty.
        QCOMPARE(item.payload->actor, (std::optional<MessageParty>(MessageParty{.id = "u-7", .name = "Lin", .type = ""})));
        QCOMPARE(item.payload->subject->type, QStringLiteral("store_item"));
        // Parameters are held as text, so the number 2 arrives as "2".
        QCOMPARE(item.payload->params.value("count"), QStringLiteral("2"));
        // The value alone proves nothing, since looking up an absent key also gives an empty
        // string. This check shows that a null parameter keeps its key.
        QVERIFY(item.payload->params.contains("note"));
        QCOMPARE(item.payload->params.value("note"), QString());
        QVERIFY(item.copyWith(true).isRead);
        // Going to read and back gives an equal message, so the copy carries over the other
        // compared fields unchanged.
        QCOMPARE(item.copyWith(true).copyWith(false), item);
    }

    void readsTheSecondSpellingsAndFallbacks() {
        const MessageItem item = MessageItem::fromJson(parsed(fixtures::kCamelCaseMessage));
        // The null "_id" is passed over for "id", and the number 42 becomes text.
        QCOMPARE(item.id, QStringLiteral("42"));
        QCOMPARE(item.type, MessageType::Private);
        QCOMPARE(item.event, MessageEvent::Message);
        QCOMPARE(item.fromId, QStringLiteral("u-2"));
        QCOMPARE(item.toId, QStringLiteral("u-1"));
        QCOMPARE(item.fromName, QStringLiteral("Mo"));
        QCOMPARE(item.referId, QStringLiteral("/messages/private/u-2"));
        QVERIFY(item.isRead);
        // Without a "created" member the time is 0, not the current time.
        QCOMPARE(item.created, Q_INT64_C(0));
        // An empty params object is no content, so the whole payload is dropped.
        QVERIFY(!item.payload.has_value());
        // The link here is a path and not a number, so it gives no points.
        QVERIFY(!item.rewardPoints().has_value());

        const MessageItem empty = MessageItem::fromJson(Json::object());
        QCOMPARE(empty, MessageItem{});
        // An array is not refused: it reads as a default message, just like the empty object
        // above.
        QCOMPARE(MessageItem::fromJson(Json::array()), MessageItem{});
    }

    // Each row sets one member, so the other expected value is the default: unread, or time 0.
    void readsFlagsAndTimes_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint64>("created");
        QTest::newRow("text TRUE") << "\"isread\": \"TRUE\"" << true << qint64(0);
        QTest::newRow("text 1") << "\"isread\": \"1\"" << true << qint64(0);
        // Any number but 0 would fit this result; 2 shows that the flag is not compared with 1
        // alone.
        QTest::newRow("number 2") << "\"isread\": 2" << true << qint64(0);
        // A word other than the known ones means unread, not an error.
        QTest::newRow("other word") << "\"isread\": \"yes\"" << false << qint64(0);
        QTest::newRow("bool") << "\"isRead\": true" << true << qint64(0);
        QTest::newRow("created text") << "\"created\": \"1700\"" << false << qint64(1700);
        // A number written with a fraction gives 0 even when it is whole, as 1700.0 is.
        // Conversations differ here: they cut the fraction off.
        QTest::newRow("created fraction") << "\"created\": 1700.0" << false << qint64(0);
        // Text must consist of plain digits: an exponent or a leading blank makes the time 0.
        QTest::newRow("created exponent text") << "\"created\": \"1e3\"" << false << qint64(0);
        QTest::newRow("created padded text") << "\"created\": \" 17\"" << false << qint64(0);
    }
    void readsFlagsAndTimes() {
        QFETCH(QString, member);
        QFETCH(bool, read);
        QFETCH(qint64, created);
        const MessageItem item = MessageItem::fromJson(Json::parse(("{" + member + "}").toStdString()));
        QCOMPARE(item.isRead, read);
        QCOMPARE(item.created, created);
    }

    // The event may depend on the module, while the type is read on its own. Unknown or absent
    // values fall back to Message and Notification.
    void readsEventsAndTypes_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<MessageEvent>("event");
        QTest::addColumn<MessageType>("type");
        // Under the module "grouparticle", a comment and a subcomment become the same forum event.
        QTest::newRow("forum comment") << "\"event\": \"comment\", \"module\": \"grouparticle\""
                                       << MessageEvent::ForumArticleCommented << MessageType::Notification;
        QTest::newRow("forum subcomment") << "\"event\": \"subcomment\", \"module\": \"grouparticle\""
                                          << MessageEvent::ForumArticleCommented << MessageType::Notification;
        // The same event word with another module stays a plain comment.
        QTest::newRow("work comment") << "\"event\": \"comment\", \"module\": \"work\", \"type\": \"trend\""
                                      << MessageEvent::Comment << MessageType::Trend;
        // "user" and "private" both mean a private message; the last row has the second spelling.
        QTest::newRow("publish") << "\"event\": \"publish\", \"type\": \"user\"" << MessageEvent::SocialSubmissionApproved
                                 << MessageType::Private;
        QTest::newRow("camel event") << "\"event\": \"social.community.member.roleChanged\""
                                     << MessageEvent::SocialCommunityMemberRoleChanged << MessageType::Notification;
        // Event names are matched with their case, so "Follow" is unknown and falls back to
        // Message.
        QTest::newRow("case differs") << "\"event\": \"Follow\"" << MessageEvent::Message << MessageType::Notification;
        QTest::newRow("unknown dotted") << "\"event\": \"social.unknown.thing\", \"type\": \"weird\""
                                        << MessageEvent::Message << MessageType::Notification;
        QTest::newRow("wallet") << "\"event\": \"wallet.feedback_reward\", \"type\": \"system\""
                                << MessageEvent::WalletFeedbackReward << MessageType::Notification;
        QTest::newRow("missing") << "\"type\": \"private\"" << MessageEvent::Message << MessageType::Private;
    }
    void readsEventsAndTypes() {
        QFETCH(QString, member);
        QFETCH(MessageEvent, event);
        QFETCH(MessageType, type);
        const MessageItem item = MessageItem::fromJson(Json::parse(("{" + member + "}").toStdString()));
        QCOMPARE(item.event, event);
        QCOMPARE(item.type, type);
    }

    void wireNamesReadBackAsTheirKind() {
        for (const MessageType type : {MessageType::Notification, MessageType::Trend, MessageType::Private}) {
            QCOMPARE(messageTypeFromText(messageTypeWireName(type)), type);
        }
        // Reading accepts two names for the private type, but writing must settle on "user", the
        // name that the request queries carry.
        QCOMPARE(messageTypeWireName(MessageType::Private), QStringLiteral("user"));
    }

    // A payload is kept when it has a parameter or a party with an id or a name. What cannot be
    // read counts as absent and the message itself is still read.
    void keepsOnlyPayloadsWithContent_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("present");
        QTest::newRow("text not json") << "\"payloadJson\": \"{oops\"" << false;
        QTest::newRow("text array") << "\"payloadJson\": \"[1]\"" << false;
        QTest::newRow("blank text") << "\"payloadJson\": \"  \"" << false;
        QTest::newRow("empty params") << "\"payload\": {\"params\": {}}" << false;
        // A type alone does not make a party, and an id of blanks counts as empty.
        QTest::newRow("parties without id or name") << "\"payload\": {\"actor\": {\"type\": \"user\"}, \"subject\": {\"id\": \" \"}}"
                                                    << false;
        QTest::newRow("party as text") << "\"payload\": {\"actor\": \"u-1\"}" << false;
        QTest::newRow("subject name") << "\"payload\": {\"subject\": {\"name\": \"Academy\"}}" << true;
        // The first member decides as soon as it is there. Its value 5 is unusable, yet the good
        // payload beside it is not used instead.
        QTest::newRow("payloadJson wins") << "\"payloadJson\": 5, \"payload\": {\"params\": {\"a\": \"b\"}}" << false;
        // The member may hold an object directly as well as text to be parsed.
        QTest::newRow("params") << "\"payloadJson\": {\"params\": {\"a\": 1}}" << true;
    }
    void keepsOnlyPayloadsWithContent() {
        QFETCH(QString, member);
        QFETCH(bool, present);
        const MessageItem item = MessageItem::fromJson(Json::parse(("{" + member + "}").toStdString()));
        QCOMPARE(item.payload.has_value(), present);
    }

    // Here -1 stands for no points. Points start at 1, so zero and negative numbers give none.
    void rewardPoints_data() {
        QTest::addColumn<QString>("referId");
        QTest::addColumn<qint64>("points");
        QTest::newRow("padded") << " 30 " << qint64(30);
        QTest::newRow("one") << "1" << qint64(1);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("path") << "/community/7" << qint64(-1);
        QTest::newRow("fraction") << "2.5" << qint64(-1);
    }
    void rewardPoints() {
        QFETCH(QString, referId);
        QFETCH(qint64, points);
        MessageItem item;
        item.referId = referId;
        // A negative number passed through would show up as -5, not as the -1 that marks an empty
        // result.
        QCOMPARE(item.rewardPoints().value_or(-1), points);
    }

    void readsAConversation() {
        const MessageConversation conversation = MessageConversation::fromJson(parsed(fixtures::kConversation));
        QCOMPARE(conversation.id, QStringLiteral("m-9"));
        QCOMPARE(conversation.peerId, QStringLiteral("u-2"));
        QCOMPARE(conversation.peerName, QStringLiteral("Mo"));
        QCOMPARE(conversation.peerAvatarUrl, QStringLiteral("https://img.example/m.png"));
        QCOMPARE(conversation.message, QStringLiteral("hi"));
        // Unlike a message, a conversation cuts a fractional time to whole milliseconds.
        QCOMPARE(conversation.created, Q_INT64_C(1765000000123));
        // The count arrives as the text "3" and is still read as a number.
        QCOMPARE(conversation.unread, Q_INT64_C(3));
        // Blanks are ignored on both sides: " u-1 " in the reply matches "u-1 " from the caller.
        QVERIFY(conversation.isLastFromSelf(QStringLiteral("u-1 ")));
        QVERIFY(!conversation.isLastFromSelf(QStringLiteral("u-2")));
        // Text that is no number counts as nothing unread, and the conversation is still read.
        QCOMPARE(MessageConversation::fromJson(Json::parse("{\"unread\": \"many\", \"peerid\": 9}")).unread, Q_INT64_C(0));
        QCOMPARE(MessageConversation::fromJson(Json::parse("{\"peerid\": 9}")).peerId, QStringLiteral("9"));
    }
};

QUILLORY_TEST_CLASS(MessageItemTest)
#include "message_item_test.moc"
