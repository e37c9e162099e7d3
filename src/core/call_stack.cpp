/*
 * Turns up to 16 captured return addresses into text lines, skipping its own.
 */
#include "core/call_stack.h"

#include <QString>

#include <cstdlib>
#include <execinfo.h>
#include <memory>

namespace quillory {

QStringList currentCallStack() {
    void* frames[16];
    const int count = ::backtrace(frames, 16);
    QStringList lines;
    // One malloc'd block holds every string; null on failure, which yields an empty list.
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    for (int i = 1; symbols && i < count; ++i) {  // frame 0 is this function
        lines << QString::fromUtf8(symbols.get()[i]);
    }
    return lines;
}

}  // namespace quillory
