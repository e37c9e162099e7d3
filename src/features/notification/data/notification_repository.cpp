/*
 * Fetches the push status with one authorized GET and turns each way it can fail into a StateError
 * with a readable message. Token, client and address are checked before anything is sent; after
 * the wait come the time limit, the transport, the body and the status code, in that order.
 */
#include "features/notification/data/notification_repository.h"

#include "core/app_error.h"
#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace quillory::notification {
namespace {

const QString kSignedOut = QStringLiteral("Notification push requires a signed-in account.");

// An empty body reads as {}; a value that is not an object is wrapped as {"raw": value}.
json::Json decodeBody(const QByteArray& body) {
    if (body.isEmpty()) return json::Json::object();
    QString failure;
    std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(body), json::kOutsideNestingLimit, &failure);
    if (!parsed) throw StateError(failure.isEmpty() ? QStringLiteral("The reply is not JSON.") : failure);
    // A body of [1,2] becomes {"raw": [1,2]}, so the callers can look up keys without checking the
    // type again.
    if (!parsed->is_object()) return json::Json{{"raw", std::move(*parsed)}};
    return std::move(*parsed);
}

QString failureMessage(const json::Json& object, int status) {
    // The first key with usable text wins: {"message": "", "error": "denied"} gives "denied", and
    // {} with status 503 gives "HTTP 503".
    for (const char* key : {"message", "error"}) {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null()) continue;
        const QString text = found->is_string() ? json::toQString(found->get<std::string>()) : json::textForm(*found);
        if (!text.isEmpty()) return text;
    }
    return QStringLiteral("HTTP ") + QString::number(status);
}

}  // namespace

NotificationRepository::NotificationRepository(NotificationAccount account, std::shared_ptr<SingleShotTimer> timers)
    : account_(std::move(account)),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()),
      network_(std::make_unique<QNetworkAccessManager>()) {}

NotificationRepository::~NotificationRepository() = default;

// A null network_ is the mark of a closed repository that loadBackendStatus() tests.
void NotificationRepository::close() { network_.reset(); }

QString NotificationRepository::statusAddress(const QString& apiBaseUrl) {
    QUrl url(apiBaseUrl);
    // A base path of "/api/" gives "/api//push/status" and then "/api/push/status". One pass turns
    // "///" only into "//", hence the loop. The scheme's own "//" is not part of path() and stays.
    QString path = url.path() + QStringLiteral("/push/status");
    while (path.contains(QStringLiteral("//"))) path.replace(QStringLiteral("//"), QStringLiteral("/"));
    url.setPath(path);
    return url.toString();
}

QCoro::Task<NotificationBackendStatus> NotificationRepository::loadBackendStatus() {
    const std::optional<QString> token = account_.accessToken ? account_.accessToken() : std::nullopt;
    if (!token || token->isEmpty()) throw StateError(kSignedOut);
    if (!network_) throw StateError(QStringLiteral("The notification client is closed."));
    const QUrl address(statusAddress(account_.apiBaseUrl ? account_.apiBaseUrl() : QString()));
    if (!isSecureEndpoint(address)) throw StateError(QStringLiteral("The account server address is not allowed."));
    QNetworkRequest request(address);
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token->toUtf8());
    const std::unique_ptr<QNetworkReply> reply(network_->get(request));
    QNetworkReply* const raw = reply.get();
    // Shared by the coroutine and the timer callback, so the flag lives as long as either needs
    // it.
    auto timedOut = std::make_shared<bool>(false);
    // The reply is the timer's context: a finished reply cancels the limit.
    timers_->singleShot(kRequestLimit, raw, [raw, timedOut] {
        if (raw->isFinished()) return;
        *timedOut = true;
        // abort() finishes the reply, which resumes the wait below; the flag is set first so that
        // the resumed code can tell the limit from other network errors.
        raw->abort();
    });
    co_await raw;
    if (*timedOut) throw StateError(QStringLiteral("No answer in time."));
    // An error status such as 404 still carries this attribute and is judged by its code below.
    // Without the attribute no HTTP answer came, and the transport's error text is told.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw StateError(reply->errorString());
    const json::Json object = decodeBody(reply->readAll());
    const int code = status.toInt();
    // Redirects are not followed, so a 302 ends here as a failure too.
    if (code < 200 || code > 299) throw StateError(failureMessage(object, code));
    co_return NotificationBackendStatus::fromJson(object);
}

}  // namespace quillory::notification
