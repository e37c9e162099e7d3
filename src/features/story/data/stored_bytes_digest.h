#pragma once
// A cheap fingerprint of a file's bytes, telling within this process whether
// a file still holds what was written to it: the size and a 64-bit hash that
// runs at memory speed. Never stored or sent.

#include <QByteArrayView>
#include <QHashFunctions>

#include <cstddef>

namespace quillory::story {

struct StoredBytesDigest {
    qsizetype size = 0;
    std::size_t hash = 0;

    static StoredBytesDigest of(QByteArrayView bytes) {
        return StoredBytesDigest{bytes.size(), qHashBits(bytes.data(), std::size_t(bytes.size()), 0)};
    }
    friend bool operator==(const StoredBytesDigest&, const StoredBytesDigest&) = default;
};

}  // namespace quillory::story
