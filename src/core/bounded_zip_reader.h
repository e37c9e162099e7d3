#pragma once
// A ZIP archive read from memory under size limits, so a hostile file cannot
// exhaust memory. Entries are inflated here and counted on the bytes actually
// produced; a declared size is never trusted. Entry names are only keys:
// nothing is written to disk. Each reader of a format maps the failures to
// its own messages.

#include "core/app_error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QBuffer;
class QuaZip;

namespace quillory {

class BoundedZipError : public AppError {
public:
    enum class Kind {
        unreadable,     // not a ZIP archive, or its directory cannot be read
        tooManyEntries, // more entries than the limit; nothing was read
        missingEntry,
        unsupportedEntry,  // encrypted, or neither stored nor deflated
        overLimit,      // inflates past the entry's or the archive's limit
        damaged,        // inflating failed, or the length or CRC does not match
    };
    BoundedZipError(Kind kind, QString entry, int zipError);

    Kind kind() const { return kind_; }
    // The entry concerned; empty for the whole archive.
    const QString& entry() const { return entry_; }
    // QuaZip's or zlib's error number, 0 when there is none.
    int zipError() const { return zipError_; }

private:
    Kind kind_;
    QString entry_;
    int zipError_;
};

struct BoundedZipLimits {
    int maxEntries = 10'000;
    qint64 maxEntryBytes = 64LL * 1024 * 1024;
    // Over all entries read from one archive.
    qint64 maxTotalBytes = 512LL * 1024 * 1024;
};

// What the central directory says of one entry.
struct BoundedZipEntry {
    QString name;
    qint64 declaredSize = 0;
    quint16 method = 0;
    bool directory = false;
    bool symbolicLink = false;
    bool encrypted = false;

    bool regularFile() const { return !directory && !symbolicLink && !encrypted; }
    bool supportedMethod() const { return method == 0 || method == 8; }
};

class BoundedZipReader {
public:
    static constexpr quint16 kStored = 0;
    static constexpr quint16 kDeflated = 8;

    // Opens the archive and reads its directory; more entries than the limit
    // fail before anything else is read.
    BoundedZipReader(QByteArray bytes, BoundedZipLimits limits);
    ~BoundedZipReader();
    BoundedZipReader(const BoundedZipReader&) = delete;
    BoundedZipReader& operator=(const BoundedZipReader&) = delete;

    // Every entry in archive order, repeated names included.
    const QList<BoundedZipEntry>& entries() const { return entries_; }
    bool contains(const QString& name) const;
    // The first entry of that name inflated, at most maxBytes (and the
    // entry limit); the bytes read over all calls count against the total.
    QByteArray read(const QString& name, qint64 maxBytes = -1);

private:
    QByteArray bytes_;
    BoundedZipLimits limits_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QuaZip> zip_;
    QList<BoundedZipEntry> entries_;
    qint64 bytesRead_ = 0;
};

}  // namespace quillory
