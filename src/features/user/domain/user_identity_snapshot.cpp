/*
 * Converts a signed-in identity to a small JSON text and back, keeping just what is needed to show
 * the account. Both ways in trim the text, turn blank optional fields into absent ones and refuse
 * a result without an id. Reading is all or nothing: one member of the wrong kind discards the
 * whole text. The identity built from a snapshot carries no token, so it does not by itself make a
 * session authenticated.
 */
#include "features/user/domain/user_identity_snapshot.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::user {

namespace {

std::optional<QString> trimmedOrNone(const std::optional<QString>& value) {
    if (!value) {
        return std::nullopt;
    }
    QString trimmed = text::trimmed(*value);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// A member that must be text or null: false for any other kind.
bool readNullableText(const json::Json& object, const char* key, std::optional<QString>& out) {
    // A missing member and an explicit null count as the same absent value; out is reset so that
    // nothing from before survives.
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        out.reset();
        return true;
    }
    if (!member->is_string()) {
        return false;
    }
    out = json::toQString(member->get<std::string>());
    return true;
}

json::Json textOrNull(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

}  // namespace

// E-mail, phone and bio are not copied, so they do not reach the stored text.
std::optional<UserIdentitySnapshot> UserIdentitySnapshot::fromIdentity(const UserIdentity& identity) {
    if (!identity.isAuthenticatedKind()) {
        return std::nullopt;
    }
    UserIdentitySnapshot snapshot;
    // Trimmed before the emptiness test, so an id of blanks is refused like an empty one.
    snapshot.id = text::trimmed(identity.id);
    if (snapshot.id.isEmpty()) {
        return std::nullopt;
    }
    snapshot.displayName = text::trimmed(identity.displayName);
    snapshot.avatarUrl = trimmedOrNone(identity.avatarUrl);
    snapshot.shortId = trimmedOrNone(identity.shortId);
    snapshot.quilloryNumericId = trimmedOrNone(identity.quilloryNumericId);
    return snapshot;
}

std::optional<UserIdentitySnapshot> UserIdentitySnapshot::fromJsonString(const QString& stored) {
    const QString trimmed = text::trimmed(stored);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<json::Json> document = json::parse(trimmed);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    std::optional<QString> id;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> shortId;
    std::optional<QString> numericId;
    // A number where text is expected, such as "shortId": 42, rejects the document instead of
    // dropping that one field.
    if (!readNullableText(*document, "id", id) || !readNullableText(*document, "displayName", displayName) ||
        !readNullableText(*document, "avatarUrl", avatarUrl) || !readNullableText(*document, "shortId", shortId) ||
        !readNullableText(*document, "quilloryNumericId", numericId)) {
        return std::nullopt;
    }
    UserIdentitySnapshot snapshot;
    // A missing, null or blank id ends up empty here and is refused just below.
    snapshot.id = id ? text::trimmed(*id) : QString();
    if (snapshot.id.isEmpty()) {
        return std::nullopt;
    }
    snapshot.displayName = displayName ? text::trimmed(*displayName) : QString();
    snapshot.avatarUrl = trimmedOrNone(avatarUrl);
    snapshot.shortId = trimmedOrNone(shortId);
    snapshot.quilloryNumericId = trimmedOrNone(numericId);
    return snapshot;
}

// The member names must stay the same as those fromJsonString looks up; a renamed id would make
// stored snapshots unreadable.
QString UserIdentitySnapshot::toJsonString() const {
    json::Json object = json::Json::object();
    object["id"] = json::toUtf8(id);
    object["displayName"] = json::toUtf8(displayName);
    object["avatarUrl"] = textOrNull(avatarUrl);
    object["shortId"] = textOrNull(shortId);
    object["quilloryNumericId"] = textOrNull(quilloryNumericId);
    return json::dumpCompactText(object);
}

UserIdentity UserIdentitySnapshot::toIdentity() const {
    UserIdentity identity;
    identity.id = id;
    identity.kind = UserIdentityKind::authenticated;
    identity.displayName = displayName;
    identity.avatarUrl = avatarUrl;
    identity.shortId = shortId;
    identity.quilloryNumericId = quilloryNumericId;
    // The flag is not part of the snapshot, so a remembered identity starts as not eligible.
    identity.cashWalletEligible = false;
    return identity;
}

}  // namespace quillory::user
