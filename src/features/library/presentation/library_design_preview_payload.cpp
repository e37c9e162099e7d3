/*
 * Turns a node's JSON text into an object and reads single members from it as text. Text that does
 * not parse becomes an empty object, so the readers then see missing members, not an error.
 */
#include "features/library/presentation/library_design_preview_payload.h"

#include "core/text.h"

namespace quillory::library {

json::Json designPreviewPayloadOf(const database::StoryGraphNode& node) {
    std::optional<json::Json> parsed = json::parse(node.payloadJson);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

std::optional<QString> designPreviewValueText(const json::Json& payload, std::string_view key) {
    const json::Json* value = json::presentMember(payload, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) return json::toQString(value->get<std::string>());
    // The number 3 comes out as 3; texts return above, as dumping them would add quotes.
    return json::dumpCompactText(*value);
}

QString designPreviewTrimmedText(const json::Json& payload, std::string_view key) {
    return text::trimmed(json::readString(payload, key).value_or(QString()));
}

}  // namespace quillory::library
