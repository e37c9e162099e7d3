#pragma once
// What the fuzz targets share. A target catches only its reader's own error
// types: anything else thrown escapes LLVMFuzzerTestOneInput and terminates,
// which the fuzzer and the replay report like any broken promise.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillory::fuzz {

[[noreturn]] inline void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

inline void require(bool holds, const char* promise) {
    if (!holds) broken(promise);
}

inline QByteArrayView viewOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) { return viewOf(data, size).toByteArray(); }

// The first byte chooses among a target's modes; the rest is the input.
struct Split {
    uint8_t mode = 0;
    QByteArrayView rest;
};

inline Split splitMode(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    return {data[0], viewOf(data + 1, size - 1)};
}

}  // namespace quillory::fuzz
