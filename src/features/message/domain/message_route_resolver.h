#pragma once
// Turns a message's link into a route of the feature that owns it. Features
// contribute one each; the messages ask them in order and take the first
// answer.

#include "features/message/domain/message_item.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillory::message {

struct MessageRouteTarget {
    QString routeName;
    QHash<QString, QString> pathParameters;
    QHash<QString, QString> queryParameters;

    friend bool operator==(const MessageRouteTarget&, const MessageRouteTarget&) = default;
};

class MessageRouteResolver {
public:
    virtual ~MessageRouteResolver() = default;
    // None: another resolver may know the link.
    virtual std::optional<MessageRouteTarget> resolve(const MessageItem& message) const = 0;
};

}  // namespace quillory::message
