#pragma once
// One private conversation as the conversation list shows it.

#include "core/json.h"

#include <QString>

namespace quillory::message {

struct MessageConversation {
    // The id of the conversation's last message.
    QString id;
    QString peerId;
    QString peerName;
    QString peerAvatarUrl;
    QString message;
    qint64 created = 0;
    QString lastFromId;
    // Unread messages from the peer.
    qint64 unread = 0;

    bool isLastFromSelf(const QString& selfId) const;

    static MessageConversation fromJson(const json::Json& object);

    friend bool operator==(const MessageConversation&, const MessageConversation&) = default;
};

}  // namespace quillory::message
