#pragma once
// The development server: every road the product calls, on 127.0.0.1, made
// of the tests' fakes so that it speaks their contract. A FakeSocialServer
// mounted on a FakeQuilloryServer answers the account (anyone who signs in
// becomes developmentUser()), check-in, version and AI text calls, the
// account pages' routes (fake_social_account_routes.h) and the community
// and store routes of the development seed (fake_social_community_routes.h).
// Each answered request is told to the log as one line; scripted faults
// change the answers of their routes.
//
//     DevelopmentServer server({.port = 8765, .faults = {*DevelopmentFault::parse(fail, "/growth/me=503")}});
//     QUILLORY_API_BASE_URL=<server.apiBaseUrl()>

#include "development_faults.h"
#include "fake_quillory_server.h"
#include "fake_social_server.h"

#include <QList>
#include <QString>

#include <functional>

namespace quillory::test {

class DevelopmentServer {
public:
    struct Options {
        int port = 0;  // 0: a free one
        QList<DevelopmentFault> faults;
        // Called on the server's thread with each request's line.
        std::function<void(const QString&)> log;
    };

    explicit DevelopmentServer(Options options);
    DevelopmentServer(const DevelopmentServer&) = delete;
    DevelopmentServer& operator=(const DevelopmentServer&) = delete;

    // "http://127.0.0.1:<port>/api/quillory".
    QString apiBaseUrl() const { return host_.apiBaseUrl(); }
    // Forgets the requests both fakes logged (a long walk keeps its memory flat).
    void forgetRequests();
    FakeSocialServer& social() { return social_; }

    // Method, path and query, the answer's status, whether an Authorization
    // header came (never its value), the Idempotency-Key, and the body with
    // passwords and tokens masked.
    static QString logLine(const FakeQuilloryServer::Request& request, const LocalHttpServer::Response& reply);

private:
    FakeQuilloryServer host_;
    FakeSocialServer social_;
};

}  // namespace quillory::test
