/*
 * Compresses publication text to gzip and inflates packages again, both under a byte limit on what
 * they produce. Compression answers none when the result would pass the limit; reading throws a
 * StateError. The reader takes its input in slices through feed(), which hands them to drain(),
 * and finish() gives the bytes out once the gzip stream has ended.
 */
#include "features/submission/domain/publication_gzip.h"

#include "core/app_error.h"

#include <zlib.h>

#include <algorithm>

namespace quillory::submission {
namespace {

// zlib's window bits with 16 added: the gzip wrapper, and only it.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
constexpr int kCompressionLevel = 6;
constexpr qint64 kSliceBytes = 64 * 1024;
// zlib counts its input in 32-bit lengths.
constexpr qint64 kLargestInput = qint64(1) << 30;

[[noreturn]] void failGzip() { throw StateError(QStringLiteral("publication_package_gzip_invalid")); }
[[noreturn]] void failSize() { throw StateError(QStringLiteral("publication_package_size_invalid")); }

Bytef* inputBytes(QByteArrayView bytes) {
    // zlib's input pointer is not const; it never writes through it.
    return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
}

}  // namespace

std::optional<QByteArray> gzipPublicationText(QByteArrayView text, qint64 maxBytes) {
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw StateError(QStringLiteral("publication_package_gzip_unavailable"));
    }
    // The buffer may grow to one byte past the limit, which tells a full result from an oversized
    // one: with maxBytes 100, 100 bytes pass and a 101st gives none.
    const qint64 room = std::min<qint64>(qint64(deflateBound(&stream, uLong(text.size()))), maxBytes + 1);
    QByteArray out;
    out.resize(std::min(room, std::max<qint64>(kSliceBytes, text.size() / 2)));
    qint64 fed = 0;
    qint64 produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // The next slice is handed over only when zlib has used up the last one, since next_in
        // would otherwise skip unread bytes.
        if (stream.avail_in == 0 && fed < text.size()) {
            const qint64 slice = std::min(kLargestInput, text.size() - fed);
            stream.next_in = inputBytes(text.sliced(fed, slice));
            stream.avail_in = uInt(slice);
            fed += slice;
        }
        if (produced == out.size()) {
            // A full buffer past the limit ends the loop early, without compressing the rest of
            // the text.
            if (produced > maxBytes) break;
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(std::min(kLargestInput, out.size() - produced));
        const qint64 before = stream.avail_out;
        // Z_FINISH is due from the moment the last slice is handed over and is repeated until the
        // stream ends. Empty text takes it at once and still gives a valid gzip stream.
        status = deflate(&stream, fed == text.size() ? Z_FINISH : Z_NO_FLUSH);
        produced += before - stream.avail_out;
        // Z_BUF_ERROR only means that no progress was possible this time; the next round supplies
        // room or input.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END || produced > maxBytes) return std::nullopt;
    out.resize(produced);
    out.squeeze();
    return out;
}

// zlib's state points back to its z_stream, so the struct stays at one heap address. It starts
// zeroed, which lets inflateEnd run harmlessly even when the initialisation failed.
struct BoundedGzipReader::Stream {
    z_stream z{};
    ~Stream() { inflateEnd(&z); }
};

BoundedGzipReader::BoundedGzipReader(qint64 limit) : stream_(std::make_unique<Stream>()), limit_(limit) {
    if (inflateInit2(&stream_->z, kGzipWindowBits) != Z_OK) {
        throw StateError(QStringLiteral("publication_package_gzip_unavailable"));
    }
}

BoundedGzipReader::~BoundedGzipReader() = default;

void BoundedGzipReader::feed(QByteArrayView slice) {
    while (!slice.isEmpty()) {
        const qint64 part = std::min(kLargestInput, slice.size());
        drain(slice.first(part));
        slice = slice.sliced(part);
    }
}

void BoundedGzipReader::drain(QByteArrayView slice) {
    z_stream& z = stream_->z;
    z.next_in = inputBytes(slice);
    z.avail_in = uInt(slice.size());
    while (true) {
        if (ended_) {
            // Bytes after the end of the stream are refused, whether in this slice or a later one,
            // so a second gzip member appended to the first fails too.
            if (z.avail_in > 0) failGzip();
            return;
        }
        if (produced_ == out_.size()) {
            if (produced_ == limit_) {
                // Full to the limit: one byte more of output is one too many.
                Bytef probe = 0;
                z.next_out = &probe;
                z.avail_out = 1;
                const int status = inflate(&z, Z_NO_FLUSH);
                if (z.avail_out == 0) failSize();
                if (status == Z_STREAM_END) {
                    ended_ = true;
                    // Goes round once more so that the check above sees any input left over.
                    continue;
                }
                if (status != Z_OK && status != Z_BUF_ERROR) failGzip();
                return;
            }
            // Exact reservations: a growing resize may round past the limit.
            const qint64 room = std::min(limit_, std::max(kSliceBytes, out_.size() * 2));
            out_.reserve(room);
            out_.resize(room);
        }
        z.next_out = reinterpret_cast<Bytef*>(out_.data() + produced_);
        z.avail_out = uInt(std::min(kLargestInput, out_.size() - produced_));
        const qint64 before = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        produced_ += before - z.avail_out;
        if (status == Z_STREAM_END) {
            ended_ = true;
            continue;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) failGzip();
        // Everything fed is inflated and there is room left: wait for more input.
        if (z.avail_in == 0 && z.avail_out > 0) return;
    }
}

QByteArray BoundedGzipReader::finish() {
    // The end is reported only after the gzip trailer's checksum and length have matched, so a
    // truncated package, or an empty one, fails here.
    if (!ended_) failGzip();
    out_.resize(produced_);
    // Moves the buffer out, so this is the last call on a reader.
    return std::move(out_);
}

QByteArray inflatePublicationPackage(QByteArrayView bytes, qint64 limit) {
    BoundedGzipReader reader(limit);
    for (qint64 at = 0; at < bytes.size(); at += kSliceBytes) {
        // Small slices let a package that inflates past the limit fail before the rest of it is
        // read.
        reader.feed(bytes.sliced(at, std::min(kSliceBytes, bytes.size() - at)));
    }
    return reader.finish();
}

}  // namespace quillory::submission
