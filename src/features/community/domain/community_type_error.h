#pragma once
// A field of a strictly read community answer that holds the wrong kind of
// JSON value (a count given as text, an application id given as a number).

#include "core/app_error.h"

namespace quillory::community {

class CommunityTypeError : public AppError {
public:
    explicit CommunityTypeError(QString message) : AppError(QStringLiteral("type_error"), std::move(message)) {}
};

}  // namespace quillory::community
