/*
 * Gives every failure of the social client one form: a message with an optional code, HTTP status
 * and wait in seconds. The named factories cover failures found on the client, fromResponse()
 * reads an error answer, and from() converts whatever else was thrown. Callers tell the cases
 * apart by code, which copyWith() preserves when only the message changes.
 */
#include "features/social_core/domain/social_api_exception.h"

#include "features/social_core/domain/social_json_readers.h"
#include "core/text.h"

namespace quillory::social {

// The base class is initialised before the members, so it copies the code before code_ takes it by
// move. Without a code the base gets "social_error", while code_ itself stays empty.
SocialApiException::SocialApiException(QString message, std::optional<QString> code, std::optional<int> statusCode,
                                       std::optional<qint64> retryAfter)
    : AppError(code.value_or(QStringLiteral("social_error")), std::move(message)),
      code_(std::move(code)),
      statusCode_(statusCode),
      retryAfter_(retryAfter) {}

// An absent code equals neither constant, so such a failure is no network error.
bool SocialApiException::isNetworkError() const {
    return code_ == kNetworkTimeout || code_ == kNetworkUnavailable;
}

SocialApiException SocialApiException::copyWith(QString message) const {
    return SocialApiException(std::move(message), code_, statusCode_, retryAfter_);
}

// Status 429, code "busy", message "Wait" and a wait of 30 give "SocialApiException (429)
// [busy]Wait retryAfter=30". The trim removes the space left over when both code and message are
// empty.
QString SocialApiException::text() const {
    QString form = QStringLiteral("SocialApiException");
    if (statusCode_) form += QStringLiteral(" (%1)").arg(*statusCode_);
    form += u' ';
    if (code_) form += u'[' + *code_ + u']';
    form += message();
    if (retryAfter_) form += QStringLiteral(" retryAfter=%1").arg(*retryAfter_);
    return form.trimmed();
}

SocialApiException SocialApiException::authenticationRequired(const QString& actionLabel) {
    const QString message = text::isBlank(actionLabel) ? QStringLiteral("该操作需要先登录。")
                                                       : actionLabel + QStringLiteral("需要先登录。");
    return SocialApiException(message, kAuthRequired, 401);
}

SocialApiException SocialApiException::networkTimeout() {
    return SocialApiException(QStringLiteral("请求超时，请检查网络后重试。"), kNetworkTimeout);
}

// error must hold an exception, as rethrowing a null pointer is undefined. The handlers go from
// the derived type to the general: with AppError first, a SocialApiException would lose its code,
// status and wait.
SocialApiException SocialApiException::from(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SocialApiException& failure) {
        return failure;
    } catch (const AppError& failure) {
        return SocialApiException(failure.message());
    } catch (const std::exception& failure) {
        return SocialApiException(QString::fromUtf8(failure.what()));
    } catch (...) {
        return SocialApiException(QStringLiteral("Unknown error"));
    }
}

SocialApiException SocialApiException::networkUnavailable() {
    return SocialApiException(QStringLiteral("网络不可用，请检查连接后重试。"), kNetworkUnavailable);
}

SocialApiException SocialApiException::responseTooLarge() {
    return SocialApiException(QStringLiteral("服务器返回的数据过大。"), kResponseTooLarge);
}

SocialApiException SocialApiException::fromResponse(int statusCode, const json::Json& body,
                                                    const QByteArray& retryAfterHeader) {
    const std::optional<QString> code = socialText(body, "error");
    // Falls back from the message to the code and then to the status, as in "HTTP 503".
    QString message = socialText(body, "message").value_or(code.value_or(QStringLiteral("HTTP %1").arg(statusCode)));
    std::optional<qint64> retryAfter = socialInt(body, "retryAfterSec");
    // The body's value wins over the header. Only a header in whole seconds is used: " 120 " gives
    // 120, while the date form fails to parse and leaves the wait unset.
    if (!retryAfter && !retryAfterHeader.isEmpty()) {
        bool ok = false;
        const qint64 seconds = QString::fromLatin1(retryAfterHeader).trimmed().toLongLong(&ok, 10);
        if (ok) retryAfter = seconds;
    }
    return SocialApiException(std::move(message), code, statusCode, retryAfter);
}

}  // namespace quillory::social
