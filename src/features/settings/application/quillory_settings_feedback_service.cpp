/*
 * Sends feedback tickets and reads two lists of them over HTTP. submit and fetchList first obtain
 * the token where one is needed, then let endpoint check the address, and leave the round trip to
 * exchangeFeedback, which returns 2xx answers and throws for the rest. Callers can tell the causes
 * apart by type: a refusal or a missing sign-in, a network error, or a list that is not JSON.
 * Nothing is retried or cached here.
 */
#include "features/settings/application/quillory_settings_feedback_service.h"

#include "platform/network/network_reply_guard.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/json.h"
#include "core/secure_endpoint.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quillory::settings {

// These texts go to the server as the "tag" value. Whatever is not bug is sent as
// "feedback_reward", so a new enumerator needs its own case here.
QString settingsFeedbackTagText(SettingsFeedbackTag tag) {
    return tag == SettingsFeedbackTag::bug ? QStringLiteral("bug") : QStringLiteral("feedback_reward");
}

namespace {

struct FeedbackAnswer {
    int status = 0;
    QByteArray body;
};

// The server's error text: a JSON object's non-blank "error", or a body that
// is no JSON at all, trimmed.
std::optional<QString> readFeedbackErrorMessage(const QByteArray& body) {
    const QString whole = text::trimmed(QString::fromUtf8(body));
    if (whole.isEmpty()) return std::nullopt;
    const std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(body));
    // A plain "Bad gateway" is passed on whole, while valid JSON that is not an object, such as
    // [1], gives no message.
    if (!parsed) return whole;
    if (!parsed->is_object()) return std::nullopt;
    return json::readTrimmedString(*parsed, "error");
}

[[noreturn]] void throwForFeedbackStatus(int status, const QByteArray& body) {
    std::optional<QString> message = readFeedbackErrorMessage(body);
    SettingsFeedbackFailureKind kind = SettingsFeedbackFailureKind::server;
    // 400 and 409 both become invalid. Any status without a line here, such as 404 or 500, keeps
    // the kind server.
    if (status == 400 || status == 409) kind = SettingsFeedbackFailureKind::invalid;
    if (status == 401) kind = SettingsFeedbackFailureKind::unauthorized;
    if (status == 403) kind = SettingsFeedbackFailureKind::forbidden;
    throw SettingsFeedbackException(kind, std::move(message));
}

// One request under the shared rules: a total time limit, a cap on the
// reply, a status outside 2xx mapped to its failure kind.
QCoro::Task<FeedbackAnswer> exchangeFeedback(QNetworkAccessManager& network, QNetworkRequest request,
                                             std::optional<QByteArray> postBody, std::chrono::milliseconds limit) {
    // The presence of a body selects the method: an empty but present body would still be posted.
    QNetworkReply* started = postBody ? network.post(request, *postBody) : network.get(request);
    const platform::GuardedReply reply(started);
    QNetworkReply* pending = reply.get();
    const auto cutShort = platform::guardNetworkReply(pending, limit, QuillorySettingsFeedbackService::kMaxReplyBytes);
    co_await pending;
    // The two guard flags are tested before the status, so a reply that was cut short is reported
    // by its cause and not by a status or partial body it may already have.
    if (cutShort->timedOut) {
        throw SettingsFeedbackNetworkError(QStringLiteral("The feedback server did not answer in time."));
    }
    if (cutShort->tooLarge) throw SettingsFeedbackException(SettingsFeedbackFailureKind::server, std::nullopt);
    FeedbackAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    // A missing status attribute converts to 0, which means no HTTP answer arrived, for example
    // because the connection was refused.
    if (answer.status == 0) throw SettingsFeedbackNetworkError(reply->errorString());
    // Must come before the test of error(): Qt reports an error for 4xx and 5xx replies too, and
    // the other order would lose the failure kind and the server's message.
    if (answer.status < 200 || answer.status > 299) throwForFeedbackStatus(answer.status, answer.body);
    // Catches a reply that began with a 2xx status but broke off during the transfer, so its body
    // may be incomplete.
    if (reply->error() != QNetworkReply::NoError) throw SettingsFeedbackNetworkError(reply->errorString());
    co_return answer;
}

}  // namespace

// Without a network manager the service makes its own. config and session have no such replacement
// and must not be null.
QuillorySettingsFeedbackService::QuillorySettingsFeedbackService(
    std::shared_ptr<const user::UserAuthFeatureConfig> config,
    std::shared_ptr<const user::UserSessionController> session, std::shared_ptr<QNetworkAccessManager> network)
    : config_(std::move(config)),
      session_(std::move(session)),
      network_(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()) {}

QuillorySettingsFeedbackService::~QuillorySettingsFeedbackService() = default;

QUrl QuillorySettingsFeedbackService::endpoint(const QString& path) const {
    // The texts are joined, not resolved as a relative URL: resolving "/feedback" against a base
    // ending in "/api" would drop the "/api".
    const QUrl url(config_->apiBaseUrl() + path);
    // Tested before a request exists, so the bearer token is not sent to an address that fails it.
    if (!isSecureEndpoint(url)) {
        throw StateError(QStringLiteral("The feedback server address must use https: ") + config_->apiBaseUrl());
    }
    return url;
}

// Reads the session at each call, so a sign-in or sign-out takes effect with the next request. A
// missing or blank token gives the same failure kind as a 401 from the server, without any
// traffic.
QString QuillorySettingsFeedbackService::requireToken() const {
    const std::optional<QString>& token = session_->state().jwt;
    if (!token || text::isBlank(*token)) {
        throw SettingsFeedbackException(SettingsFeedbackFailureKind::unauthorized, std::nullopt);
    }
    return *token;
}

QCoro::Task<void> QuillorySettingsFeedbackService::submit(QString title, QString content, SettingsFeedbackTag tag,
                                                          QList<SettingsFeedbackAttachment> attachments) {
    const QString token = requireToken();
    json::Json body = json::Json::object();
    body["tag"] = json::toUtf8(settingsFeedbackTagText(tag));
    body["title"] = json::toUtf8(title);
    body["content"] = json::toUtf8(content);
    // With no attachments the key is left out altogether instead of being sent as an empty array.
    if (!attachments.isEmpty()) {
        json::Json list = json::Json::array();
        for (const SettingsFeedbackAttachment& attachment : attachments) list.push_back(attachment.toJson());
        body["attachments"] = std::move(list);
    }
    QNetworkRequest request(endpoint(QStringLiteral("/feedback")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QCoro::Task<FeedbackAnswer> sending =
        exchangeFeedback(*network_, std::move(request), json::dumpCompact(body), timeLimit_);
    // The answer's body is ignored: any 2xx status counts as accepted, whatever the text says.
    co_await sending;
}

QCoro::Task<QList<SettingsFeedbackTicket>> QuillorySettingsFeedbackService::fetchMine() {
    return fetchList(QStringLiteral("/feedback/mine"), true);
}

// Asks for no token, so this list can be fetched without a signed-in account.
QCoro::Task<QList<SettingsFeedbackTicket>> QuillorySettingsFeedbackService::fetchResolved() {
    return fetchList(QStringLiteral("/feedback/resolved"), false);
}

// The path is taken by value because the coroutine keeps its own copy, while the callers pass a
// temporary.
QCoro::Task<QList<SettingsFeedbackTicket>> QuillorySettingsFeedbackService::fetchList(QString path, bool withAccount) {
    const QString token = withAccount ? requireToken() : QString();
    QNetworkRequest request(endpoint(path));
    if (withAccount) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QCoro::Task<FeedbackAnswer> fetching = exchangeFeedback(*network_, std::move(request), std::nullopt, timeLimit_);
    const FeedbackAnswer answer = co_await fetching;
    const std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(answer.body));
    if (!parsed) throw SettingsFeedbackFormatError(QStringLiteral("The feedback list is not JSON."));
    // find is called only on an object; for other JSON, end() takes its place and the next test
    // rejects it.
    const auto items = parsed->is_object() ? parsed->find("items") : parsed->end();
    // A body that is JSON but has the wrong shape, such as {"items": 5}, is a server failure,
    // unlike the format error above for text that is no JSON.
    if (!parsed->is_object() || items == parsed->end() || !items->is_array()) {
        throw SettingsFeedbackException(SettingsFeedbackFailureKind::server, std::nullopt);
    }
    QList<SettingsFeedbackTicket> tickets;
    for (const json::Json& item : *items) {
        // Entries that are not objects are skipped, so one odd entry does not cost the author the
        // whole list: an array of one object and the number 5 gives one ticket.
        if (item.is_object()) tickets.append(SettingsFeedbackTicket::fromJson(item));
    }
    co_return tickets;
}

}  // namespace quillory::settings
