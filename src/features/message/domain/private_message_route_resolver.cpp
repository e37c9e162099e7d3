/*
 * Turns a message into a conversation route, trying the link in referId first and the sender
 * second.
 */
#include "features/message/domain/private_message_route_resolver.h"

#include "features/message/domain/message_link.h"
#include "core/text.h"

namespace quillory::message {

std::optional<MessageRouteTarget> PrivateMessageRouteResolver::resolve(const MessageItem& message) const {
    const std::optional<MessageLink> link = MessageLink::parse(message.referId);
    // Segments messages, private, 42, x still give peerId 42, since whatever follows the third is
    // ignored. The message's type plays no part here.
    if (link && link->segments.size() >= 3 && link->segments[0] == u"messages" && link->segments[1] == u"private") {
        return MessageRouteTarget{kConversationRoute, {{QStringLiteral("peerId"), link->segments[2]}}, link->query};
    }
    const QString senderId = text::trimmed(message.fromId);
    if (message.type != MessageType::Private || senderId.isEmpty()) return std::nullopt;
    MessageRouteTarget target{kConversationRoute, {{QStringLiteral("peerId"), senderId}}, {}};
    const QString name = text::trimmed(message.fromName);
    // A blank name or picture adds no parameter at all, rather than an empty one.
    if (!name.isEmpty()) target.queryParameters.insert(QStringLiteral("peerName"), name);
    const QString avatar = text::trimmed(message.picture);
    if (!avatar.isEmpty()) target.queryParameters.insert(QStringLiteral("peerAvatarUrl"), avatar);
    return target;
}

}  // namespace quillory::message
