#pragma once
// The one token refresh of the social client: every request that meets a 401
// while signed in joins the refresh in flight, or starts one. A refresh posts
// the stored refresh token to "/auth/refresh", stores the new one, reads
// "/user/me" with the new access token and hands both to the session
// controller. Neither request has a time limit or a retry.
//
// A refresh belongs to the settled account that met the 401: its id and the
// account generation it signed in under. Once a sign-in, sign-out, switch
// or deletion begins while it runs, its answer is dropped unwritten: the
// token store and the session belong to whoever comes next. A refresh
// token the server issued for it is revoked ("/auth/logout"), best effort.
// A refresh is no change of account, so a refresh that ends first leaves an
// account change under way current.
//
// The stored refresh token is deleted only when the server refuses it (a
// status from 400 to 499); a server error or a transport failure keeps it,
// so a short outage does not cost the sign-in at the next start.

#include "features/user/domain/user_session_account.h"

#include <QCoroTask>

#include <memory>

class QNetworkAccessManager;

namespace quillory {
class SharedCompletion;
}

namespace quillory::user {
class UserAuthFeatureConfig;
class UserTokenStore;
}  // namespace quillory::user

namespace quillory::social {

class SocialSession;

class SocialTokenRefresh : public std::enable_shared_from_this<SocialTokenRefresh> {
public:
    // network must outlive every refresh it runs.
    SocialTokenRefresh(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                       std::shared_ptr<SocialSession> session,
                       std::shared_ptr<user::UserTokenStore> tokens, QNetworkAccessManager* network);

    // True when the session holds a fresh access token afterwards, still of
    // the given account. A joiner of the refresh in flight for the same
    // account reports whether it is still the settled account once the
    // refresh ends, whatever its outcome.
    QCoro::Task<bool> refresh(user::UserSessionAccount account);
    bool inFlight() const { return pending_ != nullptr; }

private:
    struct Pending;
    static QCoro::Task<bool> run(std::shared_ptr<SocialTokenRefresh> self, user::UserSessionAccount account);
    // Still the settled account the refresh began for.
    bool continues(const Pending& pending) const;

    std::shared_ptr<const user::UserAuthFeatureConfig> config_;
    std::shared_ptr<SocialSession> session_;
    std::shared_ptr<user::UserTokenStore> tokens_;
    QNetworkAccessManager* network_;
    std::shared_ptr<Pending> pending_;
};

}  // namespace quillory::social
