#include "../local_http_server.h"

#include <httplib.h>

#include <QMutex>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quillory::test {

struct LocalHttpServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable QMutex mutex;
    std::map<std::pair<QString, QString>, Handler> handlers;
    QList<Request> requests;
    // Held and delayed replies wait on this until the destructor sets stopping.
    std::mutex waitMutex;
    std::condition_variable released;
    bool stopping = false;
    // Bumped by releaseHeld; a held reply waits for a change of it.
    quint64 releases = 0;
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

    // False when the server is stopping.
    bool waitForRelease() {
        std::unique_lock lock(waitMutex);
        const quint64 seen = releases;
        ++held;
        released.wait(lock, [this, seen] { return stopping || releases != seen; });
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

// A content provider that writes nothing and fails makes the server close the
// connection after the headers, as a broken connection would.
void localHttpDropConnection(httplib::Response& out) {
    out.status = 200;
    out.set_content_provider(
        1, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return false; });
}

}  // namespace

LocalHttpServer::LocalHttpServer() : state_(std::make_unique<State>()) {
    // Catch-all routes rather than a pre-routing hook: the hook runs before
    // the server reads a request's body, so bodies would arrive empty.
    const auto serve = [state = state_.get()](const httplib::Request& raw, httplib::Response& out) {
        const Request request = toRequest(raw);
        Handler handler;
        {
            QMutexLocker lock(&state->mutex);
            state->requests.append(request);
            const auto found = state->handlers.find({request.method, request.path});
            if (found != state->handlers.end()) {
                handler = found->second;
            }
        }
        if (!handler) {
            out.status = 404;
            return;
        }
        const Response response = handler(request);
        bool answer = response.ending == Ending::reply;
        if (response.ending == Ending::heldUntilReleased) {
            answer = state->waitForRelease();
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
        out.set_content(response.body.toStdString(), response.contentType.toStdString());
    };
    const std::string anyPath = ".*";
    state_->server.Get(anyPath, serve);
    state_->server.Post(anyPath, serve);
    state_->server.Put(anyPath, serve);
    state_->server.Patch(anyPath, serve);
    state_->server.Delete(anyPath, serve);
    state_->server.Options(anyPath, serve);
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) {
        throw std::runtime_error("local test server: no free port on 127.0.0.1");
    }
    state_->thread = std::thread([state = state_.get()] { state->server.listen_after_bind(); });
    // stop() only ends a loop that already runs, so wait for it to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state_->server.is_running()) {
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
    state_->server.stop();
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

void LocalHttpServer::route(const QString& method, const QString& path, Handler handler) {
    QMutexLocker lock(&state_->mutex);
    state_->handlers[{method, path}] = std::move(handler);
}

QUrl LocalHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(state_->port));
}

void LocalHttpServer::releaseHeld() {
    {
        std::lock_guard lock(state_->waitMutex);
        ++state_->releases;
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

}  // namespace quillory::test
