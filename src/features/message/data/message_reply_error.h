#pragma once
// A reply of the message service that does not have the expected shape.

#include "core/app_error.h"

namespace quillory::message {

class MessageReplyError : public AppError {
public:
    explicit MessageReplyError(QString message)
        : AppError(QStringLiteral("message_reply_invalid"), std::move(message)) {}
};

}  // namespace quillory::message
