/*
 * Answers HTTP requests from a script that a test sets up, either on a server of its own or on a
 * FakeQuilloryServer. Both constructors lead every request into State::dispatch, which parses and
 * logs it, then answers from the token model, a declared route or a mount, with 404 as the last
 * resort. The scripting methods and dispatch share one State under its mutex, so a test can change
 * the script while requests arrive. The static builders only make Reply values. SocialTestSession
 * connects a real session controller, with in-memory stores, to the server's address.
 */
#include "fake_social_server.h"

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "core/query_component.h"
#include "features/social_core/application/user_session_social_session.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"

#include <QMutex>
#include <QStringEncoder>
#include <QTest>

#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace quillory::test {

namespace {

// One scripted method and pattern. A call is answered from failures first, then from queued, then
// by the responder.
struct FakeSocialRoute {
    QString method;
    QString pattern;
    QStringList segments;  // empty for an exact path
    FakeSocialServer::Access access = FakeSocialServer::Access::open;
    std::deque<FakeSocialServer::Reply> queued;
    // Keyed by the call number, counted from 1. Entries stay after use, but calls only grows, so
    // each one is served at most once.
    std::map<int, FakeSocialServer::Reply> failures;
    FakeSocialServer::Responder responder;
    int calls = 0;
};

// Takes whatever no route claims under its prefix, for all methods; the handler sees the method in
// the request and may decline by returning nothing.
struct FakeSocialMount {
    QString prefix;
    FakeSocialServer::MountHandler handler;
    FakeSocialServer::Access access = FakeSocialServer::Access::open;
};

// A colon anywhere makes the path a pattern, but only a segment that starts with one is a
// parameter; others are compared literally.
bool fakeSocialIsPattern(const QString& pattern) { return pattern.contains(u':'); }

// The pattern's parameters when the path's segments fit it.
std::optional<QHash<QString, QString>> fakeSocialMatch(const QStringList& pattern, const QString& path) {
    // The leading slash yields an empty first segment on both sides: "/community/7" is "",
    // "community", "7" and fits "/community/:id" with id = "7". "/community/" doesn't fit, since a
    // parameter can't be empty.
    const QStringList segments = path.split(u'/');
    if (segments.size() != pattern.size()) return std::nullopt;
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (pattern[i].startsWith(u':')) {
            if (segments[i].isEmpty()) return std::nullopt;
            // Decoded after the split, so an escaped slash (%2F) stays inside its parameter
            // instead of adding a segment.
            parameters.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
        } else if (pattern[i] != segments[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

FakeSocialServer::Reply fakeSocialUnauthorized() {
    return FakeSocialServer::error(401, QStringLiteral("unauthorized"), QStringLiteral("Unauthorized"));
}

}  // namespace

// The request handlers hold this by shared_ptr, so it stays alive while a host can still call
// them. issueTokens, bearerUser, declare and accountReply don't lock: the caller must already hold
// the mutex, which isn't recursive, so locking again inside them would deadlock.
struct FakeSocialServer::State {
    mutable QMutex mutex;
    // Held by pointer so that a route keeps its address when the vector grows.
    std::vector<std::unique_ptr<FakeSocialRoute>> routes;
    std::vector<FakeSocialMount> mounts;
    QList<Request> log;
    // The token model: the user a sign-in signs in as, and one current
    // pair of tokens for each user signed in, so two accounts' sessions can
    // overlap as they do on the real server.
    QString userId;
    // Keyed by user id. An earlier user's record stays when another is served, so a session still
    // open for the first one keeps getting its own record.
    QHash<QString, json::Json> users;
    QHash<QString, QString> accessTokens;
    QHash<QString, QString> refreshTokens;
    // The last pair issued to anyone.
    QString accessToken;
    QString refreshToken;
    // Numbers the pairs across all users, so no two tokens are alike: "access-u1-1", then
    // "access-u1-2" after a refresh.
    int issued = 0;
    int refreshes = 0;
    // 0 lets refreshes through; any other value is the status they are refused with.
    int refuseRefreshStatus = 0;
    bool holdRefresh = false;
    bool holdSignIn = false;
    // Set once by the constructor, since the server behind them is of a different type in each of
    // the two set-ups.
    std::function<void()> releaseHeld;
    std::function<void(const QString&)> releaseHeldOn;
    std::function<int()> heldCount;

    // Overwriting the user's entries is what makes the previous pair stale, as bearerUser and the
    // refresh look only at these maps. Other users' pairs are untouched.
    void issueTokens(const QString& user) {
        ++issued;
        accessToken = QStringLiteral("access-%1-%2").arg(user).arg(issued);
        refreshToken = QStringLiteral("refresh-%1-%2").arg(user).arg(issued);
        accessTokens[user] = accessToken;
        refreshTokens[user] = refreshToken;
    }

    // Whom the request's bearer names; nothing for a missing or stale one.
    std::optional<QString> bearerUser(const QHash<QString, QString>& headers) const {
        // The lookup is case-sensitive, so header names have to arrive in lower case.
        const QString authorization = headers.value(QStringLiteral("authorization"));
        for (auto it = accessTokens.cbegin(); it != accessTokens.cend(); ++it) {
            if (authorization == QStringLiteral("Bearer ") + it.value()) return it.key();
        }
        return std::nullopt;
    }

    // Finds or adds the route, so route, enqueue, respond and failOn with the same method and
    // pattern all build up one script and share one call count.
    FakeSocialRoute& declare(const QString& method, const QString& pattern, Access access) {
        for (const std::unique_ptr<FakeSocialRoute>& route : routes) {
            if (route->method == method && route->pattern == pattern) {
                // Access can be tightened later but not loosened: failOn passes open, and that
                // must not lift a signedIn demand set earlier.
                if (access == Access::signedIn) route->access = access;
                return *route;
            }
        }
        auto route = std::make_unique<FakeSocialRoute>();
        route->method = method;
        route->pattern = pattern;
        if (fakeSocialIsPattern(pattern)) route->segments = pattern.split(u'/');
        route->access = access;
        routes.push_back(std::move(route));
        return *routes.back();
    }

    // Reached only for the four account endpoints that dispatch picks out, so whatever passes both
    // conditions is GET /user/me.
    Reply accountReply(const Request& request) {
        if ((request.path == u"/auth/login" || request.path == u"/auth/register") && request.method == u"POST") {
            // The credentials sent aren't looked at: the user last given to serveUser signs in,
            // and without one the answer is 401.
            if (userId.isEmpty()) return error(401, QStringLiteral("invalid_credentials"), QStringLiteral("No user."));
            issueTokens(userId);
            json::Json body = json::Json::object();
            body["refreshToken"] = json::toUtf8(refreshToken);
            body["jwt"] = json::toUtf8(accessToken);
            // The new pair is already in force while the reply is held; only its delivery waits.
            return holdSignIn ? held(json(200, body)) : json(200, body);
        }
        if (request.path == u"/auth/refresh" && request.method == u"POST") {
            // Counted before any refusal, so refreshCount includes the refused attempts.
            ++refreshes;
            if (refuseRefreshStatus != 0) {
                Reply refused = error(refuseRefreshStatus, QStringLiteral("refresh_refused"), QStringLiteral("Refused."));
                return holdRefresh ? held(std::move(refused)) : refused;
            }
            const json::Json* sent = json::presentMember(request.body, "refreshToken");
            // Looks the owner up by token. A token that is missing, not a string, unknown or
            // replaced by a later pair leaves the owner empty and gets 401.
            const QString owner = sent != nullptr && sent->is_string()
                                      ? refreshTokens.key(json::toQString(sent->get<std::string>()))
                                      : QString();
            if (owner.isEmpty()) return fakeSocialUnauthorized();
            issueTokens(owner);
            json::Json body = json::Json::object();
            body["refreshToken"] = json::toUtf8(refreshToken);
            body["jwt"] = json::toUtf8(accessToken);
            Reply reply = json(200, body);
            return holdRefresh ? held(std::move(reply)) : reply;
        }
        // GET "/user/me"
        if (!request.userId) return fakeSocialUnauthorized();
        json::Json body = json::Json::object();
        body["user"] = users.value(*request.userId, json::Json::object());
        return json(200, body);
    }

    // Parses without the lock, picks the answer under it, and runs responders and mounts after
    // releasing it.
    static Reply dispatch(const std::shared_ptr<State>& state, const QString& method, const QString& target,
                          const QHash<QString, QString>& headers, const QByteArray& rawBody) {
        Request request;
        request.method = method;
        const qsizetype question = target.indexOf(u'?');
        request.path = question < 0 ? target : target.left(question);
        // Removed so that patterns, mounts and the log are all written without the API's base
        // path.
        if (request.path.startsWith(basePath())) request.path.remove(0, basePath().size());
        if (question >= 0) {
            for (const QString& pair : target.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
                const qsizetype equals = pair.indexOf(u'=');
                // "a=1&b" becomes ("a", "1") and ("b", ""). Repeated names are all kept, in order.
                request.query.append({decodeQueryComponent(equals < 0 ? pair : pair.left(equals)),
                                      equals < 0 ? QString() : decodeQueryComponent(pair.mid(equals + 1))});
            }
        }
        request.headers = headers;
        request.rawBody = rawBody;
        // An empty or unparsable body becomes JSON null; rawBody still holds the bytes as sent.
        request.body = rawBody.isEmpty() ? json::Json() : json::parse(QByteArrayView(rawBody)).value_or(json::Json());

        Responder responder;
        MountHandler mounted;
        int call = 0;
        {
            QMutexLocker lock(&state->mutex);
            request.userId = state->bearerUser(headers);
            // These endpoints never reach routes or mounts, so a reply scripted for one of them is
            // not used.
            const bool account = (request.method == u"POST" &&
                                  (request.path == u"/auth/login" || request.path == u"/auth/register" ||
                                   request.path == u"/auth/refresh")) ||
                                 (request.method == u"GET" && request.path == u"/user/me");
            FakeSocialRoute* route = nullptr;
            if (!account) {
                // Exact paths go first, in a pass of their own, so a pattern declared earlier
                // can't take their requests. Among patterns, the first one declared that fits
                // wins.
                for (const std::unique_ptr<FakeSocialRoute>& candidate : state->routes) {
                    if (candidate->method == method && candidate->segments.isEmpty() &&
                        candidate->pattern == request.path) {
                        route = candidate.get();
                        break;
                    }
                }
                for (const std::unique_ptr<FakeSocialRoute>& candidate : state->routes) {
                    if (route != nullptr) break;
                    if (candidate->method != method || candidate->segments.isEmpty()) continue;
                    if (std::optional<QHash<QString, QString>> parameters =
                            fakeSocialMatch(candidate->segments, request.path)) {
                        request.parameters = std::move(*parameters);
                        route = candidate.get();
                    }
                }
            }
            // Logged before an answer is chosen but after the user and parameters are filled in,
            // so refused and unknown requests show up too.
            state->log.append(request);
            if (account) return state->accountReply(request);
            if (route != nullptr) {
                // Counted before the access check, so a 401 uses up a number: with failOn for call
                // 2, one refused call and then a signed-in one gets the failure.
                call = ++route->calls;
                if (route->access == Access::signedIn && !request.userId) return fakeSocialUnauthorized();
                // Leaves the queue alone: the reply that was next in line goes to the following
                // call.
                if (auto failure = route->failures.find(call); failure != route->failures.end()) {
                    return failure->second;
                }
                if (!route->queued.empty()) {
                    // Moved out first, because pop_front destroys the element.
                    Reply next = std::move(route->queued.front());
                    route->queued.pop_front();
                    return next;
                }
                // A declared route doesn't fall through to the mounts, even with its queue used up
                // and no responder.
                if (!route->responder) return error(404, QStringLiteral("no_scripted_reply"), QString());
                // Copied, so that it can run after the unlock even if respond replaces it
                // meanwhile.
                responder = route->responder;
            } else {
                // The longest prefix wins: for "/a/b/c", a mount at "/a/b/" beats one at "/a/". Of
                // two equal prefixes the earlier mount stays.
                const FakeSocialMount* best = nullptr;
                for (const FakeSocialMount& mount : state->mounts) {
                    if (request.path.startsWith(mount.prefix) &&
                        (best == nullptr || mount.prefix.size() > best->prefix.size())) {
                        best = &mount;
                    }
                }
                if (best == nullptr) return error(404, QStringLiteral("not_found"), QString());
                if (best->access == Access::signedIn && !request.userId) return fakeSocialUnauthorized();
                mounted = best->handler;
            }
        }
        // Outside the lock: a responder or a mount may script more.
        if (responder) return responder(request, call);
        if (std::optional<Reply> reply = mounted(request)) return std::move(*reply);
        return error(404, QStringLiteral("not_found"), QString());
    }
};

// Gives the first value of a repeated name. A name sent without a value gives an empty string,
// which differs from nothing at all.
std::optional<QString> FakeSocialServer::Request::queryValue(const QString& name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// Serves the methods listed under the base path. Each handler keeps its own shared reference to
// the state, not a pointer to this object.
FakeSocialServer::FakeSocialServer() : state_(std::make_shared<State>()), own_(std::make_unique<LocalHttpServer>()) {
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        own_->routePrefix(QString::fromLatin1(method), basePath() + u'/',
                          [state = state_](const LocalHttpServer::Request& raw) {
                              return State::dispatch(state, raw.method, raw.target, raw.headers, raw.body);
                          });
    }
    state_->releaseHeld = [server = own_.get()] { server->releaseHeld(); };
    // The server of its own knows requests by their full path, so the base path is put back here;
    // a host is given the path as it is.
    state_->releaseHeldOn = [server = own_.get()](const QString& path) { server->releaseHeld(basePath() + path); };
    state_->heldCount = [server = own_.get()] { return server->heldCount(); };
}

// The host is not owned, and must still exist whenever apiBaseUrl, releaseHeld or heldCount is
// called.
FakeSocialServer::FakeSocialServer(FakeQuilloryServer& host) : state_(std::make_shared<State>()), host_(&host) {
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        host.servePrefix(QString::fromLatin1(method), QStringLiteral("/"),
                         [state = state_](const FakeQuilloryServer::Request& request) {
                             // The host hands over path and query apart and without the base path;
                             // they are joined into the form that dispatch takes to pieces.
                             const QString target = basePath() + request.path +
                                                    (request.query.isEmpty() ? QString() : u'?' + request.query);
                             return State::dispatch(state, request.method, target, request.headers, request.body);
                         });
    }
    state_->releaseHeld = [server = host_] { server->releaseHeld(); };
    state_->releaseHeldOn = [server = host_](const QString& path) { server->releaseHeld(path); };
    state_->heldCount = [server = host_] { return server->heldCount(); };
}

FakeSocialServer::~FakeSocialServer() = default;

QString FakeSocialServer::apiBaseUrl() const {
    return host_ != nullptr ? host_->apiBaseUrl() : own_->baseUrl().toString() + basePath();
}

void FakeSocialServer::route(const QString& method, const QString& pattern, Access access) {
    QMutexLocker lock(&state_->mutex);
    state_->declare(method, pattern, access);
}

void FakeSocialServer::enqueue(const QString& method, const QString& pattern, Reply reply, Access access) {
    QMutexLocker lock(&state_->mutex);
    state_->declare(method, pattern, access).queued.push_back(std::move(reply));
}

void FakeSocialServer::respond(const QString& method, const QString& pattern, Responder responder, Access access) {
    QMutexLocker lock(&state_->mutex);
    state_->declare(method, pattern, access).responder = std::move(responder);
}

// The number n counts from the route's first call, including calls made before this one, so a
// number already passed has no effect.
void FakeSocialServer::failOn(const QString& method, const QString& pattern, int n, Reply reply) {
    QMutexLocker lock(&state_->mutex);
    state_->declare(method, pattern, Access::open).failures[n] = std::move(reply);
}

void FakeSocialServer::mount(const QString& prefix, MountHandler handler, Access access) {
    QMutexLocker lock(&state_->mutex);
    state_->mounts.push_back(FakeSocialMount{prefix, std::move(handler), access});
}

// Anything but an object is replaced by one, and an id the record already has is kept: a null user
// for "u1" is stored as {"id": "u1"}. Tokens issued earlier stay valid.
void FakeSocialServer::serveUser(const QString& userId, json::Json user) {
    QMutexLocker lock(&state_->mutex);
    state_->userId = userId;
    if (!user.is_object()) user = json::Json::object();
    if (!user.contains("id")) user["id"] = json::toUtf8(userId);
    state_->users[userId] = std::move(user);
}

// Goes through the controller's real password sign-in. Throwing on failure stops a test at its
// set-up instead of letting it go on signed out.
void FakeSocialServer::signIn(user::UserSessionController& session, const QString& userId, json::Json user) {
    serveUser(userId, std::move(user));
    const bool signedIn = run(session.signInWithPassword(userId + QStringLiteral("@example.org"),
                                                         QStringLiteral("password")));
    if (!signedIn || !session.isAuthenticated()) {
        throw std::runtime_error("FakeSocialServer::signIn: the session did not sign in");
    }
}

// Makes every user's access token stale but keeps the refresh tokens, so the next request gets 401
// and a refresh can still succeed. accessToken() goes on returning the last one issued.
void FakeSocialServer::expireAccessToken() {
    QMutexLocker lock(&state_->mutex);
    state_->accessTokens.clear();
}

QString FakeSocialServer::accessToken() const {
    QMutexLocker lock(&state_->mutex);
    return state_->accessToken;
}

QString FakeSocialServer::refreshToken() const {
    QMutexLocker lock(&state_->mutex);
    return state_->refreshToken;
}

int FakeSocialServer::refreshCount() const {
    QMutexLocker lock(&state_->mutex);
    return state_->refreshes;
}

void FakeSocialServer::refuseRefresh(int status) {
    QMutexLocker lock(&state_->mutex);
    state_->refuseRefreshStatus = status;
}

void FakeSocialServer::holdRefresh(bool hold) {
    QMutexLocker lock(&state_->mutex);
    state_->holdRefresh = hold;
}

void FakeSocialServer::holdSignIn(bool hold) {
    QMutexLocker lock(&state_->mutex);
    state_->holdSignIn = hold;
}

// No lock is needed for the callback itself, as it isn't changed after construction.
void FakeSocialServer::releaseHeld() { state_->releaseHeld(); }

void FakeSocialServer::releaseHeld(const QString& path) { state_->releaseHeldOn(path); }

int FakeSocialServer::heldCount() const { return state_->heldCount(); }

// Returns a copy, so the caller can walk it while more requests are logged.
QList<FakeSocialServer::Request> FakeSocialServer::requests() const {
    QMutexLocker lock(&state_->mutex);
    return state_->log;
}

QList<FakeSocialServer::Request> FakeSocialServer::requestsTo(const QString& method, const QString& path) const {
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.method == method && request.path == path) matching.append(request);
    }
    return matching;
}

// qWaitFor keeps processing events between checks, so work on this thread goes on. Requests logged
// before the call count as well; false means the limit passed first.
bool FakeSocialServer::waitForRequests(const QString& method, const QString& path, int n,
                                       std::chrono::milliseconds limit) const {
    return QTest::qWaitFor([&] { return requestsTo(method, path).size() >= n; }, int(limit.count()));
}

// Only the logs are emptied: route call counts, queued replies and refreshCount carry on.
void FakeSocialServer::clearRequests() {
    {
        QMutexLocker lock(&state_->mutex);
        state_->log.clear();
    }
    // A server of its own logs the raw requests too; a host's log is the host's.
    if (own_) own_->clearRequests();
}

FakeSocialServer::Reply FakeSocialServer::json(int status, const json::Json& body) {
    Reply reply;
    reply.status = status;
    reply.body = json::dumpCompact(body);
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::item(const json::Json& item) {
    json::Json body = json::Json::object();
    body["item"] = item;
    return json(200, body);
}

// total is the number of matches over all pages, so it may exceed the array's size.
FakeSocialServer::Reply FakeSocialServer::items(const json::Json& array, qint64 total, qint64 page, qint64 pageSize) {
    json::Json body = json::Json::object();
    body["items"] = array;
    body["total"] = total;
    body["page"] = page;
    body["pageSize"] = pageSize;
    return json(200, body);
}

// An empty code or message leaves its member out, so error(500, "", "") has the body {}.
FakeSocialServer::Reply FakeSocialServer::error(int status, const QString& code, const QString& message) {
    json::Json body = json::Json::object();
    if (!code.isEmpty()) body["error"] = json::toUtf8(code);
    if (!message.isEmpty()) body["message"] = json::toUtf8(message);
    return json(status, body);
}

// Rewrites the body, so it has to be applied to a JSON reply; one that doesn't parse is replaced
// by an object with this member alone. seconds is any JSON value, so it needn't be a number.
FakeSocialServer::Reply FakeSocialServer::withRetryAfterSec(Reply reply, const json::Json& seconds) {
    json::Json body = json::parse(QByteArrayView(reply.body)).value_or(json::Json::object());
    body["retryAfterSec"] = seconds;
    reply.body = json::dumpCompact(body);
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::withHeader(Reply reply, const QByteArray& name, const QByteArray& value) {
    reply.headers.insert(name, value);
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::html(int status, const QByteArray& page) {
    return raw(status, page, "text/html; charset=utf-8");
}

FakeSocialServer::Reply FakeSocialServer::empty(int status) { return raw(status, QByteArray()); }

FakeSocialServer::Reply FakeSocialServer::raw(int status, const QByteArray& body, const QByteArray& contentType) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

// Writes one byte per character: "é" is the single byte E9, which is not valid UTF-8 by itself, so
// a client has to heed the charset.
FakeSocialServer::Reply FakeSocialServer::latin1(int status, const QString& text) {
    QStringEncoder encoder(QStringEncoder::Latin1);
    return raw(status, encoder.encode(text), "application/json; charset=ISO-8859-1");
}

// Only marks the reply. It can be combined with the other builders, since each changes its own
// part of a Reply.
FakeSocialServer::Reply FakeSocialServer::held(Reply reply) {
    reply.ending = Ending::heldUntilReleased;
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::delayed(Reply reply, std::chrono::milliseconds delay) {
    reply.delay = delay;
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::dropped() {
    Reply reply;
    reply.ending = Ending::dropConnection;
    return reply;
}

FakeSocialServer::Reply FakeSocialServer::neverAnswered() {
    Reply reply;
    reply.ending = Ending::neverAnswer;
    return reply;
}

SocialTestSession::SocialTestSession(const FakeSocialServer& server)
    : secure(std::make_shared<app::MemoryAppSecureStore>()), timers(std::make_shared<FakeSingleShotTimer>()) {
    // Both addresses lead to the fake server, so the choice of environment can't send a request
    // elsewhere. The address is read once, here.
    user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
    settings.developmentApiBaseUrl = server.apiBaseUrl();
    settings.productionApiBaseUrl = server.apiBaseUrl();
    config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                           QStringLiteral("zh"));
    tokens = std::make_shared<user::SecureUserTokenStore>(secure);
    // Shared by the identity snapshots and the sign-out marker, and kept in memory, so nothing
    // carries over to another SocialTestSession.
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    user::UserSessionControllerServices services;
    services.repository = std::make_shared<user::QuilloryUserAuthRepository>(config, tokens);
    services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    // A separate instance from the one in timers.
    services.timer = std::make_shared<FakeSingleShotTimer>();
    controller = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
    // Comes last because it wraps the finished controller.
    socialSession = social::socialSessionOf(controller);
}

SocialTestSession::~SocialTestSession() = default;

}  // namespace quillory::test
