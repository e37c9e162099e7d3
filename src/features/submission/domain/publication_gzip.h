#pragma once
// The compression of publication packages over zlib: one gzip member (deflate
// level 6, a 15-bit window, memory level 8, the default strategy; modification
// time 0 and zlib's operating-system byte, so the same text always gives the
// same bytes here), and the bounded reading that every reader of packages
// uses, because a few kilobytes of gzip can inflate to gigabytes.
//
//     const std::optional<QByteArray> bytes = gzipPublicationText(text, limits.maxCompressedBytes);
//     const QByteArray document = inflatePublicationPackage(downloaded);

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

namespace quillory::submission {

// What readers inflate at most (64 MiB).
inline constexpr qint64 kPublicationInflatedLimit = 67'108'864;

// The gzip bytes of the text; nothing when they would be longer than
// maxBytes (compression stops there instead of finishing a package that is
// refused anyway).
std::optional<QByteArray> gzipPublicationText(QByteArrayView text, qint64 maxBytes);

// Inflates one gzip member fed in slices, holding room for at most `limit`
// bytes. Throws StateError "publication_package_size_invalid" as soon as the
// output would pass the limit, and "publication_package_gzip_invalid" for
// bytes that are not gzip, a damaged or truncated stream, or bytes after the
// member.
class BoundedGzipReader {
public:
    explicit BoundedGzipReader(qint64 limit = kPublicationInflatedLimit);
    ~BoundedGzipReader();
    BoundedGzipReader(const BoundedGzipReader&) = delete;
    BoundedGzipReader& operator=(const BoundedGzipReader&) = delete;

    void feed(QByteArrayView slice);
    // The inflated bytes; throws when the member has not ended.
    QByteArray finish();
    // The room the output holds so far; never more than the limit.
    qint64 reservedBytes() const { return out_.capacity(); }

private:
    void drain(QByteArrayView slice);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    qint64 limit_;
    QByteArray out_;
    qint64 produced_ = 0;
    bool ended_ = false;
};

// The whole package through a BoundedGzipReader, in slices of 64 KiB.
QByteArray inflatePublicationPackage(QByteArrayView bytes, qint64 limit = kPublicationInflatedLimit);

}  // namespace quillory::submission
