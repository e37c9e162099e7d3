#pragma once
// A captured work ready to upload: its work id and object descriptors, the
// encoded manifest, the content fingerprint, which leaves out the work's
// last-opened time so that opening a work is no change, and a way to the
// bytes of each object. A snapshot of a whole archive holds every byte; one
// of a capture that kept unchanged objects where they lie reads those when
// asked, and refuses bytes that no longer match their descriptor.
//
//     const CloudBackupSnapshot snapshot(co_await backups.createBackup(workId));
//     if (snapshot.contentHash() == state.contentHash) ...
//     const QByteArray bytes = snapshot.objectBytes(snapshot.objects().front());

#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillory::cloud_backup {

// SHA-256 (64 lower-case hex digits) of the manifest's encoding with the
// work row's "lastOpenedAt" left out, in place.
QString cloudBackupContentFingerprint(const PortableWorkBackupManifest& manifest);

// One member of a work payload as compact JSON, in payload order. For the
// work entry, `fingerprinted` is its encoding without "lastOpenedAt".
struct CloudBackupPayloadMember {
    std::string key;
    QByteArray encoded;
    std::optional<QByteArray> fingerprinted;
};

// The members of a payload object, each encoded.
std::vector<CloudBackupPayloadMember> cloudBackupPayloadMembers(const nlohmann::ordered_json& payload);

class CloudBackupSnapshot {
public:
    // The bytes of one of the snapshot's objects; throws a PortableBackupError
    // when they are gone or no longer what the descriptor says.
    using ObjectReader = std::function<QByteArray(const PortableBackupObject& object)>;

    explicit CloudBackupSnapshot(PortableWorkBackupArchive archive);
    // The manifest of schema version 1 over the payload's members and the
    // objects, as PortableWorkBackupManifest::encode() writes it.
    CloudBackupSnapshot(QString workId, const std::vector<CloudBackupPayloadMember>& payload,
                        std::vector<PortableBackupObject> objects, ObjectReader reader);

    const QString& workId() const { return workId_; }
    const std::vector<PortableBackupObject>& objects() const { return objects_; }
    const QByteArray& manifestBytes() const { return manifestBytes_; }
    // The objects' descriptors as the manifest lists them: a compact JSON array.
    const QByteArray& objectsJson() const { return objectsJson_; }
    const QString& contentHash() const { return contentHash_; }
    // The manifest as an object: "manifest.json", "application/json".
    const PortableBackupObject& manifestObject() const { return manifestObject_; }
    // A fresh copy of the object's bytes.
    QByteArray objectBytes(const PortableBackupObject& object) const;

private:
    explicit CloudBackupSnapshot(std::shared_ptr<const PortableWorkBackupArchive> archive);

    QString workId_;
    std::vector<PortableBackupObject> objects_;
    ObjectReader reader_;
    QByteArray manifestBytes_;
    PortableBackupObject manifestObject_;
    QByteArray objectsJson_;
    QString contentHash_;
};

}  // namespace quillory::cloud_backup
