/*
 * Turns short texts into faults and applies them to the replies of a local HTTP server. A text is
 * an optional method, a path pattern and, except for a dropped connection, "=" and a number;
 * anything else parses to nullopt. Matching faults then replace, delay or cut off a reply.
 */
#include "development_faults.h"

#include "core/json.h"

namespace quillory::test {

std::optional<DevelopmentFault> DevelopmentFault::parse(Kind kind, const QString& text) {
    DevelopmentFault fault;
    fault.kind = kind;
    QString route = text.trimmed();
    if (kind != Kind::dropAfterSend) {
        // The last "=" splits off the number, so "get /a=b=503" gives method GET, pattern "/a=b"
        // and status 503.
        const qsizetype equals = route.lastIndexOf(u'=');
        if (equals < 0) return std::nullopt;
        bool ok = false;
        const int value = route.mid(equals + 1).trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        if (kind == Kind::fail) {
            if (value < 400 || value > 599) return std::nullopt;
            fault.status = value;
        } else {
            if (value < 1) return std::nullopt;
            fault.hold = std::chrono::seconds(value);
        }
        route = route.left(equals).trimmed();
    }
    if (const qsizetype space = route.indexOf(u' '); space > 0) {
        fault.method = route.left(space).toUpper();
        route = route.mid(space + 1).trimmed();
    }
    if (!route.startsWith(u'/') || route.contains(u' ')) return std::nullopt;
    fault.pattern = route;
    return fault;
}

bool DevelopmentFault::matches(const QString& requestMethod, const QString& path) const {
    // A fault without a method matches every method.
    if (!method.isEmpty() && method != requestMethod) return false;
    const QStringList wanted = pattern.split(u'/');
    const QStringList given = path.split(u'/');
    if (wanted.size() != given.size()) return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // A ":" segment takes any non-empty text: "/notes/:id" matches "/notes/7" but not
        // "/notes/" or "/notes/7/x".
        const bool any = wanted.at(i).startsWith(u':') && !given.at(i).isEmpty();
        if (!any && wanted.at(i) != given.at(i)) return false;
    }
    return true;
}

LocalHttpServer::Response applyDevelopmentFaults(const QList<DevelopmentFault>& faults, const QString& method,
                                                 const QString& path, LocalHttpServer::Response reply) {
    // Failures go first because they replace the whole reply; a delay or drop set earlier would be
    // lost. The first matching failure wins, whereas among several holds the last one does.
    for (const DevelopmentFault& fault : faults) {
        if (fault.kind == DevelopmentFault::Kind::fail && fault.matches(method, path)) {
            LocalHttpServer::Response failed;
            failed.status = fault.status;
            failed.body = json::dumpCompact(json::Json{{"error", "scripted_fault"},
                                                       {"message", "A fault the development server was asked for."}});
            reply = std::move(failed);
            break;
        }
    }
    for (const DevelopmentFault& fault : faults) {
        if (!fault.matches(method, path)) continue;
        if (fault.kind == DevelopmentFault::Kind::hold) reply.delay = fault.hold;
        if (fault.kind == DevelopmentFault::Kind::dropAfterSend) reply.ending = LocalHttpServer::Ending::dropConnection;
    }
    return reply;
}

}  // namespace quillory::test
