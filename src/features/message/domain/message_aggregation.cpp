/*
 * Folds a flat message list into groups in a single pass. Both groupings append new groups to a
 * result list and keep a hash from key to list position, which stays valid while the list grows.
 * Conversations are sorted by time afterwards, tiles are not. Trend merging is one template behind
 * a copying and a moving entry point.
 */
#include "features/message/domain/message_aggregation.h"

#include "core/text.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace quillory::message {
namespace {

// In milliseconds, like MessageItem::created: 86,400,000. A gap of exactly this much still merges.
constexpr qint64 kTrendWindowMs = 24 * 60 * 60 * 1000;

}  // namespace

QList<MessageConversation> aggregatePrivateConversations(const QList<MessageItem>& messages, const QString& selfId) {
    const QString self = text::trimmed(selfId);
    if (self.isEmpty()) return {};
    QList<MessageConversation> conversations;
    QHash<QString, qsizetype> indexByPeer;
    QHash<QString, qint64> unreadByPeer;
    for (const MessageItem& item : messages) {
        const QString from = text::trimmed(item.fromId);
        const QString to = text::trimmed(item.toId);
        const bool inbound = to == self;
        const QString peer = inbound ? from : to;
        if (peer.isEmpty() || peer == self) continue;
        // Counted before the age check below, which skips older messages: unread ones among them
        // must still add to the total.
        if (inbound && !item.isRead) ++unreadByPeer[peer];
        const auto known = indexByPeer.constFind(peer);
        if (known != indexByPeer.constEnd() && conversations.at(*known).created >= item.created) continue;
        // An outgoing message carries the sender's name and picture, not the peer's, so both stay
        // empty for it.
        MessageConversation conversation{.id = item.id,
                                         .peerId = peer,
                                         .peerName = inbound ? item.fromName : QString(),
                                         .peerAvatarUrl = inbound ? item.picture : QString(),
                                         .message = item.message,
                                         .created = item.created,
                                         .lastFromId = from,
                                         .unread = 0};
        if (known != indexByPeer.constEnd()) {
            conversations[*known] = std::move(conversation);
        } else {
            indexByPeer.insert(peer, conversations.size());
            conversations.append(std::move(conversation));
        }
    }
    for (MessageConversation& conversation : conversations) {
        conversation.unread = unreadByPeer.value(conversation.peerId, 0);
    }
    std::stable_sort(conversations.begin(), conversations.end(),
                     [](const MessageConversation& a, const MessageConversation& b) { return a.created > b.created; });
    return conversations;
}

namespace {

// Messages is a list of const items to copy or of items to move.
template <class Messages>
QList<MessageAggregate> aggregateTrendOf(Messages& messages) {
    QList<MessageAggregate> aggregates;
    aggregates.reserve(messages.size());
    // The tile last begun for each event and link.
    QHash<std::pair<int, QString>, qsizetype> openByKey;
    openByKey.reserve(messages.size());
    for (auto& item : messages) {
        const QString link = text::trimmed(item.referId);
        const std::pair<int, QString> key{int(item.event), link};
        const auto open = link.isEmpty() ? openByKey.end() : openByKey.find(key);
        // Measured from the tile's first item, not its latest. With one key and times of 0 h, 20 h
        // and 30 h, the second joins the first, while the third begins a new tile that later items
        // are compared with.
        if (open != openByKey.end() &&
            std::llabs(aggregates.at(*open).representative().created - item.created) <= kTrendWindowMs) {
            // For const items std::move ends in a copy. The time is read above, before the item is
            // given away.
            aggregates[*open].items.append(std::move(item));
            continue;
        }
        if (!link.isEmpty()) openByKey[key] = aggregates.size();
        MessageAggregate aggregate;
        aggregate.items.append(std::move(item));
        aggregates.append(std::move(aggregate));
    }
    return aggregates;
}

}  // namespace

QList<MessageAggregate> aggregateTrend(const QList<MessageItem>& messages) { return aggregateTrendOf(messages); }

QList<MessageAggregate> aggregateTrend(QList<MessageItem>&& messages) {
    // Iterating this non-const list detaches shared data first, so other holders of the same data
    // keep their messages.
    QList<MessageItem> moved = std::move(messages);
    return aggregateTrendOf(moved);
}

}  // namespace quillory::message
