/*
 * Encodes a picture by cutting it into strips of whole rows, one pooled job each. A job converts
 * its rows to the PNG byte order, filters and deflates them, and leaves the bytes and a checksum
 * in its own slot of strips. After all jobs have ended, the calling thread joins the pieces in row
 * order, combines the checksums and wraps the result in the PNG chunks. A failure in a job is
 * carried back and thrown from encodePngInStrips.
 */
#include "shared/images/png_strip_encoder.h"

#include "core/pooled_jobs.h"

#include <QImage>
#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quillory::images {

namespace {

// Fewer rows than this in a strip cost more in joins than they gain.
constexpr int kMinimumStripRows = 64;
// The "Sub" filter: cheap, and flat screen colours become runs of zeros.
constexpr uchar kSubFilter = 1;

// adler and filteredLength describe the filtered rows before compression; adler32_combine needs
// both to join the strips' checksums.
struct DeflatedStrip {
    QByteArray bytes;
    uLong adler = 1;
    z_off_t filteredLength = 0;
};

// PNG and zlib store numbers with the high byte first: a width of 3200 (0x0C80) becomes 00 00 0C
// 80.
void appendBigEndian(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// The length counts the data alone, while the checksum covers the type and the data. IEND, with no
// data, has length 0.
void appendChunk(QByteArray& out, const char (&type)[5], const QByteArray& data) {
    appendBigEndian(out, quint32(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size()));
    appendBigEndian(out, quint32(crc));
}

// The strip's rows, each behind its filter byte, as raw deflate blocks; all
// but the last strip end on a byte boundary so the pieces join as one stream.
DeflatedStrip deflateStrip(const QImage& rows, int bytesPerPixel, bool last) {
    // Without the padding a QImage may add to its rows. An RGB row of 3200 pixels has 9600 bytes
    // and takes 9601 with its filter byte.
    const qsizetype rowBytes = qsizetype(rows.width()) * bytesPerPixel;
    QByteArray filtered(rows.height() * (rowBytes + 1), Qt::Uninitialized);
    for (int y = 0; y < rows.height(); ++y) {
        auto* out = reinterpret_cast<uchar*>(filtered.data()) + y * (rowBytes + 1);
        const uchar* in = rows.constScanLine(y);
        out[0] = kSubFilter;
        // The first pixel has no left neighbour and is copied. After it each byte holds the
        // difference modulo 256: the pixels 10 20 30 and 12 20 29 become 10 20 30 2 0 255. No row
        // looks at the one above, so strips can be filtered apart.
        std::copy(in, in + std::min<qsizetype>(bytesPerPixel, rowBytes), out + 1);
        for (qsizetype i = bytesPerPixel; i < rowBytes; ++i) {
            out[1 + i] = uchar(in[i] - in[i - bytesPerPixel]);
        }
    }

    DeflatedStrip strip;
    strip.filteredLength = z_off_t(filtered.size());
    strip.adler = adler32_z(1, reinterpret_cast<const Bytef*>(filtered.constData()), size_t(filtered.size()));

    z_stream stream{};
    // The negative window size asks for raw deflate without a zlib header or trailer, which the
    // joined stream gets just once.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate could not start");
    }
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, deflateEnd);
    strip.bytes.resize(qsizetype(deflateBound(&stream, uLong(filtered.size()))) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(filtered.data());
    stream.avail_in = uInt(filtered.size());
    qsizetype written = 0;
    // Only Z_FINISH marks a final block. In an earlier strip that mark would end the stream there
    // and hide the rows after it.
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        if (written == strip.bytes.size()) strip.bytes.resize(strip.bytes.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(strip.bytes.data()) + written;
        stream.avail_out = uInt(strip.bytes.size() - written);
        const int result = deflate(&stream, flush);
        written = strip.bytes.size() - qsizetype(stream.avail_out);
        // Z_OK with a full buffer may mean that output is still waiting, so a strip ends only with
        // room left over; otherwise the buffer doubles and deflate goes on.
        if (result == Z_STREAM_END || (result == Z_OK && !last && stream.avail_in == 0 && stream.avail_out > 0)) {
            break;
        }
        if ((result != Z_OK && result != Z_BUF_ERROR) || (result == Z_BUF_ERROR && stream.avail_out > 0)) {
            throw std::runtime_error("deflate failed");
        }
    }
    strip.bytes.resize(written);
    return strip;
}

}  // namespace

QByteArray encodePngInStrips(const QImage& picture) {
    if (picture.isNull()) return {};
    const bool opaque = !picture.hasAlphaChannel();
    const QImage::Format target = opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    const int bytesPerPixel = opaque ? 3 : 4;
    // Strips share the picture's rows; pictures with a colour table are
    // converted once so each strip can be read on its own.
    const QImage source = picture.colorCount() > 0 || picture.depth() < 8
                              ? picture.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32)
                              : picture;

    const int height = source.height();
    // 2000 rows on 12 cores give min(12, 31) = 12 threads, 167 rows per strip and a last strip of
    // 163. Below 128 rows there is a single strip.
    const int threads = std::max(1, std::min(QThread::idealThreadCount(), height / kMinimumStripRows));
    const int rowsPerStrip = (height + threads - 1) / threads;
    std::vector<DeflatedStrip> strips((height + rowsPerStrip - 1) / rowsPerStrip);
    std::vector<std::exception_ptr> failures(strips.size());
    std::vector<std::function<void()>> jobs;
    for (std::size_t index = 0; index < strips.size(); ++index) {
        // The jobs borrow these locals and each writes only to its own index, so they need no
        // lock, but runPooledJobs must not return before the last one ends.
        jobs.emplace_back([&, index] {
            try {
                const int top = int(index) * rowsPerStrip;
                const int count = std::min(rowsPerStrip, height - top);
                // A view on the rows of source without copying them; source has to stay alive and
                // unchanged while the jobs run.
                const QImage rows(source.constScanLine(top), source.width(), count, source.bytesPerLine(),
                                  source.format());
                strips[index] = deflateStrip(rows.convertToFormat(target), bytesPerPixel, index + 1 == strips.size());
            } catch (...) {
                failures[index] = std::current_exception();
            }
        });
    }
    runPooledJobs(jobs);
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    QByteArray stream;
    qsizetype deflatedSize = 0;
    for (const DeflatedStrip& strip : strips) deflatedSize += strip.bytes.size();
    // Two header bytes and four checksum bytes surround the pieces.
    stream.reserve(deflatedSize + 6);
    // zlib header: deflate, 32 KiB window, fastest level; then the pieces and
    // the Adler-32 of every filtered row.
    stream.append(char(0x78)).append(char(0x01));
    // Order matters when combining, so this follows the strips from the top. A picture that is not
    // null has at least one strip.
    uLong adler = strips.front().adler;
    stream.append(strips.front().bytes);
    for (std::size_t index = 1; index < strips.size(); ++index) {
        adler = adler32_combine(adler, strips[index].adler, strips[index].filteredLength);
        stream.append(strips[index].bytes);
    }
    appendBigEndian(stream, quint32(adler));

    QByteArray header;
    appendBigEndian(header, quint32(source.width()));
    appendBigEndian(header, quint32(height));
    // Bit depth 8, colour type RGB (2) or RGBA (6), deflate, adaptive filters, no interlace.
    header.append(char(8)).append(char(opaque ? 2 : 6)).append(char(0)).append(char(0)).append(char(0));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The signature, three chunks of 12 bytes overhead and the 13 header bytes make 57, so 64
    // spares a reallocation.
    png.reserve(stream.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace quillory::images
