#pragma once
// The ZIP container of an EPUB, read from memory under size limits so a
// hostile file cannot exhaust memory. Entry names are only keys here; nothing
// is written to disk.

#include "core/app_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QBuffer;
class QuaZip;

namespace quillory::story {

// A failure of the EPUB reader; the message is the reader's text form.
class EpubReadException : public AppError {
public:
    explicit EpubReadException(QString message) : AppError(QStringLiteral("epub_read"), std::move(message)) {}
};

struct EpubArchiveLimits {
    int maxEntries = 10'000;
    qint64 maxEntryBytes = 64LL * 1024 * 1024;
    qint64 maxTotalBytes = 512LL * 1024 * 1024;
};

class EpubArchive {
public:
    // Opens the archive and checks the declared sizes against the limits.
    EpubArchive(QByteArray bytes, EpubArchiveLimits limits);
    ~EpubArchive();
    EpubArchive(const EpubArchive&) = delete;
    EpubArchive& operator=(const EpubArchive&) = delete;

    bool contains(const QString& name) const;
    // Entry names in archive order.
    const QStringList& names() const { return names_; }
    // The entry's bytes; the bytes read over all calls count against the total limit.
    QByteArray read(const QString& name);

private:
    QByteArray bytes_;
    EpubArchiveLimits limits_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QuaZip> zip_;
    QStringList names_;
    QHash<QString, qint64> declaredSizes_;
    qint64 bytesRead_ = 0;
};

}  // namespace quillory::story
