/*
 * Decides whether a session counts as signed in and derives the next state value from the current
 * one, leaving the original untouched.
 */
#include "features/user/domain/user_session_state.h"

#include "core/text.h"

namespace quillory::user {

bool UserSessionState::isAuthenticated() const {
    return identity && identity->isAuthenticatedKind() && jwt && !text::isBlank(*jwt);
}

UserSessionState UserSessionState::copyWith(UserSessionStatus newStatus, std::optional<QString> newErrorMessage,
                                            bool clearErrorMessage) const {
    UserSessionState next;
    next.status = newStatus;
    next.identity = identity;
    next.jwt = jwt;
    // The clear flag wins over a message passed in the same call.
    if (!clearErrorMessage) {
        next.errorMessage = std::move(newErrorMessage);
    }
    return next;
}

}  // namespace quillory::user
