#pragma once
// Failures of the story repository beyond the database's own.

#include "core/app_error.h"

namespace quillory::story {

// A stored JSON column that is not JSON at all.
class StoryJsonFormatError : public AppError {
public:
    explicit StoryJsonFormatError(const QString& reason);
};

// A JSON member of the wrong type where a write needs a certain one.
class StoryValueTypeError : public AppError {
public:
    StoryValueTypeError(const QString& member, const QString& expected);
};

// A work with more than one published work row, which publishing cannot
// choose between.
class DuplicatePublishedWorkError : public AppError {
public:
    explicit DuplicatePublishedWorkError(const QString& workId);
};

}  // namespace quillory::story
