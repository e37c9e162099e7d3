#pragma once
// Two views over a list of messages: private messages grouped into
// conversations (when the server offers no conversation list), and trend
// messages about the same thing within a day merged into one tile.

#include "features/message/domain/message_conversation.h"
#include "features/message/domain/message_item.h"

#include <QList>

namespace quillory::message {

// What one tile of a message list shows; never empty.
struct MessageAggregate {
    QList<MessageItem> items;

    const MessageItem& representative() const { return items.front(); }
};

// One conversation per peer, its newest message (the first met on equal
// times), counting every unread inbound message; newest first. Empty for a
// blank self id.
QList<MessageConversation> aggregatePrivateConversations(const QList<MessageItem>& messages, const QString& selfId);

// Messages of one event and link join the tile whose first message lies
// within 24 hours of them; messages without a link stand alone. Tiles keep
// the order in which they began.
QList<MessageAggregate> aggregateTrend(const QList<MessageItem>& messages);
// The same, moving the messages into their tiles instead of copying them.
QList<MessageAggregate> aggregateTrend(QList<MessageItem>&& messages);

}  // namespace quillory::message
