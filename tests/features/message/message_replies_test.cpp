/*
 * Checks the two sides of the talk with the message service: reading its reply documents into
 * pages and totals, and building the requests for it. Replies are parsed first and then given to a
 * reader together with the start of the page, from which it works out whether more follow.
 * Requests are compared by method, path and flattened query, without sending anything. Two further
 * parts cover adding the session's user id to a query and remembering whether the server can list
 * conversations.
 */
#include "test_registry.h"

#include "message_fixtures.h"

#include "features/message/data/conversation_read_support.h"
#include "features/message/data/message_replies.h"
#include "features/message/data/message_reply_error.h"
#include "features/message/data/message_requests.h"

#include <QTest>

using namespace quillory::message;
using quillory::json::Json;

namespace {

using Parameters = MessageQueryParameters;

// Joins the pairs in their given order and without escaping, so a changed order or a stray blank,
// as in "uid= u-1", shows up in the comparison.
QString describe(const Parameters& parameters) {
    QStringList parts;
    for (const auto& [key, value] : parameters) parts << key + u'=' + value;
    return parts.join(u'&');
}

}  // namespace

class MessageRepliesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsListPages_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("hasMore");
        const QStringList abc{"a", "b", "c"};
        // Without a total there is no telling that more follow, so the answer is no even for a
        // page with entries.
        QTest::newRow("no total") << fixtures::kThreeMessagesNoTotal << qint64(20) << abc << false;
        // 20 + 3 = 23 is below 50, so more follow. From 47 the same page ends exactly at 50 and is
        // the last.
        QTest::newRow("total 50 from 20") << fixtures::kThreeMessagesOfFifty << qint64(20) << abc << true;
        QTest::newRow("total 50 from 47") << fixtures::kThreeMessagesOfFifty << qint64(47) << abc << false;
        // The text entry is skipped without failing the page. The total 2.9 counts as 2, which the
        // two messages reach.
        QTest::newRow("text entry skipped, fractional total") << fixtures::kTextAndTwoMessages << qint64(0)
                                                               << QStringList{"a", "b"} << false;
        // A null total and absent data make an empty page, not an error.
        QTest::newRow("no data") << fixtures::kNoData << qint64(0) << QStringList{} << false;
    }
    void readsListPages() {
        QFETCH(QString, reply);
        QFETCH(qint64, start);
        QFETCH(QStringList, ids);
        QFETCH(bool, hasMore);
        const MessagePage page = readMessagePage(Json::parse(reply.toStdString()), start);
        QStringList read;
        for (const MessageItem& item : page.items) read << item.id;
        QCOMPARE(read, ids);
        QCOMPARE(page.hasMore, hasMore);
    }

    // Absent or null members are tolerated, but a member of the wrong kind is refused. That holds
    // for both page readers.
    void refusesMisshapenReplies_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("data not a list") << fixtures::kDataNotAList;
        QTest::newRow("total as text") << fixtures::kTotalAsText;
        QTest::newRow("not an object") << fixtures::kNotAnObject;
    }
    void refusesMisshapenReplies() {
        QFETCH(QString, reply);
        // Parsed outside the checked expressions, so the expected error can only come from the
        // readers.
        const Json document = Json::parse(reply.toStdString());
        QVERIFY_THROWS_EXCEPTION(MessageReplyError, readMessagePage(document, 0));
        QVERIFY_THROWS_EXCEPTION(MessageReplyError, readConversationPage(document, 0));
    }

    void readsConversationPages() {
        const MessageConversationPage page = readConversationPage(Json::parse(fixtures::kConversationList), 0);
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).peerId, QStringLiteral("u-2"));
        QCOMPARE(page.items.at(0).unread, Q_INT64_C(1));
        QCOMPARE(page.items.at(1).id, QStringLiteral("m-2"));
        // Entries that were skipped do not count: 0 + 2 conversations is below the total of 3, so
        // another page is expected.
        QVERIFY(page.hasMore);
    }

    void readsUnreadTotals_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("fails");
        // Only the total is read; the entries in "data" play no part.
        QTest::newRow("integer") << "{\"total\": 7, \"data\": [1]}" << qint64(7) << false;
        QTest::newRow("fraction") << "{\"total\": 7.9}" << qint64(7) << false;
        // An absent or null total means 0, whereas text or a bool is an error. The zeros in the
        // failing rows are placeholders and are not compared.
        QTest::newRow("missing") << "{\"data\": []}" << qint64(0) << false;
        QTest::newRow("null") << "{\"total\": null}" << qint64(0) << false;
        // Stricter than the unread count inside a conversation, where number text is accepted.
        QTest::newRow("text") << "{\"total\": \"7\"}" << qint64(0) << true;
        QTest::newRow("bool") << "{\"total\": true}" << qint64(0) << true;
        QTest::newRow("array reply") << "[]" << qint64(0) << true;
    }
    void readsUnreadTotals() {
        QFETCH(QString, reply);
        QFETCH(qint64, total);
        QFETCH(bool, fails);
        const Json document = Json::parse(reply.toStdString());
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(MessageReplyError, readUnreadTotal(document));
        } else {
            QCOMPARE(readUnreadTotal(document), total);
        }
    }

    void buildsRequests_data() {
        QTest::addColumn<MessageRequest>("request");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // The id goes into the query as given, with its leading blank.
        QTest::newRow("unread") << unreadCountRequest(" u-1") << QByteArray("GET") << "/message" << "uid= u-1&unread=1";
        QTest::newRow("unread by kind") << unreadCountByTypeRequest(MessageType::Trend, "u-1") << QByteArray("GET")
                                        << "/message" << "uid=u-1&unread=1&type=trend&limit=1";
        // The Notification type travels as "system", and the query keeps the order start, limit,
        // type.
        QTest::newRow("list") << messageListRequest({.start = 40, .limit = 20, .type = MessageType::Notification})
                              << QByteArray("GET") << "/message" << "start=40&limit=20&type=system";
        // Asks for the first 50 messages, and the peer goes into "toid".
        QTest::newRow("private conversation") << messageListRequest(privateConversationQuery("u-2"))
                                              << QByteArray("GET") << "/message"
                                              << "start=0&limit=50&type=user&toid=u-2";
        QTest::newRow("conversations") << conversationListRequest(0, 30) << QByteArray("GET")
                                       << "/message/conversations" << "start=0&limit=30";
        QTest::newRow("mark read") << markAsReadRequest("m-1", "u-1") << QByteArray("GET") << "/message"
                                   << "id=m-1&read=1&uid=u-1";
        // Differs from marking a whole type only by "toid": without it the request covers every
        // private message of the user.
        QTest::newRow("mark conversation") << markConversationReadRequest("u-2", "u-1") << QByteArray("GET")
                                           << "/message" << "type=user&allread=1&toid=u-2&uid=u-1";
        QTest::newRow("mark all") << markAllReadRequest(MessageType::Private, "u-1") << QByteArray("GET") << "/message"
                                  << "type=user&allread=1&uid=u-1";
        QTest::newRow("delete") << deleteMessageRequest("m-1") << QByteArray("DELETE") << "/message/m-1" << "";
        // Slashes, the question mark, the equals sign and the hash are escaped, so the id cannot
        // add path segments or start a query. The dots stay as they are.
        QTest::newRow("delete keeps the id one segment")
            << deleteMessageRequest("../a/b?c=1#d") << QByteArray("DELETE") << "/message/..%2Fa%2Fb%3Fc%3D1%23d" << "";
    }
    void buildsRequests() {
        QFETCH(MessageRequest, request);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(describe(request.query), query);
        // In this table sign-in is required for the DELETE requests and not for the GET ones,
        // including those that mark messages as read.
        QCOMPARE(request.signInRequired, method != "GET");
        QVERIFY(!request.body.has_value());
    }

    // The time and the idempotency key are passed in by the caller, which makes the body fully
    // predictable.
    void buildsThePrivateMessageBody() {
        const MessageRequest request = sendPrivateMessageRequest(" u-1 ", "hello", "u-2", 1765000000000, "k-1");
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/message"));
        QVERIFY(request.signInRequired);
        QVERIFY(request.query.isEmpty());
        // The text is compared whole, so the order of the members counts too. The sender keeps its
        // blanks in "fromid", while the link in "refer" is built from the trimmed id.
        QCOMPARE(quillory::json::dumpCompact(*request.body),
                 QByteArray("{\"fromid\":\" u-1 \",\"toid\":\"u-2\",\"type\":\"user\",\"event\":\"message\","
                            "\"message\":\"hello\",\"refer\":\"/messages/private/u-1\",\"created\":1765000000000,"
                            "\"idempotencyKey\":\"k-1\"}"));
    }

    // The session's id is only a fallback: it is appended at the end when the query has no "uid"
    // and the id is not blank.
    void completesTheUserId_data() {
        QTest::addColumn<Parameters>("query");
        QTest::addColumn<std::optional<QString>>("session");
        QTest::addColumn<QString>("sent");
        const Parameters list{{"start", "0"}, {"limit", "20"}};
        QTest::newRow("added trimmed") << list << std::optional<QString>(" u-9 ") << "start=0&limit=20&uid=u-9";
        // The caller's own value wins and is left as it is, blank included.
        QTest::newRow("caller's uid kept") << Parameters{{"uid", " u-1"}} << std::optional<QString>("u-9") << "uid= u-1";
        // The ideographic space is not ASCII, so this row needs a trim that knows Unicode spaces.
        QTest::newRow("blank session id") << list << std::optional<QString>(QStringLiteral("\u3000")) << "start=0&limit=20";
        QTest::newRow("signed out") << list << std::optional<QString>() << "start=0&limit=20";
    }
    void completesTheUserId() {
        QFETCH(Parameters, query);
        QFETCH(std::optional<QString>, session);
        QFETCH(QString, sent);
        QCOMPARE(describe(completeUserId(query, session)), sent);
    }

    // The answer has three states: unknown, yes and no. It starts as unknown and a successful
    // fetch makes it yes.
    void learnsWhetherConversationsCanBeRead() {
        ConversationReadSupport support;
        QVERIFY(!support.known().has_value());
        // A server error or a failure without a status does not show whether conversations are
        // supported, so the answer stays unknown.
        support.conversationsFailed(500);
        support.conversationsFailed(std::nullopt);
        QVERIFY(!support.known().has_value());
        support.conversationsFetched();
        QCOMPARE(support.known(), std::optional<bool>(true));
        for (const int status : {404, 405, 501}) {
            // A new object for each status, so that every one of the three has to lead to "no" by
            // itself.
            ConversationReadSupport missing;
            missing.conversationsFailed(status);
            QCOMPARE(missing.known(), std::optional<bool>(false));
        }
    }
};

QUILLORY_TEST_CLASS(MessageRepliesTest)
#include "message_replies_test.moc"
