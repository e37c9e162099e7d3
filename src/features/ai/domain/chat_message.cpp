/*
 * Turns a message into its JSON object, role before content, and into a short text that gives the
 * content's size instead.
 */
#include "features/ai/domain/chat_message.h"

#include "core/json.h"

namespace quillory::ai {

json::Json ChatMessage::toJson() const {
    json::Json object = json::Json::object();
    object["role"] = json::toUtf8(role);
    object["content"] = json::toUtf8(content);
    return object;
}

QString ChatMessage::toString() const {
    return QStringLiteral("ChatMessage(role: %1, len: %2)").arg(role).arg(content.size());
}

}  // namespace quillory::ai
