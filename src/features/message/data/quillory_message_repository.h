#pragma once
// The message repository over the one social client, under "/message".
// Every GET carries "uid": the caller's, else the session's identity id
// trimmed; DELETE and POST need a signed-in session. Which operations fall
// back to a neutral result and which pass the error on is MessageRepository's
// contract.
//
//     QuilloryMessageRepository repository(registry.get<social::QuillorySocialClient>());
//     const qint64 unread = co_await repository.fetchUnreadCount(userId);

#include "features/message/data/conversation_read_support.h"
#include "features/message/data/message_repository.h"

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::message {

struct MessageRequest;

class QuilloryMessageRepository final : public MessageRepository {
public:
    // clock: the "created" time of a sent message; the system's when none.
    explicit QuilloryMessageRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                       const Clock* clock = nullptr);

    QCoro::Task<qint64> fetchUnreadCount(QString userId) override;
    QCoro::Task<qint64> fetchUnreadCountByType(MessageType type, QString userId) override;
    QCoro::Task<MessagePage> fetchMessages(MessageQuery query) override;
    QCoro::Task<MessagePage> fetchPrivateConversation(QString peerUserId) override;
    QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64 start = 0, qint64 limit = 30) override;
    QCoro::Task<bool> markAsRead(QString messageId, QString userId) override;
    QCoro::Task<bool> markConversationRead(QString peerUserId, QString userId) override;
    QCoro::Task<void> markAllRead(MessageType type, QString userId) override;
    QCoro::Task<void> deleteMessage(QString messageId) override;
    QCoro::Task<MessageItem> sendPrivateMessage(QString senderUserId, QString text, QString recipientUserId) override;

    // Unknown until a conversation list request has answered.
    std::optional<bool> conversationReadSupported() const { return support_.known(); }

private:
    QCoro::Task<json::Json> send(MessageRequest request);

    std::shared_ptr<social::QuillorySocialClient> client_;
    const Clock* clock_;
    ConversationReadSupport support_;
};

}  // namespace quillory::message
