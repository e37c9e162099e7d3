/*
 * Carries a failed account request's status and code, decides whether it means a rejected token,
 * and picks the text to show.
 */
#include "features/user/domain/user_auth_error.h"

#include "l10n/localized_text.h"
#include "core/text.h"

namespace quillory::user {

UserAuthError::UserAuthError(QString message, std::optional<QString> code, std::optional<int> statusCode,
                             std::optional<QString> messageKey)
    : AppError(code.value_or(QStringLiteral("user_auth_failed")), std::move(message)),
      serverCode_(std::move(code)),
      statusCode_(statusCode),
      messageKey_(std::move(messageKey)) {}

// Status or code is enough: a 400 with "refresh_token_expired" counts as rejected. Codes are
// trimmed but case-sensitive, and an absent status equals neither number.
bool UserAuthError::isTokenRejected() const {
    if (statusCode_ == 401 || statusCode_ == 403) {
        return true;
    }
    if (!serverCode_) {
        return false;
    }
    const QString code = text::trimmed(*serverCode_);
    return code == u"invalid_refresh_token" || code == u"refresh_token_invalid" ||
           code == u"refresh_token_expired" || code == u"token_invalid" || code == u"unauthorized";
}

// The most specific text wins: a non-blank message key, then the copy for a known server code,
// then the message given at construction.
QString UserAuthError::displayText() const {
    if (messageKey_) {
        const QString key = text::trimmed(*messageKey_);
        if (!key.isEmpty()) {
            return l10n::textOf(key);
        }
    }
    if (std::optional<QString> copy = localizedUserAuthErrorCopy(serverCode_)) {
        return *copy;
    }
    return message();
}

// Nothing is returned for an absent or unlisted code, which lets displayText fall back to the
// error's own message.
std::optional<QString> localizedUserAuthErrorCopy(const std::optional<QString>& code) {
    if (!code) {
        return std::nullopt;
    }
    const QString trimmed = text::trimmed(*code);
    if (trimmed == u"no_password") {
        return l10n::textOf(QStringLiteral("authErrorPasswordChangeUnsupported"));
    }
    if (trimmed == u"wrong_password") {
        return l10n::textOf(QStringLiteral("authErrorCurrentPasswordIncorrect"));
    }
    if (trimmed == u"unauthorized" || trimmed == u"token_invalid") {
        return l10n::textOf(QStringLiteral("authErrorUnauthorized"));
    }
    if (trimmed == u"qq_verification_failed") {
        return l10n::textOf(QStringLiteral("authErrorQqVerificationFailed"));
    }
    if (trimmed == u"wechat_verification_failed") {
        return l10n::textOf(QStringLiteral("authErrorWechatVerificationFailed"));
    }
    return std::nullopt;
}

}  // namespace quillory::user
