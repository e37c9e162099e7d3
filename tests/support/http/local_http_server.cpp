#include "../local_http_server.h"

#include "local_tls_identity.h"

#include <httplib.h>

#include <QMutex>

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quillory::test {

struct LocalHttpServer::State {
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    std::thread thread;
    int port = 0;
    mutable QMutex mutex;
    std::map<std::pair<QString, QString>, Handler> handlers;
    std::map<std::pair<QString, QString>, Handler> prefixHandlers;
    ReplyFilter filter;
    QList<Request> requests;
    QList<StreamRecord> streams;
    // Held and delayed replies wait on this until the destructor sets stopping.
    std::mutex waitMutex;
    std::condition_variable released;
    bool stopping = false;
    // Bumped by releaseHeld; a held reply waits for a change of it, or of
    // its path's own count.
    quint64 releases = 0;
    std::map<QString, quint64> pathReleases;
    int held = 0;

    // False when the server is stopping.
    bool waitFor(const std::optional<std::chrono::milliseconds>& delay) {
        std::unique_lock lock(waitMutex);
        const auto isStopping = [this] { return stopping; };
        if (delay) {
            released.wait_for(lock, *delay, isStopping);
        } else {
            released.wait(lock, isStopping);
        }
        return !stopping;
    }

    // Waits the pause, looking every few milliseconds whether the client is
    // still there. False when the server is stopping or the client left.
    bool pauseWhile(std::chrono::milliseconds pause, const std::function<bool()>& clientThere) {
        const auto until = std::chrono::steady_clock::now() + pause;
        for (;;) {
            // Rounded up: a pause of 1 ms would otherwise end at once.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return true;
            }
            if (!waitFor(std::min(left, std::chrono::milliseconds(5))) || !clientThere()) {
                return false;
            }
        }
    }

    // Writes the parts as chunks, each after its pause, and records what the
    // client took; a failed write means the client went away.
    void writeStream(const Response& response, httplib::Response& out) {
        qsizetype record = 0;
        {
            QMutexLocker lock(&mutex);
            record = streams.size();
            streams.append(StreamRecord{});
        }
        State* const state = this;
        const auto noteClientLeft = [state, record] {
            QMutexLocker lock(&state->mutex);
            state->streams[record].clientLeft = true;
        };
        auto next = std::make_shared<qsizetype>(0);
        const bool drop = response.ending == Ending::dropConnection;
        out.set_chunked_content_provider(
            response.contentType.toStdString(),
            [state, parts = response.stream, drop, next, record, noteClientLeft](size_t, httplib::DataSink& sink) {
                if (*next == parts.size()) {
                    if (drop) {
                        return false;  // closes the connection without the body's last chunk
                    }
                    sink.done();
                    return true;
                }
                const StreamPart& part = parts[(*next)++];
                const auto clientThere = [&sink] { return sink.is_writable(); };
                if ((part.pause.count() > 0 && !state->pauseWhile(part.pause, clientThere)) ||
                    (part.heldUntilReleased && !state->holdWhile(clientThere))) {
                    if (!sink.is_writable()) {
                        noteClientLeft();
                    }
                    return false;
                }
                // An empty chunk would end the body.
                if (part.bytes.isEmpty()) {
                    return true;
                }
                if (!sink.write(part.bytes.constData(), static_cast<size_t>(part.bytes.size()))) {
                    noteClientLeft();
                    return false;
                }
                QMutexLocker lock(&state->mutex);
                StreamRecord& seen = state->streams[record];
                seen.lastPartWritten = std::chrono::steady_clock::now();
                if (seen.partsWritten++ == 0) {
                    seen.firstPartWritten = seen.lastPartWritten;
                }
                return true;
            });
    }

    // Until releaseHeld(), looking every few milliseconds whether the client
    // is still there. False when the server is stopping or the client left.
    bool holdWhile(const std::function<bool()>& clientThere) {
        std::unique_lock lock(waitMutex);
        const quint64 seen = releases;
        ++held;
        bool there = true;
        while (!stopping && releases == seen && there) {
            released.wait_for(lock, std::chrono::milliseconds(5));
            there = clientThere();
        }
        --held;
        return !stopping && there;
    }

    // False when the server is stopping.
    bool waitForRelease(const QString& path) {
        std::unique_lock lock(waitMutex);
        const quint64 seen = releases;
        const quint64 seenOnPath = pathReleases[path];
        ++held;
        released.wait(lock, [this, seen, seenOnPath, &path] {
            return stopping || releases != seen || pathReleases[path] != seenOnPath;
        });
        --held;
        return !stopping;
    }
};

namespace {

LocalHttpServer::Request toRequest(const httplib::Request& request) {
    LocalHttpServer::Request copy;
    copy.method = QString::fromStdString(request.method);
    copy.path = QString::fromStdString(request.path);
    copy.target = QString::fromStdString(request.target);
    for (const auto& [name, value] : request.headers) {
        copy.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    }
    copy.body = QByteArray::fromStdString(request.body);
    return copy;
}

// The server closes the connection partway through the body, as a broken
// connection would. Some body must arrive first: a close before any body
// byte is one the client may silently resend the request after, as it does
// for a stale keep-alive connection, so whether the drop is seen would
// depend on timing.
void localHttpDropConnection(httplib::Response& out) {
    out.status = 200;
    out.set_content_provider(2, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write("x", 1);
        return false;
    });
}

}  // namespace

LocalHttpServer::LocalHttpServer(Transport transport, int port) : state_(std::make_unique<State>()) {
    if (transport == Transport::tls) {
        const LocalTlsIdentity& identity = localTlsIdentity();
        state_->server = std::make_unique<httplib::SSLServer>(identity.certificate, identity.key);
        state_->tls = true;
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    // Catch-all routes rather than a pre-routing hook: the hook runs before
    // the server reads a request's body, so bodies would arrive empty.
    const auto serve = [state = state_.get()](const httplib::Request& raw, httplib::Response& out) {
        const Request request = toRequest(raw);
        Handler handler;
        ReplyFilter filter;
        {
            QMutexLocker lock(&state->mutex);
            state->requests.append(request);
            filter = state->filter;
            const auto found = state->handlers.find({request.method, request.path});
            if (found != state->handlers.end()) {
                handler = found->second;
            } else {
                // The longest prefix that matches, since the map sorts them.
                for (const auto& [key, prefixHandler] : state->prefixHandlers) {
                    if (key.first == request.method && request.path.startsWith(key.second)) {
                        handler = prefixHandler;
                    }
                }
            }
        }
        Response response;
        if (handler) {
            response = handler(request);
        } else {
            response.status = 404;
        }
        if (filter) response = filter(request, std::move(response));
        const bool streamed = !response.stream.isEmpty();
        bool answer = response.ending == Ending::reply || (streamed && response.ending == Ending::dropConnection);
        if (response.ending == Ending::heldUntilReleased) {
            answer = state->waitForRelease(request.path);
        } else if (response.ending == Ending::neverAnswer) {
            state->waitFor(std::nullopt);
        } else if (response.delay.count() > 0) {
            // A reply still waiting when the server goes is never sent.
            answer = state->waitFor(response.delay) && answer;
        }
        if (!answer) {
            localHttpDropConnection(out);
            return;
        }
        out.status = response.status;
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it) {
            out.set_header(it.key().toStdString(), it.value().toStdString());
        }
        if (streamed) {
            state->writeStream(response, out);
            return;
        }
        if (response.body.isEmpty()) {
            out.set_content(std::string(), response.contentType.toStdString());
            return;
        }
        // Through a provider of known length, which the library sends as it
        // stands: it would compress a JSON or text body for a client that
        // accepts that, about half a second for 300 KB, and a reply of this
        // server is meant to cost nothing.
        // The scripted body is shared, not copied: a benchmark's replies run
        // to tens of megabytes in the same process as the client it measures.
        const QByteArray body = response.body;
        const auto size = static_cast<size_t>(body.size());
        out.set_content_provider(size, response.contentType.toStdString(),
                                 [body, size](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(body.constData() + offset, std::min(length, size - offset));
                                 });
    };
    const std::string anyPath = ".*";
    state_->server->Get(anyPath, serve);
    state_->server->Post(anyPath, serve);
    state_->server->Put(anyPath, serve);
    state_->server->Patch(anyPath, serve);
    state_->server->Delete(anyPath, serve);
    state_->server->Options(anyPath, serve);
    // Headers and body go out as separate writes: with Nagle's rule the body
    // waits for the client's delayed acknowledgement, about 40 ms a reply.
    state_->server->set_tcp_nodelay(true);
    // Each of a test's network managers keeps up to six connections open; with
    // fewer threads than open connections a request waits for an idle one's
    // keep-alive to run out (5 s).
    state_->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    if (port == 0) {
        state_->port = state_->server->bind_to_any_port("127.0.0.1");
    } else if (state_->server->bind_to_port("127.0.0.1", port)) {
        state_->port = port;
    }
    if (state_->port <= 0) {
        throw std::runtime_error(port == 0 ? "local test server: no free port on 127.0.0.1"
                                           : "local test server: the port is taken on 127.0.0.1");
    }
    state_->thread = std::thread([state = state_.get()] { state->server->listen_after_bind(); });
    // stop() only ends a loop that already runs, so wait for it to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state_->server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("local test server: the accept loop did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(state_->waitMutex);
        state_->stopping = true;
    }
    state_->released.notify_all();
    state_->server->stop();
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

void LocalHttpServer::route(const QString& method, const QString& path, Handler handler) {
    QMutexLocker lock(&state_->mutex);
    state_->handlers[{method, path}] = std::move(handler);
}

void LocalHttpServer::filterReplies(ReplyFilter filter) {
    QMutexLocker lock(&state_->mutex);
    state_->filter = std::move(filter);
}

void LocalHttpServer::routePrefix(const QString& method, const QString& prefix, Handler handler) {
    QMutexLocker lock(&state_->mutex);
    state_->prefixHandlers[{method, prefix}] = std::move(handler);
}

QUrl LocalHttpServer::baseUrl() const {
    const QString scheme = state_->tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(state_->port));
}

void LocalHttpServer::releaseHeld() {
    {
        std::lock_guard lock(state_->waitMutex);
        ++state_->releases;
    }
    state_->released.notify_all();
}

void LocalHttpServer::releaseHeld(const QString& path) {
    {
        std::lock_guard lock(state_->waitMutex);
        ++state_->pathReleases[path];
    }
    state_->released.notify_all();
}

int LocalHttpServer::heldCount() const {
    std::lock_guard lock(state_->waitMutex);
    return state_->held;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const {
    QMutexLocker lock(&state_->mutex);
    return state_->requests;
}

void LocalHttpServer::clearRequests() {
    QMutexLocker lock(&state_->mutex);
    state_->requests.clear();
}

QList<LocalHttpServer::StreamRecord> LocalHttpServer::streams() const {
    QMutexLocker lock(&state_->mutex);
    return state_->streams;
}

}  // namespace quillory::test
