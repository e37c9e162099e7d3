/*
 * Serves browser callbacks over loopback HTTP, one reply per connection. A new socket enters
 * connections_, its bytes collect until the blank line that ends a head, the handler turns the
 * parsed request into a reply, and the socket closes once that reply is written out. The
 * connections_ table decides which sockets still count: reads, idle timers and drops look their
 * socket up there first. Call listen before port, and flush before close, because close cuts off
 * replies still being sent.
 */
#include "features/user/data/loopback_callback_listener.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

namespace quillory::user {

namespace {

// The request line and headers of one head (without its final blank line);
// nothing when the request line is not "<method> <target> HTTP/1.x".
std::optional<LoopbackCallbackListener::Request> loopbackReadHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // "GET /cb HTTP/1.1" gives exactly three parts. A doubled space adds an empty part, so such a
    // line is refused rather than repaired.
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    LoopbackCallbackListener::Request request;
    request.method = QString::fromLatin1(requestLine[0]);
    request.uri = QUrl::fromEncoded(requestLine[1], QUrl::TolerantMode);
    int hosts = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "host") {
            continue;
        }
        ++hosts;
        request.host = QString::fromLatin1(line.mid(colon + 1).trimmed());
    }
    // Two Host headers name no one host.
    if (hosts != 1) {
        request.host.clear();
    }
    return request;
}

QByteArray loopbackStatusLine(int status) {
    return status == 200 ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n")
                         : QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(status) +
                               QByteArrayLiteral(" Bad Request\r\n");
}

}  // namespace

LoopbackCallbackListener::Reply LoopbackCallbackListener::invalidResponse() {
    return Reply{400, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArrayLiteral("Invalid OAuth response.")};
}

LoopbackCallbackListener::Reply LoopbackCallbackListener::page(const QString& text) {
    return Reply{200, QByteArrayLiteral("text/html; charset=utf-8"),
                 QByteArrayLiteral("<html><meta charset=\"utf-8\"><body>") + text.toUtf8() +
                     QByteArrayLiteral("</body></html>")};
}

LoopbackCallbackListener::LoopbackCallbackListener(Handler handler, std::shared_ptr<SingleShotTimer> timer,
                                                   Limits limits, QObject* parent)
    : QObject(parent),
      handler_(std::move(handler)),
      timer_(std::move(timer)),
      limits_(limits),
      server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &LoopbackCallbackListener::acceptPending);
}

LoopbackCallbackListener::~LoopbackCallbackListener() { close(); }

void LoopbackCallbackListener::listen() {
    // Port 0 asks the system for a free port; port() gives the real number only after this
    // succeeds, and 0 before.
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        throw StateError(server_->errorString());
    }
}

quint16 LoopbackCallbackListener::port() const { return server_->serverPort(); }

void LoopbackCallbackListener::acceptPending() {
    // One signal may stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // With the default limit of 16, a 17th simultaneous connection is cut without a reply and
        // never enters the table.
        if (connections_.size() >= limits_.openConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connections_.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, &LoopbackCallbackListener::finishFlushWhenDrained);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        // The idle watch starts before any byte arrives, so a client that connects and says
        // nothing is dropped too.
        watchIdle(socket);
    }
}

void LoopbackCallbackListener::readFrom(QTcpSocket* socket) {
    auto found = connections_.find(socket);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = *found;
    // Bytes are taken off the socket even after the answer and then discarded, so a body or a
    // second request does not reach the handler.
    const QByteArray arrived = socket->readAll();
    if (connection.answered) {
        return;
    }
    connection.head += arrived;
    ++connection.activity;
    const qsizetype end = connection.head.indexOf("\r\n\r\n");
    // A head may arrive in pieces. With the default limit, 8192 bytes without the blank line still
    // wait for more, while 8193 fall through to the 400 reply.
    if (end < 0 && connection.head.size() <= limits_.headBytes) {
        watchIdle(socket);
        return;
    }
    std::optional<Request> request;
    // The four bytes of the blank line count towards the limit: with 8192, an end found at 8188 is
    // accepted and one at 8189 is refused.
    if (end >= 0 && end + 4 <= limits_.headBytes) {
        request = loopbackReadHead(connection.head.left(end));
    }
    // Marked before the reply is sent, so bytes arriving later cannot run the handler a second
    // time.
    connection.answered = true;
    connection.head.clear();
    answer(socket, request ? handler_(*request) : invalidResponse());
}

void LoopbackCallbackListener::answer(QTcpSocket* socket, const Reply& reply) {
    QByteArray bytes = loopbackStatusLine(reply.status);
    bytes += QByteArrayLiteral("Content-Type: ") + reply.contentType + QByteArrayLiteral("\r\n");
    // The body is already encoded, so this counts bytes, not characters, as Content-Length
    // requires.
    bytes += QByteArrayLiteral("Content-Length: ") + QByteArray::number(reply.body.size()) +
             QByteArrayLiteral("\r\n");
    bytes += QByteArrayLiteral("Connection: close\r\n\r\n");
    bytes += reply.body;
    socket->write(bytes);
    // Closes once the reply has left.
    socket->disconnectFromHost();
}

// Timers are not cancelled; they expire harmlessly instead. One armed at activity 0 finds 1 after
// a read and does nothing, while the timer armed by that read takes over.
void LoopbackCallbackListener::watchIdle(QTcpSocket* socket) {
    const quint64 seen = connections_.value(socket).activity;
    QPointer<QTcpSocket> guarded(socket);
    timer_->singleShot(limits_.idle, socket, [this, guarded, seen] {
        if (!guarded) {
            return;
        }
        const auto found = connections_.constFind(guarded.data());
        if (found != connections_.cend() && found->activity == seen) {
            drop(guarded.data());
        }
    });
}

void LoopbackCallbackListener::drop(QTcpSocket* socket) {
    // Leaving the table comes first and makes a repeated drop of the same socket do nothing.
    if (connections_.remove(socket) == 0) {
        return;
    }
    // Our handlers are detached before abort, which can itself emit disconnected and would call
    // back into drop.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // The dropped socket may have been the last one with unsent bytes, so a waiting flush may now
    // be complete.
    finishFlushWhenDrained();
}

bool LoopbackCallbackListener::drained() const {
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        if (it.key()->bytesToWrite() > 0) {
            return false;
        }
    }
    return true;
}

void LoopbackCallbackListener::finishFlushWhenDrained() {
    if (!flushed_ || flushed_->isDone() || !drained()) {
        return;
    }
    // Resumed from the event loop, never inside a socket's own signal.
    QMetaObject::invokeMethod(
        this, [flushed = flushed_] { flushed->finish(); }, Qt::QueuedConnection);
}

QCoro::Task<void> LoopbackCallbackListener::flush(std::chrono::milliseconds limit) {
    if (drained()) {
        co_return;
    }
    // The completion is shared by this coroutine, the timer and flushed_, so whichever comes
    // first, the drained sockets, the limit or close, can end the wait.
    auto flushed = std::make_shared<SharedCompletion>();
    flushed_ = flushed;
    timer_->singleShot(limit, this, [flushed] { flushed->finish(); });
    co_await flushed->wait();
}

void LoopbackCallbackListener::close() {
    server_->close();
    // Works on a copy of the keys, since drop removes entries from the table while the loop runs.
    const QList<QTcpSocket*> open = connections_.keys();
    for (QTcpSocket* socket : open) {
        drop(socket);
    }
    // Finished directly, not queued: the destructor also comes through here, and events queued for
    // a destroyed object are not delivered, which would leave the waiting coroutine suspended.
    if (flushed_ && !flushed_->isDone()) {
        flushed_->finish();
    }
}

}  // namespace quillory::user

#include "moc_loopback_callback_listener.cpp"
