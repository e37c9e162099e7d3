/*
 * Builds the story data layer's errors, each handing AppError a fixed code for programs and a
 * message for people that names the failing detail.
 */
#include "features/story/data/story_repository_errors.h"

namespace quillory::story {

StoryJsonFormatError::StoryJsonFormatError(const QString& reason)
    : AppError(QStringLiteral("format_error"), QStringLiteral("Stored JSON is not valid: ") + reason) {}

// Member "tags" and expected "a list" give: "tags" must be a list.
StoryValueTypeError::StoryValueTypeError(const QString& member, const QString& expected)
    : AppError(QStringLiteral("type_error"), QStringLiteral("\"%1\" must be %2.").arg(member, expected)) {}

DuplicatePublishedWorkError::DuplicatePublishedWorkError(const QString& workId)
    : AppError(QStringLiteral("duplicate_published_work"),
               QStringLiteral("Work %1 has more than one published work.").arg(workId)) {}

}  // namespace quillory::story
