#pragma once
// The failures of the AI gateway client. A gateway error code always turns
// into its exception through aiExceptionForCode.

#include "core/app_error.h"

#include <exception>

namespace quillory::ai {

// The gateway refused a request with this code. Its message is the code too.
class AiGatewayException : public AppError {
public:
    explicit AiGatewayException(QString code) : AppError(code, code) {}
};

// The account has too few credits for the request.
class AiInsufficientPointsException : public AppError {
public:
    AiInsufficientPointsException()
        : AppError(QStringLiteral("insufficient_credits"), QStringLiteral("insufficient_credits")) {}
};

// No access token: nobody is signed in.
class AiAuthRequiredException : public AppError {
public:
    AiAuthRequiredException()
        : AppError(QStringLiteral("unauthorized"), QStringLiteral("AI features require sign-in.")) {}
};

// An image request ran past its time limit; its results may still be
// fetched under the operation id.
class AiImageTimeoutException : public AppError {
public:
    explicit AiImageTimeoutException(QString operationId)
        : AppError(QStringLiteral("ai_image_timeout"), QStringLiteral("ai_image_timeout")),
          operationId_(std::move(operationId)) {}

    const QString& operationId() const { return operationId_; }

private:
    QString operationId_;
};

// A successful status whose body is not what the gateway promises (not
// JSON, not an object, a member of the wrong type).
class AiGatewayReplyError : public AppError {
public:
    explicit AiGatewayReplyError(QString message)
        : AppError(QStringLiteral("ai_reply_malformed"), std::move(message)) {}
};

// No answer: the connection failed or broke off, the client was disposed,
// or the reply ran past the client's time limit.
class AiTransportError : public AppError {
public:
    enum class Kind { failed, timedOut };
    AiTransportError(Kind kind, QString message)
        : AppError(kind == Kind::timedOut ? QStringLiteral("ai_transport_timeout")
                                          : QStringLiteral("ai_transport_failed"),
                   std::move(message)),
          kind_(kind) {}

    bool timedOut() const { return kind_ == Kind::timedOut; }

private:
    Kind kind_;
};

// AiInsufficientPointsException for "insufficient_credits", else an
// AiGatewayException with the code.
std::exception_ptr aiExceptionForCode(const QString& code);

}  // namespace quillory::ai
