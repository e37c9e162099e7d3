#pragma once
// A captured work ready to upload: the archive, its encoded manifest and the
// content fingerprint, which leaves out the work's last-opened time so that
// opening a work is no change.
//
//     const CloudBackupSnapshot snapshot(co_await backups.createBackup(workId));
//     if (snapshot.contentHash() == state.contentHash) ...

#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QByteArray>
#include <QString>

namespace quillory::cloud_backup {

// SHA-256 (64 lower-case hex digits) of the manifest's encoding with the
// work row's "lastOpenedAt" left out, in place.
QString cloudBackupContentFingerprint(const PortableWorkBackupManifest& manifest);

class CloudBackupSnapshot {
public:
    explicit CloudBackupSnapshot(PortableWorkBackupArchive archive);

    const PortableWorkBackupArchive& archive() const { return archive_; }
    const QByteArray& manifestBytes() const { return manifestBytes_; }
    const QString& contentHash() const { return contentHash_; }
    // The manifest as an object: "manifest.json", "application/json".
    PortableBackupObject manifestObject() const;

private:
    PortableWorkBackupArchive archive_;
    QByteArray manifestBytes_;
    QString contentHash_;
};

}  // namespace quillory::cloud_backup
