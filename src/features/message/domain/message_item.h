#pragma once
// One message as the server's message service holds it. Reading never fails:
// each field falls back to its empty value.

#include "features/message/domain/message_event.h"
#include "features/message/domain/message_payload.h"
#include "features/message/domain/message_type.h"
#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::message {

struct MessageItem {
    QString id;
    MessageType type = MessageType::Notification;
    MessageEvent event = MessageEvent::Message;
    QString fromId;
    QString toId;
    // Milliseconds since the epoch; 0 when "created" is not a whole number.
    qint64 created = 0;
    QString fromName;
    QString picture;
    QString message;
    // "grouparticle" marks forum articles.
    QString module;
    // An in-app path, a bare id, or the points of a reward message.
    QString referId;
    bool isRead = false;
    std::optional<MessagePayload> payload;

    // The points of a reward message: referId as a whole number of at least 1.
    std::optional<qint64> rewardPoints() const;
    MessageItem copyWith(bool read) const;

    static MessageItem fromJson(const json::Json& object);

    friend bool operator==(const MessageItem&, const MessageItem&) = default;
};

}  // namespace quillory::message
