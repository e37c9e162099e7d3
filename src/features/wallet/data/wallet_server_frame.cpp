/*
 * Sends the wallet's GET and POST requests and waits for their replies under a time limit. Both
 * build the request the same way and await finish, which yields a status and body or throws.
 * getJson then passes the answer through decodeResponse, which throws for statuses outside
 * 200-299, while postJson returns it undecoded so its caller can judge the status itself.
 */
#include "features/wallet/data/wallet_server_frame.h"

#include "core/app_error.h"
#include "core/later_deleted.h"
#include "core/single_shot_timer.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/wallet/domain/wallet_json_readers.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace quillory::wallet {

using json::Json;

namespace {

QNetworkRequest walletRequest(const QString& url, const QString& accessToken) {
    QNetworkRequest request{QUrl(url)};
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken.toUtf8());
    return request;
}

// The reply's status and body once it ends, or within the limit a failure like a network one.
QCoro::Task<WalletServerFrame::Answer> finish(QNetworkReply* raw, SingleShotTimer& timers) {
    // The limit's abort resumes this coroutine inside the reply's own call.
    const LaterDeleted<QNetworkReply> reply(raw);
    auto timedOut = std::make_shared<bool>(false);
    // The reply is the timer's context: a finished reply cancels the limit.
    timers.singleShot(WalletServerFrame::kRequestLimit, raw, [raw, timedOut] {
        if (raw->isFinished()) return;
        *timedOut = true;
        // The flag is set before this call because abort ends the reply at once and the resumed
        // coroutine reads the flag.
        raw->abort();
    });
    co_await raw;
    // Checked before the status: headers may have arrived before the limit, and the cut-off body
    // would otherwise pass for a full answer.
    if (*timedOut) throw StateError(QStringLiteral("No answer in time."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came at all. An error status such as 404 is valid here and is
    // returned like any other.
    if (!status.isValid()) throw StateError(reply->errorString());
    co_return WalletServerFrame::Answer{status.toInt(), reply->readAll()};
}

}  // namespace

// A null network or timer gets a default here, so later code uses both without a check. The
// configuration has no such default and must be given.
WalletServerFrame::WalletServerFrame(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                     std::shared_ptr<QNetworkAccessManager> network,
                                     std::shared_ptr<SingleShotTimer> timers)
    : config_(std::move(config)),
      network_(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()) {}

Json WalletServerFrame::decodeBody(const QByteArray& body) {
    Json decoded = Json::object();
    if (body.isEmpty()) return decoded;
    QString failure;
    std::optional<Json> parsed = json::parseOutside(QByteArrayView(body), json::kOutsideNestingLimit, &failure);
    if (!parsed) throw StateError(failure);
    decoded = std::move(*parsed);
    // Wrapping lets callers look up members by name whatever came: the body [1,2] becomes
    // {"raw":[1,2]}.
    if (!decoded.is_object()) {
        Json wrapped = Json::object();
        wrapped["raw"] = std::move(decoded);
        decoded = std::move(wrapped);
    }
    return decoded;
}

// An empty body decodes to an empty object, so a bare 401 still gives "UNAUTHORIZED" and a bare
// 503 gives "HTTP 503". fetchBalance in the credit repository searches for the 401 word.
Json WalletServerFrame::decodeResponse(int status, const QByteArray& body) {
    Json decoded = decodeBody(body);
    if (status >= 200 && status <= 299) return decoded;
    if (status == 401) throw StateError(QStringLiteral("UNAUTHORIZED"));
    std::optional<QString> message = walletText(decoded, "message");
    if (!message) message = walletText(decoded, "error");
    throw StateError(message.value_or(QStringLiteral("HTTP %1").arg(status)));
}

// The path is appended to the configured base as it stands, so it must bring its leading slash and
// an already encoded query.
QCoro::Task<Json> WalletServerFrame::getJson(QString pathAndQuery, QString accessToken) const {
    QNetworkReply* raw = network_->get(walletRequest(config_->apiBaseUrl() + pathAndQuery, accessToken));
    QCoro::Task<Answer> finishing = finish(raw, *timers_);
    const Answer answer = co_await finishing;
    Json decoded = decodeResponse(answer.status, answer.body);
    co_return decoded;
}

QCoro::Task<WalletServerFrame::Answer> WalletServerFrame::postJson(
    QString path, QString accessToken, QByteArray body, QList<std::pair<QByteArray, QByteArray>> headers) const {
    QNetworkRequest request = walletRequest(config_->apiBaseUrl() + path, accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Applied after the authorization and content type, so a header of the same name given by the
    // caller replaces them.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* raw = network_->post(request, body);
    QCoro::Task<Answer> finishing = finish(raw, *timers_);
    Answer answer = co_await finishing;
    co_return answer;
}

}  // namespace quillory::wallet
