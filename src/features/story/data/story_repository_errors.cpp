#include "features/story/data/story_repository_errors.h"

namespace quillory::story {

StoryJsonFormatError::StoryJsonFormatError(const QString& reason)
    : AppError(QStringLiteral("format_error"), QStringLiteral("Stored JSON is not valid: ") + reason) {}

}  // namespace quillory::story
