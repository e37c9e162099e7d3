/*
 * Reads one platform notice with its own text and time helpers, because ids and texts may arrive
 * as numbers and the time in several forms. Each helper returns a default when the value is of
 * another kind, so one odd field leaves the others intact.
 */
#include "features/community/domain/community_notice_item.h"

#include "features/community/domain/community_json_readers.h"
#include "core/text.h"

namespace quillory::community {
namespace {

QString noticeText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return {};
    if (value->is_string()) return text::trimmed(json::toQString(value->get<std::string>()));
    // A numeric id 42 becomes "42"; booleans, arrays and objects give empty text.
    if (value->is_number()) return json::dumpCompactText(*value);
    return {};
}

QDateTime noticeUpdatedAt(const json::Json& object) {
    const json::Json* value = json::presentMember(object, "updated");
    qint64 ms = 0;
    if (value != nullptr && value->is_number()) {
        if (json::integerOf(*value, ms) == json::IntegerReading::read) return QDateTime::fromMSecsSinceEpoch(ms);
    } else if (value != nullptr && value->is_string()) {
        bool decimal = false;
        // The integer reading is tried before ISO-8601, so "20240501" counts as milliseconds, not
        // as a date.
        ms = json::toQString(value->get<std::string>()).toLongLong(&decimal);
        if (decimal) return QDateTime::fromMSecsSinceEpoch(ms);
        if (const std::optional<QDateTime> parsed = readCommunityDateTime(object, "updated")) {
            // The shared reader returns UTC for text with an offset, while a notice holds local
            // time.
            return parsed->toLocalTime();
        }
    }
    return QDateTime::fromMSecsSinceEpoch(0);
}

}  // namespace

// This is the UTC epoch shown in local time, not the local midnight of communityEpoch.
CommunityNoticeItem::CommunityNoticeItem() : updatedAt(QDateTime::fromMSecsSinceEpoch(0)) {}

CommunityNoticeItem CommunityNoticeItem::fromJson(const json::Json& object) {
    CommunityNoticeItem notice;
    notice.id = noticeText(object, "id");
    notice.title = noticeText(object, "title");
    notice.subtitle = noticeText(object, "subtitle");
    notice.body = noticeText(object, "body");
    notice.updatedAt = noticeUpdatedAt(object);
    return notice;
}

}  // namespace quillory::community
