#pragma once
// One immutable value of the session: its status, identity and access token
// (kept in memory only), with the error text of the last failed action.

#include "features/user/domain/user_identity.h"

#include <QString>

#include <optional>

namespace quillory::user {

enum class UserSessionStatus { bootstrapping, anonymous, authenticated, busy, failure };

struct UserSessionState {
    UserSessionStatus status = UserSessionStatus::bootstrapping;
    std::optional<UserIdentity> identity;
    std::optional<QString> jwt;
    std::optional<QString> errorMessage;

    // An authenticated identity with an access token that is not blank.
    bool isAuthenticated() const;
    bool isAnonymousGuest() const { return identity && !identity->isAuthenticatedKind(); }

    // Same identity and token; an earlier error message is never carried over.
    UserSessionState copyWith(UserSessionStatus newStatus, std::optional<QString> newErrorMessage = std::nullopt,
                              bool clearErrorMessage = false) const;

    friend bool operator==(const UserSessionState&, const UserSessionState&) = default;
};

}  // namespace quillory::user
