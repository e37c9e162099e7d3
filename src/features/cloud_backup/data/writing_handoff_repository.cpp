#include "features/cloud_backup/data/writing_handoff_repository.h"

#include "core/app_error.h"
#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/time_limit.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/cloud_backup/domain/cloud_backup_remote_work.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

namespace quillory::cloud_backup {

namespace {

using json::Json;

const QString kHandoffPath = QStringLiteral("/quillory/writing-handoff");
const QString kInvalid = QStringLiteral("writing_handoff_invalid_response");

QString handoffSegment(const QString& token) {
    return QString::fromLatin1(QUrl::toPercentEncoding(token));
}

struct HandoffReply {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// The declared charset, else UTF-8 for JSON and Latin-1 for any other type;
// nothing when the bytes do not decode.
std::optional<QString> decodeHandoffReply(const QByteArray& contentType, const QByteArray& body) {
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            charset = parameter.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty()) charset = mime == "application/json" ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("ISO-8859-1");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder(body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

Json handoffReplyObject(const HandoffReply& reply) {
    const std::optional<QString> text = decodeHandoffReply(reply.contentType, reply.body);
    if (!text) throw WritingHandoffRemoteException(kInvalid, reply.status);
    std::optional<Json> parsed = json::parseOutside(*text);
    if (!parsed) throw WritingHandoffRemoteException(kInvalid, reply.status);
    return parsed->is_object() ? std::move(*parsed) : Json::object();
}

Json ensureHandoffSuccess(const HandoffReply& reply) {
    Json object = handoffReplyObject(reply);
    const auto ok = object.find("ok");
    if (reply.status < 400 && ok != object.end() && ok->is_boolean() && ok->get<bool>()) return object;
    const auto error = object.find("error");
    if (error != object.end() && error->is_string()) {
        throw WritingHandoffRemoteException(json::toQString(error->get<std::string>()), reply.status);
    }
    throw WritingHandoffRemoteException(QStringLiteral("writing_handoff_request_failed"), reply.status);
}

// The member as text; nothing when missing or of another kind.
std::optional<QString> handoffTextMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return json::toQString(found->get<std::string>());
}

Json handoffAnchorValue(const Json& anchor, const char* key, Json fallback) {
    const auto found = anchor.is_object() ? anchor.find(key) : anchor.end();
    if (found == anchor.end() || found->is_null()) return fallback;
    return *found;
}

bool isHandoffConnectionFailure(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return code > 0 && code < 200;
}

QCoro::Task<HandoffReply> readHandoffReply(std::shared_ptr<QNetworkReply> reply) {
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isHandoffConnectionFailure(reply->error())) {
        throw CloudBackupConnectionError(reply->errorString());
    }
    co_return HandoffReply{status.toInt(), reply->rawHeader("Content-Type"), reply->readAll()};
}

}  // namespace

WritingHandoffRepository::WritingHandoffRepository(WritingHandoffRepositoryServices services)
    : services_(std::move(services)), network_(std::make_unique<QNetworkAccessManager>()) {
    if (!services_.timers) services_.timers = std::make_shared<QtSingleShotTimer>();
}

WritingHandoffRepository::~WritingHandoffRepository() = default;

QString WritingHandoffRepository::ticketHost(const QUrl& webSite) {
    const QString host = webSite.host().toLower();
    return host.startsWith(QStringLiteral("www.")) ? host : QStringLiteral("www.") + host;
}

QByteArray WritingHandoffRepository::createBody(const Json& anchor, const QString& chapterId,
                                                const QString& revisionToken, const QString& workId) {
    Json sent = Json::object();
    sent["nodePath"] = handoffAnchorValue(anchor, "nodePath", Json::array());
    sent["cursorOffset"] = handoffAnchorValue(anchor, "cursorOffset", 0);
    sent["paragraphAnchor"] = handoffAnchorValue(anchor, "paragraphAnchor", "");
    sent["updatedAt"] = handoffAnchorValue(anchor, "updatedAt", 0);
    Json body = Json::object();
    body["workId"] = json::toUtf8(workId);
    body["chapterId"] = json::toUtf8(chapterId);
    body["revisionToken"] = json::toUtf8(revisionToken);
    body["anchor"] = std::move(sent);
    return json::dumpCompact(body);
}

QCoro::Task<Json> WritingHandoffRepository::request(QByteArray method, QString path, std::optional<QByteArray> body) {
    const std::optional<QString> session = services_.accessToken ? services_.accessToken() : std::nullopt;
    const QString token = text::trimmed(session.value_or(QString()));
    if (token.isEmpty()) throw WritingHandoffRemoteException(QStringLiteral("auth_required"), 401);
    const QUrl url = QuilloryCloudBackupRepository::requestUrl(services_.apiBaseUrl ? services_.apiBaseUrl() : QString(), path);
    // The bearer token never travels in the clear.
    if (!isSecureEndpoint(url)) throw WritingHandoffRemoteException(QStringLiteral("writing_handoff_insecure_endpoint"), 0);
    if (closed_) throw StateError(QStringLiteral("The hand-off client is closed."));

    QNetworkRequest request(url);
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
    request.setRawHeader("Content-Type", body ? QByteArrayLiteral("application/json; charset=utf-8")
                                              : QByteArrayLiteral("application/json"));
    // A body-less POST still says its length is 0: servers may refuse one that says nothing.
    QNetworkReply* started = body || method == "POST" ? network_->sendCustomRequest(request, method, body.value_or(QByteArray()))
                                                      : network_->sendCustomRequest(request, method);
    // The manager deletes its replies when it goes first.
    const QPointer<QNetworkReply> guard(started);
    const std::shared_ptr<QNetworkReply> reply(started, [guard](QNetworkReply*) {
        if (guard) guard->deleteLater();
    });
    // Held by the frame: the repository may go before the reply comes.
    const std::shared_ptr<SingleShotTimer> timers = services_.timers;
    QCoro::Task<HandoffReply> reading = readHandoffReply(reply);
    QCoro::Task<HandoffReply> limited = withTimeLimit(std::move(reading), *timers, services_.timeLimit);
    HandoffReply answered;
    try {
        answered = co_await std::move(limited);
    } catch (const TimeLimitError&) {
        if (guard) guard->abort();
        throw;
    }
    co_return ensureHandoffSuccess(answered);
}

QCoro::Task<WritingHandoffTicket> WritingHandoffRepository::create(Json anchor, QString chapterId,
                                                                   QString revisionToken, QString workId) {
    QCoro::Task<Json> sending =
        request(QByteArrayLiteral("POST"), kHandoffPath, createBody(anchor, chapterId, revisionToken, workId));
    const Json reply = co_await std::move(sending);
    const QUrl link(handoffTextMember(reply, "url").value_or(QString()), QUrl::StrictMode);
    const QString token = handoffTextMember(reply, "token").value_or(QString());
    const QStringList segments = link.path().split(u'/', Qt::SkipEmptyParts);
    const std::optional<QString> expiresAt = handoffTextMember(reply, "expiresAt");
    const bool valid = link.isValid() && !link.isEmpty() && link.scheme() == u"https" &&
                       link.host() == ticketHost(services_.webSite) && !token.isEmpty() && !segments.isEmpty() &&
                       segments.last() == token && expiresAt &&
                       QDateTime::fromString(*expiresAt, Qt::ISODateWithMs).isValid();
    if (!valid) throw WritingHandoffRemoteException(kInvalid, 200);
    co_return WritingHandoffTicket{link};
}

QCoro::Task<WritingHandoffDestination> WritingHandoffRepository::inspect(QString token) {
    QCoro::Task<Json> sending = request(QByteArrayLiteral("GET"), kHandoffPath + u'/' + handoffSegment(token), std::nullopt);
    const Json reply = co_await std::move(sending);
    const std::optional<QString> workId = handoffTextMember(reply, "workId");
    const std::optional<QString> chapterId = handoffTextMember(reply, "chapterId");
    const std::optional<QString> revisionToken = handoffTextMember(reply, "revisionToken");
    const std::optional<QString> contentHash = handoffTextMember(reply, "contentHash");
    const auto anchor = reply.find("anchor");
    if (!workId || !chapterId || !revisionToken || !contentHash || anchor == reply.end() || !anchor->is_object()) {
        throw WritingHandoffRemoteException(kInvalid, 200);
    }
    co_return WritingHandoffDestination{*workId, *chapterId, *revisionToken, *contentHash, *anchor};
}

QCoro::Task<void> WritingHandoffRepository::consume(QString token) {
    QCoro::Task<Json> sending = request(QByteArrayLiteral("POST"),
                                        kHandoffPath + u'/' + handoffSegment(token) + QStringLiteral("/consume"), std::nullopt);
    co_await std::move(sending);
}

QCoro::Task<void> WritingHandoffRepository::dispose() {
    closed_ = true;
    co_return;
}

}  // namespace quillory::cloud_backup
