#pragma once
// Failures of the story rules themselves, apart from storage.

#include "core/app_error.h"

namespace quillory::story {

// An argument that the rule cannot work with (snapshots of two chapters).
class StoryArgumentError : public AppError {
public:
    explicit StoryArgumentError(QString message)
        : AppError(QStringLiteral("argument_error"), std::move(message)) {}
    // An error on one named argument, carrying the value refused.
    StoryArgumentError(QString argumentName, QString invalidValue, QString message)
        : AppError(QStringLiteral("argument_error"), std::move(message)),
          argumentName_(std::move(argumentName)),
          invalidValue_(std::move(invalidValue)) {}

    const QString& argumentName() const { return argumentName_; }
    const QString& invalidValue() const { return invalidValue_; }

private:
    QString argumentName_;
    QString invalidValue_;
};

// A stored payload member holding a value of the wrong JSON type.
class StoryPayloadTypeError : public AppError {
public:
    explicit StoryPayloadTypeError(const QString& key);
    const QString& key() const { return key_; }

private:
    QString key_;
};

}  // namespace quillory::story
