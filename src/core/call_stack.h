#pragma once
// The calling thread's stack as the C library reports it, one frame a line,
// for diagnostics lines that name where a failure was met.

#include <QStringList>

namespace quillory {

// The frames above the caller, innermost first (at most 15).
QStringList currentCallStack();

}  // namespace quillory
