#pragma once
// The one HTTP client through which every community-side feature reaches the
// social service. It sends JSON with the signed-in user's bearer token,
// limits every attempt to 15 s and a read's wait for the start of its answer
// to 5 s, retries reads that failed to connect or met a 5xx (after 300 and
// 600 ms; a read the server left unanswered is not sent again), sends
// writes once, turns error answers into SocialApiException, and on a 401 to
// a signed-in user refreshes the token once for all waiting requests and
// replays each request once.
//
//     QuillorySocialClient client(config, socialSessionOf(sessionController), tokens);
//     json::Json page = co_await client.getJson("/community/public", {{"take", 20}, {"skip", 0}});
//     co_await client.postJson("/community/" + encodeSocialPathSegment(id) + "/join", body);
//
// Safe forms: the bearer goes only to an https base, or http on loopback;
// redirects are never followed (a 3xx is an error answer); replies are
// capped at 8 MiB of JSON and 32 MiB for getBytes ("response_too_large");
// no token or Authorization header is ever logged. After close() nothing is
// sent: every request fails at once with "network_unavailable".

#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/actor_context.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/user/domain/user_identity.h"
#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::user {
class UserAuthFeatureConfig;
class UserTokenStore;
}  // namespace quillory::user

namespace quillory::social {

class SocialSession;

// How long the client waits for the server.
struct SocialClientLimits {
    // From sending a read until its answer's headers: a server that took the
    // connection and says nothing fails the read as "network_timeout".
    std::chrono::milliseconds readAnswerWait{5000};
    // The whole of any attempt, the body included.
    std::chrono::milliseconds attemptLimit{15000};
};

class QuillorySocialClient {
public:
    static constexpr std::chrono::milliseconds kAttemptLimit = SocialClientLimits{}.attemptLimit;
    static constexpr std::chrono::milliseconds kReadAnswerWait = SocialClientLimits{}.readAnswerWait;
    static constexpr int kReadAttempts = 3;
    static constexpr std::chrono::milliseconds kFirstRetryWait{300};
    static constexpr qint64 kMaxJsonBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxBytesReply = 32 * 1024 * 1024;

    // session: the account session (socialSessionOf the controller).
    // timers: the attempts' limits and the retries' waits; Qt's when none.
    QuillorySocialClient(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                         std::shared_ptr<SocialSession> session,
                         std::shared_ptr<user::UserTokenStore> tokens,
                         std::shared_ptr<SingleShotTimer> timers = nullptr, SocialClientLimits limits = {});
    ~QuillorySocialClient();
    QuillorySocialClient(const QuillorySocialClient&) = delete;
    QuillorySocialClient& operator=(const QuillorySocialClient&) = delete;

    // Up to three attempts, one when the server leaves it unanswered. Signed
    // in needed only with requiresAuth.
    QCoro::Task<json::Json> getJson(QString path, SocialQueryParameters query = {}, bool requiresAuth = false);
    // The body of a 2xx answer undecoded; any other answer is decoded and
    // thrown as fromResponse. Up to three attempts.
    QCoro::Task<QByteArray> getBytes(QString path, bool requiresAuth = false);
    // The writes are sent once; all but an unauthenticated POST need sign-in.
    QCoro::Task<json::Json> postJson(QString path, json::Json body, bool requiresAuth = true);
    QCoro::Task<json::Json> putJson(QString path, json::Json body);
    QCoro::Task<json::Json> patchJson(QString path, json::Json body);
    QCoro::Task<json::Json> deleteJson(QString path, SocialQueryParameters query = {});

    // Returns when signed in; otherwise throws authenticationRequired(actionLabel).
    void requireAuthenticatedWrite(const QString& actionLabel = QString()) const;
    bool isAuthenticated() const;
    std::optional<QString> accessToken() const;
    // The id of the session's current identity, signed in or not; none without one.
    std::optional<QString> sessionUserId() const;
    // The session's current identity, signed in or not.
    std::optional<user::UserIdentity> sessionIdentity() const;

    // GET "/social/actor-context", signed in.
    QCoro::Task<ActorContext> fetchActorContext();
    // GET "/community/<id>/policy-snapshot", the id encoded as one segment;
    // a guest is answered too.
    QCoro::Task<CommunityPolicySnapshot> fetchCommunityPolicySnapshot(QString communityId);

    // Aborts what is in flight; nothing is sent afterwards.
    void close();
    bool isClosed() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace quillory::social
