#pragma once
// Failures of the AI value types themselves, apart from storage and the gateway.

#include "core/app_error.h"

namespace quillory::ai {

// A call with a value the operation does not take: a programming error of
// the caller, or a choice outside the fixed set.
class AiArgumentError : public AppError {
public:
    AiArgumentError(QString argumentName, QString invalidValue, QString message)
        : AppError(QStringLiteral("invalid_argument"), std::move(message)),
          argumentName_(std::move(argumentName)),
          invalidValue_(std::move(invalidValue)) {}

    const QString& argumentName() const { return argumentName_; }
    const QString& invalidValue() const { return invalidValue_; }

private:
    QString argumentName_;
    QString invalidValue_;
};

// A stored member present with a JSON type its reader does not take.
class AiValueTypeError : public AppError {
public:
    explicit AiValueTypeError(QString key)
        : AppError(QStringLiteral("invalid_value_type"),
                   QStringLiteral("\"%1\" has the wrong JSON type.").arg(key)),
          key_(std::move(key)) {}

    const QString& key() const { return key_; }

private:
    QString key_;
};

// A prompt still above its token budget once every optional block was
// dropped; its message is the one the author reads.
class AiPromptOverBudgetError : public AppError {
public:
    explicit AiPromptOverBudgetError(QString message)
        : AppError(QStringLiteral("prompt_over_budget"), std::move(message)) {}
};

// A chapter title run that cannot go on: too little material to send, or
// a reply without one usable candidate.
class ChapterTitleFormatError : public AppError {
public:
    explicit ChapterTitleFormatError(QString message)
        : AppError(QStringLiteral("chapter_title_format"), std::move(message)) {}
};

// A title reply that held not one usable title: a fault of the reply, not of the request.
class ChapterTitleNoUsableCandidatesError : public ChapterTitleFormatError {
public:
    ChapterTitleNoUsableCandidatesError()
        : ChapterTitleFormatError(QStringLiteral("AI returned no usable title candidates.")) {}
};

// A chapter analysis document with a section or field of a kind its rules
// cannot read; it fails the whole mapping.
class ChapterAnalysisFormatError : public AppError {
public:
    ChapterAnalysisFormatError(QString section, QString field, QString expected)
        : AppError(QStringLiteral("chapter_analysis_format"),
                   field.isEmpty() ? QStringLiteral("Chapter analysis section \"%1\" must be %2.").arg(section, expected)
                                   : QStringLiteral("Chapter analysis field \"%1.%2\" must be %3.")
                                         .arg(section, field, expected)),
          section_(std::move(section)),
          field_(std::move(field)) {}

    const QString& section() const { return section_; }
    // Empty when the section itself has the wrong kind.
    const QString& field() const { return field_; }

private:
    QString section_;
    QString field_;
};

}  // namespace quillory::ai
