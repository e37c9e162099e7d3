#include "features/story/data/epub_archive.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace quillory::story {

EpubArchive::EpubArchive(QByteArray bytes, EpubArchiveLimits limits)
    : bytes_(std::move(bytes)), limits_(limits), buffer_(std::make_unique<QBuffer>(&bytes_)),
      zip_(std::make_unique<QuaZip>(buffer_.get())) {
    if (!zip_->open(QuaZip::mdUnzip)) {
        throw EpubReadException(QStringLiteral("Invalid EPUB: not a readable ZIP archive (error %1)")
                                    .arg(zip_->getZipError()));
    }
    const int entries = zip_->getEntriesCount();
    if (entries > limits_.maxEntries) {
        throw EpubReadException(QStringLiteral("EPUB archive refused: %1 entries, more than the limit of %2")
                                    .arg(entries)
                                    .arg(limits_.maxEntries));
    }
    qint64 total = 0;
    const QList<QuaZipFileInfo64> infos = zip_->getFileInfoList64();
    for (const QuaZipFileInfo64& info : infos) {
        const qint64 size = static_cast<qint64>(info.uncompressedSize);
        if (size < 0 || size > limits_.maxEntryBytes) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: entry %1 unpacks to %2 bytes, more than the limit of %3")
                                        .arg(info.name)
                                        .arg(info.uncompressedSize)
                                        .arg(limits_.maxEntryBytes));
        }
        total += size;
        if (total > limits_.maxTotalBytes) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: unpacks to more than the limit of %1 bytes")
                                        .arg(limits_.maxTotalBytes));
        }
        if (!declaredSizes_.contains(info.name)) {
            names_.append(info.name);
        }
        declaredSizes_.insert(info.name, size);
    }
}

EpubArchive::~EpubArchive() {
    if (zip_) {
        zip_->close();
    }
}

bool EpubArchive::contains(const QString& name) const { return declaredSizes_.contains(name); }

QByteArray EpubArchive::read(const QString& name) {
    const auto declared = declaredSizes_.constFind(name);
    if (declared == declaredSizes_.cend() || !zip_->setCurrentFile(name, QuaZip::csSensitive)) {
        throw EpubReadException(QStringLiteral("EPUB entry %1 not found in archive").arg(name));
    }
    QuaZipFile file(zip_.get());
    if (!file.open(QIODevice::ReadOnly)) {
        throw EpubReadException(QStringLiteral("EPUB entry %1 cannot be opened (error %2)").arg(name).arg(file.getZipError()));
    }
    // The declared size bounds the inflater; the running total is checked on
    // the bytes actually produced.
    QByteArray result;
    result.reserve(*declared);
    char chunk[64 * 1024];
    while (true) {
        const qint64 count = file.read(chunk, sizeof chunk);
        if (count < 0) {
            throw EpubReadException(QStringLiteral("EPUB entry %1 is damaged (error %2)").arg(name).arg(file.getZipError()));
        }
        if (count == 0) {
            break;
        }
        bytesRead_ += count;
        if (result.size() + count > limits_.maxEntryBytes || bytesRead_ > limits_.maxTotalBytes) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: entry %1 unpacks beyond the size limits").arg(name));
        }
        result.append(chunk, count);
    }
    file.close();
    if (file.getZipError() != UNZ_OK) {
        throw EpubReadException(QStringLiteral("EPUB entry %1 is damaged (error %2)").arg(name).arg(file.getZipError()));
    }
    return result;
}

}  // namespace quillory::story
