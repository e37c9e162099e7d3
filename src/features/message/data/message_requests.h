#pragma once
// The requests of the message service, built as plain values for the social
// client to send. GET queries go through completeUserId before sending.

#include "features/message/data/message_repository.h"
#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory::message {

struct MessageRequest {
    // "GET", "DELETE" or "POST".
    QByteArray method;
    QString path;
    MessageQueryParameters query;
    std::optional<json::Json> body;
    // DELETE and POST need a signed-in session; GETs send a token when there is one.
    bool signInRequired = false;

    friend bool operator==(const MessageRequest&, const MessageRequest&) = default;
};

MessageRequest unreadCountRequest(const QString& userId);
MessageRequest unreadCountByTypeRequest(MessageType type, const QString& userId);
MessageRequest messageListRequest(const MessageQuery& query);
// The query behind fetchPrivateConversation.
MessageQuery privateConversationQuery(const QString& peerUserId);
MessageRequest conversationListRequest(qint64 start, qint64 limit);
MessageRequest markAsReadRequest(const QString& messageId, const QString& userId);
MessageRequest markConversationReadRequest(const QString& peerUserId, const QString& userId);
MessageRequest markAllReadRequest(MessageType type, const QString& userId);
// The id is percent-encoded so it stays one segment of the path.
MessageRequest deleteMessageRequest(const QString& messageId);
MessageRequest sendPrivateMessageRequest(const QString& senderUserId, const QString& text,
                                         const QString& recipientUserId, qint64 nowMs,
                                         const QString& idempotencyKey);

// Adds "uid" = the session's user id trimmed when the query has no "uid" and
// the id is not blank; otherwise gives the query unchanged.
MessageQueryParameters completeUserId(MessageQueryParameters query, const std::optional<QString>& sessionUserId);

}  // namespace quillory::message
