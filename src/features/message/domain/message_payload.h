#pragma once
// Optional structured details of a message: who acted, on what, and extra values.

#include "core/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quillory::message {

struct MessageParty {
    QString id;
    QString name;
    // Lower-case kinds such as "community", "forum_article", "work".
    QString type;

    // None for anything but an object with an id or a name; values trimmed.
    static std::optional<MessageParty> fromJson(const json::Json& value);

    friend bool operator==(const MessageParty&, const MessageParty&) = default;
};

struct MessagePayload {
    std::optional<MessageParty> actor;
    std::optional<MessageParty> subject;
    QMap<QString, QString> params;

    bool hasContent() const { return actor.has_value() || subject.has_value() || !params.isEmpty(); }

    static MessagePayload fromJson(const json::Json& object);

    friend bool operator==(const MessagePayload&, const MessagePayload&) = default;
};

}  // namespace quillory::message
