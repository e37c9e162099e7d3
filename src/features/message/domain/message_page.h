#pragma once
// One page of a message list or of the conversation list.

#include "features/message/domain/message_conversation.h"
#include "features/message/domain/message_item.h"

#include <QList>

namespace quillory::message {

struct MessagePage {
    QList<MessageItem> items;
    bool hasMore = false;
    // Set only on the empty page of a failed request, so a screen can tell
    // "nothing there" from "could not ask".
    bool failed = false;

    static MessagePage empty() { return {}; }
    // What a failed list request gives.
    static MessagePage failure() { return {.failed = true}; }

    friend bool operator==(const MessagePage&, const MessagePage&) = default;
};

struct MessageConversationPage {
    QList<MessageConversation> items;
    bool hasMore = false;
    bool failed = false;

    static MessageConversationPage empty() { return {}; }
    static MessageConversationPage failure() { return {.failed = true}; }

    friend bool operator==(const MessageConversationPage&, const MessageConversationPage&) = default;
};

}  // namespace quillory::message
