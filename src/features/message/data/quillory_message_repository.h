#pragma once
// The message repository over the one social client, under "/message".
// Every GET carries "uid": the caller's, else the session's identity id
// trimmed; DELETE and POST need a signed-in session. Which operations fall
// back to a neutral result and which pass the error on is MessageRepository's
// contract. With the development switch on it answers from the development
// messages (message_mock_state.h) and sends nothing.
//
//     QuilloryMessageRepository repository(registry.get<social::QuillorySocialClient>());
//     const qint64 unread = co_await repository.fetchUnreadCount(userId);

#include "features/message/data/conversation_read_support.h"
#include "features/message/data/message_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::message {

class MessageMockState;
struct MessageRequest;

class QuilloryMessageRepository final : public MessageRepository {
public:
    // clock: the "created" time of a sent message; the system's when none.
    explicit QuilloryMessageRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                       const Clock* clock = nullptr, social::SocialMockMode useMock = {});
    ~QuilloryMessageRepository() override;

    QCoro::Task<qint64> fetchUnreadCount(QString userId) override;
    QCoro::Task<qint64> fetchUnreadCountByType(MessageType type, QString userId) override;
    QCoro::Task<MessagePage> fetchMessages(MessageQuery query) override;
    QCoro::Task<MessagePage> fetchPrivateConversation(QString peerUserId) override;
    QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64 start = 0, qint64 limit = 30) override;
    QCoro::Task<bool> markAsRead(QString messageId, QString userId) override;
    QCoro::Task<bool> markConversationRead(QString peerUserId, QString userId) override;
    QCoro::Task<bool> markAllRead(MessageType type, QString userId) override;
    QCoro::Task<void> deleteMessage(QString messageId) override;
    QCoro::Task<MessageItem> sendPrivateMessage(QString senderUserId, QString text, QString recipientUserId,
                                                QString idempotencyKey) override;

    // Unknown until a conversation list request has answered.
    std::optional<bool> conversationReadSupported() const { return support_.known(); }

private:
    QCoro::Task<json::Json> send(MessageRequest request);
    // The development messages of the session's user, made anew when the user changes.
    MessageMockState* mock();

    std::shared_ptr<social::QuillorySocialClient> client_;
    const Clock* clock_;
    ConversationReadSupport support_;
    bool useMock_;
    std::unique_ptr<MessageMockState> mock_;
};

}  // namespace quillory::message
