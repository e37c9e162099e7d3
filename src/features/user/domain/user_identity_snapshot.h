#pragma once
// The signed-in identity remembered on disk, so the next start can show it
// before the session is restored.

#include "features/user/domain/user_identity.h"

#include <QString>

#include <optional>

namespace quillory::user {

struct UserIdentitySnapshot {
    QString id;
    QString displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> shortId;
    std::optional<QString> quilloryNumericId;

    // Only an authenticated identity with an id gives a snapshot.
    static std::optional<UserIdentitySnapshot> fromIdentity(const UserIdentity& identity);
    // Nothing for blank text, text that is not a JSON object of the expected
    // members, or an object without an id.
    static std::optional<UserIdentitySnapshot> fromJsonString(const QString& text);

    // An object of exactly the five members; absent values as null.
    QString toJsonString() const;
    UserIdentity toIdentity() const;

    friend bool operator==(const UserIdentitySnapshot&, const UserIdentitySnapshot&) = default;
};

}  // namespace quillory::user
