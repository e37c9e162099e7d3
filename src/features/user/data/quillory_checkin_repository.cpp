/*
 * Asks the account server for the check-in state or claims today's reward, and turns the JSON
 * answers into domain values. Both public calls go through send, which makes the request and hands
 * status and body to decodeResponse; parseStatus or parseClaim then reads the fields. Simple
 * fields are read leniently, with a wrong type giving 0, false or nothing, but a missing reward
 * object throws. Failures travel as exceptions, and fetchStatus alone turns one kind of them into
 * an empty result.
 */
#include "features/user/data/quillory_checkin_repository.h"

#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>

namespace quillory::user {

namespace {

using json::Json;

// Null means the key is absent or the value is no object; a JSON null is still returned as a
// member. The pointer leads into the given object and is valid only while that object lives
// unchanged.
const Json* checkinMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Integers as they are, other numbers cut, decimal integer text; else 0.
qint64 checkinReadInt(const Json& object, std::string_view key) {
    const Json* value = checkinMember(object, key);
    if (value == nullptr) {
        return 0;
    }
    if (value->is_number_integer()) {
        return value->is_number_unsigned() ? static_cast<qint64>(value->get<std::uint64_t>()) : value->get<qint64>();
    }
    if (value->is_number()) {
        const double number = value->get<double>();
        // Casting a double beyond the qint64 range is undefined, so the bound sits just under
        // 2^63, about 9.22e18. 7.9 becomes 7, -7.9 becomes -7, and 1e19 becomes 0.
        return std::isfinite(number) && std::abs(number) < 9.2e18 ? static_cast<qint64>(std::trunc(number)) : 0;
    }
    if (value->is_string()) {
        bool ok = false;
        // " 12 " gives 12, while "12.5" is no integer text and gives 0.
        const qint64 number = text::trimmed(json::toQString(value->get<std::string>())).toLongLong(&ok, 10);
        return ok ? number : 0;
    }
    return 0;
}

// The strict reader: an absent key, a JSON null or any other non-object throws with the key's
// name. The result refers into the given object, so that object must outlive it.
const Json& checkinExpectMap(const Json& object, std::string_view key) {
    const Json* value = checkinMember(object, key);
    if (value == nullptr || !value->is_object()) {
        throw StateError(QStringLiteral("Expected map in \"%1\".").arg(QString::fromUtf8(key.data(), key.size())));
    }
    return *value;
}

// Keeps "no number" apart from a real 0, which checkinReadInt cannot do.
std::optional<double> checkinReadNullableNum(const Json& object, std::string_view key) {
    const Json* value = checkinMember(object, key);
    if (value != nullptr && value->is_number()) {
        return value->get<double>();
    }
    if (value != nullptr && value->is_string()) {
        bool ok = false;
        const double number = text::trimmed(json::toQString(value->get<std::string>())).toDouble(&ok);
        // Number text may also spell infinity or NaN; those count as no value.
        if (ok && std::isfinite(number)) {
            return number;
        }
    }
    return std::nullopt;
}

// Only the JSON value true counts; 1 and "true" both give false.
bool checkinIsTrue(const Json& object, std::string_view key) {
    const Json* value = checkinMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::optional<QString> checkinNonEmptyText(const Json& object, std::string_view key) {
    const Json* value = checkinMember(object, key);
    if (value == nullptr || !value->is_string() || value->get<std::string>().empty()) {
        return std::nullopt;
    }
    return json::toQString(value->get<std::string>());
}

CheckinReward checkinReward(const Json& object) {
    return CheckinReward{checkinReadInt(object, "baseReward"), checkinReadInt(object, "streakReward"),
                         checkinReadInt(object, "totalReward")};
}

}  // namespace

QuilloryCheckinRepository::QuilloryCheckinRepository(std::shared_ptr<const UserAuthFeatureConfig> config)
    : config_(std::move(config)), network_(std::make_unique<QNetworkAccessManager>()) {}

// Defined here because destroying the unique_ptr needs the full QNetworkAccessManager type, which
// the header only declares.
QuilloryCheckinRepository::~QuilloryCheckinRepository() = default;

json::Json QuilloryCheckinRepository::decodeResponse(int status, const QByteArray& body) {
    // Starting from an empty object lets a failed answer without a body reach the checks below: an
    // empty 502 ends as "HTTP 502".
    Json decoded = Json::object();
    if (!body.isEmpty()) {
        QString failure;
        std::optional<Json> parsed = json::parseOutside(QByteArrayView(body), json::kOutsideNestingLimit, &failure);
        if (!parsed) throw StateError(failure);
        decoded = std::move(*parsed);
        if (!decoded.is_object()) {
            Json wrapped = Json::object();
            wrapped["raw"] = std::move(decoded);
            decoded = std::move(wrapped);
        }
    }
    if (status >= 200 && status <= 299) {
        return decoded;
    }
    // An empty message is passed over, so {"message":"","error":"UNAUTHORIZED"} throws
    // "UNAUTHORIZED". fetchStatus searches this text, so changing which field wins also changes
    // what it recognises.
    std::optional<QString> message = checkinNonEmptyText(decoded, "message");
    if (!message) {
        message = checkinNonEmptyText(decoded, "error");
    }
    throw StateError(message.value_or(QStringLiteral("HTTP %1").arg(status)));
}

CheckinStatus QuilloryCheckinRepository::parseStatus(const Json& answer) {
    CheckinStatus status;
    status.checkedIn = checkinIsTrue(answer, "checkedIn");
    status.canClaim = checkinIsTrue(answer, "canClaim");
    status.streakDays = checkinReadInt(answer, "streakDays");
    status.reward = checkinReadInt(answer, "reward");
    // An answer without a rewardDetail object fails as a whole, instead of showing zero rewards.
    status.rewardDetail = checkinReward(checkinExpectMap(answer, "rewardDetail"));
    const Json* last = checkinMember(answer, "lastCheckinAt");
    // A missing or null time leaves the field at its default; text is taken over without being
    // checked as a date.
    if (last != nullptr && last->is_string()) {
        status.lastCheckinAt = json::toQString(last->get<std::string>());
    }
    return status;
}

CheckinClaimResult QuilloryCheckinRepository::parseClaim(const Json& answer) {
    CheckinClaimResult result;
    result.ok = checkinIsTrue(answer, "ok");
    result.reward = checkinReward(checkinExpectMap(answer, "reward"));
    result.balanceAfter = checkinReadNullableNum(answer, "balanceAfter");
    return result;
}

// The token is taken by value, so the coroutine owns its copy across the suspension. Redirects are
// not followed, so a 302 reaches decodeResponse and throws like any status outside 200-299.
QCoro::Task<json::Json> QuilloryCheckinRepository::send(bool claim, QString accessToken) {
    const QString path = claim ? QStringLiteral("/checkin/claim") : QStringLiteral("/checkin/status");
    QNetworkRequest request{QUrl(config_->apiBaseUrl() + path)};
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken.toUtf8());
    QNetworkReply* raw = nullptr;
    if (claim) {
        request.setRawHeader("Content-Type", "application/json");
        raw = network_->post(request, QByteArrayLiteral("{}"));
    } else {
        raw = network_->get(request);
    }
    // Owned before the wait, so the reply is freed on every way out, including the throws below.
    const std::unique_ptr<QNetworkReply> finished(raw);
    co_await raw;
    const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came at all, as with a refused connection. An HTTP error
    // status does pass this check, so the server's own message can be read from the body.
    if (!status.isValid()) {
        throw StateError(finished->errorString());
    }
    Json decoded = decodeResponse(status.toInt(), finished->readAll());
    co_return decoded;
}

QCoro::Task<std::optional<CheckinStatus>> QuilloryCheckinRepository::fetchStatus(QString accessToken) {
    try {
        QCoro::Task<Json> asking = send(false, accessToken);
        const Json answer = co_await asking;
        co_return parseStatus(answer);
    } catch (const AppError& error) {
        // Recognised by the message text, not by status 401. Any other AppError is rethrown
        // unchanged.
        if (!error.message().contains(QStringLiteral("UNAUTHORIZED"))) {
            throw;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<CheckinClaimResult> QuilloryCheckinRepository::claimToday(QString accessToken) {
    QCoro::Task<Json> claiming = send(true, accessToken);
    const Json answer = co_await claiming;
    co_return parseClaim(answer);
}

}  // namespace quillory::user
