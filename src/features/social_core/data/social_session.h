#pragma once
// What the social client needs of the account session: the current state,
// read whenever headers are built, the settled account a token refresh
// belongs to, and the one write a token refresh makes.
// The session controller's adapter (user_session_social_session.h) fills it.

#include "features/user/domain/user_session_account.h"
#include "features/user/domain/user_session_state.h"
#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::social {

class SocialSession {
public:
    virtual ~SocialSession() = default;
    virtual const user::UserSessionState& state() const = 0;
    // The signed-in account once its sign-in has settled; nothing for a
    // guest or while a sign-in, sign-out, switch or deletion is under way.
    virtual std::optional<user::UserSessionAccount> settledAccount() const = 0;
    // Makes the refreshed token and user record the signed-in state while the
    // account is still the settled one; otherwise false, nothing changed.
    virtual bool applyTokenRefresh(const user::UserSessionAccount& account, const QString& accessToken,
                                   const json::Json& userRecord) = 0;
};

}  // namespace quillory::social
