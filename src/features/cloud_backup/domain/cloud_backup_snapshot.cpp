#include "features/cloud_backup/domain/cloud_backup_snapshot.h"

#include "core/json.h"

namespace quillory::cloud_backup {

QString cloudBackupContentFingerprint(const PortableWorkBackupManifest& manifest) {
    json::Json payload = manifest.workPayload();
    if (payload.is_object()) {
        const auto work = payload.find("work");
        if (work != payload.end() && work->is_object()) work->erase("lastOpenedAt");
    }
    json::Json objects = json::Json::array();
    for (const PortableBackupObject& object : manifest.objects()) objects.push_back(object.toJson());
    json::Json document = json::Json::object();
    document["schemaVersion"] = manifest.schemaVersion();
    document["workId"] = json::toUtf8(manifest.workId());
    document["workPayload"] = std::move(payload);
    document["objects"] = std::move(objects);
    return portableBackupSha256(json::dumpCompact(document));
}

CloudBackupSnapshot::CloudBackupSnapshot(PortableWorkBackupArchive archive)
    : archive_(std::move(archive)),
      manifestBytes_(archive_.manifest().encode()),
      contentHash_(cloudBackupContentFingerprint(archive_.manifest())) {}

PortableBackupObject CloudBackupSnapshot::manifestObject() const {
    return portableBackupObjectForBytes(manifestBytes_, portable_backup_objects::kManifest,
                                        portable_backup_objects::kJsonType);
}

}  // namespace quillory::cloud_backup
