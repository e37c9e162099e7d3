/*
 * Builds, checks, writes and reads the manifest. The rules on content sit in the constructor;
 * decode() settles only the JSON shape and the member types and then hands over to it, so text
 * read back meets the same rules as a manifest made in memory. encode() writes the members in a
 * fixed order, which decode() does not depend on, as it finds each by name.
 */
#include "features/cloud_backup/domain/portable_work_backup_manifest.h"

#include "core/json.h"
#include "core/text.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"

#include <QSet>

namespace quillory::cloud_backup {
namespace {

[[noreturn]] void failManifestShape() {
    throw PortableBackupFormatError(portable_backup_code::kManifestInvalid);
}

}  // namespace

// The payload goes behind a pointer to const, so copies of a manifest share one JSON tree that
// none of them can change.
PortableWorkBackupManifest::PortableWorkBackupManifest(std::vector<PortableBackupObject> objects,
                                                       const QString& workId, json::Json workPayload,
                                                       qint64 schemaVersion)
    : objects_(std::move(objects)),
      workId_(workId),
      workPayload_(std::make_shared<const json::Json>(std::move(workPayload))),
      schemaVersion_(schemaVersion) {
    if (text::isBlank(workId_) || schemaVersion_ != kSchemaVersion) {
        failManifestShape();
    }
    QSet<QString> seen;
    seen.reserve(qsizetype(objects_.size()));
    for (const PortableBackupObject& object : objects_) {
        object.validate();
        if (seen.contains(object.logicalPath())) {
            throw PortableBackupFormatError(portable_backup_code::kPathDuplicate);
        }
        seen.insert(object.logicalPath());
    }
}

QByteArray PortableWorkBackupManifest::encode() const {
    json::Json list = json::Json::array();
    for (const PortableBackupObject& object : objects_) {
        list.push_back(object.toJson());
    }
    json::Json root = json::Json::object();
    // The JSON type keeps insertion order, so moving these assignments changes the encoded text.
    root["schemaVersion"] = schemaVersion_;
    root["workId"] = json::toUtf8(workId_);
    root["workPayload"] = *workPayload_;
    root["objects"] = std::move(list);
    return json::dumpCompact(root);
}

PortableWorkBackupManifest PortableWorkBackupManifest::decode(QByteArrayView text) {
    std::optional<json::Json> parsed = json::parseOutside(text);
    if (!parsed || !parsed->is_object()) {
        failManifestShape();
    }
    json::Json& root = *parsed;
    const auto objects = root.find("objects");
    const auto payload = root.find("workPayload");
    if (objects == root.end() || !objects->is_array() || payload == root.end() || !payload->is_object()) {
        failManifestShape();
    }
    // Checked for the whole list before any typed read, so a wrong shape is reported ahead of a
    // wrong member type.
    for (const json::Json& element : *objects) {
        if (!element.is_object()) {
            failManifestShape();
        }
    }
    // An absent version stays 0, which is not kSchemaVersion (1), so the constructor refuses it;
    // an absent workId stays empty and is refused there too.
    qint64 schemaVersion = 0;
    if (const json::Json* value = json::presentMember(root, "schemaVersion")) {
        if (!value->is_number_integer()) {
            throw PortableBackupTypeError(QStringLiteral("schemaVersion"), QStringLiteral("an integer"));
        }
        schemaVersion = value->get<qint64>();
    }
    QString workId;
    if (const json::Json* value = json::presentMember(root, "workId")) {
        if (!value->is_string()) {
            throw PortableBackupTypeError(QStringLiteral("workId"), QStringLiteral("a string"));
        }
        workId = json::toQString(value->get<std::string>());
    }
    std::vector<PortableBackupObject> descriptors;
    descriptors.reserve(objects->size());
    for (const json::Json& element : *objects) {
        descriptors.push_back(PortableBackupObject::fromJson(element));
    }
    // The payload is moved out of the parsed tree, so root must not be read after this.
    return PortableWorkBackupManifest(std::move(descriptors), workId, std::move(*payload), schemaVersion);
}

}  // namespace quillory::cloud_backup
