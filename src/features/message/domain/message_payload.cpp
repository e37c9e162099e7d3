/*
 * Reads the parties and parameters independently, so a malformed one is left out without losing
 * the others. The result may be empty; the caller checks hasContent.
 */
#include "features/message/domain/message_payload.h"

#include "features/message/domain/message_json.h"
#include "core/text.h"

namespace quillory::message {

std::optional<MessageParty> MessageParty::fromJson(const json::Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto read = [&value](std::string_view key) { return text::trimmed(firstText(value, {key}).value_or(QString())); };
    MessageParty party{.id = read("id"), .name = read("name"), .type = read("type")};
    // A type alone identifies nobody, so {"type": "work"} gives none.
    if (party.id.isEmpty() && party.name.isEmpty()) return std::nullopt;
    return party;
}

MessagePayload MessagePayload::fromJson(const json::Json& object) {
    MessagePayload payload;
    if (!object.is_object()) return payload;
    if (const auto actor = object.find("actor"); actor != object.end()) payload.actor = MessageParty::fromJson(*actor);
    if (const auto subject = object.find("subject"); subject != object.end()) {
        payload.subject = MessageParty::fromJson(*subject);
    }
    if (const auto params = object.find("params"); params != object.end() && params->is_object()) {
        for (auto it = params->begin(); it != params->end(); ++it) {
            // A null value is kept as an entry with empty text, so even {"a": null} makes
            // hasContent true. Nested objects are stored as their compact JSON.
            payload.params.insert(json::toQString(it.key()), jsonValueText(it.value()));
        }
    }
    return payload;
}

}  // namespace quillory::message
