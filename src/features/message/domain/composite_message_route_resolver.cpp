/*
 * Tries its own private-message resolver before it reads the source at all, so a contribution
 * cannot override that answer and is asked only when there is none.
 */
#include "features/message/domain/composite_message_route_resolver.h"

namespace quillory::message {

CompositeMessageRouteResolver::CompositeMessageRouteResolver(Source contributions)
    : contributions_(std::move(contributions)) {}

std::optional<MessageRouteTarget> CompositeMessageRouteResolver::resolve(const MessageItem& message) const {
    if (auto target = private_.resolve(message)) return target;
    for (const auto& resolver : contributions_()) {
        if (auto target = resolver->resolve(message)) return target;
    }
    return std::nullopt;
}

}  // namespace quillory::message
