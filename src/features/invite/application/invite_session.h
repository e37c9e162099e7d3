#pragma once
// What the invitation screens and the binder see of the user's session. Every
// read answers the session as it is at the call; listeners hear each change.

#include <QString>

#include <functional>
#include <optional>

namespace quillory::invite {

class InviteSession {
public:
    virtual ~InviteSession() = default;

    virtual bool isAuthenticated() const = 0;
    // None when signed out.
    virtual std::optional<QString> accessToken() const = 0;
    // True while the last session is being restored at start-up.
    virtual bool isRestoring() const = 0;
    virtual std::optional<QString> displayName() const = 0;
    virtual std::optional<QString> posterAvatarUrl() const = 0;

    // The id removes the listener again.
    virtual int addListener(std::function<void()> listener) = 0;
    virtual void removeListener(int id) = 0;

    // The access token when signed in with one that is not empty.
    std::optional<QString> usableToken() const {
        std::optional<QString> token = accessToken();
        if (!isAuthenticated() || !token || token->isEmpty()) return std::nullopt;
        return token;
    }
};

}  // namespace quillory::invite
