/*
 * Sends requests to the social service and turns each outcome into a decoded value or a typed
 * exception. A public call packs its arguments into a SocialCall, which passes down through
 * withRefresh (the 401 handling), jsonOnce or bytesOnce (decoding), send (retry or not) and
 * attempt (one network exchange). These layers are static coroutines that hold the Shared state by
 * shared_ptr, so a running call keeps the session, timers and network manager alive after the
 * client object is gone. close() sets one flag in that state and aborts the replies listed there;
 * each new attempt checks the flag first.
 */
#include "features/social_core/data/quillory_social_client.h"

#include "features/social_core/data/social_reply_decoding.h"
#include "features/social_core/data/social_token_refresh.h"
#include "features/social_core/data/social_session.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"
#include "core/timer_delay.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <exception>
#include <memory>

namespace quillory::social {
namespace {

// The method also selects the policy: only get is retried and has the shorter wait for the start
// of an answer.
enum class SocialMethod { get, post, put, patch, del };

QByteArray socialMethodName(SocialMethod method) {
    switch (method) {
    case SocialMethod::get:
        return QByteArrayLiteral("GET");
    case SocialMethod::post:
        return QByteArrayLiteral("POST");
    case SocialMethod::put:
        return QByteArrayLiteral("PUT");
    case SocialMethod::patch:
        return QByteArrayLiteral("PATCH");
    case SocialMethod::del:
        return QByteArrayLiteral("DELETE");
    }
    return {};
}

// Passed by value from layer to layer, so each coroutine frame owns its copy and a retry or replay
// starts from an unchanged call. The public methods fill it by position; reordering the fields
// means changing their initialisers too.
struct SocialCall {
    SocialMethod method = SocialMethod::get;
    QString path;
    SocialQueryParameters query;
    std::optional<json::Json> body;
    // Only makes a missing sign-in fail before sending. The token is attached whenever the session
    // has one, whatever this says.
    bool requiresAuth = false;
    // Compared with the announced Content-Length and with the bytes read from the reply; exactly
    // this many bytes still pass.
    qint64 maxBytes = QuillorySocialClient::kMaxJsonBytes;
};

// What attempt returns for every HTTP status it can read, 4xx and 5xx included. Turning a bad
// status into an exception is left to jsonOnce and bytesOnce, because read must see a 5xx as a
// value to decide on a retry.
struct SocialAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray retryAfter;
};

// 204 passes and 302 does not, so an unfollowed redirect takes the error path.
bool socialSuccess(int status) { return status >= 200 && status <= 299; }

void socialLogFailure(const SocialCall& call, const QString& outcome) {
    // Method and path only: the query may hold what the user typed, and no
    // header is ever written out.
    qWarning().noquote() << "[QuillorySocialClient]" << socialMethodName(call.method) << call.path << outcome;
}

}  // namespace

// The state behind the client, kept apart from it so that coroutines can outlive the client. There
// is no lock: everything here runs on the thread the network manager belongs to.
struct QuillorySocialClient::Shared {
    std::shared_ptr<const user::UserAuthFeatureConfig> config;
    std::shared_ptr<SocialSession> session;
    std::shared_ptr<SingleShotTimer> timers;
    SocialClientLimits limits;
    std::unique_ptr<QNetworkAccessManager> network;
    // Declared after network and so released before it, since it is given a raw pointer to that
    // manager.
    std::shared_ptr<SocialTokenRefresh> refresh;
    // Goes from false to true once and is never reset.
    bool closed = false;
    // Replies that close() must abort. The list owns nothing: attempt deletes each reply, and the
    // QPointer then turns null.
    QList<QPointer<QNetworkReply>> inFlight;

    bool signedIn() const { return session->state().isAuthenticated(); }
    // Who a call is sent for: the signed-in account's id, none for a guest.
    std::optional<QString> signedInAccount() const {
        const user::UserSessionState& state = session->state();
        // A signed-in state without an identity also counts as no account, and withRefresh then
        // has no id to compare.
        if (!state.isAuthenticated() || !state.identity) return std::nullopt;
        return state.identity->id;
    }

    // Headers and URL, built again for every attempt and for the replay.
    QNetworkRequest buildRequest(const SocialCall& call) const {
        const QString base = config->apiBaseUrl();
        const QUrl url = socialRequestUrl(base, call.path, call.query);
        if (!url.isValid() || !isSecureEndpoint(url)) {
            // The configuration refuses such bases; the token never goes there.
            throw SocialApiException::networkUnavailable();
        }
        // Checked on every attempt, so a sign-out during a retry wait ends the read here instead
        // of sending it as a guest.
        if (call.requiresAuth && !signedIn()) {
            throw SocialApiException::authenticationRequired();
        }
        QNetworkRequest request{url};
        // Qt 6 follows redirects by default; with the manual policy the 3xx itself comes back as
        // the answer.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Read from the session at each attempt, so the replay after a refresh carries the token
        // the session holds by then.
        const std::optional<QString>& token = session->state().jwt;
        if (token && !token->isEmpty()) {
            request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token->toUtf8());
        }
        if (call.body) {
            request.setRawHeader("Content-Type", "application/json");
        }
        return request;
    }

    // Sends the call and registers its reply for close(). The caller takes ownership of the
    // returned reply.
    QNetworkReply* start(const SocialCall& call, const QNetworkRequest& request) {
        const QByteArray payload = call.body ? json::dumpCompact(*call.body) : QByteArray();
        QNetworkReply* reply = nullptr;
        switch (call.method) {
        case SocialMethod::get:
            reply = network->get(request);
            break;
        case SocialMethod::post:
            reply = network->post(request, payload);
            break;
        case SocialMethod::put:
            reply = network->put(request, payload);
            break;
        case SocialMethod::patch:
            // QNetworkAccessManager has no call of its own for PATCH, so the verb is given by
            // name.
            reply = network->sendCustomRequest(request, QByteArrayLiteral("PATCH"), payload);
            break;
        case SocialMethod::del:
            reply = network->deleteResource(request);
            break;
        }
        // Apart from close(), this is the only place that removes entries; without it the list
        // would grow with every request.
        inFlight.removeIf([](const QPointer<QNetworkReply>& known) { return !known || known->isFinished(); });
        inFlight.append(reply);
        return reply;
    }

    // One attempt: the whole answer within the limit, or a typed failure.
    static QCoro::Task<SocialAnswer> attempt(std::shared_ptr<Shared> self, SocialCall call) {
        // Retries and replays all come through here, so this one check stops them after close().
        if (self->closed) throw SocialApiException::networkUnavailable();
        // Built before the reply exists, so a throw from here leaves nothing to clean up.
        const QNetworkRequest request = self->buildRequest(call);
        QNetworkReply* raw = self->start(call, request);
        // The coroutine may be resumed from the reply's own finished signal. Deleting the reply
        // directly would destroy the sender while it is still emitting, so deletion waits for the
        // event loop.
        const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
            raw, [](QNetworkReply* finished) { finished->deleteLater(); });
        // Ends the attempt's connections and timer before the frame goes.
        auto context = std::make_unique<QObject>();
        // The flags and the buffer live on the heap because the callbacks below hold them as well
        // as this frame.
        const auto timedOut = std::make_shared<bool>(false);
        const auto answered = std::make_shared<bool>(false);
        const auto tooLarge = std::make_shared<bool>(false);
        const auto received = std::make_shared<QByteArray>();
        const QPointer<QNetworkReply> guarded(raw);
        // Aborted on a later turn: an abort inside the reply's own signal
        // would resume this coroutine there.
        const auto abortLater = [guarded] {
            // The reply is the receiver of the queued call, so the call is dropped if the reply is
            // deleted before its turn.
            QMetaObject::invokeMethod(
                guarded, [guarded] { if (guarded) guarded->abort(); }, Qt::QueuedConnection);
        };
        const qint64 cap = call.maxBytes;
        QObject::connect(raw, &QNetworkReply::metaDataChanged, context.get(),
                         [guarded, answered, tooLarge, cap, abortLater] {
            *answered = true;
            // Refuses an oversized reply before its body arrives: an announced 9,000,000 bytes
            // exceeds the JSON cap of 8,388,608. A missing length passes here and is caught by the
            // running count in readyRead.
            const QVariant length = guarded ? guarded->header(QNetworkRequest::ContentLengthHeader) : QVariant();
            if (length.isValid() && length.toLongLong() > cap && !*tooLarge) {
                *tooLarge = true;
                abortLater();
            }
        });
        QObject::connect(raw, &QNetworkReply::readyRead, context.get(), [guarded, tooLarge, received, cap, abortLater] {
            if (!guarded) return;
            if (*tooLarge) {
                // The abort is still queued, so bytes that keep coming are read and dropped rather
                // than left to pile up in the reply.
                guarded->readAll();
                return;
            }
            *received += guarded->readAll();
            if (received->size() > cap) {
                *tooLarge = true;
                // Gives the memory back at once; the partial body is never used.
                received->clear();
                abortLater();
            }
        });
        // Reads alone have this limit. Headers after 4 s stop it from firing, and the body then
        // has until the attempt limit; a write may stay silent for the full attempt limit.
        if (call.method == SocialMethod::get) {
            self->timers->singleShot(self->limits.readAnswerWait, context.get(),
                                     [guarded, answered, timedOut, abortLater] {
                if (guarded && !guarded->isFinished() && !*answered) {
                    *timedOut = true;
                    abortLater();
                }
            });
        }
        // Counts from the start of this attempt, and a retry gets a new one. It fires even when
        // headers have arrived, which bounds a body that trickles in.
        self->timers->singleShot(self->limits.attemptLimit, context.get(), [guarded, timedOut, abortLater] {
            if (guarded && !guarded->isFinished()) {
                *timedOut = true;
                abortLater();
            }
        });
        // Resumes when the reply finishes, aborted or not. Network errors do not throw here; they
        // are read from the reply below.
        co_await raw;
        // Disconnects the callbacks first, so nothing changes the flags or the buffer while they
        // are evaluated below.
        context.reset();
        // The two flags are tested before the reply's error, because our own abort shows up as a
        // cancelled operation and would otherwise be reported as no connection. An abort by
        // close() sets neither flag and does end as networkUnavailable.
        if (*tooLarge) {
            socialLogFailure(call, QStringLiteral("failed: reply too large"));
            throw SocialApiException::responseTooLarge();
        }
        if (*timedOut) {
            socialLogFailure(call, QStringLiteral("failed: no answer in time"));
            throw SocialApiException::networkTimeout();
        }
        // Missing when no HTTP response line arrived. A 404 or 503 has both a status and a Qt
        // error from the content or server range, so it passes the next check and becomes an
        // answer.
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = raw->error();
        // Errors below the content range are the connection's (refused,
        // reset, closed, TLS, proxy), whatever part of an answer came first.
        if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
            socialLogFailure(call, QStringLiteral("failed: no connection"));
            throw SocialApiException::networkUnavailable();
        }
        // On a 2xx any other error is the body's (a corrupt or cut-off
        // compressed body): what arrived is no answer.
        if (error != QNetworkReply::NoError && socialSuccess(status.toInt())) {
            socialLogFailure(call, QStringLiteral("failed: unreadable body"));
            throw SocialFormatError(QStringLiteral("The reply's body could not be read."));
        }
        *received += raw->readAll();
        // The bytes from the last readAll did not go through the readyRead check, so the cap is
        // applied again.
        if (received->size() > cap) throw SocialApiException::responseTooLarge();
        // A compressed body's length is that of the bytes on the wire.
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        // Catches a connection that closed early yet finished without an error: 500 bytes of an
        // announced 800 are a failure, not a short answer.
        if (length.isValid() && raw->rawHeader("Content-Encoding").isEmpty() && received->size() < length.toLongLong()) {
            socialLogFailure(call, QStringLiteral("failed: body shorter than announced"));
            throw SocialApiException::networkUnavailable();
        }
        SocialAnswer answer;
        answer.status = status.toInt();
        answer.body = std::move(*received);
        answer.contentType = raw->rawHeader("Content-Type");
        answer.retryAfter = raw->rawHeader("Retry-After");
        if (!socialSuccess(answer.status)) {
            socialLogFailure(call, QStringLiteral("answered status %1").arg(answer.status));
        }
        co_return answer;
    }

    // Reads: a status of 500 or more or a transport failure is tried again
    // after 300 ms and 600 ms; the third attempt's outcome stands. A time-out
    // is not: the user already waited for it, and the page offers a retry.
    static QCoro::Task<SocialAnswer> read(std::shared_ptr<Shared> self, SocialCall call) {
        for (int attemptNumber = 0;; ++attemptNumber) {
            // Attempts count 0, 1, 2, so this is true on the third. That attempt always returns or
            // throws, which is what ends the loop.
            const bool last = attemptNumber + 1 >= kReadAttempts;
            // Fresh in each round, so it stays empty after a caught failure and the loop goes on
            // to the wait.
            std::optional<SocialAnswer> answer;
            try {
                QCoro::Task<SocialAnswer> running = attempt(self, call);
                answer = co_await running;
            } catch (const SocialApiException& error) {
                if (last || !error.isNetworkError() || error.code() == SocialApiException::kNetworkTimeout) throw;
            }
            // A 404 returns at once, and a 503 returns only from the last attempt, for the caller
            // to turn into an exception.
            if (answer && (answer->status < 500 || last)) co_return std::move(*answer);
            // 300 ms shifted by the attempt number: 300 * 1 after the first attempt, 300 * 2 after
            // the second.
            QCoro::Task<void> waiting = delayFor(*self->timers, kFirstRetryWait * (1 << attemptNumber));
            co_await waiting;
        }
    }

    // Writes go out a single time, because a lost answer does not tell whether the server already
    // applied the change, and a repeat could apply it twice.
    static QCoro::Task<SocialAnswer> send(std::shared_ptr<Shared> self, SocialCall call) {
        if (call.method == SocialMethod::get) {
            QCoro::Task<SocialAnswer> reading = read(self, call);
            SocialAnswer answer = co_await reading;
            co_return answer;
        }
        QCoro::Task<SocialAnswer> writing = attempt(self, call);
        SocialAnswer answer = co_await writing;
        co_return answer;
    }

    // Decodes before looking at the status, since fromResponse needs the error's JSON as well. An
    // empty error body decodes to the empty object and still becomes a SocialApiException.
    static QCoro::Task<json::Json> jsonOnce(std::shared_ptr<Shared> self, SocialCall call) {
        QCoro::Task<SocialAnswer> sending = send(self, call);
        const SocialAnswer answer = co_await sending;
        json::Json body = decodeSocialBody(answer.body, answer.contentType);
        if (!socialSuccess(answer.status)) {
            throw SocialApiException::fromResponse(answer.status, body, answer.retryAfter);
        }
        co_return body;
    }

    // The content type matters only for an error answer here; a 2xx body is handed over as it
    // came.
    static QCoro::Task<QByteArray> bytesOnce(std::shared_ptr<Shared> self, SocialCall call) {
        QCoro::Task<SocialAnswer> sending = send(self, call);
        SocialAnswer answer = co_await sending;
        if (socialSuccess(answer.status)) co_return std::move(answer.body);
        const json::Json body = decodeSocialBody(answer.body, answer.contentType);
        throw SocialApiException::fromResponse(answer.status, body, answer.retryAfter);
    }

    // The 401 refresh and one replay around the whole pipeline.
    template <class T>
    static QCoro::Task<T> withRefresh(std::shared_ptr<Shared> self, SocialCall call,
                                      QCoro::Task<T> (*once)(std::shared_ptr<Shared>, SocialCall)) {
        // Holds the original 401 beyond the catch block. C++ forbids co_await inside a handler, so
        // the refresh and the replay have to follow it.
        std::exception_ptr unauthorized;
        std::optional<user::UserSessionAccount> owner;
        // A call belongs to the account it was sent for: a 401 that arrives
        // after that account signed out, or once another sign-in began, is
        // never refreshed or replayed for the next.
        const std::optional<QString> account = self->signedInAccount();
        try {
            QCoro::Task<T> first = once(self, call);
            T value = co_await first;
            co_return value;
        } catch (const SocialApiException& error) {
            if (error.statusCode() != 401 || self->closed) throw;
            owner = self->session->settledAccount();
            // If the call was sent for account A and the session is now settled on B, or on
            // nobody, the caller is told to sign in and B's token is left alone.
            if (account && (!owner || owner->id != *account)) throw SocialApiException::authenticationRequired();
            // Reached only when the call went out without an account id; the 401 then stands as
            // the server sent it.
            if (!owner) throw;
            unauthorized = std::current_exception();
        }
        // All calls of this client share one refresh object, so requests that meet a 401 together
        // also meet there.
        QCoro::Task<bool> refreshing = self->refresh->refresh(*owner);
        const bool refreshed = co_await refreshing;
        if (!refreshed) {
            // The account that met the 401 is on its way out: nothing is replayed for it.
            if (self->session->settledAccount() != owner) throw SocialApiException::authenticationRequired();
            // The same account is still settled, so the caller gets the first 401 with the
            // server's details.
            std::rethrow_exception(unauthorized);
        }
        // Calls once directly, not withRefresh, so a second 401 is thrown and cannot loop. A read
        // starts its attempts afresh: 503, 503, 401, then a refresh and up to three more, makes
        // six sends at most.
        QCoro::Task<T> replay = once(self, call);
        T value = co_await replay;
        co_return value;
    }
};

QuillorySocialClient::QuillorySocialClient(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                           std::shared_ptr<SocialSession> session,
                                           std::shared_ptr<user::UserTokenStore> tokens,
                                           std::shared_ptr<SingleShotTimer> timers, SocialClientLimits limits)
    : shared_(std::make_shared<Shared>()) {
    shared_->config = std::move(config);
    shared_->session = std::move(session);
    shared_->timers = timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>();
    shared_->limits = limits;
    shared_->network = std::make_unique<QNetworkAccessManager>();
    // The arguments come from shared_ because the config and session parameters were moved from
    // above.
    shared_->refresh = std::make_shared<SocialTokenRefresh>(shared_->config, shared_->session, std::move(tokens),
                                                            shared_->network.get());
}

// Calls still running hold Shared themselves; their replies are aborted here and they finish on
// their own.
QuillorySocialClient::~QuillorySocialClient() { close(); }

// Not a coroutine itself: shared_ and the call are copied into withRefresh's frame, so the
// returned task does not depend on this object. QCoro tasks start at once, so the request is under
// way before the caller awaits it.
QCoro::Task<json::Json> QuillorySocialClient::getJson(QString path, SocialQueryParameters query, bool requiresAuth) {
    SocialCall call{SocialMethod::get, std::move(path), std::move(query), std::nullopt, requiresAuth, kMaxJsonBytes};
    return Shared::withRefresh<json::Json>(shared_, std::move(call), &Shared::jsonOnce);
}

QCoro::Task<QByteArray> QuillorySocialClient::getBytes(QString path, bool requiresAuth) {
    SocialCall call{SocialMethod::get, std::move(path), {}, std::nullopt, requiresAuth, kMaxBytesReply};
    return Shared::withRefresh<QByteArray>(shared_, std::move(call), &Shared::bytesOnce);
}

QCoro::Task<json::Json> QuillorySocialClient::postJson(QString path, json::Json body, bool requiresAuth) {
    SocialCall call{SocialMethod::post, std::move(path), {}, std::move(body), requiresAuth, kMaxJsonBytes};
    return Shared::withRefresh<json::Json>(shared_, std::move(call), &Shared::jsonOnce);
}

QCoro::Task<json::Json> QuillorySocialClient::putJson(QString path, json::Json body) {
    SocialCall call{SocialMethod::put, std::move(path), {}, std::move(body), true, kMaxJsonBytes};
    return Shared::withRefresh<json::Json>(shared_, std::move(call), &Shared::jsonOnce);
}

QCoro::Task<json::Json> QuillorySocialClient::patchJson(QString path, json::Json body) {
    SocialCall call{SocialMethod::patch, std::move(path), {}, std::move(body), true, kMaxJsonBytes};
    return Shared::withRefresh<json::Json>(shared_, std::move(call), &Shared::jsonOnce);
}

QCoro::Task<json::Json> QuillorySocialClient::deleteJson(QString path, SocialQueryParameters query) {
    SocialCall call{SocialMethod::del, std::move(path), std::move(query), std::nullopt, true, kMaxJsonBytes};
    return Shared::withRefresh<json::Json>(shared_, std::move(call), &Shared::jsonOnce);
}

void QuillorySocialClient::requireAuthenticatedWrite(const QString& actionLabel) const {
    if (!shared_->signedIn()) throw SocialApiException::authenticationRequired(actionLabel);
}

bool QuillorySocialClient::isAuthenticated() const { return shared_->signedIn(); }

std::optional<QString> QuillorySocialClient::accessToken() const { return shared_->session->state().jwt; }

std::optional<user::UserIdentity> QuillorySocialClient::sessionIdentity() const {
    return shared_->session->state().identity;
}

std::optional<QString> QuillorySocialClient::sessionUserId() const {
    const auto& identity = shared_->session->state().identity;
    if (!identity) return std::nullopt;
    return identity->id;
}

// Uses the client only to start getJson, before the first suspension; after that it touches
// nothing but its own frame.
QCoro::Task<ActorContext> QuillorySocialClient::fetchActorContext() {
    QCoro::Task<json::Json> reading = getJson(QStringLiteral("/social/actor-context"), {}, true);
    const json::Json answer = co_await reading;
    co_return ActorContext::fromAnswer(answer);
}

QCoro::Task<CommunityPolicySnapshot> QuillorySocialClient::fetchCommunityPolicySnapshot(QString communityId) {
    // An id "a/b" becomes "a%2Fb", and the URL builder keeps such escapes, so it remains one
    // segment.
    const QString path =
        QStringLiteral("/community/") + encodeSocialPathSegment(communityId) + QStringLiteral("/policy-snapshot");
    QCoro::Task<json::Json> reading = getJson(path);
    const json::Json answer = co_await reading;
    co_return CommunityPolicySnapshot::fromJson(answer);
}

void QuillorySocialClient::close() {
    if (shared_->closed) return;
    // Set before the aborts: abort() can resume a waiting coroutine on the spot, and any further
    // attempt must already see the flag.
    shared_->closed = true;
    // Moved into a local list so that code resumed by an abort cannot change the list being
    // walked.
    const QList<QPointer<QNetworkReply>> running = std::move(shared_->inFlight);
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply && !reply->isFinished()) reply->abort();
    }
}

bool QuillorySocialClient::isClosed() const { return shared_->closed; }

}  // namespace quillory::social
