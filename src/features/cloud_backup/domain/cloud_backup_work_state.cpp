/*
 * Converts a work's backup state from and to its stored JSON. Reading checks the owner ids first
 * and then takes each member through a small helper: unusable texts, times and flags become absent
 * or false, while an unusable deletion generation throws. Writing puts out every member, so a
 * state that was read and written again has the full set of keys.
 */
#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include "core/json.h"
#include "core/text.h"

#include <cmath>

namespace quillory::cloud_backup {
namespace {

// Blank counts as absent: " abc " gives "abc", while "   " gives nothing. A value that is not a
// string is also treated as absent and raises no error.
std::optional<QString> cloudStateTrimmedText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    QString text = text::trimmed(json::toQString(value->get<std::string>()));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// An ISO-8601 text as an instant in UTC; a text without offset is local time.
std::optional<QDateTime> cloudStateTime(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    const QString text = json::toQString(value->get<std::string>());
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The second try puts a T for every space, for texts that part date and time with a space. A
    // text that fails both tries is dropped like a missing one.
    if (!time.isValid()) time = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time.toUTC();
}

// Missing or null is generation 0, and a fraction is cut toward zero: 3.9 gives 3, -3.9 gives -3.
// Other types throw, so that a damaged row does not pass for generation 0.
qint64 cloudStateGeneration(const json::Json& object) {
    const json::Json* value = json::presentMember(object, "deletionGeneration");
    if (value == nullptr) return 0;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number_float()) return qint64(std::trunc(value->get<double>()));
    throw CloudBackupStateFormatError(QStringLiteral("cloud_backup_state_invalid"),
                                      QStringLiteral("deletionGeneration is not a number"));
}

// Compares the id exactly, without trimming; a missing or non-string owner counts as a mismatch.
bool cloudStateOwnerIs(const json::Json& object, std::string_view key, const QString& expected) {
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_string() && json::toQString(value->get<std::string>()) == expected;
}

json::Json cloudStateTextOrNull(const std::optional<QString>& text) {
    // Both branches name json::Json because the conditional operator needs one common type.
    return text ? json::Json(json::toUtf8(*text)) : json::Json(nullptr);
}

// Always UTC: a simplification of times taken from the local clock, which
// read back as the same instant.
json::Json cloudStateTimeOrNull(const std::optional<QDateTime>& time) {
    if (!time) return nullptr;
    // The format writes no offset, so the "Z" is added by hand and is true only because of
    // toUTC(): 10:30 at +02:00 is stored as 08:30:00.000Z.
    return json::toUtf8(time->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z');
}

}  // namespace

CloudBackupWorkState CloudBackupWorkState::fromJson(const json::Json& value, const QString& accountId,
                                                    const QString& workId) {
    // Runs before any other member is read, so a row of another account reports the mismatch even
    // if its deletionGeneration is malformed too.
    if (!cloudStateOwnerIs(value, "accountId", accountId) || !cloudStateOwnerIs(value, "workId", workId)) {
        throw CloudBackupStateFormatError(
            QStringLiteral("cloud_backup_state_owner_mismatch"),
            QStringLiteral("The backup state does not belong to account %1 and work %2").arg(accountId, workId));
    }
    // Only a JSON true enables backups; 1 or "true" reads as false.
    const json::Json* enabled = json::presentMember(value, "enabled");
    return CloudBackupWorkState{.accountId = accountId,
                                .workId = workId,
                                .enabled = enabled != nullptr && enabled->is_boolean() && enabled->get<bool>(),
                                .deletionGeneration = cloudStateGeneration(value),
                                .revisionToken = cloudStateTrimmedText(value, "revisionToken"),
                                .contentHash = cloudStateTrimmedText(value, "contentHash"),
                                .lastSuccessfulAt = cloudStateTime(value, "lastSuccessfulAt"),
                                .lastEditedAt = cloudStateTime(value, "lastEditedAt"),
                                .pausedReason = cloudStateTrimmedText(value, "pausedReason")};
}

json::Json CloudBackupWorkState::toJson() const {
    // The ordered JSON type keeps insertion order, so the sequence of these assignments is the key
    // order of the stored text.
    json::Json object = json::Json::object();
    object["accountId"] = json::toUtf8(accountId);
    object["workId"] = json::toUtf8(workId);
    object["enabled"] = enabled;
    object["deletionGeneration"] = deletionGeneration;
    object["revisionToken"] = cloudStateTextOrNull(revisionToken);
    object["contentHash"] = cloudStateTextOrNull(contentHash);
    object["lastSuccessfulAt"] = cloudStateTimeOrNull(lastSuccessfulAt);
    object["lastEditedAt"] = cloudStateTimeOrNull(lastEditedAt);
    object["pausedReason"] = cloudStateTextOrNull(pausedReason);
    return object;
}

}  // namespace quillory::cloud_backup
