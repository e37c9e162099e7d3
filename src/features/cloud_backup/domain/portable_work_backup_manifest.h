#pragma once
// The manifest of a portable work backup: the work's rows as one JSON object
// (the work payload, in the key order it was built or parsed in) and the
// descriptors of the backup's objects in capture order. Immutable; making one
// checks the work id, the schema version and every descriptor, in that order.
// Its encoding is a pure function of its content, so equal manifests encode
// to equal text.
//
//     const PortableWorkBackupManifest manifest(objects, workId, payload);
//     const QByteArray text = manifest.encode();
//     const PortableWorkBackupManifest again = PortableWorkBackupManifest::decode(text);

#include "features/cloud_backup/domain/portable_backup_object.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace quillory::cloud_backup {

class PortableWorkBackupManifest {
public:
    static constexpr qint64 kSchemaVersion = 1;

    // A blank work id or another schema version: "portable_backup_manifest_invalid";
    // then per descriptor its rules, and "portable_backup_path_duplicate" for
    // a path met before (compared exactly).
    PortableWorkBackupManifest(std::vector<PortableBackupObject> objects, const QString& workId,
                               nlohmann::ordered_json workPayload, qint64 schemaVersion = kSchemaVersion);

    const QString& workId() const { return workId_; }
    qint64 schemaVersion() const { return schemaVersion_; }
    const nlohmann::ordered_json& workPayload() const { return *workPayload_; }
    const std::vector<PortableBackupObject>& objects() const { return objects_; }

    // Compact UTF-8 JSON: "schemaVersion", "workId", "workPayload", "objects".
    QByteArray encode() const;
    // Text that is not JSON or lacks the object and list shape:
    // "portable_backup_manifest_invalid"; then the making rules.
    static PortableWorkBackupManifest decode(QByteArrayView text);

private:
    std::vector<PortableBackupObject> objects_;
    QString workId_;
    std::shared_ptr<const nlohmann::ordered_json> workPayload_;
    qint64 schemaVersion_;
};

}  // namespace quillory::cloud_backup
