#pragma once
// Typed failures of the editor model: a path that names no node, an offset
// outside a text, an operation that does not fit the node it targets.

#include "core/app_error.h"

namespace quillory::editor {

class EditorError : public AppError {
public:
    using AppError::AppError;

    static EditorError invalidPath(const QString& detail);
    static EditorError invalidOffset(const QString& detail);
    static EditorError invalidOperation(const QString& detail);
};

}  // namespace quillory::editor
