/*
 * Reads JSON payloads without raising errors of its own for unparsable text or members of the
 * wrong type.
 */
#include "features/ai/domain/context_payload.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::ai {

json::Json decodePayloadMap(const QString& text) {
    std::optional<json::Json> decoded = json::parse(text);
    if (!decoded || !decoded->is_object()) return json::Json::object();
    return std::move(*decoded);
}

// A missing member, one that is not text and a blank one all give an empty string, so callers
// cannot tell them apart.
QString payloadText(const json::Json& payload, std::string_view key) {
    const json::Json* value = json::presentMember(payload, key);
    if (value == nullptr || !value->is_string()) return QString();
    return text::trimmed(json::toQString(value->get_ref<const std::string&>()));
}

}  // namespace quillory::ai
