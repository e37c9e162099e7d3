#pragma once
// A community call given an argument it refuses before anything is sent
// (an unsupported promotion event); it names the argument and keeps the value.

#include "core/app_error.h"

namespace quillory::community {

class CommunityInvalidArgumentError : public AppError {
public:
    CommunityInvalidArgumentError(QString argumentName, QString message, QString invalidValue)
        : AppError(QStringLiteral("invalid_argument"), std::move(message)),
          argumentName_(std::move(argumentName)),
          invalidValue_(std::move(invalidValue)) {}

    const QString& argumentName() const { return argumentName_; }
    const QString& invalidValue() const { return invalidValue_; }

private:
    QString argumentName_;
    QString invalidValue_;
};

}  // namespace quillory::community
