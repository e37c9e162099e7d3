/*
 * Exchanges the stored refresh token for a new pair over HTTP and hands the new access token and
 * the user record to the session. The first caller of refresh() does the work in run(), while
 * later callers for the same account wait on the Pending it left in pending_. run() goes step by
 * step: read the store, post to "/auth/refresh", write the store, get "/user/me", apply to the
 * session. The helpers reduce each reply to a status and a body, so run() decides on those alone.
 * The settled account can change during any wait, which is why it is compared again as the steps
 * go on.
 */
#include "features/social_core/data/social_token_refresh.h"

#include "features/social_core/data/social_session.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/json.h"
#include "core/shared_completion.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>

namespace quillory::social {
namespace {

// The body is filled even when there is no status, so a reader has to check the status first.
struct SocialRefreshAnswer {
    std::optional<int> status;  // none: the request never got an answer
    QByteArray body;
};

// Sends a POST when postBody is given, even an empty one, and a GET otherwise. Both the request
// and the body are taken by value, so they live in the coroutine's own frame across the wait.
QCoro::Task<SocialRefreshAnswer> socialRefreshSend(QNetworkAccessManager* network, QNetworkRequest request,
                                                   std::optional<QByteArray> postBody) {
    // Never followed: a redirect could carry a token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* raw = postBody ? network->post(request, *postBody) : network->get(request);
    // The reply is released by deleteLater() on every way out, since Qt may still be delivering
    // its signals when the coroutine resumes.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* finished) { finished->deleteLater(); });
    co_await raw;
    SocialRefreshAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Qt's error codes below 200 are connection and proxy errors, and those from 201 up stem from
    // the answer itself. A 401 gives error 204 and keeps its status. A connection closed halfway
    // through a 200 gives error 2 and counts as no answer, although a status had already arrived.
    const bool transport = error != QNetworkReply::NoError && (!status.isValid() || error < 200);
    if (!transport && status.isValid()) answer.status = status.toInt();
    answer.body = reply->readAll();
    co_return answer;
}

// The member as text: nothing when absent or null; a member of another type fails.
std::optional<QString> socialRefreshText(const json::Json& object, std::string_view key, bool& malformed) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) {
        malformed = true;
        return std::nullopt;
    }
    return json::toQString(found->get<std::string>());
}

// A missing status is no success, and neither is a redirect: a 302 is not followed, so it arrives
// here as 302 and fails.
bool socialRefreshOk(const SocialRefreshAnswer& answer) {
    return answer.status && *answer.status >= 200 && *answer.status <= 299;
}

// The refresh token a successful answer issued; nothing otherwise.
std::optional<QString> socialRefreshIssuedToken(const SocialRefreshAnswer& answer) {
    if (!socialRefreshOk(answer)) return std::nullopt;
    const std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(answer.body));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    bool malformed = false;
    std::optional<QString> token = socialRefreshText(*parsed, "refreshToken", malformed);
    // A blank token counts as none, so no revocation is sent for it.
    if (malformed || !token || text::isBlank(*token)) return std::nullopt;
    return token;
}

// Tells the server to forget a token nobody will use; its failure is ignored
// (the token then expires on its own).
QCoro::Task<void> socialRefreshRevoke(QNetworkAccessManager* network, QString base, QString refreshToken) {
    QNetworkRequest request{QUrl(base + QStringLiteral("/auth/logout"))};
    request.setRawHeader("Content-Type", "application/json");
    json::Json body = json::Json::object();
    body["refreshToken"] = json::toUtf8(refreshToken);
    QCoro::Task<SocialRefreshAnswer> sending = socialRefreshSend(network, request, json::dumpCompact(body));
    // The answer is dropped unread, so a refusal and a lost connection end the same way for the
    // caller.
    co_await sending;
}

}  // namespace

SocialTokenRefresh::SocialTokenRefresh(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                       std::shared_ptr<SocialSession> session,
                                       std::shared_ptr<user::UserTokenStore> tokens, QNetworkAccessManager* network)
    : config_(std::move(config)), session_(std::move(session)), tokens_(std::move(tokens)), network_(network) {}

// Held by shared_ptr in the starter and in each joiner, so it outlives its removal from pending_
// until the last of them has resumed.
struct SocialTokenRefresh::Pending {
    user::UserSessionAccount account;
    SharedCompletion done;
};

// When no account is settled the optional is empty and equals no account, so the result is false.
bool SocialTokenRefresh::continues(const Pending& pending) const {
    return session_->settledAccount() == pending.account;
}

QCoro::Task<bool> SocialTokenRefresh::refresh(user::UserSessionAccount account) {
    // Keeps this object alive across the waits even if its owner lets go of it. The object must
    // therefore already be owned by a shared_ptr when refresh() is called.
    const std::shared_ptr<SocialTokenRefresh> self = shared_from_this();
    // Works on a copy of the pointer, because pending_ may be cleared or replaced while the joiner
    // waits. A refresh in flight for another account is not joined: the code below starts a new
    // one and takes its place in pending_.
    if (std::shared_ptr<Pending> joined = pending_; joined && joined->account == account) {
        co_await joined->done.wait();
        co_return self->continues(*joined);
    }
    // Recorded before the first wait, so every 401 meanwhile joins this one.
    auto mine = std::make_shared<Pending>();
    mine->account = account;
    pending_ = mine;
    bool refreshed = false;
    try {
        QCoro::Task<bool> running = run(self, std::move(account));
        refreshed = co_await running;
    } catch (...) {
        // An exception becomes a plain failure, so that the lines below still run. Without that,
        // pending_ would stay set and the joiners would wait forever.
        refreshed = false;
    }
    // Cleared only if it is still this refresh, as one for another account may have replaced it.
    // This comes before finish(), so whoever is woken and asks again does not join a refresh that
    // is already over.
    if (self->pending_ == mine) self->pending_.reset();
    mine->done.finish();
    co_return refreshed && self->continues(*mine);
}

// Every await is followed by the account check: once the account that met
// the 401 is no longer the settled one, nothing of this refresh is written.
QCoro::Task<bool> SocialTokenRefresh::run(std::shared_ptr<SocialTokenRefresh> self, user::UserSessionAccount account) {
    // An account change that has only begun also counts as ended, because settledAccount() then
    // gives nothing.
    const auto ended = [&self, &account] { return self->session_->settledAccount() != account; };
    QCoro::Task<std::optional<QString>> reading = self->tokens_->readRefreshToken();
    const std::optional<QString> stored = co_await reading;
    if (ended() || !stored || text::isBlank(*stored)) co_return false;

    const QString base = self->config_->apiBaseUrl();
    QNetworkRequest refreshRequest{QUrl(base + QStringLiteral("/auth/refresh"))};
    refreshRequest.setRawHeader("Content-Type", "application/json");
    json::Json body = json::Json::object();
    body["refreshToken"] = json::toUtf8(*stored);
    QCoro::Task<SocialRefreshAnswer> posting = socialRefreshSend(self->network_, refreshRequest, json::dumpCompact(body));
    const SocialRefreshAnswer refreshed = co_await posting;
    // Checked before the status is looked at: a refusal that arrives after an account change must
    // not delete a token the next account may have stored.
    if (ended()) {
        qWarning().noquote() << "[QuillorySocialClient] token refresh dropped: the session ended meanwhile";
        // Stored nowhere, so the token it issued is revoked.
        if (const std::optional<QString> issued = socialRefreshIssuedToken(refreshed)) {
            QCoro::Task<void> revoking = socialRefreshRevoke(self->network_, base, *issued);
            co_await revoking;
        }
        co_return false;
    }
    if (!socialRefreshOk(refreshed)) {
        if (refreshed.status && *refreshed.status >= 400 && *refreshed.status <= 499) {
            QCoro::Task<void> clearing = self->tokens_->clearRefreshToken();
            co_await clearing;
        }
        qWarning().noquote() << "[QuillorySocialClient] token refresh failed: POST /auth/refresh status"
                             << (refreshed.status ? QString::number(*refreshed.status) : QStringLiteral("none"));
        co_return false;
    }
    const std::optional<json::Json> answer = json::parseOutside(QByteArrayView(refreshed.body));
    if (!answer || !answer->is_object()) co_return false;
    bool malformed = false;
    const std::optional<QString> accessToken = socialRefreshText(*answer, "jwt", malformed);
    const std::optional<QString> refreshToken = socialRefreshText(*answer, "refreshToken", malformed);
    // The malformed flag is shared by both reads and is never set back, so one member of the wrong
    // type fails the whole answer. Nothing has been written at this point.
    if (malformed || !accessToken || !refreshToken) co_return false;
    // Stored before "/user/me" is asked, so a failure there does not lose the new refresh token.
    QCoro::Task<void> storing = self->tokens_->writeRefreshToken(*refreshToken);
    co_await storing;
    if (ended()) co_return false;

    QNetworkRequest meRequest{QUrl(base + QStringLiteral("/user/me"))};
    // The new access token is set by hand, since the session does not receive it until the last
    // step.
    meRequest.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken->toUtf8());
    QCoro::Task<SocialRefreshAnswer> reading_me = socialRefreshSend(self->network_, meRequest, std::nullopt);
    const SocialRefreshAnswer me = co_await reading_me;
    if (ended()) {
        qWarning().noquote() << "[QuillorySocialClient] token refresh dropped: the session ended meanwhile";
        co_return false;
    }
    // A refusal here, even a 401, leaves the stored refresh token alone; only the answer to
    // "/auth/refresh" can delete it.
    if (!socialRefreshOk(me)) {
        qWarning().noquote() << "[QuillorySocialClient] token refresh failed: GET /user/me status"
                             << (me.status ? QString::number(*me.status) : QStringLiteral("none"));
        co_return false;
    }
    const std::optional<json::Json> meAnswer = json::parseOutside(QByteArrayView(me.body));
    if (!meAnswer || !meAnswer->is_object()) co_return false;
    const auto user = meAnswer->find("user");
    if (user == meAnswer->end() || user->is_null() || !user->is_object()) co_return false;
    const bool applied = self->session_->applyTokenRefresh(account, *accessToken, *user);
    co_return applied;
}

}  // namespace quillory::social
