/*
 * Runs the message repository through the real social client against a fake server and compares
 * what was sent and what came back. A rig holds server, session, client and repository. Its
 * perform turns an operation name into a result text, and its settle drives the coroutine to its
 * end by firing retry waits. The server's default handlers answer with the rig's shared reply, so
 * a test sets that before it calls perform. The last test uses a second repository in development
 * mode and checks that the server hears nothing.
 */
#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "fake_social_server.h"
#include "task_runner.h"

#include "features/message/data/quillory_message_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory::message;
using quillory::test::FakeSocialServer;
namespace json = quillory::json;
namespace social = quillory::social;

namespace quillory_message_repository_test {

const QString kMessage = QStringLiteral("/message");
const QString kConversations = QStringLiteral("/message/conversations");

// Joins the pairs in the order they were sent and without escaping, so a comparison fixes the
// parameter order too: {uid, u-1}, {unread, 1} gives "uid=u-1&unread=1".
QString sentQuery(const QList<std::pair<QString, QString>>& query) {
    QStringList pairs;
    for (const auto& [name, value] : query) pairs.append(name + u'=' + value);
    return pairs.join(u'&');
}

// The repository on a client whose retry waits the rig fires at once.
struct RepositoryRig {
    RepositoryRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens,
                                                                session.timers)),
          repository(client) {
        // Captures the rig, not a copy of the reply, so a reply assigned after construction is
        // what the next request gets.
        const auto answer = [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(reply); };
        for (const char* method : {"GET", "POST"}) server.respond(QString::fromLatin1(method), kMessage, answer);
        server.respond(QStringLiteral("GET"), kConversations, answer);
        // The pattern stands for one path segment, so an id with a slash reaches this handler only
        // when the slash arrives escaped.
        server.respond(QStringLiteral("DELETE"), QStringLiteral("/message/:id"), answer);
    }

    // Clears the requests after signing in, so later counts and "nothing was sent" checks don't
    // include the sign-in itself.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u-1"));
        server.clearRequests();
    }

    // Runs the task to its end, firing the retry waits (never the attempt limits or answer waits).
    template <class T>
    T settle(QCoro::Task<T> task) {
        // The coroutine below writes to these three through references. They stay valid because
        // the loop doesn't leave this function before done is set.
        bool done = false;
        std::exception_ptr error;
        std::optional<T> value;
        // Everything the coroutine needs comes in as parameters, which are kept in its frame.
        // Captures would live in the lambda object, a temporary that is gone after this statement
        // while the coroutine is still suspended.
        [[maybe_unused]] QCoro::Task<void> running = [](QCoro::Task<T> inner, bool& finished, std::exception_ptr& failure,
                                                        std::optional<T>& result) -> QCoro::Task<void> {
            try {
                result = co_await inner;
            } catch (...) {
                failure = std::current_exception();
            }
            // Set on success and on failure alike; otherwise a throwing task would keep the loop
            // below turning forever.
            finished = true;
        }(std::move(task), done, error, value);
        while (!done) {
            // Lets the event loop run, so that replies arrive and the coroutine can resume.
            QTest::qWait(1);
            auto& pending = session.timers->pending;
            for (std::size_t i = 0; i < pending.size(); ++i) {
                // Waits are told apart by their delay alone. A retry wait as long as one of these
                // two constants would be passed over and settle would not end.
                const bool limit = pending[i].delay == social::QuillorySocialClient::kAttemptLimit ||
                                   pending[i].delay == social::QuillorySocialClient::kReadAnswerWait;
                if (limit || !pending[i].context) continue;
                // The wait leaves the list before its callback runs, because the callback may
                // resume the client and add new waits to the same list. For the same reason the
                // loop breaks afterwards: the index may no longer fit.
                quillory::test::FakeSingleShotTimer::Pending wait = std::move(pending[i]);
                pending.erase(pending.begin() + std::ptrdiff_t(i));
                wait.callback();
                break;
            }
        }
        // Rethrown here, outside the coroutine, so that perform can catch it. Without an error the
        // value has been set, so the dereference below holds.
        if (error) std::rethrow_exception(error);
        return *value;
    }
    // An optional can't hold void, so the task is wrapped in one that returns true and handed to
    // the template above.
    void settle(QCoro::Task<void> task) {
        settle([](QCoro::Task<void> inner) -> QCoro::Task<bool> {
            co_await inner;
            co_return true;
        }(std::move(task)));
    }

    // Runs the operation by name; its result as text, "error <code>" when it failed.
    QString perform(const QString& operation) {
        try {
            if (operation == u"unread") return QString::number(settle(repository.fetchUnreadCount(QStringLiteral("u-1"))));
            if (operation == u"unread by kind") {
                return QString::number(settle(repository.fetchUnreadCountByType(MessageType::Trend, QStringLiteral("u-1"))));
            }
            if (operation == u"list") {
                // Starts at 20 instead of 0, so the expected query shows that the caller's start
                // is passed on.
                const MessageQuery query{.start = 20, .limit = 20, .type = MessageType::Trend};
                return QString::number(settle(repository.fetchMessages(query)).items.size());
            }
            if (operation == u"conversation") {
                // Leaves the paging to the defaults, which the table expects as start=0 and
                // limit=50.
                return QString::number(settle(repository.fetchPrivateConversation(QStringLiteral("u-2"))).items.size());
            }
            if (operation == u"conversations") {
                return QString::number(settle(repository.fetchPrivateConversations()).items.size());
            }
            if (operation == u"mark read") {
                return settle(repository.markAsRead(QStringLiteral("m-1"), QStringLiteral("u-1"))) ? u"true"_qs : u"false"_qs;
            }
            if (operation == u"mark conversation") {
                // Asks the conversations path first whether whole conversations can be read, and
                // sends the marking request only after a good answer.
                const bool read = settle(repository.markConversationRead(QStringLiteral("u-2"), QStringLiteral("u-1")));
                return read ? u"true"_qs : u"false"_qs;
            }
            if (operation == u"mark all") {
                // Notification travels as type=system, so the name in the query is not the name of
                // the enum value.
                return settle(repository.markAllRead(MessageType::Notification, QStringLiteral("u-1"))) ? u"true"_qs
                                                                                                           : u"false"_qs;
            }
            if (operation == u"delete") {
                // The slash in the id checks the escaping: it must go out as /message/m%2F1, not
                // as two segments.
                settle(repository.deleteMessage(QStringLiteral("m/1")));
                return QStringLiteral("done");
            }
            if (operation == u"send") {
                // The spaces around the sender id are deliberate; the test checks which body field
                // keeps them and which drops them.
                return settle(repository.sendPrivateMessage(QStringLiteral(" u-1 "), QStringLiteral("hi"),
                                                            QStringLiteral("u-2"), QStringLiteral("k-1")))
                    .id;
            }
        } catch (const social::SocialApiException& error) {
            // The code is optional. The 500 answers in these tests carry an empty code and end up
            // as "error -".
            return u"error "_qs + error.code().value_or(QStringLiteral("-"));
        } catch (const quillory::AppError& error) {
            return u"error "_qs + error.code();
        }
        // A misspelt name gives a text that no row expects, so the row fails instead of passing
        // unnoticed.
        return QStringLiteral("unknown operation");
    }

    // Members are built in this order and destroyed in reverse: the session needs the server, the
    // client needs the session and the repository needs the client.
    FakeSocialServer server;
    quillory::test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    QuilloryMessageRepository repository;
    // Read on the server's thread; set before each request goes out.
    json::Json reply = json::Json{{"data", json::Json::array({json::Json{{"_id", "m-9"}}})}, {"total", 1}};
};

}  // namespace quillory_message_repository_test

using namespace quillory_message_repository_test;

// Each test function, and so each data row, builds its own rig, so replies, counts and the sign-in
// don't carry over.
class QuilloryMessageRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsEachOperationAndFailsAsItsContractSays_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // Both this and the "failed" column hold texts as perform returns them, so "0" for a list
        // means an empty page and not a thrown error.
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("failure");  // "500", "total text" or "data object"
        QTest::addColumn<QString>("failed");
        const auto rows = [](const char* name, const char* operation, const char* method, const char* path,
                             const char* query, const char* result, std::initializer_list<std::pair<const char*, const char*>> failures) {
            // One call adds a row per failure. The "unread" call gives "unread, 500" and "unread,
            // total text", and each of them repeats the successful call first.
            for (const auto& [failure, failed] : failures) {
                QTest::addRow("%s, %s", name, failure) << QString::fromUtf8(operation) << QString::fromUtf8(method)
                                                       << QString::fromUtf8(path) << QString::fromUtf8(query)
                                                       << QString::fromUtf8(result) << QString::fromUtf8(failure)
                                                       << QString::fromUtf8(failed);
            }
        };
        // The overall count falls back to 0 when it can't be read, while the count by kind in the
        // next row passes the error on. A caller of the second must be ready for an exception.
        rows("unread", "unread", "GET", "/message", "uid=u-1&unread=1", "1", {{"500", "0"}, {"total text", "0"}});
        rows("unread by kind", "unread by kind", "GET", "/message", "uid=u-1&unread=1&type=trend&limit=1", "1",
             {{"500", "error -"}, {"total text", "error message_reply_invalid"}});
        rows("list", "list", "GET", "/message", "start=20&limit=20&type=trend&uid=u-1", "1",
             {{"500", "0"}, {"total text", "0"}, {"data object", "0"}});
        rows("conversation", "conversation", "GET", "/message", "start=0&limit=50&type=user&toid=u-2&uid=u-1", "1",
             {{"500", "0"}, {"data object", "0"}});
        rows("conversations", "conversations", "GET", "/message/conversations", "start=0&limit=30&uid=u-1", "1",
             {{"500", "0"}, {"total text", "0"}, {"data object", "0"}});
        // Marking as read is a GET here, so it is retried like any other read and has to stand
        // being repeated.
        rows("mark read", "mark read", "GET", "/message", "id=m-1&read=1&uid=u-1", "true", {{"500", "false"}});
        // Only the request to /message is made to fail in this row. The conversations path keeps
        // answering, so the false comes from the marking request.
        rows("mark conversation", "mark conversation", "GET", "/message", "type=user&allread=1&toid=u-2&uid=u-1",
             "true", {{"500", "false"}});
        rows("mark all", "mark all", "GET", "/message", "type=system&allread=1&uid=u-1", "true", {{"500", "false"}});
        rows("delete", "delete", "DELETE", "/message/m%2F1", "", "done", {{"500", "error -"}});
        rows("send", "send", "POST", "/message", "", "m-9", {{"500", "error -"}});
    }
    void sendsEachOperationAndFailsAsItsContractSays() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, result);
        QFETCH(QString, failure);
        QFETCH(QString, failed);
        RepositoryRig rig;
        rig.signIn();
        // Sending answers with the stored message itself, not with a page, so the default reply
        // would not fit.
        if (operation == u"send") rig.reply = json::Json{{"_id", "m-9"}, {"message", "hi"}};
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requestsTo(method, path);
        // Must come before last(), which may not be called on an empty list.
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sentQuery(sent.last().query), query);
        if (operation == u"send") {
            // A missing field reads as an empty string, which then fails the comparison.
            QCOMPARE(sent.last().body.value("fromid", ""), std::string(" u-1 "));
            // The sender id is trimmed for this path, " u-1 " becoming u-1, while fromid above
            // keeps its spaces.
            QCOMPARE(sent.last().body.value("refer", ""), std::string("/messages/private/u-1"));
        }

        rig.server.clearRequests();
        // Handlers are registered by pattern but requests are looked up by the path really sent,
        // so delete needs both forms.
        const QString failingPath = operation == u"delete" ? QStringLiteral("/message/:id") : path;
        if (failure == u"500") {
            rig.server.respond(method, failingPath, [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::error(500, QString(), QStringLiteral("boom"));
            });
        } else if (failure == u"total text") {
            // A total sent as text must not be read as a number: a lenient reading would give "5"
            // for unread, where the row expects "0".
            rig.reply = json::Json{{"data", json::Json::array()}, {"total", "5"}};
        } else {
            // Here data is a single record instead of a list; the reading operations must give an
            // empty page and not one item.
            rig.reply = json::Json{{"data", json::Json{{"_id", "m-9"}}}, {"total", 1}};
        }
        if (failure == u"500" && operation == u"mark read") {
            // Has to be announced before the call. QTest also fails the test when an announced
            // message never comes, so this checks the logging too, down to the server's "boom".
            QTest::ignoreMessage(QtDebugMsg, "[message] markAsRead 失败 messageId=m-1: boom");
        } else if (failure == u"500" && operation == u"mark conversation") {
            QTest::ignoreMessage(QtDebugMsg, "[message] markConversationRead 失败 peerId=u-2: boom");
        }
        QCOMPARE(rig.perform(operation), failed);
        if (failure == u"500") {
            // Reads are tried three times, writes sent once.
            QCOMPARE(rig.server.requestsTo(method, path).size(), method == u"GET" ? 3 : 1);
        }
    }

    // 404, 405 and 501 are taken as a lasting "no" and 200 as a lasting "yes", both remembered for
    // the next call. A 500 settles nothing, so the next call asks again.
    void learnsWhetherWholeConversationsCanBeRead_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("probedAgain");
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("405") << 405 << false << false;
        QTest::newRow("501") << 501 << false << false;
        QTest::newRow("500") << 500 << false << true;
        QTest::newRow("200") << 200 << true << false;
    }
    void learnsWhetherWholeConversationsCanBeRead() {
        QFETCH(int, status);
        QFETCH(bool, read);
        QFETCH(bool, probedAgain);
        RepositoryRig rig;
        rig.signIn();
        // For 200 the rig's default handler stays in place and answers with a normal page.
        if (status != 200) {
            rig.server.respond(QStringLiteral("GET"), kConversations, [status](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::error(status, QString(), QStringLiteral("no"));
            });
        }
        QCOMPARE(rig.perform(QStringLiteral("mark conversation")), read ? u"true"_qs : u"false"_qs);
        // The question asks for one conversation only, as just the status matters. On an empty
        // list value(0) gives a default request, so the comparison fails without a crash.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), kConversations).value(0).queryValue(QStringLiteral("limit")),
                 std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), kMessage).size(), read ? 1 : 0);
        // Kept as a number to compare with, because a failing question is itself a retried read
        // and may already count more than one request.
        const qsizetype probes = rig.server.requestsTo(QStringLiteral("GET"), kConversations).size();

        rig.perform(QStringLiteral("mark conversation"));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), kConversations).size() > probes, probedAgain);
        // A refused or failed question never leads to a marking request, not even on the second
        // call.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), kMessage).size(), read ? 2 : 0);
    }

    void signedOutWritesFailBeforeSendingAndReadsGoWithoutAToken() {
        RepositoryRig rig;
        // The rig is deliberately not signed in. Both writes come first, so the empty request list
        // below proves that they stopped before the network.
        QCOMPARE(rig.perform(QStringLiteral("delete")), u"error auth_required"_qs);
        QCOMPARE(rig.perform(QStringLiteral("send")), u"error auth_required"_qs);
        QVERIFY(rig.server.requests().isEmpty());
        QCOMPARE(rig.perform(QStringLiteral("unread")), u"1"_qs);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().headers.contains(QStringLiteral("authorization")));
        QCOMPARE(sentQuery(sent.first().query), u"uid=u-1&unread=1"_qs);
    }

    // With the development switch the repository answers from the development
    // messages of the session's user and sends nothing.
    void developmentMessagesAnswerWithoutTheServer() {
        RepositoryRig rig;
        rig.signIn();
        // Shadows the need for the rig's own repository but shares its client, so any request it
        // did send would show up on the rig's server.
        QuilloryMessageRepository repository(rig.client, nullptr, social::SocialMockMode{true});
        const MessagePage trends = rig.settle(repository.fetchMessages({.start = 0, .limit = 20, .type = MessageType::Trend}));
        QVERIFY(trends.items.size() >= 3);
        QVERIFY(!trends.failed);
        const qint64 unread = rig.settle(repository.fetchUnreadCountByType(MessageType::Trend, QStringLiteral("u-1")));
        // Without unread messages to begin with, the zero after markAllRead would prove nothing.
        QVERIFY(unread > 0);
        rig.settle(repository.markAllRead(MessageType::Trend, QStringLiteral("u-1")));
        QCOMPARE(rig.settle(repository.fetchUnreadCountByType(MessageType::Trend, QStringLiteral("u-1"))), qint64(0));
        const MessageConversationPage conversations = rig.settle(repository.fetchPrivateConversations(0, 30));
        QCOMPARE(conversations.items.size(), 2);
        const MessageItem sent = rig.settle(repository.sendPrivateMessage(QStringLiteral("u-1"), QStringLiteral("hi"),
                                                                          conversations.items.first().peerId,
                                                                          QStringLiteral("k-1")));
        // The sent message must come back first, which shows that this repository keeps its
        // changes between calls and lists the newest message at the front.
        const MessagePage conversation = rig.settle(repository.fetchPrivateConversation(conversations.items.first().peerId));
        QCOMPARE(conversation.items.first().id, sent.id);
        QCOMPARE(conversation.items.first().fromId, QStringLiteral("u-1"));
        QVERIFY(rig.server.requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(QuilloryMessageRepositoryTest)
#include "quillory_message_repository_test.moc"
