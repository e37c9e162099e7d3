/*
 * Turns a query into ordered name and value pairs; an unset toId is left out, while one that is
 * set but empty is still sent.
 */
#include "features/message/data/message_repository.h"

namespace quillory::message {

MessageQueryParameters MessageQuery::toQueryParameters() const {
    MessageQueryParameters parameters{{QStringLiteral("start"), QString::number(start)},
                                      {QStringLiteral("limit"), QString::number(limit)},
                                      {QStringLiteral("type"), messageTypeWireName(type)}};
    if (toId) parameters.append({QStringLiteral("toid"), *toId});
    return parameters;
}

}  // namespace quillory::message
