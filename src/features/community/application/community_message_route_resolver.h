#pragma once
// Where the community's messages lead: a link that is an in-app path of the
// academies, forum, store or submissions opens that page; a bare id opens
// the page its event names (for comments, what the payload's subject is).

#include "features/message/domain/message_route_resolver.h"

namespace quillory::community {

class CommunityMessageRouteResolver final : public message::MessageRouteResolver {
public:
    std::optional<message::MessageRouteTarget> resolve(const message::MessageItem& message) const override;
};

}  // namespace quillory::community
