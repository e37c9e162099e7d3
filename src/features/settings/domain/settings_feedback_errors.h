#pragma once
// How a feedback request failed: refused by the server with a kind the
// screens tell apart, or no usable answer at all.

#include "core/app_error.h"

#include <optional>

namespace quillory::settings {

enum class SettingsFeedbackFailureKind { unauthorized, forbidden, invalid, server };

// "unauthorized", "forbidden", "invalid" or "server".
QString settingsFeedbackFailureKindText(SettingsFeedbackFailureKind kind);

class SettingsFeedbackException : public AppError {
public:
    SettingsFeedbackException(SettingsFeedbackFailureKind kind, std::optional<QString> serverMessage)
        : AppError(QStringLiteral("feedback_") + settingsFeedbackFailureKindText(kind),
                   serverMessage.value_or(settingsFeedbackFailureKindText(kind))),
          kind_(kind),
          serverMessage_(std::move(serverMessage)) {}

    SettingsFeedbackFailureKind kind() const { return kind_; }
    // The server's error text, when one could be read.
    const std::optional<QString>& serverMessage() const { return serverMessage_; }

private:
    SettingsFeedbackFailureKind kind_;
    std::optional<QString> serverMessage_;
};

// No answer: the connection failed, broke off or took longer than allowed.
class SettingsFeedbackNetworkError : public AppError {
public:
    explicit SettingsFeedbackNetworkError(QString message)
        : AppError(QStringLiteral("network_error"), std::move(message)) {}
};

// A list reply that is no JSON.
class SettingsFeedbackFormatError : public AppError {
public:
    explicit SettingsFeedbackFormatError(QString message)
        : AppError(QStringLiteral("format_error"), std::move(message)) {}
};

}  // namespace quillory::settings
