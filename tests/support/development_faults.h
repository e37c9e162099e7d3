#pragma once
// The faults a walk asks the development server for, one route each: a
// status instead of the answer, the answer held some seconds, or the answer
// dropped after the server acted on the request (the client never learns
// whether it went through).
//
// A route is a path under the base, with ":name" taking one segment, and
// an optional method before it: "/growth/me", "POST /cash/withdraw",
// "GET /social/call/:id".

#include "local_http_server.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace quillory::test {

struct DevelopmentFault {
    enum class Kind { fail, hold, dropAfterSend };
    Kind kind = Kind::fail;
    QString method;  // empty: any
    QString pattern;
    int status = 0;  // of a failure
    std::chrono::seconds hold{0};

    // "ROUTE=STATUS" (a status of 400 to 599), "ROUTE=SECONDS" and "ROUTE";
    // nothing for text of another shape.
    static std::optional<DevelopmentFault> parse(Kind kind, const QString& text);

    bool matches(const QString& requestMethod, const QString& path) const;
};

// The reply as the faults of its route make it; a route's failure goes
// before its hold and its drop.
LocalHttpServer::Response applyDevelopmentFaults(const QList<DevelopmentFault>& faults, const QString& method,
                                                 const QString& path, LocalHttpServer::Response reply);

}  // namespace quillory::test
