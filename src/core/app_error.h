#pragma once
// The one base of the application's typed failures: a snake_case code for
// programs and a message for people. Each feature derives its own.

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillory {

class AppError : public std::exception {
public:
    AppError(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString code_;
    QString message_;
    QByteArray what_;
};

}  // namespace quillory

namespace quillory {

// A call made in a state that does not allow it (a missing service, a
// disposed object, a step that ran out of time).
class StateError : public AppError {
public:
    explicit StateError(QString message) : AppError(QStringLiteral("state_error"), std::move(message)) {}
};

}  // namespace quillory

namespace quillory {

// The text and the runtime type name of a caught exception, for messages and logs.
struct ExceptionDescription {
    QString text;
    QString typeName;
};
ExceptionDescription describeException(const std::exception_ptr& error);

// The text a result record carries for a caught failure: "Bad state: " and
// the message for a StateError, the message for any other AppError, what()
// for other exceptions.
QString failureText(const std::exception_ptr& error);

}  // namespace quillory
