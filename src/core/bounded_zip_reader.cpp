/*
 * Lists a ZIP archive's directory up front, then unpacks single entries on request under a size
 * budget that all reads share. The constructor opens the archive over the bytes the reader owns
 * and copies the directory into entries_, which later lookups search. read() pulls an entry's raw
 * bytes through QuaZip in chunks, copies or inflates them while checking the limit, and returns
 * them only after length and CRC agree. Reads move the archive's current file and the running byte
 * count, so calls on one reader must not overlap. Failures surface as BoundedZipError.
 */
#include "core/bounded_zip_reader.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <zlib.h>

#include <algorithm>

namespace quillory {
namespace {

QString zipErrorMessage(BoundedZipError::Kind kind) {
    switch (kind) {
    case BoundedZipError::Kind::unreadable: return QStringLiteral("not a readable ZIP archive");
    case BoundedZipError::Kind::tooManyEntries: return QStringLiteral("too many ZIP entries");
    case BoundedZipError::Kind::missingEntry: return QStringLiteral("ZIP entry not found");
    case BoundedZipError::Kind::unsupportedEntry: return QStringLiteral("ZIP entry cannot be opened");
    case BoundedZipError::Kind::overLimit: return QStringLiteral("ZIP entry unpacks beyond the size limits");
    case BoundedZipError::Kind::damaged: return QStringLiteral("ZIP entry is damaged");
    }
    // Reached only for a value outside the enum; without a default case the compiler can warn when
    // a new Kind lacks a message.
    return {};
}

constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixDirectory = 0040000;
constexpr quint32 kDosDirectory = 0x10;

// Inflates raw deflate data chunk by chunk, refusing output past a limit.
class BoundedInflater {
public:
    BoundedInflater() {
        // Negative window bits select raw deflate, the form ZIP entries hold, with no zlib header
        // or checksum around it.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            throw BoundedZipError(BoundedZipError::Kind::damaged, {}, Z_MEM_ERROR);
        }
    }
    ~BoundedInflater() { inflateEnd(&stream_); }
    // A copy would share zlib's internal state, and both destructors would free it.
    BoundedInflater(const BoundedInflater&) = delete;
    BoundedInflater& operator=(const BoundedInflater&) = delete;

    // Appends what the input inflates to; false once the output would pass maxBytes.
    bool feed(const char* input, qint64 size, QByteArray& output, qint64 maxBytes, int& error) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        // The narrowing is harmless while callers pass small pieces; read() hands over at most 64
        // KiB.
        stream_.avail_in = static_cast<uInt>(size);
        char chunk[64 * 1024];
        while (stream_.avail_in > 0 && !ended_) {
            stream_.next_out = reinterpret_cast<Bytef*>(chunk);
            stream_.avail_out = sizeof chunk;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END) {
                // Bad data is reported through error with a true return, so false keeps the single
                // meaning of over the limit.
                error = result;
                return true;
            }
            const qint64 produced = qint64(sizeof chunk) - stream_.avail_out;
            // Checked before appending, so output never grows past maxBytes. With a limit of
            // 100000, a first full chunk of 65536 is kept; a second would make 131072 and is
            // refused.
            if (output.size() + produced > maxBytes) {
                return false;
            }
            output.append(chunk, produced);
            ended_ = result == Z_STREAM_END;
            // No output although input and room both remain means no progress, and looping again
            // could spin forever.
            if (produced == 0 && result == Z_OK && stream_.avail_in > 0 && stream_.avail_out > 0) {
                error = Z_DATA_ERROR;
                return true;
            }
        }
        return true;
    }
    bool ended() const { return ended_; }

private:
    z_stream stream_{};
    bool ended_ = false;
};

}  // namespace

// The base class is initialised first, so the message is built from entry before entry_ takes it
// by move.
BoundedZipError::BoundedZipError(Kind kind, QString entry, int zipError)
    : AppError(QStringLiteral("zip_read"), entry.isEmpty() ? zipErrorMessage(kind) : zipErrorMessage(kind) + QStringLiteral(": ") + entry),
      kind_(kind), entry_(std::move(entry)), zipError_(zipError) {}

// Relies on the members' declaration order: the buffer points at bytes_ and the archive at the
// buffer, so each must exist before the next and outlive it.
BoundedZipReader::BoundedZipReader(QByteArray bytes, BoundedZipLimits limits)
    : bytes_(std::move(bytes)), limits_(limits), buffer_(std::make_unique<QBuffer>(&bytes_)),
      zip_(std::make_unique<QuaZip>(buffer_.get())) {
    if (!zip_->open(QuaZip::mdUnzip)) {
        throw BoundedZipError(BoundedZipError::Kind::unreadable, {}, zip_->getZipError());
    }
    const int count = zip_->getEntriesCount();
    if (count < 0) {
        throw BoundedZipError(BoundedZipError::Kind::unreadable, {}, zip_->getZipError());
    }
    // Tested before the listing is fetched, so an oversized directory never becomes a list in
    // memory.
    if (count > limits_.maxEntries) {
        throw BoundedZipError(BoundedZipError::Kind::tooManyEntries, {}, 0);
    }
    const QList<QuaZipFileInfo64> infos = zip_->getFileInfoList64();
    if (zip_->getZipError() != UNZ_OK || infos.size() != count) {
        throw BoundedZipError(BoundedZipError::Kind::unreadable, {}, zip_->getZipError());
    }
    entries_.reserve(infos.size());
    for (const QuaZipFileInfo64& info : infos) {
        BoundedZipEntry entry;
        entry.name = info.name;
        // Capped because a 64-bit size above INT64_MAX would turn negative in the signed field.
        entry.declaredSize = static_cast<qint64>(std::min<quint64>(info.uncompressedSize, quint64(INT64_MAX)));
        entry.method = info.method;
        // Unix tools keep the file mode in the upper 16 bits: 0x41ED0000 gives 040755, whose type
        // bits are 0040000, a directory.
        const quint32 unixMode = info.externalAttr >> 16;
        entry.directory = info.name.endsWith(QLatin1Char('/')) || (info.externalAttr & kDosDirectory) != 0 ||
                          (unixMode & kUnixTypeMask) == kUnixDirectory;
        entry.symbolicLink = info.isSymbolicLink();
        // Bit 0 of the general purpose flags marks an encrypted entry.
        entry.encrypted = (info.flags & 1) != 0;
        entries_.append(entry);
    }
}

BoundedZipReader::~BoundedZipReader() {
    if (zip_) {
        zip_->close();
    }
}

bool BoundedZipReader::contains(const QString& name) const {
    return std::any_of(entries_.cbegin(), entries_.cend(), [&name](const BoundedZipEntry& entry) { return entry.name == name; });
}

QByteArray BoundedZipReader::read(const QString& name, qint64 maxBytes) {
    const auto found = std::find_if(entries_.cbegin(), entries_.cend(),
                                    [&name](const BoundedZipEntry& entry) { return entry.name == name; });
    if (found == entries_.cend() || !zip_->setCurrentFile(name, QuaZip::csSensitive)) {
        throw BoundedZipError(BoundedZipError::Kind::missingEntry, name, zip_->getZipError());
    }
    // Directories and symbolic links are not refused here; a caller wanting plain files checks
    // regularFile() first.
    if (found->encrypted || !found->supportedMethod()) {
        throw BoundedZipError(BoundedZipError::Kind::unsupportedEntry, name, 0);
    }
    // A negative maxBytes means no bound from the caller, while 0 is a real bound that only an
    // empty entry meets.
    const qint64 entryLimit = maxBytes < 0 ? limits_.maxEntryBytes : std::min(maxBytes, limits_.maxEntryBytes);
    // With 512 MiB in total and 500 MiB already read, 12 MiB remain, even if the entry limit is 64
    // MiB.
    const qint64 limit = std::min(entryLimit, limits_.maxTotalBytes - bytesRead_);
    QuaZipFileInfo64 info;
    zip_->getCurrentFileInfo(&info);
    // Raw: the compressed bytes come as stored, and this reader inflates them
    // itself, so the declared size bounds nothing.
    QuaZipFile file(zip_.get());
    int method = 0;
    int level = 0;
    if (!file.open(QIODevice::ReadOnly, &method, &level, true)) {
        throw BoundedZipError(BoundedZipError::Kind::damaged, name, file.getZipError());
    }
    QByteArray result;
    // The declared size is only a hint, capped at the limit so a false one cannot force a huge
    // allocation. The inner max keeps clamp's upper bound from falling below 0.
    result.reserve(static_cast<qsizetype>(std::clamp<qint64>(found->declaredSize, 0, std::max<qint64>(limit, 0))));
    BoundedInflater inflater;
    char chunk[64 * 1024];
    int error = 0;
    while (true) {
        const qint64 count = file.read(chunk, sizeof chunk);
        if (count < 0) {
            throw BoundedZipError(BoundedZipError::Kind::damaged, name, file.getZipError());
        }
        if (count == 0) {
            break;
        }
        if (found->method == kStored) {
            if (result.size() + count > limit) {
                throw BoundedZipError(BoundedZipError::Kind::overLimit, name, 0);
            }
            result.append(chunk, count);
        } else if (!inflater.feed(chunk, count, result, limit, error)) {
            throw BoundedZipError(BoundedZipError::Kind::overLimit, name, 0);
        } else if (error != 0) {
            throw BoundedZipError(BoundedZipError::Kind::damaged, name, error);
        }
    }
    file.close();
    // Input that runs out before the end-of-stream mark is a truncated entry, even if each chunk
    // inflated without error.
    if (found->method == kDeflated && !inflater.ended()) {
        throw BoundedZipError(BoundedZipError::Kind::damaged, name, Z_DATA_ERROR);
    }
    // QuaZip skips its own CRC check on a raw read, so the unpacked bytes are checked here.
    const auto crc = static_cast<quint32>(crc32_z(0L, reinterpret_cast<const Bytef*>(result.constData()),
                                                  static_cast<z_size_t>(result.size())));
    if (result.size() != found->declaredSize || crc != info.crc) {
        throw BoundedZipError(BoundedZipError::Kind::damaged, name, UNZ_CRCERROR);
    }
    // Reading the same entry again counts again.
    bytesRead_ += result.size();
    return result;
}

}  // namespace quillory
