/*
 * Turns a message's link into a reader route by matching path segments by position, and yields no
 * target when the link does not parse or has another shape.
 */
#include "features/reader/domain/reader_message_route_resolver.h"

#include "features/message/domain/message_link.h"

namespace quillory::reader {

std::optional<message::MessageRouteTarget> ReaderMessageRouteResolver::resolve(
    const message::MessageItem& message) const {
    const std::optional<message::MessageLink> link = message::MessageLink::parse(message.referId);
    if (!link) return std::nullopt;
    const QStringList& segments = link->segments;
    // The length test comes first, so indexes up to 4 are in range; further segments are accepted
    // and ignored.
    if (segments.size() < 5 || segments[0] != u"reader" || segments[1] != u"online" || segments[3] != u"revision") {
        return std::nullopt;
    }
    return message::MessageRouteTarget{QStringLiteral("reader-online-revision"),
                                       {{QStringLiteral("storeItemId"), segments[2]},
                                        {QStringLiteral("revisionId"), segments[4]}},
                                       link->query};
}

}  // namespace quillory::reader
