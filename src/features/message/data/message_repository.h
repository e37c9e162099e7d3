#pragma once
// The message centre's only way to the server's message service: unread
// counts, message lists, private conversations, read marks, deleting and
// sending private messages. Errors derive from AppError.
//
//     const qint64 unread = co_await repository->fetchUnreadCount(userId);
//     const MessagePage page = co_await repository->fetchMessages({.start = 0, .limit = 20, .type = MessageType::Trend});

#include "features/message/domain/message_page.h"
#include "features/message/domain/message_type.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillory::message {

// Query values in the order they are sent.
using MessageQueryParameters = QList<std::pair<QString, QString>>;

struct MessageQuery {
    qint64 start = 0;
    qint64 limit = 20;
    MessageType type = MessageType::Notification;
    // Restricts the list to the conversation with this user.
    std::optional<QString> toId;

    // "start", "limit", "type" and, only with toId, "toid".
    MessageQueryParameters toQueryParameters() const;

    friend bool operator==(const MessageQuery&, const MessageQuery&) = default;
};

class MessageRepository {
public:
    virtual ~MessageRepository() = default;

    // 0 on any failure.
    virtual QCoro::Task<qint64> fetchUnreadCount(QString userId) = 0;
    // Fails with the request's or the reply's error.
    virtual QCoro::Task<qint64> fetchUnreadCountByType(MessageType type, QString userId) = 0;
    // The empty page on any failure.
    virtual QCoro::Task<MessagePage> fetchMessages(MessageQuery query) = 0;
    // The latest 50 private messages with the peer; the empty page on failure.
    virtual QCoro::Task<MessagePage> fetchPrivateConversation(QString peerUserId) = 0;
    // The empty page on failure.
    virtual QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64 start = 0, qint64 limit = 30) = 0;
    // false on any failure.
    virtual QCoro::Task<bool> markAsRead(QString messageId, QString userId) = 0;
    // false on any failure and when the server offers no conversation read mark.
    virtual QCoro::Task<bool> markConversationRead(QString peerUserId, QString userId) = 0;
    // Never fails: false when the server did not take the marks, so the page can say so.
    virtual QCoro::Task<bool> markAllRead(MessageType type, QString userId) = 0;
    // Fails with the request's error.
    virtual QCoro::Task<void> deleteMessage(QString messageId) = 0;
    // The stored message; fails with the request's or the reply's error. A
    // repeat with the same idempotency key is the same message to the server.
    virtual QCoro::Task<MessageItem> sendPrivateMessage(QString senderUserId, QString text, QString recipientUserId,
                                                        QString idempotencyKey) = 0;
};

}  // namespace quillory::message
