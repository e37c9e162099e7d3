#pragma once
// The ".qnbackup" container: a ZIP of deflated 0644 file entries without
// folder entries, "manifest.json" first, then "data/<table>.json" for the
// seventeen story tables, then "files/nouvra_workspace/...". Entries are
// written and read one at a time from the file, never the whole package in
// memory, and reading stops at the size limits.

#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QuaZip;

namespace quillory::settings {

// The tables of a package, in package order; the delete order is the reverse.
const QStringList& worksBackupTables();

namespace works_backup_texts {
inline const QString kMissingManifest = QStringLiteral("Backup package is missing manifest.json.");
inline const QString kInvalidManifest = QStringLiteral("Backup manifest has an invalid structure.");
inline const QString kUnsupported = QStringLiteral("Backup package is not a supported works backup.");
inline const QString kInvalidTablePrefix = QStringLiteral("Backup table payload is invalid: ");
}  // namespace works_backup_texts

inline const QString kWorksBackupWorkspacePrefix = QStringLiteral("files/nouvra_workspace/");

struct WorksBackupLimits {
    qint64 maxEntries = 200'000;
    qint64 maxEntryBytes = qint64(1) << 30;
    qint64 maxTotalBytes = qint64(16) << 30;
};

// Writes entries into a new package file. close() makes it durable and then
// reads it back, checking every entry's name, size and checksum.
class WorksBackupPackageWriter {
public:
    explicit WorksBackupPackageWriter(QString path);
    ~WorksBackupPackageWriter();

    void addEntry(const QString& name, const QByteArray& bytes);
    // Streams the file in; fails when it is missing or cannot be read.
    void addFile(const QString& name, const QString& sourcePath);
    void close();

private:
    struct Written {
        QString name;
        qint64 size = 0;
        quint32 crc = 0;
    };
    void verify() const;

    QString path_;
    std::unique_ptr<QuaZip> zip_;
    std::vector<Written> written_;
};

// A package opened for reading, its entry list checked against the limits.
class WorksBackupPackageReader {
public:
    explicit WorksBackupPackageReader(const QString& path, WorksBackupLimits limits = {});
    ~WorksBackupPackageReader();

    // Entry names in archive order.
    const QStringList& names() const { return names_; }
    bool contains(const QString& name) const;
    // The manifest, checked for its kind and format version.
    json::Json manifest();
    // The table's entry as a JSON array; none when the package lacks it.
    std::optional<json::Json> tableRows(const QString& table);
    // Streams the entry into a new file and flushes it to disk.
    void extract(const QString& name, const QString& targetPath);

private:
    QByteArray read(const QString& name);
    // Calls sink with each inflated chunk, within the limits.
    template <class Sink>
    void inflate(const QString& name, Sink sink);

    WorksBackupLimits limits_;
    std::unique_ptr<QuaZip> zip_;
    QStringList names_;
    qint64 inflatedTotal_ = 0;
};

}  // namespace quillory::settings
