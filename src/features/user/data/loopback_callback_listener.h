#pragma once
// A short-lived HTTP/1.1 listener on 127.0.0.1 for one browser callback.
// Any local process or web page can reach it, so it stays small and bounded:
// it reads only a request head (request line and headers, no body), answers
// each connection once and closes it, refuses heads over the size limit, keeps
// at most a fixed number of connections open (further ones are closed at
// once) and closes a connection that stays idle.

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace quillory {
class SharedCompletion;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::user {

class LoopbackCallbackListener final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString method;
        QString host;  // the Host header; empty when absent or repeated
        QUrl uri;  // the request target
    };
    struct Reply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
    };
    struct Limits {
        qsizetype headBytes = 8 * 1024;
        int openConnections = 16;
        std::chrono::milliseconds idle{10'000};
    };
    using Handler = std::function<Reply(const Request&)>;

    // 400 text/plain "Invalid OAuth response."
    static Reply invalidResponse();
    // 200 text/html in the fixed frame around the text.
    static Reply page(const QString& text);

    // The timer runs the idle limit and the flush limit.
    LoopbackCallbackListener(Handler handler, std::shared_ptr<SingleShotTimer> timer, Limits limits,
                             QObject* parent = nullptr);
    ~LoopbackCallbackListener() override;

    // Binds 127.0.0.1 on a port the system chooses; throws StateError with
    // the bind's error.
    void listen();
    quint16 port() const;
    // Waits until the replies written so far have left, at most the limit.
    QCoro::Task<void> flush(std::chrono::milliseconds limit);
    // Stops listening and drops every open connection at once.
    void close();

private:
    struct Connection {
        QByteArray head;
        bool answered = false;
        quint64 activity = 0;
    };

    void acceptPending();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);
    void watchIdle(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    bool drained() const;
    void finishFlushWhenDrained();

    Handler handler_;
    std::shared_ptr<SingleShotTimer> timer_;
    Limits limits_;
    QTcpServer* server_;
    QHash<QTcpSocket*, Connection> connections_;
    std::shared_ptr<SharedCompletion> flushed_;
};

}  // namespace quillory::user
