/*
 * Reads a message from JSON field by field, leaving defaults where a value is missing or unusable.
 * Key spellings are tried in the order listed, and texts are kept untrimmed. The payload is the
 * one nested part: it may arrive as an object or as text holding one, and is dropped when it turns
 * out empty.
 */
#include "features/message/domain/message_item.h"

#include "features/message/domain/message_json.h"
#include "core/text.h"

namespace quillory::message {
namespace {

// Absent or null is false. Any number but 0 is true, as are the texts "1" and "true" in any case;
// other texts, such as "yes" or " 1", are false.
bool readFlag(const json::Json* value) {
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        const QString text = json::toQString(value->get<std::string>());
        return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

// "payloadJson" (else "payload") as an object or as JSON text; kept only
// when it says something.
std::optional<MessagePayload> readPayload(const json::Json& object) {
    const json::Json* value = nullptr;
    // Mere presence decides here: a "payloadJson" that is null or malformed still hides "payload",
    // and the message then has no payload.
    if (const auto it = object.find("payloadJson"); it != object.end()) {
        value = &*it;
    } else if (const auto fallback = object.find("payload"); fallback != object.end()) {
        value = &*fallback;
    }
    if (value == nullptr) return std::nullopt;
    std::optional<json::Json> decoded;
    if (value->is_object()) {
        decoded = *value;
    } else if (value->is_string()) {
        const QString source = json::toQString(value->get<std::string>());
        if (!text::isBlank(source)) decoded = json::parseOutside(source);
    }
    // Text may decode to a list or a number, which has no fields to read, so it counts as no
    // payload.
    if (!decoded || !decoded->is_object()) return std::nullopt;
    MessagePayload payload = MessagePayload::fromJson(*decoded);
    if (!payload.hasContent()) return std::nullopt;
    return payload;
}

}  // namespace

std::optional<qint64> MessageItem::rewardPoints() const {
    // " 50 " gives 50; "0", "-3" and an in-app path such as "/community/7" give none.
    const std::optional<qint64> points = decimalInteger(text::trimmed(referId));
    if (!points || *points < 1) return std::nullopt;
    return points;
}

MessageItem MessageItem::copyWith(bool read) const {
    MessageItem copy = *this;
    copy.isRead = read;
    return copy;
}

MessageItem MessageItem::fromJson(const json::Json& object) {
    MessageItem item;
    if (!object.is_object()) return item;
    const auto text = [&object](std::initializer_list<std::string_view> keys) {
        return firstText(object, keys).value_or(QString());
    };
    item.id = text({"_id", "id"});
    item.type = messageTypeFromText(text({"type"}));
    item.module = text({"module"});
    // Needs the module read just above, which tells a forum article's comment from an ordinary
    // one.
    item.event = messageEventFrom(text({"event"}), item.module);
    item.fromId = text({"fromid", "fromId"});
    item.toId = text({"toid", "toId"});
    if (const json::Json* created = firstPresent(object, {"created"})) {
        // A fractional JSON number gives 0 here; it is not cut to a whole one as in
        // MessageConversation.
        item.created = decimalInteger(*created).value_or(0);
    }
    item.fromName = text({"fromname", "fromName", "nickname"});
    item.picture = text({"picture"});
    item.message = text({"message"});
    item.referId = text({"refer", "referId"});
    item.isRead = readFlag(firstPresent(object, {"isread", "isRead"}));
    item.payload = readPayload(object);
    return item;
}

}  // namespace quillory::message
