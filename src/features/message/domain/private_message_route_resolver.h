#pragma once
// The message feature's own resolver, asked before every contribution: a
// link "/messages/private/<peer>[?query]" opens that conversation, and a
// private message without one opens the conversation with its sender.

#include "features/message/domain/message_route_resolver.h"

namespace quillory::message {

class PrivateMessageRouteResolver final : public MessageRouteResolver {
public:
    static inline const QString kConversationRoute = QStringLiteral("message-private-conversation");

    std::optional<MessageRouteTarget> resolve(const MessageItem& message) const override;
};

}  // namespace quillory::message
