/*
 * Answers requests below the base path from a table of scripted replies and responders that the
 * test thread fills and the server's thread reads, so one mutex guards it. Scripting a route first
 * stores the reply or responder and then installs a single handler for that method and path; the
 * handler looks the table up afresh at each request. Prefix handlers, uploads, generated images
 * and the desktop start page go straight to the HTTP server and bypass the table. The request log
 * belongs to the HTTP server and is translated to paths under the base whenever it is read. The
 * static functions only build reply values.
 */
#include "fake_quillory_server.h"

#include <QHash>
#include <QTest>
#include <QMutex>
#include <QUrlQuery>

#include <deque>
#include <map>

namespace quillory::test {

// Scripts for the routes, each map keyed by method and path under the base. An entry in calls has
// two jobs: it numbers the requests, and its mere presence means the route's handler is installed.
// Hold the mutex for any access.
struct FakeQuilloryServer::Queues {
    QMutex mutex;
    std::map<std::pair<QString, QString>, std::deque<Reply>> replies;
    std::map<std::pair<QString, QString>, Responder> responders;
    std::map<std::pair<QString, QString>, int> calls;
};

namespace {

// Splits the target at the first "?" and takes off the base: "/api/quillory/term?page=2" becomes
// path "/term" and query "page=2".
FakeQuilloryServer::Request fakeQuilloryRequest(const LocalHttpServer::Request& raw) {
    FakeQuilloryServer::Request request;
    request.method = raw.method;
    const qsizetype question = raw.target.indexOf(u'?');
    QString path = question < 0 ? raw.target : raw.target.left(question);
    // A target outside the base keeps its whole path, so it still shows up in the log and cannot
    // be mistaken for a scripted route.
    if (path.startsWith(FakeQuilloryServer::basePath())) {
        path.remove(0, FakeQuilloryServer::basePath().size());
    }
    request.path = path;
    request.query = question < 0 ? QString() : raw.target.mid(question + 1);
    request.headers = raw.headers;
    request.body = raw.body;
    return request;
}

}  // namespace

FakeQuilloryServer::FakeQuilloryServer() : queues_(std::make_shared<Queues>()) {}

FakeQuilloryServer::FakeQuilloryServer(int port)
    : queues_(std::make_shared<Queues>()), server_(LocalHttpServer::Transport::plain, port) {}

FakeQuilloryServer::~FakeQuilloryServer() = default;

QString FakeQuilloryServer::apiBaseUrl() const {
    return server_.baseUrl().toString() + basePath();
}

void FakeQuilloryServer::enqueue(const QString& method, const QString& path, Reply reply) {
    {
        // The inner block releases the mutex before ensureRoute() locks it again; QMutex is not
        // recursive, so holding it across that call would deadlock. Storing the reply first also
        // means that the first request to a new route finds it.
        QMutexLocker lock(&queues_->mutex);
        queues_->replies[{method, path}].push_back(std::move(reply));
    }
    ensureRoute(method, path);
}

void FakeQuilloryServer::respond(const QString& method, const QString& path, Responder responder) {
    {
        QMutexLocker lock(&queues_->mutex);
        // Replies still queued for the route are kept and go out first, and the call count runs
        // on.
        queues_->responders[{method, path}] = std::move(responder);
    }
    ensureRoute(method, path);
}

// Installs the route's handler once, however often the route is scripted. Later replies and
// responders need no new handler, because it reads the shared table at each request.
void FakeQuilloryServer::ensureRoute(const QString& method, const QString& path) {
    {
        QMutexLocker lock(&queues_->mutex);
        // try_emplace() leaves an existing count alone and reports false, which tells that the
        // handler is already there.
        if (!queues_->calls.try_emplace({method, path}, 0).second) {
            return;
        }
    }
    // The handler holds its own reference to the table instead of the fake's this pointer, so the
    // table lives at least as long as the handler.
    server_.route(method, basePath() + path, [queues = queues_, key = std::pair{method, path}](
                                                 const LocalHttpServer::Request& raw) {
        Responder responder;
        int call = 0;
        {
            QMutexLocker lock(&queues->mutex);
            // Counted before a reply is chosen, so queued replies and 404s count too. With two
            // replies queued and then a responder, the third request reaches the responder as call
            // 3.
            call = ++queues->calls[key];
            std::deque<Reply>& pending = queues->replies[key];
            if (!pending.empty()) {
                Reply next = std::move(pending.front());
                pending.pop_front();
                return next;
            }
            const auto found = queues->responders.find(key);
            if (found == queues->responders.end()) {
                return answer(404, QByteArrayLiteral("{\"error\":\"no_scripted_reply\"}"));
            }
            // Copied under the lock, so that respond() can replace the stored responder while this
            // one is still running.
            responder = found->second;
        }
        // Outside the lock: a responder may script more replies.
        return responder(fakeQuilloryRequest(raw), call);
    });
}

// Counts what is already in the log, so requests from before this call help to reach n unless
// clearRequests() dropped them. More than n is also a success.
bool FakeQuilloryServer::waitForRequests(const QString& method, const QString& path, int n,
                                         std::chrono::milliseconds limit) const {
    return QTest::qWaitFor([&] { return requestsTo(method, path).size() >= n; }, int(limit.count()));
}

void FakeQuilloryServer::servePrefix(const QString& method, const QString& prefix, Handler handler) {
    server_.routePrefix(method, basePath() + prefix, [handler = std::move(handler)](const LocalHttpServer::Request& raw) {
        return handler(fakeQuilloryRequest(raw));
    });
}

// The filter sees the request with its path under the base, as responders do, and takes ownership
// of the reply.
void FakeQuilloryServer::filterReplies(ReplyFilter filter) {
    server_.filterReplies([filter = std::move(filter)](const LocalHttpServer::Request& raw, Reply reply) {
        return filter(fakeQuilloryRequest(raw), std::move(reply));
    });
}

QList<FakeQuilloryServer::Request> FakeQuilloryServer::requests() const {
    QList<Request> all;
    for (const LocalHttpServer::Request& raw : server_.requests()) {
        all.append(fakeQuilloryRequest(raw));
    }
    return all;
}

// The query does not matter: "/term?page=2" counts for "/term". The path has to match exactly as
// it was sent, percent-encoding included.
QList<FakeQuilloryServer::Request> FakeQuilloryServer::requestsTo(const QString& method, const QString& path) const {
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.method == method && request.path == path) {
            matching.append(request);
        }
    }
    return matching;
}

// Sets only status and body; content type, headers and ending keep the defaults of Response, and
// callers change them on the returned value.
FakeQuilloryServer::Reply FakeQuilloryServer::answer(int status, const QByteArray& body) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeQuilloryServer::Reply FakeQuilloryServer::answerJson(int status, const json::Json& body) {
    return answer(status, json::dumpCompact(body));
}

FakeQuilloryServer::Reply FakeQuilloryServer::page(int status, const QByteArray& html) {
    Reply reply = answer(status, html);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

FakeQuilloryServer::Reply FakeQuilloryServer::authAnswer(const QString& refreshToken, const QString& jwt) {
    json::Json body = json::Json::object();
    body["refreshToken"] = json::toUtf8(refreshToken);
    body["jwt"] = json::toUtf8(jwt);
    return answerJson(200, body);
}

FakeQuilloryServer::Reply FakeQuilloryServer::userRecord(const json::Json& user) {
    json::Json body = json::Json::object();
    body["user"] = user;
    return answerJson(200, body);
}

FakeQuilloryServer::Reply FakeQuilloryServer::dropped() {
    Reply reply;
    reply.ending = Ending::dropConnection;
    return reply;
}

// Changes only the ending, so any reply can be wrapped, but an ending set before, such as that of
// dropped(), is lost.
FakeQuilloryServer::Reply FakeQuilloryServer::held(Reply reply) {
    reply.ending = Ending::heldUntilReleased;
    return reply;
}

FakeQuilloryServer::Reply FakeQuilloryServer::dataList(const json::Json& items, std::optional<qint64> total) {
    json::Json body = json::Json::object();
    body["data"] = items;
    // Tests whether a total was given, not its value: a total of 0 is written, and only nullopt
    // leaves the key out.
    if (total) {
        body["total"] = *total;
    }
    return answerJson(200, body);
}

FakeQuilloryServer::Reply FakeQuilloryServer::eventStream(QList<StreamPart> parts, Ending ending) {
    Reply reply;
    reply.contentType = "text/event-stream";
    reply.stream = std::move(parts);
    reply.ending = ending;
    return reply;
}

// The blank line ends the event in the event-stream format; without it a reader would join this
// event with the next. {"a":1} becomes "data: {"a":1}" and two line feeds.
QByteArray FakeQuilloryServer::dataLine(const json::Json& event) {
    return QByteArrayLiteral("data: ") + json::dumpCompact(event) + QByteArrayLiteral("\n\n");
}

// Keeps no list of ids: every task request searches the log for a generate request with that key.
// A task asked for before its generate request gets 404, and clearRequests() makes the known ids
// unknown again.
void FakeQuilloryServer::keepGeneratedImages(const json::Json& images) {
    const QString prefix = basePath() + QStringLiteral("/ai/images/tasks/");
    // The server stops before the fake goes, so its handlers may use it.
    server_.routePrefix(QStringLiteral("GET"), prefix, [this, prefix, images](const LocalHttpServer::Request& raw) {
        const QString id = raw.path.mid(prefix.size());
        for (const Request& request : requestsTo(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"))) {
            if (request.headers.value(QStringLiteral("idempotency-key")) == id) {
                json::Json body = json::Json::object();
                body["ok"] = true;
                body["operationId"] = json::toUtf8(id);
                body["data"] = images;
                return answerJson(200, body);
            }
        }
        return answer(404, QByteArrayLiteral("{\"code\":\"not_found\"}"));
    });
}

FakeQuilloryServer::Reply FakeQuilloryServer::neverAnswered() {
    Reply reply;
    reply.ending = Ending::neverAnswer;
    return reply;
}

FakeQuilloryServer::Reply FakeQuilloryServer::uploadAnswer(const json::Json& item) {
    json::Json body = json::Json::object();
    body["ok"] = true;
    body["item"] = item;
    return answerJson(200, body);
}

void FakeQuilloryServer::keepUploads() {
    struct Stored {
        QMutex mutex;
        QHash<QString, QByteArray> objects;
    };
    // Shared by the two handlers below, which keep the stored bytes alive after this function
    // returns.
    auto stored = std::make_shared<Stored>();
    server_.route(QStringLiteral("POST"), basePath() + QStringLiteral("/upload/file"),
                  [stored](const LocalHttpServer::Request& raw) {
                      const qsizetype question = raw.target.indexOf(u'?');
                      const QUrlQuery asked(question < 0 ? QString() : raw.target.mid(question + 1));
                      // Held from reading the size to the insert, so two uploads cannot get the
                      // same number. The first upload of "a.png" becomes "uploads/1-a.png", and as
                      // nothing is removed, no number comes back.
                      QMutexLocker lock(&stored->mutex);
                      const QString key = QStringLiteral("uploads/%1-%2")
                                              .arg(stored->objects.size() + 1)
                                              .arg(asked.queryItemValue(QStringLiteral("fileName")));
                      stored->objects.insert(key, raw.body);
                      json::Json item = json::Json::object();
                      item["provider"] = "local";
                      item["url"] = "file-not-served-here";
                      item["objectKey"] = json::toUtf8(key);
                      item["size"] = raw.body.size();
                      item["mimeType"] = json::toUtf8(raw.headers.value(QStringLiteral("content-type")));
                      return uploadAnswer(item);
                  });
    const QString prefix = basePath() + QStringLiteral("/upload/files/");
    server_.routePrefix(QStringLiteral("GET"), prefix, [stored, prefix](const LocalHttpServer::Request& raw) {
        QMutexLocker lock(&stored->mutex);
        // What follows the prefix is the whole object key, its own "uploads/" included, so the
        // first file is read at "/upload/files/uploads/1-a.png".
        const auto found = stored->objects.constFind(raw.path.mid(prefix.size()));
        if (found == stored->objects.constEnd()) return answer(404, QByteArray());
        Reply reply = answer(200, *found);
        reply.contentType = "application/octet-stream";
        return reply;
    });
}

// ---- Browser sign-in and the legacy-account bridge ----

void FakeQuilloryServer::serveDesktopStart(const QString& provider, const QString& code,
                                           std::optional<QString> redirectUri) {
    const QString path = basePath() + QStringLiteral("/auth/desktop/") + provider + QStringLiteral("/start");
    server_.route(QStringLiteral("GET"), path, [provider, code, redirectUri](const LocalHttpServer::Request& raw) {
        const qsizetype question = raw.target.indexOf(u'?');
        const QUrlQuery asked(question < 0 ? QString() : raw.target.mid(question + 1));
        // The code is percent-encoded because it may hold characters that would split the
        // callback's query: "a&b" travels as "a%26b". The same goes for the redirect URI below.
        QString callback = QStringLiteral("nonce=") + asked.queryItemValue(QStringLiteral("nonce")) +
                           QStringLiteral("&provider=") + provider + QStringLiteral("&code=") +
                           QString::fromLatin1(QUrl::toPercentEncoding(code));
        if (redirectUri) {
            callback += QStringLiteral("&redirectUri=") + QString::fromLatin1(QUrl::toPercentEncoding(*redirectUri));
        }
        Reply reply = answer(302, QByteArray());
        // Both values go into one arg() call, which fills the places in a single pass, so percent
        // signs inside the values are not taken for place markers.
        reply.headers.insert("Location", QStringLiteral("http://127.0.0.1:%1/callback?%2")
                                             .arg(asked.queryItemValue(QStringLiteral("port")),
                                                  callback)
                                             .toUtf8());
        return reply;
    });
}

// The legacy id is taken as JSON, so a test can send a string, a number or null.
FakeQuilloryServer::Reply FakeQuilloryServer::legacyUpgradeAnswer(const QString& refreshToken, const QString& jwt,
                                                                  const json::Json& legacyUserId) {
    json::Json body = json::Json::object();
    body["refreshToken"] = json::toUtf8(refreshToken);
    body["jwt"] = json::toUtf8(jwt);
    body["migration"] = json::Json::object();
    body["migration"]["legacyUserId"] = legacyUserId;
    return answerJson(200, body);
}

FakeQuilloryServer::Reply FakeQuilloryServer::legacyCard(const json::Json& card) {
    json::Json body = json::Json::object();
    body["card"] = card;
    return answerJson(200, body);
}

// ---- end of browser sign-in and legacy-account bridge ----

}  // namespace quillory::test
