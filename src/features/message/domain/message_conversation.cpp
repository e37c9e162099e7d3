/*
 * Builds a conversation from JSON in which a missing text becomes "" and an unreadable number 0; a
 * value that is no object gives the default conversation. Texts are stored untrimmed, so the
 * sender check trims both sides itself.
 */
#include "features/message/domain/message_conversation.h"

#include "features/message/domain/message_json.h"
#include "core/text.h"

#include <cmath>
#include <limits>

namespace quillory::message {
namespace {

// A whole number in text or JSON; failing that, a finite number cut toward zero.
qint64 readWhole(const json::Json& object, std::string_view key) {
    const json::Json* value = firstPresent(object, {key});
    if (value == nullptr) return 0;
    if (const std::optional<qint64> whole = decimalInteger(*value)) return *whole;
    if (value->is_number_float()) {
        const double number = std::trunc(value->get<double>());
        // Converting a double outside the range of qint64 is undefined, so the bound stays just
        // below its maximum of about 9.22e18. 12.7 gives 12 and -12.7 gives -12, but the text
        // "12.7" gives 0.
        if (std::isfinite(number) && std::abs(number) < 9.2e18) return static_cast<qint64>(number);
    }
    return 0;
}

}  // namespace

bool MessageConversation::isLastFromSelf(const QString& selfId) const {
    return text::trimmed(lastFromId) == text::trimmed(selfId);
}

MessageConversation MessageConversation::fromJson(const json::Json& object) {
    MessageConversation conversation;
    if (!object.is_object()) return conversation;
    const auto text = [&object](std::initializer_list<std::string_view> keys) {
        return firstText(object, keys).value_or(QString());
    };
    conversation.id = text({"id"});
    // The first spelling wins even when it holds ""; only an absent or null one is passed over.
    conversation.peerId = text({"peerid", "peerId"});
    conversation.peerName = text({"peername", "peerName"});
    conversation.peerAvatarUrl = text({"peerpicture", "peerAvatarUrl"});
    conversation.message = text({"message"});
    conversation.created = readWhole(object, "created");
    conversation.lastFromId = text({"lastfromid", "lastFromId"});
    conversation.unread = readWhole(object, "unread");
    return conversation;
}

}  // namespace quillory::message
