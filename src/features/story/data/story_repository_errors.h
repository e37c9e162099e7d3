#pragma once
// Failures of the story repository beyond the database's own.

#include "shared/core/app_error.h"

namespace quillory::story {

// A stored JSON column that is not JSON at all.
class StoryJsonFormatError : public AppError {
public:
    explicit StoryJsonFormatError(const QString& reason);
};

}  // namespace quillory::story
