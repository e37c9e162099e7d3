#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for tests of code that talks
// to outside services. Handlers run on the server's own thread, so they should
// only read what the test set up before the request.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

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
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QHash<QByteArray, QByteArray> headers;
    };
    using Handler = std::function<Response(const Request&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Answers method requests for exactly this path; others get 404.
    void route(const QString& method, const QString& path, Handler handler);
    QUrl baseUrl() const;
    QList<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillory::test
