/*
 * Talks to the account server as JSON over HTTP and turns its answers into session states,
 * bindings, legacy cards and avatar lists. Requests go through one sender, which separates
 * connection failures from answers the server gave. Sign-ins that yield tokens end in one shared
 * step, which checks that the session has not been overtaken, stores the refresh token and then
 * loads the user. The token store is the state shared between calls: sign-in, restore, sign-out
 * and account deletion change it, and the stillCurrent callback keeps a late answer from writing
 * over a newer session. Access tokens are not stored here; callers pass them in.
 */
#include "features/user/application/quillory_user_auth_repository.h"

#include "features/user/data/desktop_social_sign_in.h"
#include "features/user/data/user_auth_platform_checks.h"
#include "features/user/data/user_auth_reply.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/json.h"
#include "core/text.h"
#include "core/uuid_text.h"
#include "l10n/app_language.h"
#include "shell/app_url_launcher.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QRegularExpression>
#include <QVariant>

namespace quillory::user {

namespace {

using json::Json;

// For emails, phone numbers and codes, where surrounding blanks are typing accidents. Passwords go
// through json::toUtf8 directly, since a blank can be part of them.
std::string userAuthTrimmed(const QString& value) {
    return json::toUtf8(text::trimmed(value));
}

// Converts the free-form invite context of a registration, calling itself for nested maps and
// lists. A map holding n = 1 and tags = [true, "x"] becomes {"n":1,"tags":[true,"x"]}.
Json userAuthFromVariant(const QVariant& value) {
    switch (value.metaType().id()) {
    // An invalid QVariant has the type UnknownType; it becomes JSON null like an explicit nullptr.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    // The four integer types share one signed 64-bit form, so they stay integers in the JSON and
    // do not turn into doubles.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            object[json::toUtf8(it.key())] = userAuthFromVariant(it.value());
        }
        return object;
    }
    case QMetaType::QVariantList:
    // A QStringList is no QVariantList, but toList() converts it, wrapping each string in a
    // QVariant that the recursion then handles.
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QVariant& item : value.toList()) {
            list.push_back(userAuthFromVariant(item));
        }
        return list;
    }
    // Plain strings land here too, along with types that have no case of their own, which are sent
    // in their text form.
    default:
        return json::toUtf8(value.toString());
    }
}

// Shared by the login and the bind code. The field is optional: without "debugCode" in the answer
// the result simply carries none.
UserPhoneBindCodeResult userAuthDebugCode(const Json& answer) {
    return UserPhoneBindCodeResult{reply::readString(answer, "debugCode")};
}

// Called before a request is built, so a guest's state, which has no jwt, ends the operation
// without any traffic. The message names the operation that needed the token.
QString userAuthRequiredToken(const UserSessionState& state, const char* message) {
    if (!state.jwt || state.jwt->isEmpty()) {
        throw StateError(QString::fromUtf8(message));
    }
    return *state.jwt;
}

// "data" when it is a list, else nothing.
Json userAuthDataList(const Json& answer) {
    // The empty array lets the callers loop without a check of their own: an answer without a
    // usable list gives an empty catalogue, not an exception.
    const Json* data = json::presentMember(answer, "data");
    return data != nullptr && data->is_array() ? *data : Json::array();
}

// A provider road whose platform check passed still needs that provider's
// SDK, and this build carries none.
StateError userAuthNoProviderSdk(const char* provider) {
    return StateError(QString::fromUtf8(provider) + QStringLiteral(" sign-in needs the provider's SDK, which this build does not include."));
}

// A bare https link whose path ends in "/auth/qq/callback"; nothing otherwise.
std::optional<QUrl> userAuthQqRedirect(const std::optional<QString>& redirectUri) {
    // A missing URI becomes an empty string, which QUrl reports as invalid, so it takes the same
    // exit as a malformed one. A trailing slash after "callback", an appended "?state=1" or a user
    // name before the host are refused as well.
    const QUrl url(redirectUri.value_or(QString()), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || !url.path().endsWith(QStringLiteral("/auth/qq/callback")) ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    return url;
}

// The text form of "migration"."legacyUserId"; empty when either is absent.
QString userAuthLegacyUserId(const Json& answer) {
    const Json* migration = json::presentMember(answer, "migration");
    const Json* id = migration != nullptr ? json::presentMember(*migration, "legacyUserId") : nullptr;
    if (id == nullptr) {
        return QString();
    }
    // The server may send the id as a string or as a number: both "42" and 42 give the text 42,
    // which upgradeLegacy then checks for its digits.
    return id->is_string() ? QString::fromStdString(id->get<std::string>()) : json::dumpCompactText(*id);
}

// The key stays in the request with an explicit null, instead of being left out, when there is no
// text to send.
Json userAuthNullable(const std::optional<QString>& value) {
    const std::optional<QString> text = reply::emptyToNull(value);
    return text ? Json(json::toUtf8(*text)) : Json(nullptr);
}

// Reads the answer of both the fetch and the update of the card. quilloryId comes from the server
// alone; the update request has no such field.
LegacyAmbrelUserCard userAuthLegacyCard(const Json& answer) {
    const Json* card = json::presentMember(answer, "card");
    const Json object = reply::expectMap(card != nullptr ? *card : Json());
    LegacyAmbrelUserCard parsed;
    parsed.age = reply::readString(object, "age");
    parsed.occupation = reply::readString(object, "occupation");
    parsed.location = reply::readString(object, "location");
    parsed.writingPreference = reply::readString(object, "writingPreference");
    parsed.organization = reply::readString(object, "organization");
    parsed.quilloryId = reply::readString(object, "quilloryId");
    parsed.imageUrl = reply::readString(object, "imageUrl");
    parsed.genreLabel = reply::readString(object, "genreLabel");
    parsed.styleLabel = reply::readString(object, "styleLabel");
    return parsed;
}

}  // namespace

// A network manager passed in is borrowed and must outlive the repository; the config and the
// token store are shared.
QuilloryUserAuthRepository::QuilloryUserAuthRepository(std::shared_ptr<const UserAuthFeatureConfig> config,
                                                       std::shared_ptr<UserTokenStore> tokens,
                                                       QNetworkAccessManager* network,
                                                       DesktopSocialCodeSource codeSource)
    : config_(std::move(config)), tokens_(std::move(tokens)), network_(network), codeSource_(std::move(codeSource)) {
    // Without a manager from outside the repository creates its own. ownNetwork_ holds the
    // ownership, while the requests use network_ in both cases.
    if (network_ == nullptr) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        network_ = ownNetwork_.get();
    }
    // An empty code source is replaced by the one that goes through the browser, so
    // signInWithDesktopSocial can call codeSource_ without testing it.
    if (!codeSource_) {
        DesktopSocialSignInServices browser;
        browser.launcher = std::make_shared<app::AppUrlLauncher>();
        codeSource_ = browserDesktopSocialCodeSource(std::move(browser));
    }
}

// Defined here, where QNetworkAccessManager is a complete type, as deleting the one held by
// ownNetwork_ requires.
QuilloryUserAuthRepository::~QuilloryUserAuthRepository() = default;

// The language is asked for at each call, so a change of the app's language applies from the next
// request on. A missing or empty token leaves the Authorization header out, which is how the
// sign-in requests go out unauthenticated.
QList<std::pair<QByteArray, QByteArray>> QuilloryUserAuthRepository::buildJsonHeaders(
    const std::optional<QString>& token) {
    QList<std::pair<QByteArray, QByteArray>> headers{
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
        {QByteArrayLiteral("Accept-Language"),
         l10n::AppLanguage::isChinese() ? QByteArrayLiteral("zh-CN") : QByteArrayLiteral("en")}};
    if (token && !token->isEmpty()) {
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8()});
    }
    return headers;
}

// The single place where requests leave the repository. It returns the decoded answer or throws:
// UserAuthTransportError when the connection failed, and otherwise whatever decodeResponse throws
// for the status and body. The path is appended to the base address as it is, so it must begin
// with a slash and be encoded already.
QCoro::Task<json::Json> QuilloryUserAuthRepository::send(Method method, QString path, std::optional<QString> token,
                                                         QByteArray payload) {
    QNetworkRequest request{QUrl(config_->apiBaseUrl() + path)};
    // The contract has no redirects; following one could carry the bearer
    // token to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A GET carries at most the bearer header. Content-Type and Accept-Language go with the other
    // methods, including DELETE, which has no body.
    if (method == Method::get) {
        if (token && !token->isEmpty()) {
            request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token->toUtf8());
        }
    } else {
        for (const auto& [name, value] : buildJsonHeaders(token)) {
            request.setRawHeader(name, value);
        }
    }
    QNetworkReply* raw = nullptr;
    switch (method) {
    case Method::get:
        raw = network_->get(request);
        break;
    case Method::post:
        raw = network_->post(request, payload);
        break;
    // QNetworkAccessManager has no call of its own for PATCH, so the verb is given by name. The
    // payload is used here and for POST; the other two methods ignore it.
    case Method::patch:
        raw = network_->sendCustomRequest(request, QByteArrayLiteral("PATCH"), payload);
        break;
    case Method::del:
        raw = network_->deleteResource(request);
        break;
    }
    // Takes ownership before the first suspension, so the reply is deleted on every way out,
    // including the throw below and a coroutine destroyed while waiting.
    const std::unique_ptr<QNetworkReply> finished(raw);
    co_await raw;
    // A 404 has a valid status and the error ContentNotFoundError (203), which is not below
    // ContentAccessDenied (201), so its body goes on to be decoded. RemoteHostClosedError (2)
    // throws even when status 200 had already arrived, because the body may be cut off.
    const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = finished->error();
    // Errors below the content range are the connection's (refused, reset,
    // proxy), whatever part of an answer arrived before.
    if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
        throw UserAuthTransportError(finished->errorString());
    }
    Json decoded = reply::decodeResponse(status.toInt(), finished->readAll());
    co_return decoded;
}

QCoro::Task<json::Json> QuilloryUserAuthRepository::getJson(QString path, std::optional<QString> token) {
    QCoro::Task<Json> sent = send(Method::get, std::move(path), std::move(token), QByteArray());
    Json answer = co_await sent;
    co_return answer;
}

// The body is serialized here, before the request starts. Passing nullopt as the token sends the
// request without authorization, as sign-in, refresh and logout do.
QCoro::Task<json::Json> QuilloryUserAuthRepository::postJson(QString path, Json body, std::optional<QString> token) {
    QCoro::Task<Json> sent = send(Method::post, std::move(path), std::move(token), json::dumpCompact(body));
    Json answer = co_await sent;
    co_return answer;
}

// Takes a plain token, not an optional one: the changes made by PATCH, and those made by DELETE
// below, belong to a signed-in account.
QCoro::Task<json::Json> QuilloryUserAuthRepository::patchJson(QString path, QString token, Json body) {
    QCoro::Task<Json> sent = send(Method::patch, std::move(path), std::move(token), json::dumpCompact(body));
    Json answer = co_await sent;
    co_return answer;
}

QCoro::Task<json::Json> QuilloryUserAuthRepository::deleteJson(QString path, QString token) {
    QCoro::Task<Json> sent = send(Method::del, std::move(path), std::move(token), QByteArray());
    Json answer = co_await sent;
    co_return answer;
}

// Asks the server whom the access token belongs to and unwraps the "user" member. An answer
// without one hands null to expectMap, as if the member itself were null.
QCoro::Task<json::Json> QuilloryUserAuthRepository::loadCurrentUser(QString accessToken) {
    QCoro::Task<Json> asked = getJson(QStringLiteral("/user/me"), std::move(accessToken));
    const Json answer = co_await asked;
    const Json* user = json::presentMember(answer, "user");
    Json record = reply::expectMap(user != nullptr ? *user : Json());
    co_return record;
}

// The token is copied into the lookup and not moved, because the state built afterwards has to
// carry it as well.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::stateFromCurrentUser(QString accessToken) {
    QCoro::Task<Json> loading = loadCurrentUser(accessToken);
    const Json user = co_await loading;
    UserSessionState state = reply::buildAuthenticatedState(accessToken, user, *config_);
    co_return state;
}

// The last step of every sign-in that yields tokens. Both tokens are read before anything is
// stored or revoked, so an answer lacking one of them throws and leaves the token store as it was.
// An empty stillCurrent counts as still current.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::consumeAuthPayload(Json answer,
                                                                            UserSessionStillCurrent stillCurrent) {
    const QString refreshToken =
        reply::readRequiredString(answer, "refreshToken", "Missing refresh token in auth response.");
    const QString accessToken = reply::readRequiredString(answer, "jwt", "Missing access token in auth response.");
    // Whoever signed in or out since owns the token store: this token would
    // sign the overtaken account in again at the next start.
    if (stillCurrent && !stillCurrent()) {
        // The server has already issued this token, so it is revoked and not just dropped.
        // revokeRefreshToken swallows ordinary exceptions, so a failed logout does not replace the
        // overtaken error the caller has to see.
        QCoro::Task<void> revoking = revokeRefreshToken(refreshToken);
        co_await revoking;
        throw UserSessionOvertakenError();
    }
    // Stored first, so a failing user lookup still leaves a usable token.
    co_await tokens_->writeRefreshToken(refreshToken);
    QCoro::Task<UserSessionState> loading = stateFromCurrentUser(accessToken);
    UserSessionState state = co_await loading;
    co_return state;
}

// The common road for password, phone, email code and social sign-in; they differ in path and
// body. stillCurrent is passed along and asked after the answer has arrived, since the session can
// change during the wait.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::authenticate(QString path, Json body,
                                                                      UserSessionStillCurrent stillCurrent) {
    QCoro::Task<Json> sent = postJson(std::move(path), std::move(body), std::nullopt);
    Json answer = co_await sent;
    QCoro::Task<UserSessionState> consumed = consumeAuthPayload(std::move(answer), std::move(stillCurrent));
    UserSessionState state = co_await consumed;
    co_return state;
}

// Makes a guest state without asking the server. The stored id is reused, so the same guest comes
// back at the next start; the refresh token is not touched.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInAnonymously() {
    std::optional<QString> stored = co_await tokens_->readAnonymousId();
    QString id = stored.value_or(QString());
    // A stored id of blanks counts as none. The new id is written before the state is returned, so
    // a guest is not handed out under an id that failed to be saved.
    if (text::isBlank(id)) {
        id = newUuidText().toLower();
        co_await tokens_->writeAnonymousId(id);
    }
    UserIdentity identity;
    identity.id = id;
    identity.kind = UserIdentityKind::anonymous;
    identity.displayName = config_->anonymousDisplayName();
    UserSessionState state;
    state.status = UserSessionStatus::anonymous;
    state.identity = std::move(identity);
    co_return state;
}

// Turns the stored refresh token into a session at start, and falls back to a guest when there is
// no token, the refresh fails or the user cannot be loaded. Failures of the token store outside
// the second try block are still passed on.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::restoreSession(UserSessionStillCurrent stillCurrent) {
    const std::optional<QString> stored = co_await tokens_->readRefreshToken();
    if (!stored || text::isBlank(*stored)) {
        QCoro::Task<UserSessionState> guest = signInAnonymously();
        UserSessionState state = co_await guest;
        co_return state;
    }
    Json answer;
    // refused covers any failed refresh; rejected is the narrower case where the server turned the
    // token itself down. They are carried out of the handlers as flags because co_await is not
    // allowed inside a catch block, and clearing the token needs one.
    bool refused = false;
    bool rejected = false;
    try {
        Json body = Json::object();
        body["refreshToken"] = json::toUtf8(*stored);
        QCoro::Task<Json> refreshing = postJson(QStringLiteral("/auth/refresh"), std::move(body), std::nullopt);
        answer = co_await refreshing;
    } catch (const UserAuthError& error) {
        // An error reported by the server is not enough to delete the token: unless
        // isTokenRejected says so, it stays stored and is tried again at the next start.
        refused = true;
        rejected = error.isTokenRejected();
    } catch (const std::exception&) {
        // Unreachable or broken off: the token is kept for the next start.
        refused = true;
    }
    // Whoever signed in or out since owns the token store now.
    const bool current = !stillCurrent || stillCurrent();
    // The token is deleted just when the server rejected it and no one else has signed in or out
    // meanwhile. Without the second condition this could delete the token of a newer session.
    if (rejected && current) {
        co_await tokens_->clearRefreshToken();
    }
    if (!refused) {
        try {
            // Both tokens are required before the old one is overwritten. If either is missing,
            // the exception leads to the guest and the stored token stays.
            const QString refreshToken =
                reply::readRequiredString(answer, "refreshToken", "Missing refresh token in refresh response.");
            const QString accessToken =
                reply::readRequiredString(answer, "jwt", "Missing access token in refresh response.");
            if (!current) {
                // The refresh succeeded but came too late. The new token is revoked and not
                // written, and control goes on to the guest below.
                QCoro::Task<void> revoking = revokeRefreshToken(refreshToken);
                co_await revoking;
            } else {
                // Written before the user is loaded: the refresh returned a new token, and if the
                // lookup fails this start ends as a guest while the next one can still use it.
                co_await tokens_->writeRefreshToken(refreshToken);
                QCoro::Task<UserSessionState> loading = stateFromCurrentUser(accessToken);
                UserSessionState state = co_await loading;
                co_return state;
            }
        } catch (const std::exception&) {
            // Falls through to the guest; nothing is deleted.
        }
    }
    // Reached after a refused refresh, an unusable answer, a failed user lookup or an overtaken
    // session.
    QCoro::Task<UserSessionState> guest = signInAnonymously();
    UserSessionState state = co_await guest;
    co_return state;
}

// Used on sign-out and for tokens that arrived after the session was overtaken. The refresh token
// in the body identifies the session, so no bearer token is sent, and a failure is kept from the
// caller.
QCoro::Task<void> QuilloryUserAuthRepository::revokeRefreshToken(QString refreshToken) {
    try {
        Json body = Json::object();
        body["refreshToken"] = json::toUtf8(refreshToken);
        QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/logout"), std::move(body), std::nullopt);
        co_await sent;
    } catch (const std::exception&) {
        // The token is gone here; the server's copy expires on its own.
    }
}

QCoro::Task<void> QuilloryUserAuthRepository::signOut() {
    // Read before the store is cleared, because the token is needed afterwards to tell the server.
    // Clearing comes before the request, so the sign-out holds on this device even when the server
    // cannot be reached.
    const std::optional<QString> stored = co_await tokens_->readRefreshToken();
    co_await tokens_->clearRefreshToken();
    // A guest has no refresh token, so there is nothing to revoke.
    if (!stored || text::isBlank(*stored)) {
        co_return;
    }
    QCoro::Task<void> revoking = revokeRefreshToken(*stored);
    co_await revoking;
}

// The email is trimmed but the password is sent exactly as typed; a password with a trailing blank
// would otherwise be refused.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithPassword(QString email, QString password,
                                                                            UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    body["password"] = json::toUtf8(password);
    QCoro::Task<UserSessionState> signingIn = authenticate(QStringLiteral("/auth/login"), std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await signingIn;
    co_return state;
}

QCoro::Task<UserPhoneBindCodeResult> QuilloryUserAuthRepository::sendPhoneLoginCode(QString phone) {
    Json body = Json::object();
    body["phone"] = userAuthTrimmed(phone);
    // Login and binding ask the same address for a code; the purpose is what tells them apart, so
    // it must match the step the code is meant for.
    body["purpose"] = "login";
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/phone/send-code"), std::move(body), std::nullopt);
    const Json answer = co_await sent;
    co_return userAuthDebugCode(answer);
}

// Both values are trimmed, so a code pasted with a blank or a line break around it is sent clean
// of them.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithPhone(QString code, QString phone,
                                                                         UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    body["phone"] = userAuthTrimmed(phone);
    body["code"] = userAuthTrimmed(code);
    QCoro::Task<UserSessionState> signingIn = authenticate(QStringLiteral("/auth/phone/login"), std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await signingIn;
    co_return state;
}

// Has two good endings: the server wants the email confirmed first and sends no session yet, or it
// sends tokens and the account is signed in at once. verifyEmailCode is the step that turns the
// first into a session.
QCoro::Task<UserRegisterOutcome> QuilloryUserAuthRepository::registerWithPasswordOutcome(
    UserRegistrationRequest request, UserSessionStillCurrent stillCurrent) {
    const QString email = text::trimmed(request.email);
    Json body = Json::object();
    body["email"] = json::toUtf8(email);
    body["password"] = json::toUtf8(request.password);
    // An invite code typed as " ab12 " is sent as "AB12". One made of blanks becomes empty and is
    // left out, as is a blank nickname.
    const QString inviteCode = text::trimmed(request.inviteCode.value_or(QString())).toUpper();
    if (!inviteCode.isEmpty()) {
        body["inviteCode"] = json::toUtf8(inviteCode);
    }
    const QString nickname = text::trimmed(request.nickname);
    if (!nickname.isEmpty()) {
        body["nickname"] = json::toUtf8(nickname);
    }
    if (request.inviteContext && !request.inviteContext->isEmpty()) {
        body["inviteContext"] = userAuthFromVariant(QVariant(*request.inviteContext));
    }
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/register"), std::move(body), std::nullopt);
    Json answer = co_await sent;
    // Only a JSON true means pending. With false, another type or no such member, the answer is
    // taken as a finished registration and must hold both tokens, or consumeAuthPayload throws.
    const Json* pending = json::presentMember(answer, "registrationPending");
    if (pending != nullptr && pending->is_boolean() && pending->get<bool>()) {
        // Carries the trimmed address, the one the server was given, so the later code request
        // matches it.
        co_return UserRegisterOutcome(UserRegisterPendingVerification{email});
    }
    QCoro::Task<UserSessionState> consumed = consumeAuthPayload(std::move(answer), std::move(stillCurrent));
    UserSessionState state = co_await consumed;
    co_return UserRegisterOutcome(UserRegisterCompleted{std::move(state)});
}

// The result is the server's "exists": true means the address already has an account, false that
// it has none. Nothing means unknown, for blank input, a failed request or an answer without a
// boolean, so callers must not read it as either.
QCoro::Task<std::optional<bool>> QuilloryUserAuthRepository::checkEmailAvailability(QString email) {
    const QString trimmed = text::trimmed(email);
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<bool> exists;
    try {
        Json body = Json::object();
        body["email"] = json::toUtf8(trimmed);
        QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/check-email"), std::move(body), std::nullopt);
        const Json answer = co_await sent;
        const Json* value = json::presentMember(answer, "exists");
        if (value != nullptr && value->is_boolean()) {
            exists = value->get<bool>();
        }
    } catch (const std::exception&) {
        exists.reset();
    }
    co_return exists;
}

// Signs in with the code sent by email. It ends in authenticate, so a correct code gives a full
// session and stores its refresh token.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::verifyEmailCode(QString code, QString email,
                                                                         UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    body["code"] = userAuthTrimmed(code);
    QCoro::Task<UserSessionState> verifying = authenticate(QStringLiteral("/auth/verify-code"), std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await verifying;
    co_return state;
}

// The answer's content is dropped; returning without an exception is the whole result.
QCoro::Task<void> QuilloryUserAuthRepository::resendVerifyEmail(QString email) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/resend-verify"), std::move(body), std::nullopt);
    co_await sent;
}

// Returns the text to show to the user: the server's message, or a fixed English sentence when the
// answer has none.
QCoro::Task<QString> QuilloryUserAuthRepository::requestPasswordReset(QString email) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/forgot-password"), std::move(body), std::nullopt);
    const Json answer = co_await sent;
    co_return reply::readString(answer, "message").value_or(QStringLiteral("Password reset requested."));
}

// Both passwords are sent untrimmed, under the bearer token of the signed-in account. The stored
// refresh token is not changed here.
QCoro::Task<void> QuilloryUserAuthRepository::changePassword(QString token, QString currentPassword,
                                                             QString newPassword) {
    Json body = Json::object();
    body["currentPassword"] = json::toUtf8(currentPassword);
    body["newPassword"] = json::toUtf8(newPassword);
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/change-password"), std::move(body), std::move(token));
    co_await sent;
}

// Sends just the fields that are set in the update, so an absent one stays out of the body. The
// returned state keeps the same access token and is rebuilt from the user record in the answer,
// which saves a second lookup.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::updateProfile(UserProfileUpdate update,
                                                                        UserSessionState state) {
    const QString token = userAuthRequiredToken(state, "Missing access token for profile update.");
    Json body = Json::object();
    // Unlike the bio and the cover below, a blank name or avatar goes out as an empty string and
    // not as null.
    if (update.displayName) {
        body["nickname"] = userAuthTrimmed(*update.displayName);
    }
    if (update.avatarUrl) {
        body["avatarUrl"] = userAuthTrimmed(*update.avatarUrl);
    }
    // A blank bio or cover clears it on the server.
    if (update.bio) {
        const std::optional<QString> bio = reply::emptyToNull(update.bio);
        body["bio"] = bio ? Json(json::toUtf8(*bio)) : Json(nullptr);
    }
    if (update.coverUrl) {
        const std::optional<QString> cover = reply::emptyToNull(update.coverUrl);
        body["coverUrl"] = cover ? Json(json::toUtf8(*cover)) : Json(nullptr);
    }
    // With nothing to change no request is made, and the caller gets back the state it passed in.
    if (body.empty()) {
        co_return state;
    }
    QCoro::Task<Json> sent = patchJson(QStringLiteral("/user/profile"), token, std::move(body));
    const Json answer = co_await sent;
    const Json* user = json::presentMember(answer, "user");
    const Json record = reply::expectMap(user != nullptr ? *user : Json());
    co_return reply::buildAuthenticatedState(token, record, *config_);
}

// Counterpart of sendPhoneLoginCode for an account that is already signed in; bindPhone takes the
// code. The request itself goes out without the bearer token.
QCoro::Task<UserPhoneBindCodeResult> QuilloryUserAuthRepository::sendPhoneBindCode(QString phone) {
    Json body = Json::object();
    body["phone"] = userAuthTrimmed(phone);
    body["purpose"] = "bind";
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/phone/send-code"), std::move(body), std::nullopt);
    const Json answer = co_await sent;
    co_return userAuthDebugCode(answer);
}

// The token is checked first, then the phone is bound and the user is read again, so the new state
// shows the binding as the server has recorded it. If the binding fails, the exception skips the
// reload.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::bindPhone(QString code, UserSessionState state,
                                                                    QString phone) {
    const QString token = userAuthRequiredToken(state, "Missing access token for phone binding.");
    Json body = Json::object();
    body["phone"] = userAuthTrimmed(phone);
    body["code"] = userAuthTrimmed(code);
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/bind/phone"), std::move(body), token);
    co_await sent;
    // The answer to the binding is not used; the state comes from a fresh lookup with the same
    // access token, since binding opens no new session.
    QCoro::Task<UserSessionState> loading = stateFromCurrentUser(token);
    UserSessionState bound = co_await loading;
    co_return bound;
}

// Works like bindPhone, but sets an email together with the password for signing in with it.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::bindEmail(UserSessionState state, QString email,
                                                                    QString password) {
    const QString token = userAuthRequiredToken(state, "Missing access token for email binding.");
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    body["password"] = json::toUtf8(password);
    QCoro::Task<Json> sent = postJson(QStringLiteral("/auth/bind/email"), std::move(body), token);
    co_await sent;
    QCoro::Task<UserSessionState> loading = stateFromCurrentUser(token);
    UserSessionState bound = co_await loading;
    co_return bound;
}

QCoro::Task<UserAuthBindingsSnapshot> QuilloryUserAuthRepository::loadBindings(QString token) {
    QCoro::Task<Json> asked = getJson(QStringLiteral("/auth/bindings"), std::move(token));
    const Json answer = co_await asked;
    co_return reply::parseBindingsSnapshot(answer);
}

QCoro::Task<std::optional<UserAuthBindingsSnapshot>> QuilloryUserAuthRepository::unbindAuthProvider(
    QString token, QString providerId) {
    // Provider ids are compared in lower case, so " Google " is sent as "google". A blank id is
    // refused here, because it would leave the path without its last segment.
    const QString provider = text::trimmed(providerId).toLower();
    if (provider.isEmpty()) {
        throw StateError(QStringLiteral("Unbind requires a provider id."));
    }
    // One path segment, whatever the id holds.
    const QString path = QStringLiteral("/auth/bind/") + QString::fromLatin1(QUrl::toPercentEncoding(provider));
    // The percent encoding above also covers slashes: an id "a/b" becomes "a%2Fb" and cannot reach
    // a different path.
    QCoro::Task<Json> sent = deleteJson(path, std::move(token));
    const Json answer = co_await sent;
    // The result is optional, so a caller must be ready for an answer without a snapshot and can
    // then ask loadBindings.
    co_return reply::parseReturnedBindingsSnapshot(answer);
}

// The stored token is cleared after the server has confirmed the deletion. A failed request throws
// before that, so the account stays signed in.
QCoro::Task<void> QuilloryUserAuthRepository::deleteAccount(QString token, UserSessionStillCurrent stillCurrent) {
    QCoro::Task<Json> sent = deleteJson(QStringLiteral("/user/account"), std::move(token));
    co_await sent;
    // If another account has signed in during the request, the store holds that account's token,
    // which must stay.
    if (!stillCurrent || stillCurrent()) {
        co_await tokens_->clearRefreshToken();
    }
}

// Completes the server's relative picture paths: "pics/1.png" and "/pics/1.png" both become the
// base address followed by "/pics/1.png". Full http and https addresses are returned as they are,
// and blank input gives an empty string, not the bare base address.
QString QuilloryUserAuthRepository::resolveAvatarImageUrl(const QString& picture) const {
    const QString trimmed = text::trimmed(picture);
    if (trimmed.isEmpty()) {
        return trimmed;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))) {
        return trimmed;
    }
    return config_->apiBaseUrl() + (trimmed.startsWith(u'/') ? trimmed : QStringLiteral("/") + trimmed);
}

// Needs no session. One request is made, so at most the 100 entries it asks for are considered.
QCoro::Task<QList<OnlineAvatarCategory>> QuilloryUserAuthRepository::listAvatarCategories() {
    // 50025 is the server's fixed id of the catalogue's category list.
    QCoro::Task<Json> asked = getJson(QStringLiteral("/term?tid=50025&limit=100"), std::nullopt);
    const Json answer = co_await asked;
    QList<OnlineAvatarCategory> categories;
    for (const Json& raw : userAuthDataList(answer)) {
        const Json item = reply::normalizeMap(raw);
        const std::optional<qint64> id = reply::readInt(item, "id");
        std::optional<QString> title = reply::readString(item, "title");
        // Some entries may have "name" in place of "title"; the first one found is used.
        if (!title) {
            title = reply::readString(item, "name");
        }
        // An entry without id or title is skipped and does not spoil the rest. A missing English
        // title is allowed; such a category is still listed.
        if (!id || !title) {
            continue;
        }
        categories.append(OnlineAvatarCategory{*id, *title, reply::readString(item, "titleEn")});
    }
    co_return categories;
}

// start is the offset into the category and limit the size of the page. Pictures are made into
// full addresses here, so callers need not know the base address.
QCoro::Task<OnlineAvatarPage> QuilloryUserAuthRepository::listAvatarsByCategory(qint64 categoryId, int start,
                                                                                 int limit) {
    const QString path = QStringLiteral("/avatar?tid=%1&start=%2&limit=%3").arg(categoryId).arg(start).arg(limit);
    QCoro::Task<Json> asked = getJson(path, std::nullopt);
    const Json answer = co_await asked;
    OnlineAvatarPage page;
    for (const Json& raw : userAuthDataList(answer)) {
        const Json item = reply::normalizeMap(raw);
        const std::optional<qint64> id = reply::readInt(item, "id");
        const std::optional<QString> picture = reply::readString(item, "picture");
        // Skipped entries make the page shorter than limit even when more follow, so a short page
        // does not prove that the category has ended.
        if (!id || !picture) {
            continue;
        }
        page.items.append(OnlineAvatarItem{*id, resolveAvatarImageUrl(*picture), reply::readInt(item, "tid")});
    }
    // The server's total counts the whole category. Without it the number of usable items on this
    // page stands in: three usable items give a total of 3, whatever start was.
    page.total = reply::readInt(answer, "total").value_or(page.items.size());
    co_return page;
}

// Runs in two steps: the code source obtains a one-time code from the provider, then the server
// exchanges it for a session. Address, language and provider are handed to the source, which the
// constructor may have been given from outside.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithDesktopSocial(
    QString provider, UserSessionStillCurrent stillCurrent) {
    const QUrl apiBase(config_->apiBaseUrl());
    const bool chinese = l10n::AppLanguage::isChinese();
    QCoro::Task<DesktopSocialCode> obtaining = codeSource_(apiBase, chinese, provider);
    const DesktopSocialCode code = co_await obtaining;
    // The code must come from the provider that was asked for; otherwise it would be sent to the
    // wrong exchange address.
    if (code.provider != provider) {
        throw StateError(QStringLiteral("授权来源不一致"));
    }
    Json body = Json::object();
    QString path;
    // The server takes each provider's code differently: Google's as a "ticket" at an exchange
    // address, WeChat's with the client mode "web", and QQ's together with its redirect address.
    if (provider == u"google") {
        path = QStringLiteral("/auth/desktop/google/exchange");
        body["ticket"] = json::toUtf8(code.code);
    } else if (provider == u"wechat") {
        path = QStringLiteral("/auth/wechat/login");
        body["code"] = json::toUtf8(code.code);
        body["clientMode"] = "web";
    } else if (provider == u"qq") {
        // Checked before the request is built, so a missing or unsuitable address ends the sign-in
        // here and the code is not sent.
        const std::optional<QUrl> redirect = userAuthQqRedirect(code.redirectUri);
        if (!redirect) {
            throw StateError(QStringLiteral("QQ 授权回调配置无效"));
        }
        path = QStringLiteral("/auth/qq/login");
        body["code"] = json::toUtf8(code.code);
        // Sent fully encoded, so non-ASCII characters in the address arrive as percent escapes.
        body["redirectUri"] = json::toUtf8(redirect->toString(QUrl::FullyEncoded));
    } else {
        throw UserAuthArgumentError(QStringLiteral("Unsupported desktop sign-in provider: ") + provider);
    }
    QCoro::Task<UserSessionState> signingIn = authenticate(path, std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await signingIn;
    co_return state;
}

// Tells the cases apart so that the user learns what is missing: the last argument of each error
// is a key that separates an unsuitable environment from an absent QQ client.
QCoro::Task<LegacyAmbrelSocialProof> QuilloryUserAuthRepository::authorizeLegacyAmbrelQQ() {
    switch (UserAuthPlatformChecks::resolveQQSignInAvailability()) {
    case QqSignInAvailability::unsupportedEnvironment:
        throw UserAuthError(
            QStringLiteral("当前环境暂不支持 QQ 登录：需要 iOS/Android 平台、已安装 QQ 客户端，且已完成 QQ "
                           "互联应用配置。QQ 登录没有网页态兜底（后端未提供对应接口，见 "
                           "docs/tasks/AU-USER-013.md），无法退回浏览器授权流程。"),
            std::nullopt, std::nullopt, QStringLiteral("authErrorQqUnavailable"));
    case QqSignInAvailability::qqNotInstalled:
        throw UserAuthError(QStringLiteral("未检测到 QQ 客户端：当前设备没有安装 QQ，无法发起 QQ 授权。请先安装 QQ "
                                           "后再试，或改用其他登录方式。"),
                            std::nullopt, std::nullopt, QStringLiteral("authErrorQqNotInstalled"));
    case QqSignInAvailability::ready:
        break;
    }
    throw userAuthNoProviderSdk("QQ");
    // Not reached, but co_return makes this function a coroutine. Without it the exceptions would
    // be thrown at the call itself, and not when the task is awaited.
    co_return LegacyAmbrelSocialProof{};
}

// An exception from the authorization ends the sign-in before any request. The body holds an
// access token and an openid, while the desktop road sends a code and a redirect address to the
// same path.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithQQ(UserSessionStillCurrent stillCurrent) {
    QCoro::Task<LegacyAmbrelSocialProof> authorizing = authorizeLegacyAmbrelQQ();
    const LegacyAmbrelSocialProof proof = co_await authorizing;
    Json body = Json::object();
    body["accessToken"] = json::toUtf8(proof.accessToken);
    body["openid"] = json::toUtf8(proof.openid);
    QCoro::Task<UserSessionState> signingIn = authenticate(QStringLiteral("/auth/qq/login"), std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await signingIn;
    co_return state;
}

// As with QQ, the platform check comes first, so its message takes precedence over the one about
// the SDK.
QCoro::Task<QString> QuilloryUserAuthRepository::authorizeLegacyAmbrelWechat() {
    if (!UserAuthPlatformChecks::canUseNativeWechatSignIn()) {
        throw StateError(QStringLiteral("当前环境无法验证旧Quillory微信账号。请安装微信后重试。"));
    }
    throw userAuthNoProviderSdk("WeChat");
    co_return QString();
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithWechat(UserAuthWebViewLauncher) {
    // Without the native SDK the web view would be the road.
    if (!UserAuthPlatformChecks::canUseNativeWechatSignIn() &&
        !UserAuthPlatformChecks::wechatWebViewFallbackSupported()) {
        throw StateError(QStringLiteral("当前平台不支持微信登录。"));
    }
    throw userAuthNoProviderSdk("WeChat");
    co_return UserSessionState{};
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithGoogle(UserAuthWebViewLauncher) {
    if (!UserAuthPlatformChecks::googleSignInSupported()) {
        throw StateError(QStringLiteral("当前平台不支持 Google 登录。"));
    }
    throw userAuthNoProviderSdk("Google");
    // As in the other provider methods, this statement makes the body a coroutine, so both errors
    // reach the caller through the task.
    co_return UserSessionState{};
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithApple() {
    if (!UserAuthPlatformChecks::appleIdCredentialAvailable()) {
        throw StateError(QStringLiteral("当前平台不支持 Apple 登录。"));
    }
    throw userAuthNoProviderSdk("Apple");
    co_return UserSessionState{};
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::signInWithHuawei() {
    // This check is itself asynchronous. Its co_await already makes the function a coroutine, so
    // no co_return is needed after the throw.
    const bool native = co_await UserAuthPlatformChecks::canUseNativeHuaweiSignIn();
    if (!native) {
        throw StateError(QStringLiteral(
            "当前环境暂不支持华为登录：需要 Android 平台、设备已安装华为移动服务（HMS Core），且已完成 AppGallery "
            "Connect 应用配置。华为登录没有网页态兜底（后端未提供对应接口，见 "
            "docs/tasks/AU-USER-014.md），无法退回浏览器授权流程。"));
    }
    throw userAuthNoProviderSdk("Huawei");
}

// Shared by the three upgrade methods below, which differ in how the legacy account is proved. The
// proof goes out without a bearer token, and the answer opens a session like any sign-in.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::upgradeLegacy(Json body,
                                                                       UserSessionStillCurrent stillCurrent) {
    QCoro::Task<Json> sent = postJson(QStringLiteral("/migration/ambrel/upgrade"), std::move(body), std::nullopt);
    Json answer = co_await sent;
    static const QRegularExpression legacyId(QStringLiteral("^[1-9][0-9]*$"));
    // Checked before the tokens are used, so an answer without a proper id stores nothing. "42"
    // passes; "0", "007", "1.5" and an empty text, which stands for a missing id, do not.
    if (!legacyId.match(userAuthLegacyUserId(answer)).hasMatch()) {
        throw StateError(QStringLiteral("Legacy account verification did not return a valid legacy user id."));
    }
    QCoro::Task<UserSessionState> consumed = consumeAuthPayload(std::move(answer), std::move(stillCurrent));
    UserSessionState state = co_await consumed;
    co_return state;
}

// Linking attaches the legacy account to the one signed in by the token. Unlike an upgrade it
// yields no new session, so neither the answer nor the token store is used.
QCoro::Task<void> QuilloryUserAuthRepository::linkLegacy(QString token, Json body) {
    QCoro::Task<Json> sent = postJson(QStringLiteral("/migration/ambrel/link"), std::move(body), std::move(token));
    co_await sent;
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::upgradeFromLegacyAmbrel(QString email, QString password,
                                                                                 UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    body["password"] = json::toUtf8(password);
    QCoro::Task<UserSessionState> upgrading = upgradeLegacy(std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await upgrading;
    co_return state;
}

// Takes the provider from the caller, whereas linkLegacyAmbrelSocial below is fixed to "qq". The
// three values are sent exactly as given.
QCoro::Task<UserSessionState> QuilloryUserAuthRepository::upgradeFromLegacyAmbrelSocial(
    QString accessToken, QString provider, QString uid, UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    body["provider"] = json::toUtf8(provider);
    body["uid"] = json::toUtf8(uid);
    body["accessToken"] = json::toUtf8(accessToken);
    QCoro::Task<UserSessionState> upgrading = upgradeLegacy(std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await upgrading;
    co_return state;
}

QCoro::Task<UserSessionState> QuilloryUserAuthRepository::upgradeFromLegacyAmbrelWechatCode(
    QString code, UserSessionStillCurrent stillCurrent) {
    Json body = Json::object();
    // The migration addresses know WeChat as "weixin", while the desktop sign-in uses "wechat";
    // the two names are not interchangeable.
    body["provider"] = "weixin";
    body["code"] = json::toUtf8(code);
    QCoro::Task<UserSessionState> upgrading = upgradeLegacy(std::move(body), std::move(stillCurrent));
    UserSessionState state = co_await upgrading;
    co_return state;
}

QCoro::Task<void> QuilloryUserAuthRepository::linkLegacyAmbrel(QString token, QString email, QString password) {
    Json body = Json::object();
    body["email"] = userAuthTrimmed(email);
    body["password"] = json::toUtf8(password);
    QCoro::Task<void> linking = linkLegacy(std::move(token), std::move(body));
    co_await linking;
}

// Returning without an exception means the link was accepted; callers wanting fresh data have to
// load it themselves.
QCoro::Task<void> QuilloryUserAuthRepository::linkLegacyAmbrelSocial(QString token, QString accessToken,
                                                                     QString uid) {
    Json body = Json::object();
    body["provider"] = "qq";
    body["uid"] = json::toUtf8(uid);
    body["accessToken"] = json::toUtf8(accessToken);
    QCoro::Task<void> linking = linkLegacy(std::move(token), std::move(body));
    co_await linking;
}

QCoro::Task<void> QuilloryUserAuthRepository::linkLegacyAmbrelWechatCode(QString token, QString code) {
    Json body = Json::object();
    body["provider"] = "weixin";
    body["code"] = json::toUtf8(code);
    QCoro::Task<void> linking = linkLegacy(std::move(token), std::move(body));
    co_await linking;
}

QCoro::Task<LegacyAmbrelUserCard> QuilloryUserAuthRepository::fetchLegacyAmbrelUserCard(QString token) {
    QCoro::Task<Json> asked = getJson(QStringLiteral("/migration/ambrel/user-card"), std::move(token));
    const Json answer = co_await asked;
    co_return userAuthLegacyCard(answer);
}

// Every field is sent, with null for an absent one, so a caller changing a single value should
// fill in the others from the current card. updateProfile works differently and leaves absent
// fields out.
QCoro::Task<LegacyAmbrelUserCard> QuilloryUserAuthRepository::updateLegacyAmbrelUserCard(
    QString token, LegacyAmbrelUserCardUpdate update) {
    Json body = Json::object();
    body["age"] = userAuthNullable(update.age);
    body["occupation"] = userAuthNullable(update.occupation);
    body["location"] = userAuthNullable(update.location);
    body["writingPreference"] = userAuthNullable(update.writingPreference);
    body["organization"] = userAuthNullable(update.organization);
    body["imageUrl"] = userAuthNullable(update.imageUrl);
    body["genreLabel"] = userAuthNullable(update.genreLabel);
    body["styleLabel"] = userAuthNullable(update.styleLabel);
    QCoro::Task<Json> sent = patchJson(QStringLiteral("/migration/ambrel/user-card"), std::move(token), std::move(body));
    const Json answer = co_await sent;
    // The card returned is the one in the server's answer, not a copy of what was sent, so changes
    // the server made to the values are included.
    co_return userAuthLegacyCard(answer);
}

}  // namespace quillory::user
