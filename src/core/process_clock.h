#pragma once
// Milliseconds since this process started, the host's own start-up
// included, so start-up lines in the log compare with what a person waits
// for. Where the system does not say when the process started, the count
// begins at the first call.

#include <QtGlobal>

namespace quillory {

qint64 millisecondsSinceProcessStart();

}  // namespace quillory
