#pragma once
// A manifest with the bytes of its objects, keyed by logical path. The
// archive keeps its own copy of the entries in the order they were given
// (a later entry under a path met before replaces its bytes in place) and
// never changes it. Whoever makes an archive calls verify() before handing it on.
//
//     PortableWorkBackupArchive archive(manifest, {{QStringLiteral("chapters/c1.md"), bytes}});
//     archive.verify();
//     const QByteArray text = archive.read(QStringLiteral("chapters/c1.md"));

#include "features/cloud_backup/domain/portable_work_backup_manifest.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quillory::cloud_backup {

class PortableWorkBackupArchive {
public:
    using Entries = std::vector<std::pair<QString, QByteArray>>;

    PortableWorkBackupArchive(PortableWorkBackupManifest manifest, const Entries& entries);

    const PortableWorkBackupManifest& manifest() const { return manifest_; }

    // Every descriptor valid, its bytes present with its length and SHA-256:
    // else "portable_backup_object_integrity_invalid"; then no entry the
    // manifest does not list: else "portable_backup_object_unlisted".
    void verify() const;
    // A copy of the bytes; "portable_backup_object_missing" (a state error)
    // when there are none under the path.
    QByteArray read(const QString& logicalPath) const;
    bool contains(const QString& logicalPath) const { return index_.contains(logicalPath); }
    // In insertion order.
    QStringList paths() const;

private:
    PortableWorkBackupManifest manifest_;
    Entries entries_;
    QHash<QString, qsizetype> index_;
};

}  // namespace quillory::cloud_backup
