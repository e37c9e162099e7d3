#pragma once
// The account server on 127.0.0.1 for tests: serves under "/api/quillory",
// answers each route from a queue of scripted replies in order, and records
// every request it receives.
//
//     FakeQuilloryServer server;
//     server.enqueue("POST", "/auth/login", FakeQuilloryServer::authAnswer("r1", "j1"));
//     server.enqueue("GET", "/user/me", FakeQuilloryServer::userRecord({{"id", "u1"}}));
//
// Routes are matched without the query, so "/term", "/avatar",
// "/checkin/status" and "/checkin/claim" are scripted like any other. The AI
// gateway's routes too: "/ai/text/json", "/ai/images/generate" (a delay
// stands for a slow generation), "/ai/images/tasks/<id>", and
// "/ai/text/stream" answered by eventStream():
//
//     server.enqueue("POST", "/ai/text/stream", FakeQuilloryServer::eventStream(
//         {{FakeQuilloryServer::dataLine(chunk)}, {FakeQuilloryServer::dataLine(done), 20ms}}));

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

namespace quillory::test {

class FakeQuilloryServer {
public:
    using Reply = LocalHttpServer::Response;
    using Ending = LocalHttpServer::Ending;
    using StreamPart = LocalHttpServer::StreamPart;
    using StreamRecord = LocalHttpServer::StreamRecord;
    struct Request {
        QString method;
        QString path;  // under the base, exactly as sent (still percent-encoded)
        QString query;  // after "?", empty when none
        QHash<QString, QString> headers;  // names in lower case
        QByteArray body;
    };

    static QString basePath() { return QStringLiteral("/api/quillory"); }

    FakeQuilloryServer();
    // On this port of 127.0.0.1 (0 for a free one); throws when it is taken.
    explicit FakeQuilloryServer(int port);
    ~FakeQuilloryServer();
    FakeQuilloryServer(const FakeQuilloryServer&) = delete;
    FakeQuilloryServer& operator=(const FakeQuilloryServer&) = delete;

    // "http://127.0.0.1:<port>/api/quillory".
    QString apiBaseUrl() const;

    // Queues a reply for the method and the path under the base. A route
    // whose queue is empty, and any route never scripted, answers 404.
    void enqueue(const QString& method, const QString& path, Reply reply);

    // Answers the route once its queue is empty, with the request and its
    // call number on the route (1 for the first request, scripted replies
    // counted too): a test answers by what the request names. Runs on the
    // server's thread; replaces an earlier responder of the route.
    using Responder = std::function<Reply(const Request&, int callNumber)>;
    void respond(const QString& method, const QString& path, Responder responder);
    // Keeps the event loop running until n requests reached the route, up
    // to the limit; false when they did not come.
    bool waitForRequests(const QString& method, const QString& path, int n,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // Every request in arrival order, unscripted ones included.
    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& method, const QString& path) const;
    // Forgets the requests logged so far.
    void clearRequests() { server_.clearRequests(); }

    // Sees every reply before it goes out, scripted or not, a 404 too, and
    // answers what is sent instead. Runs on the server's thread.
    using ReplyFilter = std::function<Reply(const Request&, Reply)>;
    void filterReplies(ReplyFilter filter);

    static Reply answer(int status, const QByteArray& body);
    static Reply answerJson(int status, const json::Json& body);
    static Reply page(int status, const QByteArray& html);
    // {"refreshToken": ..., "jwt": ...}
    static Reply authAnswer(const QString& refreshToken, const QString& jwt);
    // {"user": user}, the answer of "/user/me".
    static Reply userRecord(const json::Json& user);
    static Reply dropped();
    static Reply neverAnswered();
    // The reply, sent only once releaseHeld() is called.
    static Reply held(Reply reply);
    // {"data": items} with "total" when given: the catalogue's "/term" and "/avatar".
    static Reply dataList(const json::Json& items, std::optional<qint64> total = std::nullopt);

    // A 200 "text/event-stream" body written part by part; it ends normally,
    // or with Ending::dropConnection breaks off after the last part.
    static Reply eventStream(QList<StreamPart> parts, Ending ending = Ending::reply);
    // "data: " + the compact event + a blank line.
    static QByteArray dataLine(const json::Json& event);
    // Every streamed reply in the order they began: when the first part went
    // out and whether the client went away before the end.
    QList<StreamRecord> streams() const { return server_.streams(); }

    // From now on "/ai/images/tasks/<id>" answers {"ok": true, "operationId":
    // id, "data": images} for each id an "/ai/images/generate" request sent
    // as its Idempotency-Key, and 404 for other ids. A route scripted with
    // enqueue for one id goes first.
    void keepGeneratedImages(const json::Json& images);

    // Answers GET "/auth/desktop/<provider>/start" with a 302 to
    // "http://127.0.0.1:<port>/callback" with the request's "nonce", the
    // provider, the code and, when given, "redirectUri" (port and nonce are
    // taken from the request's query). Replaces an earlier start page.
    void serveDesktopStart(const QString& provider, const QString& code,
                           std::optional<QString> redirectUri = std::nullopt);
    // {"refreshToken", "jwt", "migration": {"legacyUserId": legacyUserId}}: an upgrade's answer.
    static Reply legacyUpgradeAnswer(const QString& refreshToken, const QString& jwt, const json::Json& legacyUserId);
    // {"card": card}: the answer of "/migration/ambrel/user-card".
    static Reply legacyCard(const json::Json& card);

    // {"ok": true, "item": item}: a scripted answer of "/upload/file".
    static Reply uploadAnswer(const json::Json& item);
    // From now on every POST "/upload/file" is stored by the "local"
    // provider: the item names the object key "uploads/<n>-<fileName>" (n
    // counts from 1), the size and the content type, and GET
    // "/upload/files/<key>" serves the bytes. Scripted replies do not apply.
    void keepUploads();

    // Answers method requests whose path under the base starts with the
    // prefix and that no scripted route takes. Runs on the server's thread.
    using Handler = std::function<Reply(const Request&)>;
    void servePrefix(const QString& method, const QString& prefix, Handler handler);

    // Sends the held replies waiting now.
    void releaseHeld() { server_.releaseHeld(); }
    // Only those answering requests for this path under the base.
    void releaseHeld(const QString& path) { server_.releaseHeld(basePath() + path); }
    int heldCount() const { return server_.heldCount(); }

private:
    void ensureRoute(const QString& method, const QString& path);

    struct Queues;
    std::shared_ptr<Queues> queues_;
    LocalHttpServer server_;  // last, so it stops before the queues go
};

}  // namespace quillory::test
