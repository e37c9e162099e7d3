#pragma once
// The ZIP container of an EPUB, read from memory under size limits so a
// hostile file cannot exhaust memory. Entry names are only keys here; nothing
// is written to disk.

#include "core/app_error.h"
#include "core/bounded_zip_reader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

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

    bool contains(const QString& name) const;
    // Entry names in archive order.
    const QStringList& names() const { return names_; }
    // The entry's bytes; the bytes read over all calls count against the total limit.
    QByteArray read(const QString& name);

private:
    static BoundedZipReader open(QByteArray bytes, const EpubArchiveLimits& limits);

    EpubArchiveLimits limits_;
    BoundedZipReader zip_;
    QStringList names_;
    QHash<QString, qint64> declaredSizes_;
};

}  // namespace quillory::story
