/*
 * Sends authenticated GET requests and turns each answer into a JSON object, raw bytes or a coded
 * failure. Both public calls go through send, which reads the token and the base address, refuses
 * an unfit endpoint or a closed client, and gives back status and body for an HTTP answer of any
 * status. The callers then sort by status: 2xx is taken as the result, the rest goes to
 * failStatus. Codes are copied into locals before the first wait, so the code that runs after it
 * reads no member of the client.
 */
#include "features/migration/data/legacy_bridge_client.h"

#include "core/secure_endpoint.h"
#include "core/text.h"
#include "platform/network/network_reply_guard.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace quillory::migration {
namespace {

// Network and proxy failures are below 200; the rest stand for HTTP answers.
bool isBridgeConnectionFailure(QNetworkReply::NetworkError error) {
    // Qt numbers these errors in bands. ConnectionRefusedError (1) is a transport failure, while
    // ContentNotFoundError (203) comes with a real 404 answer whose body may carry a code; NoError
    // (0) is excluded by the lower bound.
    const int code = static_cast<int>(error);
    return code > 0 && code < 200;
}

}  // namespace

LegacyBridgeCodes LegacyBridgeCodes::of(const QString& prefix) {
    // The braces fill the struct by position, so this order has to follow the order of its fields.
    return {prefix + QStringLiteral("_request_failed"), prefix + QStringLiteral("_response_invalid"),
            prefix + QStringLiteral("_response_too_large"), prefix + QStringLiteral("_insecure_endpoint")};
}

LegacyBridgeClient::LegacyBridgeClient(LegacyBridgeServices services, LegacyBridgeCodes codes)
    : services_(std::move(services)),
      codes_(std::move(codes)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
LegacyBridgeClient::~LegacyBridgeClient() = default;

QUrl LegacyBridgeClient::requestUrl(const QString& base, const QString& path) {
    QUrl url(base);
    // Both parts are joined in encoded form, so an escaped slash stays escaped. A base path
    // "/api/" and "/migration" give "/api//migration", which becomes "/api/migration"; the loop
    // repeats because one pass over "///" still leaves "//".
    QString full = url.path(QUrl::FullyEncoded) + path;
    while (full.contains(QStringLiteral("//"))) full.replace(QStringLiteral("//"), QStringLiteral("/"));
    // Tolerant mode takes percent sequences as already encoded; decoded mode would escape their
    // percent signs a second time.
    url.setPath(full, QUrl::TolerantMode);
    return url;
}

QString LegacyBridgeClient::segment(const QString& id) {
    // An id "a/b" becomes "a%2Fb" and so stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QCoro::Task<LegacyBridgeClient::Reply> LegacyBridgeClient::send(QString path, std::optional<QString> cursor,
                                                                qint64 maxSuccessBytes) {
    // A missing provider, no session and a token of whitespace all end in auth_required.
    const std::optional<QString> session = services_.accessToken ? services_.accessToken() : std::nullopt;
    const QString token = text::trimmed(session.value_or(QString()));
    if (token.isEmpty()) throw LegacyBridgeFailure(QStringLiteral("auth_required"));
    QUrl url = requestUrl(services_.apiBaseUrl ? services_.apiBaseUrl() : QString(), path);
    if (cursor) {
        // Escaped first, so that "a&b" travels as "a%26b" and does not start a second parameter. A
        // cursor that is present but empty still adds "cursor=".
        url.setQuery(QStringLiteral("cursor=") + QString::fromLatin1(QUrl::toPercentEncoding(*cursor)),
                     QUrl::StrictMode);
    }
    // Judged on the finished URL, before the token is put on any request.
    if (!isSecureEndpoint(url)) throw LegacyBridgeFailure(codes_.insecureEndpoint);
    // Asked after session and endpoint, so their failures come first even on a closed client.
    if (closed_) throw StateError(QStringLiteral("The legacy bridge client is closed."));

    QNetworkRequest request(url);
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
    QNetworkReply* started = network_->get(request);
    // The manager deletes its replies when it goes first.
    const QPointer<QNetworkReply> guard(started);
    // Deletion is deferred because this coroutine can be resumed from a signal of the reply, where
    // Qt does not allow a direct delete.
    const std::shared_ptr<QNetworkReply> reply(started, [guard](QNetworkReply*) {
        if (guard) guard->deleteLater();
    });
    const auto cutShort = platform::capNetworkReply(reply.get(), maxSuccessBytes, kMaxJsonReplyBytes);
    const QString tooLarge = codes_.responseTooLarge;
    co_await reply.get();
    // Asked before the error: an aborted reply carries OperationCanceledError (5), which the next
    // check would report as a transport failure.
    if (cutShort->tooLarge) throw LegacyBridgeFailure(tooLarge);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough, as the connection can break after the headers: status 200 with
    // RemoteHostClosedError (2) is a transport error. A complete 404 passes and is left to the
    // caller.
    if (!status.isValid() || isBridgeConnectionFailure(reply->error())) {
        throw LegacyBridgeTransportError(reply->errorString());
    }
    co_return Reply{status.toInt(), reply->readAll()};
}

// Prefers the server's own code: a body {"error":"link_expired"} throws "link_expired", while an
// HTML page, a non-object or a blank code gives requestFailed.
void LegacyBridgeClient::failStatus(const QByteArray& body, const QString& requestFailed) {
    if (text::decodeUtf8Strict(body)) {
        if (const std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(body));
            parsed && parsed->is_object()) {
            const json::Json* error = json::presentMember(*parsed, "error");
            if (error != nullptr && error->is_string()) {
                const QString code = json::toQString(error->get<std::string>());
                if (!text::isBlank(code)) throw LegacyBridgeFailure(code);
            }
        }
    }
    throw LegacyBridgeFailure(requestFailed);
}

QCoro::Task<json::Json> LegacyBridgeClient::getJson(QString path, std::optional<QString> cursor) {
    const LegacyBridgeCodes codes = codes_;
    QCoro::Task<Reply> sending = send(std::move(path), std::move(cursor), kMaxJsonReplyBytes);
    const Reply reply = co_await std::move(sending);
    // A 3xx also fails here, since redirects are not followed.
    if (reply.status < 200 || reply.status > 299) failStatus(reply.body, codes.requestFailed);
    if (!text::decodeUtf8Strict(reply.body)) throw LegacyBridgeFailure(codes.responseInvalid);
    std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(reply.body));
    // An array or a bare value is refused too, because callers look members up by key.
    if (!parsed || !parsed->is_object()) throw LegacyBridgeFailure(codes.responseInvalid);
    co_return std::move(*parsed);
}

QCoro::Task<QByteArray> LegacyBridgeClient::getBytes(QString path, qint64 maxBytes) {
    const QString requestFailed = codes_.requestFailed;
    QCoro::Task<Reply> sending = send(std::move(path), std::nullopt, maxBytes);
    const Reply reply = co_await std::move(sending);
    if (reply.status < 200 || reply.status > 299) failStatus(reply.body, requestFailed);
    // The body is not decoded or checked, so an empty one is a valid result.
    co_return reply.body;
}

}  // namespace quillory::migration
