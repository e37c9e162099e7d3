#pragma once
// One page of a message list or of the conversation list.

#include "features/message/domain/message_conversation.h"
#include "features/message/domain/message_item.h"

#include <QList>

namespace quillory::message {

struct MessagePage {
    QList<MessageItem> items;
    bool hasMore = false;

    // What a failed list request gives.
    static MessagePage empty() { return {}; }

    friend bool operator==(const MessagePage&, const MessagePage&) = default;
};

struct MessageConversationPage {
    QList<MessageConversation> items;
    bool hasMore = false;

    static MessageConversationPage empty() { return {}; }

    friend bool operator==(const MessageConversationPage&, const MessageConversationPage&) = default;
};

}  // namespace quillory::message
