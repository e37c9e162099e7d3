#pragma once
// The words and marks of one message on screen: its time, tone, fallback
// icon, and the title and body a tile shows for an aggregate of messages.

#include "features/message/domain/message_aggregation.h"
#include "features/message/domain/message_event.h"
#include "features/message/domain/message_item.h"
#include "shared/appearance/app_icon_role.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::message {

enum class MessageTileTone { Neutral, Info, Success, Warning, Danger };

// "" below 1; "09:05" today, "03-07" this year, "2025-12-31" before.
QString formatMessageTime(qint64 createdMs, const Clock& clock, const QTimeZone& zone = QTimeZone::systemTimeZone());

MessageTileTone messageToneFor(MessageEvent event);
appearance::AppIconRole messageIconFor(MessageEvent event);

// The body of a tile: the message text (at most two lines) and, when the
// payload names a subject, that name as a link.
struct MessageBody {
    QString text;
    int maxLines = 2;
    std::optional<QString> subjectName;
    QString subjectId;

    friend bool operator==(const MessageBody&, const MessageBody&) = default;
};
MessageBody buildMessageBody(const MessageItem& message);

// The tile's first line for an aggregate, by the first rule that applies.
QString messageTileTitle(const MessageAggregate& aggregate);
// None when the title already says everything.
std::optional<MessageBody> messageTileBody(const MessageAggregate& aggregate);

// The first character (grapheme) of the text; "" for an empty text.
QString messageInitial(const QString& text);

// "99+" from 100 on.
QString messageCountBadgeText(qint64 count);

}  // namespace quillory::message
