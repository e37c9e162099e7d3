/*
 * Turns one line of the gateway's stream into a typed event, or into nothing. parseLine checks the
 * prefix, parses the rest as JSON, reads "type" and then only the members that this type uses. The
 * helper keeps an absent member, which is tolerated, apart from one of the wrong JSON type, which
 * voids the whole line. Nothing is remembered between lines.
 */
#include "features/ai/data/ai_stream_event.h"

#include "core/text.h"

namespace quillory::ai {
namespace {

// The member's text; nothing when absent; false when present but not text.
bool aiStreamOptionalText(const json::Json& object, std::string_view key, std::optional<QString>* out) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        *out = std::nullopt;
        return true;
    }
    if (!value->is_string()) {
        return false;
    }
    *out = json::toQString(value->get<std::string>());
    return true;
}

}  // namespace

std::optional<AiStreamEvent> AiStreamEvent::parseLine(QStringView line) {
    constexpr QStringView prefix = u"data: ";
    if (!line.startsWith(prefix)) {
        return std::nullopt;
    }
    const std::optional<json::Json> payload =
        json::parseOutside(QByteArrayView(text::trimmedView(line.sliced(prefix.size())).toUtf8()));
    if (!payload || !payload->is_object()) {
        return std::nullopt;
    }
    std::optional<QString> type;
    // Two refusals meet here: the helper returns false for a "type" that is not text, and leaves
    // type empty when the member is missing.
    if (!aiStreamOptionalText(*payload, "type", &type) || !type) {
        return std::nullopt;
    }
    AiStreamEvent event;
    if (*type == QLatin1String("chunk")) {
        std::optional<QString> content;
        if (!aiStreamOptionalText(*payload, "content", &content)) {
            return std::nullopt;
        }
        event.type = Type::chunk;
        // A chunk without "content" is still an event; the session passes no empty text on.
        event.content = content.value_or(QString());
    } else if (*type == QLatin1String("done")) {
        if (!aiStreamOptionalText(*payload, "deliveryStatus", &event.deliveryStatus)) {
            return std::nullopt;
        }
        event.type = Type::done;
        if (const json::Json* billing = json::presentMember(*payload, "billing")) {
            event.billing = *billing;
        }
    } else if (*type == QLatin1String("error")) {
        if (!aiStreamOptionalText(*payload, "code", &event.code)) {
            return std::nullopt;
        }
        event.type = Type::error;
    } else {
        return std::nullopt;
    }
    return event;
}

}  // namespace quillory::ai
