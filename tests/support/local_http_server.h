#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for tests of code that talks
// to outside services. Handlers run on the server's own thread, so they should
// only read what the test set up before the request.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace quillory::test {

class LocalHttpServer {
public:
    struct Request {
        QString method;
        QString path;
        QString target;  // the path with its query exactly as sent
        QHash<QString, QString> headers;  // names in lower case
        QByteArray body;
    };
    // How a reply ends: sent; held until the server is destroyed, then
    // dropped; or dropped at once; or held until releaseHeld(), then sent (and
    // dropped when the server goes first). A dropped connection breaks off
    // after the status line and headers, before the body; a streamed one
    // after its last part, before the body's end.
    enum class Ending { reply, neverAnswer, dropConnection, heldUntilReleased };
    // One piece of a streamed body: written as one chunk after its pause
    // (cut short when the server is destroyed), and when held only after
    // releaseHeld(). Empty bytes only pause.
    struct StreamPart {
        QByteArray bytes;
        std::chrono::milliseconds pause{0};
        bool heldUntilReleased = false;
    };
    // What the server saw of one streamed reply, in the order they began.
    struct StreamRecord {
        std::chrono::steady_clock::time_point firstPartWritten{};  // the epoch until one was written
        std::chrono::steady_clock::time_point lastPartWritten{};
        int partsWritten = 0;
        bool clientLeft = false;  // a write failed: the client went away before the end
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QHash<QByteArray, QByteArray> headers;
        // Waited on the server's thread before the reply goes out; cut short
        // when the server is destroyed.
        std::chrono::milliseconds delay{0};
        Ending ending = Ending::reply;
        // When not empty, the body goes out in chunked transfer encoding as
        // these parts, each as it comes, instead of body.
        QList<StreamPart> stream;
    };
    using Handler = std::function<Response(const Request&)>;

    // tls: HTTPS with a certificate for 127.0.0.1 made for this process,
    // which the process's default TLS configuration trusts from then on.
    enum class Transport { plain, tls };
    // port 0 takes a free one; another throws when it is taken.
    explicit LocalHttpServer(Transport transport = Transport::plain, int port = 0);
    // Releases held and delayed replies first, so it never waits for them.
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Answers method requests for exactly this path; others get 404.
    void route(const QString& method, const QString& path, Handler handler);
    // Answers method requests for paths under the prefix that no exact route takes.
    void routePrefix(const QString& method, const QString& prefix, Handler handler);
    // Sees every reply before it goes out, the 404 of an unrouted path too,
    // and answers what is sent instead. Runs on the server's thread.
    using ReplyFilter = std::function<Response(const Request&, Response)>;
    void filterReplies(ReplyFilter filter);
    QUrl baseUrl() const;
    QList<Request> requests() const;
    // Forgets the requests logged so far (a long run keeps its memory flat).
    void clearRequests();
    QList<StreamRecord> streams() const;
    // Sends every heldUntilReleased reply and stream part waiting now.
    void releaseHeld();
    // Sends the heldUntilReleased replies waiting now to requests for this
    // path (stream parts stay held), so held answers can arrive in an order.
    void releaseHeld(const QString& path);
    // How many heldUntilReleased replies and stream parts wait now.
    int heldCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillory::test
