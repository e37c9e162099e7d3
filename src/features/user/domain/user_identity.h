#pragma once
// Who the author is for the account server: this installation's guest or a
// signed-in account. Its id also keys the per-account stores elsewhere.

#include <QString>

#include <optional>

namespace quillory::user {

enum class UserIdentityKind { anonymous, authenticated };

struct UserIdentity {
    QString id;
    UserIdentityKind kind = UserIdentityKind::anonymous;
    QString displayName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> avatarUrl;
    std::optional<QString> shortId;
    std::optional<QString> quilloryNumericId;
    std::optional<QString> bio;
    bool cashWalletEligible = false;

    bool isAuthenticatedKind() const { return kind == UserIdentityKind::authenticated; }

    friend bool operator==(const UserIdentity&, const UserIdentity&) = default;
};

}  // namespace quillory::user
