#pragma once
// The development messages that the message repository answers from while
// SocialMockMode is on, beside the community seed: trends (three likes of
// one chapter within an hour, so they merge, a comment and a follow), system
// notices (an academy join request, a credit grant, a payment and an
// approved submission) and two private conversations. Times are minutes,
// hours or days before the clock's "now" when the state is made; read marks,
// deletes and sent messages live in memory for the run.

#include "features/message/data/message_repository.h"

namespace quillory::message {

class MessageMockState {
public:
    // selfId: who the messages are addressed to.
    MessageMockState(QString selfId, qint64 nowMs);
    const QString& selfId() const { return selfId_; }

    qint64 unreadCount(std::optional<MessageType> type) const;
    MessagePage messages(const MessageQuery& query) const;
    MessageConversationPage conversations(qint64 start, qint64 limit) const;
    bool markRead(const QString& messageId);
    bool markConversationRead(const QString& peerId);
    void markAllRead(MessageType type);
    void remove(const QString& messageId);
    MessageItem send(const QString& text, const QString& recipientId, qint64 nowMs);

private:
    bool countsFor(const MessageItem& item, std::optional<MessageType> type) const;
    QString selfId_;
    // Newest first.
    QList<MessageItem> items_;
};

}  // namespace quillory::message
