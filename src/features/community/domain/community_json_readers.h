#pragma once
// The lenient readers of every community record: one odd field falls back
// to its default instead of hiding a whole list. Nothing here throws.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::community {

// Text whose trimmed form is not empty, trimmed; otherwise none.
std::optional<QString> readCommunityString(const json::Json& object, std::string_view key);
// An integer as is, another number cut toward zero, text holding a signed
// decimal integer (white space around allowed); otherwise the fallback.
qint64 readCommunityInt(const json::Json& object, std::string_view key, qint64 fallback = 0);
// A JSON boolean, a non-zero number, or exactly "1" or "true" in any letter
// case (not trimmed); false otherwise.
bool readCommunityBool(const json::Json& object, std::string_view key);
// The text parsed as ISO-8601: a date alone, a time with or without
// fractions; "Z" or an offset gives the instant in UTC, neither local time.
std::optional<QDateTime> readCommunityDateTime(const json::Json& object, std::string_view key);

// 1970-01-01 00:00:00 local time, the default of a missing date.
QDateTime communityEpoch();
// The role inside an academy: "admin" is "editor", others pass unchanged.
std::optional<QString> normalizeCommunityRole(const std::optional<QString>& role);
// The trimmed join type when it is "open", "review" or "invite"; otherwise
// "open" for a public academy and "invite" for a private one.
QString normalizeCommunityJoinType(const std::optional<QString>& raw, bool isPublic);
// "muted" and "pending" pass (trimmed); anything else is "active".
QString normalizeCommunityMemberStatus(const std::optional<QString>& raw);

}  // namespace quillory::community
