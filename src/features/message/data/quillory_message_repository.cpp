/*
 * Carries out the message operations over the social client or, with the development switch on,
 * from the development messages. An operation first asks mock(), directly or through another
 * operation, and uses that state if there is one; otherwise it builds a request, hands it to send
 * and reads the reply. Some operations turn a failure into a neutral value, others let it through
 * to the caller. The outcome of a conversation list request is also kept in support_, which
 * decides whether a conversation read mark is sent at all.
 */
#include "features/message/data/quillory_message_repository.h"

#include "features/message/data/message_mock_state.h"
#include "features/message/data/message_replies.h"
#include "features/message/data/message_requests.h"
#include "features/social_core/data/quillory_social_client.h"
#include "core/clock.h"

#include <QDebug>

namespace quillory::message {
namespace {

// Keeps the order of the parameters; the values become UTF-8 and the names pass through as they
// are.
social::SocialQueryParameters socialQuery(const MessageQueryParameters& query) {
    social::SocialQueryParameters parameters;
    parameters.reserve(query.size());
    for (const auto& [name, value] : query) parameters.append({name, json::toUtf8(value)});
    return parameters;
}

}  // namespace

// A clock passed in is kept as a bare pointer, so it must outlive the repository.
QuilloryMessageRepository::QuilloryMessageRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                     const Clock* clock, social::SocialMockMode useMock)
    : client_(std::move(client)), clock_(clock ? clock : &SystemClock::instance()), useMock_(useMock.enabled) {}

// Defined here because the header only declares MessageMockState, and destroying the unique_ptr
// needs the complete type.
QuilloryMessageRepository::~QuilloryMessageRepository() = default;

// Null means that the caller should go to the server. The pointer lasts only until a call that
// finds another user, which replaces the state and drops its marks, deletes and sent messages, so
// use it at once and don't hold it across an await.
MessageMockState* QuilloryMessageRepository::mock() {
    if (!useMock_) return nullptr;
    const QString self = client_->sessionUserId().value_or(QStringLiteral("mock-user"));
    if (!mock_ || mock_->selfId() != self) mock_ = std::make_unique<MessageMockState>(self, clock_->nowMs());
    return mock_.get();
}

// Takes the request by value so the coroutine owns it. Callers store the task before awaiting it,
// and by then the temporary they passed in is gone, so a reference would dangle.
QCoro::Task<json::Json> QuilloryMessageRepository::send(MessageRequest request) {
    if (request.method == "GET") {
        // The session's user id is looked up at each send, so a changed session shows in the next
        // request.
        const social::SocialQueryParameters query = socialQuery(completeUserId(request.query, client_->sessionUserId()));
        QCoro::Task<json::Json> reading = client_->getJson(request.path, query);
        co_return co_await reading;
    }
    if (request.method == "DELETE") {
        QCoro::Task<json::Json> deleting = client_->deleteJson(request.path);
        co_return co_await deleting;
    }
    // Any method other than GET and DELETE ends up here; a request without a body posts an empty
    // object.
    QCoro::Task<json::Json> posting = client_->postJson(request.path, request.body.value_or(json::Json::object()));
    co_return co_await posting;
}

QCoro::Task<qint64> QuilloryMessageRepository::fetchUnreadCount(QString userId) {
    if (MessageMockState* state = mock()) co_return state->unreadCount(std::nullopt);
    // Reading the reply is inside the try as well, so a malformed "total" gives 0 just like a
    // failed request.
    try {
        QCoro::Task<json::Json> sending = send(unreadCountRequest(userId));
        const json::Json reply = co_await sending;
        co_return readUnreadTotal(reply);
    } catch (...) {
        co_return 0;
    }
}

// Has no catch, so a caller can tell a failure from a true count of 0.
QCoro::Task<qint64> QuilloryMessageRepository::fetchUnreadCountByType(MessageType type, QString userId) {
    if (MessageMockState* state = mock()) co_return state->unreadCount(type);
    QCoro::Task<json::Json> sending = send(unreadCountByTypeRequest(type, userId));
    const json::Json reply = co_await sending;
    co_return readUnreadTotal(reply);
}

QCoro::Task<MessagePage> QuilloryMessageRepository::fetchMessages(MessageQuery query) {
    if (MessageMockState* state = mock()) co_return state->messages(query);
    try {
        QCoro::Task<json::Json> sending = send(messageListRequest(query));
        const json::Json reply = co_await sending;
        // The start goes along because hasMore is worked out from the position in the whole list.
        co_return readMessagePage(reply, query.start);
    } catch (...) {
        co_return MessagePage::failure();
    }
}

QCoro::Task<MessagePage> QuilloryMessageRepository::fetchPrivateConversation(QString peerUserId) {
    // Going through fetchMessages brings its development answer and its empty page on failure, so
    // neither is repeated here.
    QCoro::Task<MessagePage> fetching = fetchMessages(privateConversationQuery(peerUserId));
    co_return co_await fetching;
}

QCoro::Task<MessageConversationPage> QuilloryMessageRepository::fetchPrivateConversations(qint64 start, qint64 limit) {
    if (MessageMockState* state = mock()) co_return state->conversations(start, limit);
    json::Json reply;
    try {
        QCoro::Task<json::Json> sending = send(conversationListRequest(start, limit));
        reply = co_await sending;
    } catch (const social::SocialApiException& error) {
        // A 404 settles the question and later conversation read marks are not sent; a 500 leaves
        // support_ as it was.
        support_.conversationsFailed(error.statusCode());
        co_return MessageConversationPage::failure();
    } catch (...) {
        co_return MessageConversationPage::failure();
    }
    // Stands between the two try blocks on purpose: a reply that arrived shows that the service
    // exists, even if its content then proves unreadable.
    support_.conversationsFetched();
    try {
        co_return readConversationPage(reply, start);
    } catch (...) {
        co_return MessageConversationPage::failure();
    }
}

QCoro::Task<bool> QuilloryMessageRepository::markAsRead(QString messageId, QString userId) {
    if (MessageMockState* state = mock()) co_return state->markRead(messageId);
    try {
        QCoro::Task<json::Json> sending = send(markAsReadRequest(messageId, userId));
        // The reply's content is not looked at; a request that completes without throwing counts
        // as success.
        co_await sending;
        co_return true;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[message] markAsRead 失败 messageId=") + messageId + QStringLiteral(": ") +
                                  failureText(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> QuilloryMessageRepository::markConversationRead(QString peerUserId, QString userId) {
    if (MessageMockState* state = mock()) co_return state->markConversationRead(peerUserId);
    // Asks for a single conversation just for its effect on support_ and drops the page. If that
    // request fails with, say, a 500, support stays unknown, this call gives false and the next
    // call asks again.
    if (!support_.known()) {
        QCoro::Task<MessageConversationPage> probing = fetchPrivateConversations(0, 1);
        co_await probing;
    }
    if (!support_.known().value_or(false)) co_return false;
    try {
        QCoro::Task<json::Json> sending = send(markConversationReadRequest(peerUserId, userId));
        co_await sending;
        co_return true;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[message] markConversationRead 失败 peerId=") + peerUserId + QStringLiteral(": ") +
                                  failureText(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> QuilloryMessageRepository::markAllRead(MessageType type, QString userId) {
    if (MessageMockState* state = mock()) {
        state->markAllRead(type);
        co_return true;
    }
    try {
        QCoro::Task<json::Json> sending = send(markAllReadRequest(type, userId));
        co_await sending;
    } catch (...) {
        // The counts' next refresh shows what the server kept.
        co_return false;
    }
    co_return true;
}

// Errors pass to the caller, as there is no result that could report them.
QCoro::Task<void> QuilloryMessageRepository::deleteMessage(QString messageId) {
    if (MessageMockState* state = mock()) {
        state->remove(messageId);
        co_return;
    }
    QCoro::Task<json::Json> sending = send(deleteMessageRequest(messageId));
    co_await sending;
}

QCoro::Task<MessageItem> QuilloryMessageRepository::sendPrivateMessage(QString senderUserId, QString text,
                                                                       QString recipientUserId, QString idempotencyKey) {
    // The development state sends as the session's user and takes neither senderUserId nor the
    // key, so repeating a call adds a second message.
    if (MessageMockState* state = mock()) co_return state->send(text, recipientUserId, clock_->nowMs());
    QCoro::Task<json::Json> sending =
        send(sendPrivateMessageRequest(senderUserId, text, recipientUserId, clock_->nowMs(), idempotencyKey));
    const json::Json reply = co_await sending;
    // The reply itself is the stored message, not wrapped in "data" as the lists are.
    co_return MessageItem::fromJson(reply);
}

}  // namespace quillory::message
