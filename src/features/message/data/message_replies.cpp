/*
 * Turns the service's JSON replies into counts and pages, and throws MessageReplyError on a wrong
 * shape. Both page readers share one template, which collects the items of "data" and then
 * compares the position reached with "total". The unread count uses the same reading of "total".
 */
#include "features/message/data/message_replies.h"

#include "features/message/data/message_reply_error.h"

#include <cmath>

namespace quillory::message {
namespace {

const json::Json& requireObject(const json::Json& reply) {
    if (!reply.is_object()) throw MessageReplyError(QStringLiteral("The message service answered with no object."));
    return reply;
}

// Missing or null: nothing; a number: truncated; anything else fails.
std::optional<qint64> readTotal(const json::Json& reply) {
    const auto it = requireObject(reply).find("total");
    if (it == reply.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double total = std::trunc(it->get<double>());
        // NaN and infinity fail here, and the bound keeps the cast inside qint64, whose limit is
        // about 9.22e18. A total of 12.7 gives 12.
        if (std::isfinite(total) && std::abs(total) < 9.2e18) return static_cast<qint64>(total);
    }
    throw MessageReplyError(QStringLiteral("The message service sent a \"total\" that is not a number."));
}

template <typename Page, typename Item>
Page readPage(const json::Json& reply, qint64 start) {
    Page page;
    const auto data = requireObject(reply).find("data");
    if (data != reply.end() && !data->is_null()) {
        if (!data->is_array()) throw MessageReplyError(QStringLiteral("The message service sent a \"data\" that is not a list."));
        for (const json::Json& entry : *data) {
            if (entry.is_object()) page.items.append(Item::fromJson(entry));
        }
    }
    const qint64 total = readTotal(reply).value_or(page.items.size());
    // Start 20 with 20 items read and a total of 45 gives 40 < 45, so there is more. Without a
    // "total" the right side is the item count itself, so a start of 0 or above gives false.
    page.hasMore = start + page.items.size() < total;
    return page;
}

}  // namespace

qint64 readUnreadTotal(const json::Json& reply) { return readTotal(reply).value_or(0); }

MessagePage readMessagePage(const json::Json& reply, qint64 start) {
    return readPage<MessagePage, MessageItem>(reply, start);
}

MessageConversationPage readConversationPage(const json::Json& reply, qint64 start) {
    return readPage<MessageConversationPage, MessageConversation>(reply, start);
}

}  // namespace quillory::message
