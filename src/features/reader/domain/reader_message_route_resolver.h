#pragma once
// Messages that link to an online work's revision, "/reader/online/<store
// item>/revision/<revision>[/...][?query]", open it in the reader.

#include "features/message/domain/message_route_resolver.h"

namespace quillory::reader {

class ReaderMessageRouteResolver final : public message::MessageRouteResolver {
public:
    std::optional<message::MessageRouteTarget> resolve(const message::MessageItem& message) const override;
};

}  // namespace quillory::reader
