#pragma once
// Where a message leads: the private-message resolver first, then the
// features' contributions in registration order; the first answer wins.
// The contributions come from a source read at every call, so one
// registered after the message module still takes part.
//
//     CompositeMessageRouteResolver resolver([&registry] { return registry.getAll<MessageRouteResolver>(); });
//     if (const auto target = resolver.resolve(message)) router.pushNamed(*target);

#include "features/message/domain/message_route_resolver.h"
#include "features/message/domain/private_message_route_resolver.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillory::message {

class CompositeMessageRouteResolver final : public MessageRouteResolver {
public:
    using Source = std::function<std::vector<std::shared_ptr<MessageRouteResolver>>()>;

    explicit CompositeMessageRouteResolver(Source contributions);

    std::optional<MessageRouteTarget> resolve(const MessageItem& message) const override;

private:
    PrivateMessageRouteResolver private_;
    Source contributions_;
};

}  // namespace quillory::message
