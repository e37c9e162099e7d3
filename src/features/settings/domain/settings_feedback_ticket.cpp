/*
 * Reads a server's ticket object into a plain struct, writes an attachment back out as JSON, and
 * gives failure kinds the text that the feedback exception builds its error code from.
 */
#include "features/settings/domain/settings_feedback_ticket.h"
#include "features/settings/domain/settings_feedback_errors.h"

#include "core/json.h"

namespace quillory::settings {

// The exception's constructor prefixes this text, so forbidden becomes the code
// "feedback_forbidden". Changing a string here changes that code too.
QString settingsFeedbackFailureKindText(SettingsFeedbackFailureKind kind) {
    switch (kind) {
    case SettingsFeedbackFailureKind::unauthorized:
        return QStringLiteral("unauthorized");
    case SettingsFeedbackFailureKind::forbidden:
        return QStringLiteral("forbidden");
    case SettingsFeedbackFailureKind::invalid:
        return QStringLiteral("invalid");
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a text.
    case SettingsFeedbackFailureKind::server:
        break;
    }
    return QStringLiteral("server");
}

SettingsFeedbackTicket SettingsFeedbackTicket::fromJson(const json::Json& object) {
    SettingsFeedbackTicket ticket;
    const auto trimmedOr = [&object](std::string_view key, const QString& fallback) {
        return json::readTrimmedString(object, key).value_or(fallback);
    };
    ticket.id = trimmedOr("id", {});
    // The struct's own initial value serves as the fallback, so a ticket without a type stays
    // "general".
    ticket.type = trimmedOr("type", ticket.type);
    ticket.title = trimmedOr("title", {});
    ticket.body = trimmedOr("body", {});
    ticket.status = trimmedOr("status", ticket.status);
    ticket.createdAt = trimmedOr("createdAt", {});
    // Without a fallback, so no reply stays distinct from a text.
    ticket.reply = json::readTrimmedString(object, "reply");
    return ticket;
}

json::Json SettingsFeedbackAttachment::toJson() const {
    // Keys keep their insertion order, so the order of these assignments is the output order.
    json::Json object = json::Json::object();
    object["url"] = json::toUtf8(url);
    object["objectKey"] = json::toUtf8(objectKey);
    object["mimeType"] = json::toUtf8(mimeType);
    object["fileName"] = json::toUtf8(fileName);
    object["size"] = size;
    object["width"] = width;
    object["height"] = height;
    return object;
}

}  // namespace quillory::settings
