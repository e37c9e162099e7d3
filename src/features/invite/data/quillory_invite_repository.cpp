/*
 * Sends the invitation requests and turns their JSON replies into typed data. Most calls go
 * through request, which calls send and throws for statuses outside 2xx; validateInviteCode and
 * probeFirstLaunch call send directly and judge the status themselves. send checks the base
 * address, applies the time limit and decodes the body to a JSON object, from which the small
 * readers above the class methods pick members. Missing essential members throw
 * InviteRequestError, while optional ones fall back to defaults. fetchRewardSummary,
 * validateInviteCode and probeFirstLaunch turn failures into a result instead.
 */
#include "features/invite/data/quillory_invite_repository.h"

#include "core/secure_endpoint.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace quillory::invite {

namespace {

using json::Json;

// The pointer refers into object, which must outlive it. Null means that the key is absent or
// object is no JSON object; a key holding JSON null still gives a pointer, and fetchRewardProgress
// relies on that difference.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The member when it is an object, else nothing.
const Json* objectAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

// Takes nothing but a real JSON boolean: the string "true" and the number 1 both count as false.
bool isTrue(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::optional<QString> readText(const Json& object, std::string_view key) {
    return json::readTrimmedString(object, key);
}

// For members without which the result is useless: none from readText becomes a reply error
// carrying the given message.
QString requiredText(const Json& object, std::string_view key, const char* message) {
    std::optional<QString> value = readText(object, key);
    if (!value) {
        throw InviteRequestError(InviteRequestError::Kind::reply, QString::fromUtf8(message));
    }
    return *value;
}

qint64 readCount(const Json& object, std::string_view key, qint64 fallback = 0) {
    return json::readInt(object, key).value_or(fallback);
}

double readNumber(const Json& object, std::string_view key) {
    return json::readDouble(object, key).value_or(0);
}

// An inviter without a userId counts as no inviter at all; the nickname, short id and avatar may
// each be missing.
std::optional<InviterInfo> readInviter(const Json& reply) {
    const Json* object = objectAt(reply, "inviter");
    if (object == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> userId = readText(*object, "userId");
    if (!userId) {
        return std::nullopt;
    }
    return InviterInfo{*userId, readText(*object, "nickname"), readText(*object, "shortId"),
                       readText(*object, "avatarUrl")};
}

// Any status other than "active", a missing one included, reads as disabled, so an unknown state
// does not make a code look usable.
InviteCodeStatus readStatus(const Json& reply) {
    const std::optional<QString> status = json::readString(reply, "status");
    return status == QStringLiteral("active") ? InviteCodeStatus::active : InviteCodeStatus::disabled;
}

// Accepts the pointer from member directly, so an absent or malformed policy gives the default one
// rather than an error.
InviteRewardPolicy readRewardPolicy(const Json* value) {
    InviteRewardPolicy policy;
    if (value == nullptr || !value->is_object()) {
        return policy;
    }
    policy.enabled = isTrue(*value, "enabled");
    if (const Json* events = objectAt(*value, "events")) {
        for (auto entry = events->begin(); entry != events->end(); ++entry) {
            // A malformed event is left out without losing the others.
            if (!entry.value().is_object()) {
                continue;
            }
            InviteRewardEventRule rule;
            rule.inviterAmount = readNumber(entry.value(), "inviterAmount");
            rule.inviteeAmount = readNumber(entry.value(), "inviteeAmount");
            // The cap stays optional, unlike the amounts, which fall back to 0: no cap and a cap
            // of 0 remain distinct.
            rule.inviterCap = json::readDouble(entry.value(), "inviterCap");
            policy.events.emplace_back(json::toQString(entry.key()), rule);
        }
    }
    return policy;
}

// The result is a valid time in every case: missing or unreadable text gives the Unix epoch, which
// callers must take as possibly unknown.
QDateTime readTime(const Json& object, std::string_view key) {
    if (const std::optional<QString> text = readText(object, key)) {
        const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (time.isValid()) {
            return time;
        }
    }
    return QDateTime::fromMSecsSinceEpoch(0);
}

// Both ids are required, and a missing one throws, which fails the whole page in
// fetchInviteRelations. The other fields stay empty or take a default, such as "pending" for the
// status.
InviteRelationItem readRelation(const Json& object) {
    InviteRelationItem item;
    item.id = requiredText(object, "id", "Missing relation id in invite relation item.");
    item.inviteeUserId = requiredText(object, "inviteeUserId", "Missing invitee user id in invite relation item.");
    item.status = readText(object, "status").value_or(QStringLiteral("pending"));
    item.inviteeName = readText(object, "inviteeName");
    item.inviteeShortId = readText(object, "inviteeShortId");
    item.inviteeAvatarUrl = readText(object, "inviteeAvatarUrl");
    item.inviteeAccountStatus = readText(object, "inviteeAccountStatus").value_or(QStringLiteral("unknown"));
    item.createdAt = readTime(object, "createdAt");
    item.targetType = readText(object, "targetType");
    item.targetTitle = readText(object, "targetTitle");
    return item;
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The body as UTF-8: a declared character set other than UTF-8 is converted;
// an undeclared or unknown one is read as UTF-8.
QByteArray bodyAsUtf8(const QByteArray& body, const QByteArray& contentType) {
    // Finds the name with or without an opening quote and in any case: charset="GBK" captures GBK,
    // which is then lowered for the comparison.
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetPattern.match(QString::fromLatin1(contentType));
    if (!match.hasMatch()) {
        return body;
    }
    const QString charset = match.captured(1).toLower();
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) {
        return body;
    }
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid()) {
        return body;
    }
    // Assigning to a QString runs the conversion. With iso-8859-1 the single byte E9 becomes é
    // here and leaves as the two UTF-8 bytes C3 A9.
    const QString decoded = decoder.decode(body);
    return decoded.toUtf8();
}

// Keeps the rule that Reply::body is an object, so the readers need no special case: an empty body
// gives {}, and [1,2] gives {"raw":[1,2]}. Text that does not parse throws a reply error.
Json decodeBody(const QByteArray& utf8) {
    if (utf8.isEmpty()) {
        return Json::object();
    }
    QString failure;
    std::optional<Json> decoded = json::parseOutside(QByteArrayView(utf8), json::kOutsideNestingLimit, &failure);
    if (!decoded) throw InviteRequestError(InviteRequestError::Kind::reply, failure);
    Json parsed = std::move(*decoded);
    if (parsed.is_object()) {
        return parsed;
    }
    Json wrapped = Json::object();
    wrapped["raw"] = std::move(parsed);
    return wrapped;
}

// An AppError carries its message as a QString, which is preferred; other exceptions offer just
// the bytes of what().
QString failureText(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        return appError->message();
    }
    return QString::fromUtf8(error.what());
}

// Brings a typed code to one form for both resolveInvite and validateInviteCode: " ab12 " becomes
// "AB12", and blank input becomes empty, which both answer without a request.
QString preparedCode(const QString& code) {
    return text::trimmed(code).toUpper();
}

}  // namespace

// These errors share one AppError code, so callers tell them apart by kind and, for Kind::status,
// by httpStatus.
InviteRequestError::InviteRequestError(Kind kind, QString message, int httpStatus)
    : AppError(QStringLiteral("invite_request_failed"), std::move(message)), kind_(kind), httpStatus_(httpStatus) {}

// The fixed address is wrapped in a function so that send has a single way to obtain it. The
// lambda captures a copy, which leaves the parameter intact for the check below.
QuilloryInviteRepository::QuilloryInviteRepository(QNetworkAccessManager& network, QString apiBaseUrl,
                                                   std::chrono::milliseconds timeLimit)
    : network_(network), apiBaseUrl_([apiBaseUrl] { return apiBaseUrl; }), timeLimit_(timeLimit) {
    // Strict mode makes a malformed address invalid, where Qt's tolerant mode would try to repair
    // it before the check.
    if (!isSecureEndpoint(QUrl(apiBaseUrl, QUrl::StrictMode))) {
        throw StateError(QStringLiteral("The invitation API must be an https address: ") + apiBaseUrl);
    }
}

QuilloryInviteRepository::QuilloryInviteRepository(QNetworkAccessManager& network,
                                                   std::function<QString()> apiBaseUrl,
                                                   std::chrono::milliseconds timeLimit)
    : network_(network), apiBaseUrl_(std::move(apiBaseUrl)), timeLimit_(timeLimit) {}

// The parameters are taken by value because a coroutine outlives the full expression that called
// it; references to temporaries would dangle after the first suspension.
QCoro::Task<QuilloryInviteRepository::Reply> QuilloryInviteRepository::send(Method method, QString path,
                                                                             std::optional<QString> accessToken,
                                                                             std::optional<json::Json> body) {
    // Read once per request, so the address that is checked is the one used, even if the setting
    // changes in between.
    const QString base = apiBaseUrl_();
    if (base.isEmpty()) {
        throw InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("No invitation server is set."));
    }
    if (!isSecureEndpoint(QUrl(base, QUrl::StrictMode))) {
        throw InviteRequestError(InviteRequestError::Kind::network,
                                 QStringLiteral("The invitation API must be an https address: ") + base);
    }
    // Plain joining: the path brings the leading slash, so a base ending in a slash would produce
    // a double one.
    QNetworkRequest request{QUrl(base + path)};
    if (accessToken) {
        request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken->toUtf8());
    }
    const QByteArray payload = body ? json::dumpCompact(*body) : QByteArray();
    if (method != Method::get) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    QNetworkReply* raw = nullptr;
    // A new Method value needs its own case here; otherwise raw stays null and the code below
    // would wait on no reply.
    switch (method) {
    case Method::get:
        raw = network_.get(request);
        break;
    case Method::put:
        raw = network_.put(request, payload);
        break;
    case Method::post:
        raw = network_.post(request, payload);
        break;
    }
    // The caller owns a QNetworkReply, and this deletes it on every way out, the throws below
    // included. raw stays usable for as long as reply lives.
    const std::unique_ptr<QNetworkReply> reply(raw);
    // The transfer timeout measures only silence; a stalled server that
    // trickles must end too.
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    // The flag is set before abort because abort finishes the reply, which can resume the
    // coroutine at co_await before abort returns. With raw as context object, the connection ends
    // together with the reply.
    QObject::connect(&limit, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    // Started once and not renewed when data arrives: with the default of 15000 ms, a server
    // sending one byte a second is cut off after 15 seconds.
    limit.start(timeLimit_);
    co_await raw;
    limit.stop();
    // Must come before the status check: a reply aborted after its headers may already have a
    // status, and its partial body would then be decoded.
    if (timedOut) {
        throw InviteRequestError(InviteRequestError::Kind::network,
                                 QStringLiteral("The invitation server did not answer in time."));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived, for example when the connection was refused. A 404
    // does have one, so it passes on to the caller although Qt also marks it as an error.
    if (!status.isValid()) {
        throw InviteRequestError(InviteRequestError::Kind::network, reply->errorString());
    }
    Reply decoded;
    decoded.status = status.toInt();
    // Decoded before anyone looks at the status, so an HTML error page surfaces as a reply error
    // and not as a status error.
    decoded.body = decodeBody(bodyAsUtf8(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
    co_return decoded;
}

QCoro::Task<json::Json> QuilloryInviteRepository::request(Method method, QString path,
                                                          std::optional<QString> accessToken,
                                                          std::optional<json::Json> body) {
    QCoro::Task<Reply> sent = send(method, std::move(path), std::move(accessToken), std::move(body));
    Reply reply = co_await sent;
    if (!isSuccess(reply.status)) {
        // The text comes from "message", then "error", then the status itself, as in "HTTP 503".
        QString message = readText(reply.body, "message")
                              .value_or(readText(reply.body, "error").value_or(QStringLiteral("HTTP %1").arg(reply.status)));
        throw InviteRequestError(InviteRequestError::Kind::status, std::move(message), reply.status);
    }
    json::Json result = std::move(reply.body);
    co_return result;
}

// The code is the one required member; without the others the result has status disabled, a count
// of 0, and no link or inviter.
QCoro::Task<InviteMeData> QuilloryInviteRepository::fetchInviteMe(QString accessToken) {
    QCoro::Task<json::Json> pending =
        request(Method::get, QStringLiteral("/invite/me"), std::move(accessToken), std::nullopt);
    const json::Json reply = co_await pending;
    InviteMeData data;
    data.code = requiredText(reply, "code", "Missing invite code in invite response.");
    data.inviteUrl = readText(reply, "inviteUrl");
    data.status = readStatus(reply);
    data.invitedCount = readCount(reply, "invitedCount");
    data.inviter = readInviter(reply);
    co_return data;
}

QCoro::Task<InviteMeData> QuilloryInviteRepository::setInviter(QString accessToken, QString identifier,
                                                               std::optional<QString> source) {
    json::Json body = json::Json::object();
    body["identifier"] = json::toUtf8(identifier);
    // An absent or empty source is left out of the body, so the server sees no such key.
    if (source && !source->isEmpty()) {
        body["source"] = json::toUtf8(*source);
    }
    QCoro::Task<json::Json> pending =
        request(Method::put, QStringLiteral("/invite/inviter"), std::move(accessToken), std::move(body));
    const json::Json reply = co_await pending;
    // The inviter object is the sign that the change took effect, so a 2xx reply without it is
    // still a failure.
    if (objectAt(reply, "inviter") == nullptr) {
        throw InviteRequestError(InviteRequestError::Kind::reply, QStringLiteral("Missing inviter in setInviter response."));
    }
    InviteMeData data;
    // Optional here, unlike in fetchInviteMe: a missing code gives an empty string, since the
    // inviter is what this call is about.
    data.code = readText(reply, "code").value_or(QString());
    data.status = readStatus(reply);
    data.invitedCount = readCount(reply, "invitedCount");
    data.inviter = readInviter(reply);
    if (const json::Json* settlement = objectAt(reply, "rewardSettlement")) {
        data.rewardSettlementStatus = readText(*settlement, "status");
    }
    co_return data;
}

// Gives none for a failed request, an unreadable body or a reply with neither section, so callers
// can leave the summary out but cannot learn the cause.
QCoro::Task<std::optional<InviteRewardSummary>> QuilloryInviteRepository::fetchRewardSummary(QString accessToken) {
    std::optional<InviteRewardSummary> summary;
    try {
        QCoro::Task<json::Json> pending =
            request(Method::get, QStringLiteral("/invite/reward-summary"), std::move(accessToken), std::nullopt);
        const json::Json reply = co_await pending;
        const json::Json* credits = objectAt(reply, "credits");
        const json::Json* invitation = objectAt(reply, "invitation");
        if (credits != nullptr || invitation != nullptr) {
            // Takes the place of an absent section, so its numbers read as 0: a reply with just
            // credits.earned 12.5 gives 12.5, 0 and 0. It is a named object because the readers
            // take references.
            const json::Json none = json::Json::object();
            summary = InviteRewardSummary{readNumber(credits != nullptr ? *credits : none, "earned"),
                                          readCount(invitation != nullptr ? *invitation : none, "effectiveInvitedCount"),
                                          readCount(invitation != nullptr ? *invitation : none, "pendingInvitedCount")};
        }
    } catch (const std::exception&) {
        summary.reset();
    }
    co_return summary;
}

QCoro::Task<InviteRewardProgressData> QuilloryInviteRepository::fetchRewardProgress(QString accessToken) {
    QCoro::Task<json::Json> pending =
        request(Method::get, QStringLiteral("/invite/reward-progress"), std::move(accessToken), std::nullopt);
    const json::Json reply = co_await pending;
    const json::Json* progress = member(reply, "progress");
    // An absent progress is accepted, while any other non-object, JSON null included, throws. Its
    // content is not read; the result carries the reward policy.
    if (progress != nullptr && !progress->is_object()) {
        throw InviteRequestError(InviteRequestError::Kind::reply, QStringLiteral("Malformed reward progress in response."));
    }
    InviteRewardProgressData data{readRewardPolicy(member(reply, "rewardPolicy"))};
    co_return data;
}

QCoro::Task<InviteRewardPolicy> QuilloryInviteRepository::fetchRewardPolicy() {
    // Sent without a token, so the policy can be read before signing in.
    QCoro::Task<json::Json> pending =
        request(Method::get, QStringLiteral("/invite/reward-policy"), std::nullopt, std::nullopt);
    const json::Json reply = co_await pending;
    InviteRewardPolicy policy = readRewardPolicy(member(reply, "rewardPolicy"));
    co_return policy;
}

QCoro::Task<InviteRelationsPageData> QuilloryInviteRepository::fetchInviteRelations(QString accessToken, int page) {
    const QString path = QStringLiteral("/invite/relations?page=%1&pageSize=20").arg(page);
    QCoro::Task<json::Json> pending = request(Method::get, path, std::move(accessToken), std::nullopt);
    const json::Json reply = co_await pending;
    const json::Json* items = member(reply, "items");
    // An empty list is a valid page; a missing one is an error, so that a broken reply is not
    // shown as having no invitations.
    if (items == nullptr || !items->is_array()) {
        throw InviteRequestError(InviteRequestError::Kind::reply, QStringLiteral("Missing invite relations list."));
    }
    InviteRelationsPageData data;
    for (const json::Json& item : *items) {
        // Entries that are not objects are skipped, so items can be shorter than the list in the
        // reply.
        if (item.is_object()) {
            data.items.append(readRelation(item));
        }
    }
    data.total = readCount(reply, "total");
    // When the reply omits them, the requested page and the size of 20 are reported. That 20 has
    // to match pageSize in the path above.
    data.page = readCount(reply, "page", page);
    data.pageSize = readCount(reply, "pageSize", 20);
    co_return data;
}

QCoro::Task<QString> QuilloryInviteRepository::retryInviteRewardSettlement(QString accessToken) {
    QCoro::Task<json::Json> pending = request(Method::post, QStringLiteral("/invite/reward-settle"),
                                              std::move(accessToken), json::Json::object());
    const json::Json reply = co_await pending;
    // Stays "pending" when the reply has no settlement or its status is null or missing.
    QString status = QStringLiteral("pending");
    if (const json::Json* settlement = objectAt(reply, "rewardSettlement")) {
        const json::Json* value = member(*settlement, "status");
        if (value != nullptr && value->is_string()) {
            status = json::toQString(value->get<std::string>());
        } else if (value != nullptr && !value->is_null()) {
            // A status that is no string is kept as its JSON text: the number 3 becomes "3".
            status = json::dumpCompactText(*value);
        }
    }
    co_return status;
}

QCoro::Task<InviteResolveData> QuilloryInviteRepository::resolveInvite(QString code) {
    const QString prepared = preparedCode(code);
    InviteResolveData data;
    // Nothing to look up, so the default data is returned without a request.
    if (prepared.isEmpty()) {
        co_return data;
    }
    // Encoding keeps the code within its query value: "A&B" is sent as A%26B and cannot start a
    // second parameter.
    const QString path = QStringLiteral("/invite/resolve?code=") + QString::fromLatin1(QUrl::toPercentEncoding(prepared));
    QCoro::Task<json::Json> pending = request(Method::get, path, std::nullopt, std::nullopt);
    const json::Json reply = co_await pending;
    data.valid = isTrue(reply, "valid");
    data.kind = readText(reply, "kind").value_or(QStringLiteral("personal"));
    data.communityId = readText(reply, "communityId");
    data.communityName = readText(reply, "communityName");
    co_return data;
}

// Reports failures within the result rather than by throwing: a refused code, a timeout and an
// unreadable body all give valid false, the last two with the error's own text as message.
QCoro::Task<InviteCodeValidationResult> QuilloryInviteRepository::validateInviteCode(QString code) {
    const QString prepared = preparedCode(code);
    InviteCodeValidationResult result;
    if (prepared.isEmpty()) {
        result.message = QStringLiteral("邀请码不能为空。");
        co_return result;
    }
    json::Json body = json::Json::object();
    body["code"] = json::toUtf8(prepared);
    try {
        // Uses send because request would throw on a non-2xx status, and the body's "error" is
        // needed then.
        QCoro::Task<Reply> sent = send(Method::post, QStringLiteral("/invite/validate"), std::nullopt, std::move(body));
        const Reply reply = co_await sent;
        if (!isSuccess(reply.status)) {
            // The reason comes before the generic text here, unlike other calls.
            result.message = readText(reply.body, "error")
                                 .value_or(readText(reply.body, "message").value_or(QStringLiteral("邀请码校验失败。")));
        } else {
            result.valid = isTrue(reply.body, "valid");
            // A valid code leaves the message unset; a refused one takes the server's reason if it
            // gives one.
            if (!result.valid) {
                result.message = readText(reply.body, "error");
            }
        }
    } catch (const std::exception& error) {
        result.valid = false;
        result.message = failureText(error);
    }
    co_return result;
}

// A best-effort lookup: an error status, a transport failure or a missing candidateCode all give
// none, so the caller needs no error handling for them.
QCoro::Task<std::optional<QString>> QuilloryInviteRepository::probeFirstLaunch(QString modelHint) {
    std::optional<QString> candidate;
    json::Json body = json::Json::object();
    body["model"] = json::toUtf8(modelHint);
    try {
        QCoro::Task<Reply> sent =
            send(Method::post, QStringLiteral("/attribution/first-launch"), std::nullopt, std::move(body));
        const Reply reply = co_await sent;
        if (isSuccess(reply.status)) {
            candidate = readText(reply.body, "candidateCode");
        }
    } catch (const std::exception&) {
        candidate.reset();
    }
    co_return candidate;
}

QCoro::Task<CommunityShareCodeData> QuilloryInviteRepository::fetchCommunityShareCode(QString accessToken,
                                                                                     QString communityId) {
    // The id is encoded to remain one path segment: "a/b" becomes a%2Fb.
    const QString path = QStringLiteral("/community/") + QString::fromLatin1(QUrl::toPercentEncoding(communityId)) +
                         QStringLiteral("/share-code");
    QCoro::Task<json::Json> pending = request(Method::get, path, std::move(accessToken), std::nullopt);
    const json::Json reply = co_await pending;
    CommunityShareCodeData data;
    data.code = requiredText(reply, "code", "Missing share code in response.");
    data.communityName = readText(reply, "communityName");
    co_return data;
}

}  // namespace quillory::invite
