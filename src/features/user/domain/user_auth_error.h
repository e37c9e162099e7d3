#pragma once
// The failure of an account request: the server's code and HTTP status, or a
// client-side localisation key, with the message to fall back on.

#include "core/app_error.h"

#include <QString>

#include <optional>

namespace quillory::user {

class UserAuthError : public AppError {
public:
    UserAuthError(QString message, std::optional<QString> code = std::nullopt,
                  std::optional<int> statusCode = std::nullopt, std::optional<QString> messageKey = std::nullopt);

    const std::optional<QString>& serverCode() const { return serverCode_; }
    const std::optional<QString>& messageKey() const { return messageKey_; }
    const std::optional<int>& statusCode() const { return statusCode_; }

    // The server no longer accepts the token: 401, 403 or a rejection code.
    bool isTokenRejected() const;
    // The text shown to people: the key's text, else the code's, else the message.
    QString displayText() const;

private:
    std::optional<QString> serverCode_;
    std::optional<int> statusCode_;
    std::optional<QString> messageKey_;
};

// A value the operation does not take, such as an unknown provider name.
class UserAuthArgumentError : public AppError {
public:
    explicit UserAuthArgumentError(QString message)
        : AppError(QStringLiteral("invalid_argument"), std::move(message)) {}
};

// An outside step (the browser sign-in's callback) did not happen in time.
class UserAuthTimeoutError : public AppError {
public:
    explicit UserAuthTimeoutError(QString message) : AppError(QStringLiteral("timeout"), std::move(message)) {}
};

// Nothing on the desktop opened the browser sign-in's page. The launcher has
// told the user already, with the address to copy; the sign-in adds no word.
class UserAuthBrowserUnopenedError : public AppError {
public:
    UserAuthBrowserUnopenedError()
        : AppError(QStringLiteral("browser_unopened"), QStringLiteral("No browser opened the sign-in page.")) {}
};

// Someone signed in or out while the request ran: its result belongs to no
// session now and was dropped.
class UserSessionOvertakenError : public AppError {
public:
    UserSessionOvertakenError()
        : AppError(QStringLiteral("session_changed"), QStringLiteral("The session changed while signing in.")) {}
};

// The localised text of a known server error code; nothing for other codes.
std::optional<QString> localizedUserAuthErrorCopy(const std::optional<QString>& code);

}  // namespace quillory::user
