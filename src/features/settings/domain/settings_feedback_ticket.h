#pragma once
// A feedback ticket as the server lists it, and one uploaded screenshot as a
// submitted ticket references it.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace quillory::settings {

struct SettingsFeedbackTicket {
    QString id;
    QString type = QStringLiteral("general");
    QString title;
    QString body;
    // "open", "resolved", "closed", or whatever else the server sends.
    QString status = QStringLiteral("open");
    QString createdAt;  // the server's timestamp text
    std::optional<QString> reply;

    // Every value trimmed; a missing, non-text or blank one takes its default.
    static SettingsFeedbackTicket fromJson(const nlohmann::ordered_json& object);

    friend bool operator==(const SettingsFeedbackTicket&, const SettingsFeedbackTicket&) = default;
};

struct SettingsFeedbackAttachment {
    QString url;
    QString objectKey;
    QString mimeType = QStringLiteral("image/jpeg");
    QString fileName;
    qint64 size = 0;
    int width = 0;
    int height = 0;

    // {"url", "objectKey", "mimeType", "fileName", "size", "width", "height"} in that order.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const SettingsFeedbackAttachment&, const SettingsFeedbackAttachment&) = default;
};

}  // namespace quillory::settings
