#pragma once
// The social service on 127.0.0.1 for tests: the one fake of the social API,
// which every community, academy, forum, message, invitation, store, call
// and wallet test extends. It serves under "/api/quillory", alone on a port
// of its own or mounted on a FakeQuilloryServer (same base and port, so the
// account and the social answers come from one server; the host's own
// scripted routes go first).
//
//     FakeSocialServer server;                         // or FakeSocialServer server(accountServer);
//     SocialTestSession session(server);
//     server.signIn(*session.controller, "u1", {{"nickname", "Ann"}});
//     server.respond("GET", "/community/:id", [](const FakeSocialServer::Request& request, int) {
//         return FakeSocialServer::item({{"id", json::toUtf8(request.parameters["id"])}});
//     }, FakeSocialServer::Access::signedIn);
//     server.failOn("GET", "/community/:id", 1, FakeSocialServer::error(503, "busy", "稍后再试"));
//
// Routes match by method and pattern (":name" takes one segment, decoded
// into Request::parameters); exact paths go before patterns, patterns in the
// order they were first declared, then the mounts by longest prefix. A
// request on a route takes, in this order: the failure scripted for its call
// number, the next queued reply, the responder; else 404
// {"error": "no_scripted_reply"}. Paths no route or mount takes answer 404
// {"error": "not_found"}.
//
// Token model: signIn (or serveUser, then a client's "/auth/login" or
// "/auth/register") issues an access and a refresh token and signs the
// session controller in through the real account client ("/auth/login",
// then "/user/me"). Each user keeps one current pair, so a sign-in of one
// leaves another's tokens valid. Routes and mounts declared Access::signedIn
// answer 401 {"error": "unauthorized"} for a missing or stale bearer (the
// call is still counted). expireAccessToken() makes every current access
// token stale. "/auth/refresh" rotates the pair of the user whose refresh
// token it is sent and is counted; it can refuse with a status or be held
// until releaseHeld(). "/user/me" answers the record of the bearer's user.
//
// Handlers, responders and mounts run on the server's thread; they should
// only read what the test set up before, or state of their own behind a lock.

#include "local_http_server.h"

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::app {
class MemoryAppSecureStore;
}

namespace quillory::user {
class UserAuthFeatureConfig;
class UserSessionController;
class UserTokenStore;
}  // namespace quillory::user

namespace quillory::social {
class SocialSession;
}

namespace quillory::test {

class FakeQuilloryServer;
class FakeSingleShotTimer;

class FakeSocialServer {
public:
    using Reply = LocalHttpServer::Response;
    using Ending = LocalHttpServer::Ending;
    struct Request {
        QString method;
        QString path;  // under the base, exactly as sent (still percent-encoded)
        QList<std::pair<QString, QString>> query;  // decoded pairs in the order sent
        QHash<QString, QString> headers;  // names in lower case
        json::Json body;  // the body as ordered JSON; null when empty or not JSON
        QByteArray rawBody;
        QHash<QString, QString> parameters;  // the pattern's ":name" segments, decoded
        std::optional<QString> userId;  // whom a current bearer names

        // The first value of the query parameter; nothing when it was not sent.
        std::optional<QString> queryValue(const QString& name) const;
    };
    enum class Access { open, signedIn };
    using Responder = std::function<Reply(const Request&, int callNumber)>;
    // Answers what it serves under its prefix; nothing passes on to a 404.
    using MountHandler = std::function<std::optional<Reply>(const Request&)>;

    static QString basePath() { return QStringLiteral("/api/quillory"); }

    FakeSocialServer();
    explicit FakeSocialServer(FakeQuilloryServer& host);
    ~FakeSocialServer();
    FakeSocialServer(const FakeSocialServer&) = delete;
    FakeSocialServer& operator=(const FakeSocialServer&) = delete;

    // "http://127.0.0.1:<port>/api/quillory".
    QString apiBaseUrl() const;

    // ---- routes ----
    void route(const QString& method, const QString& pattern, Access access = Access::open);
    void enqueue(const QString& method, const QString& pattern, Reply reply, Access access = Access::open);
    // Replaces an earlier responder of the route.
    void respond(const QString& method, const QString& pattern, Responder responder, Access access = Access::open);
    // The n-th request on the route (1 for the first) gets this reply.
    void failOn(const QString& method, const QString& pattern, int n, Reply reply);
    // Requests under the prefix (a path under the base) that no route takes:
    // later features keep their own domain's state here.
    void mount(const QString& prefix, MountHandler handler, Access access = Access::open);

    // ---- tokens ----
    // Signs the controller in as this user (the record gets "id" when it
    // lacks one) through its account client, which must talk to this server.
    void signIn(user::UserSessionController& session, const QString& userId, json::Json user = json::Json::object());
    // From now on "/auth/login" and "/auth/register" sign whoever asks in as
    // this user (the record gets "id" when it lacks one).
    void serveUser(const QString& userId, json::Json user = json::Json::object());
    void expireAccessToken();
    // The last pair issued, to whichever user.
    QString accessToken() const;
    QString refreshToken() const;
    // "/auth/refresh" requests so far, refused ones included.
    int refreshCount() const;
    // From now on "/auth/refresh" answers this status without rotating
    // anything; 0 accepts again.
    void refuseRefresh(int status);
    // From now on the answers of "/auth/refresh" are held until releaseHeld().
    void holdRefresh(bool hold);
    // From now on the answers of "/auth/login" and "/auth/register" are held
    // until releaseHeld(); their tokens are issued as the request arrives.
    void holdSignIn(bool hold);
    // Sends the held replies waiting now.
    void releaseHeld();
    // Only those answering requests for this path under the base.
    void releaseHeld(const QString& path);
    int heldCount() const;

    // ---- the log ----
    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& method, const QString& path) const;
    // Keeps the event loop running until n requests reached the path.
    bool waitForRequests(const QString& method, const QString& path, int n,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    void clearRequests();

    // ---- replies ----
    static Reply json(int status, const json::Json& body);
    static Reply ok(const json::Json& body = json::Json::object()) { return json(200, body); }
    // {"item": item}
    static Reply item(const json::Json& item);
    // {"items": array, "total", "page", "pageSize"}
    static Reply items(const json::Json& array, qint64 total, qint64 page, qint64 pageSize);
    // {"error": code, "message": message}
    static Reply error(int status, const QString& code, const QString& message);
    // The reply's JSON object with "retryAfterSec" added.
    static Reply withRetryAfterSec(Reply reply, const json::Json& seconds);
    static Reply withHeader(Reply reply, const QByteArray& name, const QByteArray& value);
    static Reply html(int status, const QByteArray& page);
    static Reply empty(int status);
    // Bytes sent as "application/json" as they are: non-object JSON, bad UTF-8.
    static Reply raw(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    // The text in ISO-8859-1, labelled so.
    static Reply latin1(int status, const QString& text);
    static Reply held(Reply reply);
    static Reply delayed(Reply reply, std::chrono::milliseconds delay);
    static Reply dropped();
    static Reply neverAnswered();

private:
    struct State;

    std::shared_ptr<State> state_;
    FakeQuilloryServer* host_ = nullptr;
    std::unique_ptr<LocalHttpServer> own_;  // last, so it stops before the state goes
};

// A session against a FakeSocialServer: the account configuration with both
// bases on the server, the token store over a memory secure store, and a
// session controller over the real account client. timers drives the
// social client's limits and waits in tests:
//
//     QuillorySocialClient client(session.config, session.socialSession, session.tokens, session.timers);
struct SocialTestSession {
    explicit SocialTestSession(const FakeSocialServer& server);
    ~SocialTestSession();

    std::shared_ptr<user::UserAuthFeatureConfig> config;
    std::shared_ptr<app::MemoryAppSecureStore> secure;
    std::shared_ptr<user::UserTokenStore> tokens;
    std::shared_ptr<user::UserSessionController> controller;
    // The controller as the social client takes it.
    std::shared_ptr<social::SocialSession> socialSession;
    std::shared_ptr<FakeSingleShotTimer> timers;
};

}  // namespace quillory::test
