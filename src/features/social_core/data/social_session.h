#pragma once
// What the social client needs of the account session: the current state,
// read whenever headers are built, its generation (which advances whenever
// who is signed in may change) and the one write a token refresh makes.
// The session controller's adapter (user_session_social_session.h) fills it.

#include "features/user/domain/user_session_state.h"
#include "core/json.h"

#include <QString>

namespace quillory::social {

class SocialSession {
public:
    virtual ~SocialSession() = default;
    virtual const user::UserSessionState& state() const = 0;
    virtual quint64 generation() const = 0;
    // Makes the refreshed token and user record the signed-in state, unless
    // the generation the refresh began in has ended: then false, nothing changed.
    virtual bool applyTokenRefresh(quint64 generation, const QString& accessToken, const json::Json& userRecord) = 0;
};

}  // namespace quillory::social
