/*
 * Turns loosely typed JSON fields into Qt values for the fromJson methods of the community
 * records. Text, integer and boolean reads are handed to the social readers, while a date is first
 * read as text, so a blank date counts as absent. The normalizers take the optional that
 * readCommunityString returns, so a caller can pass one straight into the other.
 */
#include "features/community/domain/community_json_readers.h"

#include "features/social_core/domain/social_json_readers.h"
#include "core/text.h"

namespace quillory::community {

std::optional<QString> readCommunityString(const json::Json& object, std::string_view key) {
    return social::socialText(object, key);
}

qint64 readCommunityInt(const json::Json& object, std::string_view key, qint64 fallback) {
    return social::socialInt(object, key).value_or(fallback);
}

bool readCommunityBool(const json::Json& object, std::string_view key) { return social::socialBool(object, key); }

std::optional<QDateTime> readCommunityDateTime(const json::Json& object, std::string_view key) {
    const std::optional<QString> text = readCommunityString(object, key);
    if (!text) return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Text the date-time parser rejects gets a second try as a plain date, taken at local
        // midnight.
        const QDate date = QDate::fromString(*text, Qt::ISODate);
        if (!date.isValid()) return std::nullopt;
        parsed = QDateTime(date, QTime(0, 0));
    }
    // "2024-05-01T08:00:00+02:00" becomes 06:00 UTC; text without a zone parses as local time and
    // is left alone.
    if (parsed.timeSpec() != Qt::LocalTime) parsed = parsed.toUTC();
    return parsed;
}

QDateTime communityEpoch() {
    // Made once: every local time built asks the C library's time zone, which
    // checks the zone file on disk; records take this default many thousand times.
    static const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0));
    return epoch;
}

std::optional<QString> normalizeCommunityRole(const std::optional<QString>& role) {
    if (role && *role == u"admin") return QStringLiteral("editor");
    return role;
}

QString normalizeCommunityJoinType(const std::optional<QString>& raw, bool isPublic) {
    const QString joinType = raw ? text::trimmed(*raw) : QString();
    // The comparison is exact about letter case: "Open" on a private academy matches nothing and
    // ends as "invite".
    if (joinType == u"open" || joinType == u"review" || joinType == u"invite") return joinType;
    return isPublic ? QStringLiteral("open") : QStringLiteral("invite");
}

QString normalizeCommunityMemberStatus(const std::optional<QString>& raw) {
    const QString status = raw ? text::trimmed(*raw) : QString();
    if (status == u"muted" || status == u"pending") return status;
    return QStringLiteral("active");
}

}  // namespace quillory::community
