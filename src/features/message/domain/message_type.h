#pragma once
// The kind of a message, which selects the tab it belongs to.

#include <QString>
#include <QStringView>

namespace quillory::message {

enum class MessageType { Notification, Trend, Private };

// "trend" is a trend, "user" and "private" are private messages; any other
// text, and none, is a notification.
MessageType messageTypeFromText(QStringView text);
// The value that list, count and mark-all requests send as "type"; it reads
// back as the same kind.
QString messageTypeWireName(MessageType type);

}  // namespace quillory::message
