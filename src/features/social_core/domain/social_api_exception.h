#pragma once
// The failure of every request to the social service and of every repository
// built on the social client: a message fit to show, the server's machine
// code or one of the client's own, the HTTP status and the waiting time the
// server asked for.
//
//     try { co_await client.postJson(path, body); }
//     catch (const SocialApiException& error) { showSnack(error.message()); }
//
// The AppError code is the machine code, or "social_error" when there is none;
// code() gives it as the optional it is.

#include "core/app_error.h"
#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace quillory::social {

class SocialApiException : public AppError {
public:
    static inline const QString kAuthRequired = QStringLiteral("auth_required");
    static inline const QString kNetworkTimeout = QStringLiteral("network_timeout");
    static inline const QString kNetworkUnavailable = QStringLiteral("network_unavailable");
    static inline const QString kResponseTooLarge = QStringLiteral("response_too_large");

    explicit SocialApiException(QString message, std::optional<QString> code = std::nullopt,
                                std::optional<int> statusCode = std::nullopt,
                                std::optional<qint64> retryAfter = std::nullopt);

    // Hides AppError::code on purpose: a social failure may carry no code.
    const std::optional<QString>& code() const { return code_; }
    const std::optional<int>& statusCode() const { return statusCode_; }
    const std::optional<qint64>& retryAfter() const { return retryAfter_; }

    // A time-out or a transport failure.
    bool isNetworkError() const;
    // The same failure with another message.
    SocialApiException copyWith(QString message) const;
    // "SocialApiException", " (status)" when there is one, a space, "[code]"
    // directly followed by the message, " retryAfter=n" when set; trimmed.
    QString text() const;

    // "auth_required" with status 401: the label followed by "需要先登录。"
    // when the label is not blank (used untrimmed), else "该操作需要先登录。".
    static SocialApiException authenticationRequired(const QString& actionLabel = QString());
    static SocialApiException networkTimeout();
    static SocialApiException networkUnavailable();
    static SocialApiException responseTooLarge();
    // Any caught failure as one: a social failure as it is, another error
    // by its message, anything else "Unknown error".
    static SocialApiException from(const std::exception_ptr& error);
    // An error answer: "error" and "message" as trimmed non-blank texts,
    // "HTTP <status>" when neither; the waiting time from "retryAfterSec",
    // else from the "retry-after" header (decimal seconds; a date gives none).
    static SocialApiException fromResponse(int statusCode, const json::Json& body,
                                           const QByteArray& retryAfterHeader = QByteArray());

private:
    std::optional<QString> code_;
    std::optional<int> statusCode_;
    std::optional<qint64> retryAfter_;
};

// A reply body that is not JSON, or not text in its charset. It is no
// SocialApiException, so it is neither retried nor answered by a refresh.
class SocialFormatError : public AppError {
public:
    explicit SocialFormatError(QString message) : AppError(QStringLiteral("format_error"), std::move(message)) {}
};

}  // namespace quillory::social
