#pragma once
// The GET frame of the server's bridge to legacy accounts, shared by the
// cloud-backup and the link-status clients; each client owns one, with its
// own HTTP client. The base address and the token are read at every call;
// the token goes only to https, or to http on this machine's loopback, and
// no redirect is followed. Failures are LegacyBridgeFailure with the client's
// codes; a transport failure is LegacyBridgeTransportError. No time limit.
//
//     LegacyBridgeClient client(services, LegacyBridgeCodes::of("legacy_migration_status"));
//     const Json body = co_await client.getJson(QStringLiteral("/migration/ambrel/status"));

#include "core/app_error.h"
#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

namespace quillory::migration {

struct LegacyBridgeServices {
    std::function<QString()> apiBaseUrl;
    // The signed-in session's access token; none when signed out.
    std::function<std::optional<QString>()> accessToken;
};

// The codes of one client: its prefix + "_request_failed" and so on.
struct LegacyBridgeCodes {
    QString requestFailed;
    QString responseInvalid;
    QString responseTooLarge;
    QString insecureEndpoint;

    static LegacyBridgeCodes of(const QString& prefix);
};

// A failure the client reports with a code; the clients give it their own class.
class LegacyBridgeFailure : public AppError {
public:
    explicit LegacyBridgeFailure(const QString& code) : AppError(code, code) {}
};

// No answer came: the connection failed or broke off.
class LegacyBridgeTransportError : public AppError {
public:
    explicit LegacyBridgeTransportError(QString message)
        : AppError(QStringLiteral("legacy_bridge_transport"), std::move(message)) {}
};

class LegacyBridgeClient {
public:
    static constexpr qint64 kMaxJsonReplyBytes = 4 * 1024 * 1024;

    LegacyBridgeClient(LegacyBridgeServices services, LegacyBridgeCodes codes);
    ~LegacyBridgeClient();

    // The JSON object of a 2xx answer of at most 4 MiB.
    QCoro::Task<json::Json> getJson(QString path, std::optional<QString> cursor = std::nullopt);
    // The bytes of a 2xx answer of at most maxBytes.
    QCoro::Task<QByteArray> getBytes(QString path, qint64 maxBytes);
    // Later calls fail with StateError.
    void close() { closed_ = true; }

    // The base with the path appended to its own, every "//" of the path made "/".
    static QUrl requestUrl(const QString& base, const QString& path);
    // The id as one percent-encoded path segment.
    static QString segment(const QString& id);

private:
    struct Reply {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<Reply> send(QString path, std::optional<QString> cursor, qint64 maxSuccessBytes);
    [[noreturn]] static void failStatus(const QByteArray& body, const QString& requestFailed);

    LegacyBridgeServices services_;
    LegacyBridgeCodes codes_;
    std::unique_ptr<QNetworkAccessManager> network_;
    bool closed_ = false;
};

}  // namespace quillory::migration
