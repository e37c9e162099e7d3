/*
 * Holds an error's code and message, with the message also kept as UTF-8.
 */
#include "shared/core/app_error.h"

namespace quillory {

// what_ is built from message_, as the parameter has been moved from by then; message_ must be
// declared before it.
AppError::AppError(QString code, QString message)
    : code_(std::move(code)), message_(std::move(message)), what_(message_.toUtf8()) {}

}  // namespace quillory
