/*
 * Turns an HTTP answer into a JSON object or a thrown UserAuthError, then reads members from that
 * object and builds session and binding values. The member readers go through userReplyMember, so
 * a missing member, a wrong type or a parent that is no object becomes an absent value instead of
 * an exception. The strict entries are readRequiredString and expectMap, which raise StateError.
 * No state is kept between calls.
 */
#include "features/user/data/user_auth_reply.h"

#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"

#include <QDateTime>

#include <cmath>

namespace quillory::user::reply {

namespace {

// The pointer leads into the object itself, so it is valid only while that object lives unchanged.
// A member that is present but JSON null gives a non-null pointer, which is why callers still
// check the type.
const Json* userReplyMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Accepts the flag as a boolean, a number or text: true, 1 and " TRUE " count as bound, while 0,
// "1" and "yes" do not. A missing member, null, an array or an object is not bound.
bool userReplyBound(const Json* value) {
    if (value == nullptr) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number()) {
        return value->get<double>() != 0;
    }
    if (value->is_string()) {
        return text::trimmed(json::toQString(value->get<std::string>())).toLower() == u"true";
    }
    return false;
}

// The match is exact, so "Verified" with a capital ends as unknown, just as an absent text does:
// an empty optional equals none of the literals.
BindingVerification userReplyVerification(const std::optional<QString>& text) {
    if (text == u"verified") {
        return BindingVerification::verified;
    }
    if (text == u"pending") {
        return BindingVerification::pending;
    }
    if (text == u"unverified") {
        return BindingVerification::unverified;
    }
    return BindingVerification::unknown;
}

}  // namespace

Json decodeResponse(int status, const QByteArray& body) {
    const bool success = status >= 200 && status <= 299;
    Json decoded = Json::object();
    if (!body.isEmpty()) {
        std::optional<Json> parsed = json::parseOutside(QByteArrayView(body));
        if (!parsed) {
            // A proxy's error page is still the status it came with. The
            // decoder's own text is not passed on: it quotes the body.
            if (success) {
                throw UserAuthError(QStringLiteral("The account server's answer is not JSON (HTTP %1).").arg(status),
                                    std::nullopt, status);
            }
            // No code is available here, yet the status is kept, so a 401 or 403 with an HTML body
            // still makes isTokenRejected() true.
            throw UserAuthError(QStringLiteral("HTTP %1").arg(status), std::nullopt, status);
        }
        if (parsed->is_object()) {
            decoded = std::move(*parsed);
        } else {
            // The wrapping keeps the result an object for the member readers: [1,2] becomes
            // {"raw":[1,2]}, and a bare null becomes {"raw":null}.
            decoded["raw"] = std::move(*parsed);
        }
    }
    if (success) {
        return decoded;
    }
    // "error" serves as the code when "code" is missing or blank, and again as the message below.
    // A 400 with {"error":"token_invalid"} therefore carries that text as both, while a 500 with
    // an empty body has no code and the message "HTTP 500".
    std::optional<QString> code = readString(decoded, "code");
    if (!code) {
        code = readString(decoded, "error");
    }
    QString message = readString(decoded, "message")
                          .value_or(readString(decoded, "error").value_or(QStringLiteral("HTTP %1").arg(status)));
    throw UserAuthError(std::move(message), std::move(code), status);
}

std::optional<QString> readString(const Json& object, std::string_view key) {
    const Json* value = userReplyMember(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    QString trimmed = text::trimmed(json::toQString(value->get<std::string>()));
    // Blank text is reported like a missing member, so a caller's value_or or next fallback
    // applies to both.
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

QString readRequiredString(const Json& object, std::string_view key, const char* message) {
    std::optional<QString> value = readString(object, key);
    if (!value) {
        throw StateError(QString::fromUtf8(message));
    }
    return *value;
}

// Numeric text is treated more strictly than a number: 2.5 gives 2, but "2.5" gives nothing
// because toLongLong accepts whole decimal numbers only. Text beyond the qint64 range also gives
// nothing.
std::optional<qint64> readInt(const Json& object, std::string_view key) {
    const Json* value = userReplyMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (!std::isfinite(number)) {
            return std::nullopt;
        }
        // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(std::trunc(number));
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = text::trimmed(json::toQString(value->get<std::string>())).toLongLong(&ok, 10);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

// Returns the argument itself, not a copy, so the result must not outlive the value passed in.
const Json& expectMap(const Json& value) {
    if (!value.is_object()) {
        throw StateError(QStringLiteral("Expected map payload."));
    }
    return value;
}

Json normalizeMap(const Json& value) {
    return value.is_object() ? value : Json::object();
}

std::optional<QString> emptyToNull(const std::optional<QString>& value) {
    if (!value) {
        return std::nullopt;
    }
    QString trimmed = text::trimmed(*value);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// Each step uses readString, so a blank nickname falls through like a missing one. An e-mail
// without "@" is not shown whole; the configuration's fallback is used instead.
QString resolveDisplayName(const Json& user, const UserAuthFeatureConfig& config) {
    if (std::optional<QString> nickname = readString(user, "nickname")) {
        return *nickname;
    }
    if (const std::optional<QString> shortId = readString(user, "shortId")) {
        // left(6) gives the whole text when it is shorter, so "abc" becomes "文友_abc".
        return QStringLiteral("文友_") + shortId->left(6);
    }
    if (const std::optional<QString> email = readString(user, "email")) {
        const qsizetype at = email->indexOf(u'@');
        if (at >= 0) {
            return email->left(at);
        }
    }
    return config.signedInDisplayNameFallback();
}

// An incomplete user record still yields an authenticated state: a missing id becomes empty text
// and the other text members stay absent. The access token is stored as given, without a check.
UserSessionState buildAuthenticatedState(const QString& accessToken, const Json& user,
                                         const UserAuthFeatureConfig& config) {
    UserIdentity identity;
    identity.id = readString(user, "id").value_or(QString());
    identity.kind = UserIdentityKind::authenticated;
    identity.displayName = resolveDisplayName(user, config);
    identity.email = readString(user, "email");
    identity.phone = readString(user, "phone");
    identity.avatarUrl = readString(user, "avatarUrl");
    identity.shortId = readString(user, "shortId");
    identity.quilloryNumericId = readString(user, "quilloryNumericId");
    identity.bio = readString(user, "bio");
    const Json* cashWallet = userReplyMember(user, "cashWalletEligible");
    // Only a JSON true makes the account eligible; 1 or "true" leaves it false, unlike the lenient
    // userReplyBound. The type is tested first because get<bool>() throws on other types.
    identity.cashWalletEligible = cashWallet != nullptr && cashWallet->is_boolean() && cashWallet->get<bool>();

    UserSessionState state;
    state.status = UserSessionStatus::authenticated;
    state.identity = std::move(identity);
    state.jwt = accessToken;
    return state;
}

UserAuthBindingSummary parseBindingSummary(const Json& item) {
    UserAuthBindingSummary summary;
    summary.provider = readString(item, "provider").value_or(QString());
    summary.bound = userReplyBound(userReplyMember(item, "bound"));
    summary.value = readString(item, "value");
    if (const std::optional<QString> verifiedAt = readString(item, "verifiedAt")) {
        const QDateTime time = QDateTime::fromString(*verifiedAt, Qt::ISODateWithMs);
        // A time that does not parse leaves verifiedAt unset and the rest of the binding intact.
        if (time.isValid()) {
            summary.verifiedAt = time;
        }
    }
    summary.verification = userReplyVerification(readString(item, "verification"));
    return summary;
}

UserAuthBindingsSnapshot parseBindingsSnapshot(const Json& answer) {
    UserAuthBindingsSnapshot snapshot;
    const Json* bindings = userReplyMember(answer, "bindings");
    if (bindings == nullptr || !bindings->is_array()) {
        return snapshot;
    }
    for (const Json& item : *bindings) {
        // An item that is not an object becomes an empty one, gets an empty provider and is
        // dropped by the check below, so one bad entry does not lose the others.
        UserAuthBindingSummary summary = parseBindingSummary(normalizeMap(item));
        if (!summary.provider.isEmpty()) {
            snapshot.bindings.push_back(std::move(summary));
        }
    }
    return snapshot;
}

// Tells an empty list from a missing one: {"bindings":[]} gives an empty snapshot and {} gives
// nothing, whereas parseBindingsSnapshot answers both with an empty snapshot.
std::optional<UserAuthBindingsSnapshot> parseReturnedBindingsSnapshot(const Json& answer) {
    const Json* bindings = userReplyMember(answer, "bindings");
    if (bindings == nullptr || !bindings->is_array()) return std::nullopt;
    return parseBindingsSnapshot(answer);
}

}  // namespace quillory::user::reply
