/*
 * Maps message kinds to and from their text, case-sensitively, so "Trend" with a capital reads as
 * a Notification.
 */
#include "features/message/domain/message_type.h"

namespace quillory::message {

MessageType messageTypeFromText(QStringView text) {
    if (text == u"trend") return MessageType::Trend;
    if (text == u"user" || text == u"private") return MessageType::Private;
    return MessageType::Notification;
}

QString messageTypeWireName(MessageType type) {
    switch (type) {
    case MessageType::Trend: return QStringLiteral("trend");
    case MessageType::Private: return QStringLiteral("user");
    // Without a default label a compiler can warn about an unhandled kind.
    case MessageType::Notification: break;
    }
    return QStringLiteral("system");
}

}  // namespace quillory::message
