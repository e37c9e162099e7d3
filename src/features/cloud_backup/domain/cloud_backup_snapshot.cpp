/*
 * Turns a work's payload and object descriptors into manifest bytes, their SHA-256 and a content
 * fingerprint in one pass. Every constructor ends in the one that encodes: an archive is first put
 * behind a shared pointer, then split into payload members and a reader over it. The results are
 * moved into the snapshot once, and object bytes are fetched through the reader only on request.
 */
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"

#include "core/json.h"
#include "core/sha256_digest.h"

namespace quillory::cloud_backup {
namespace {

// The manifest's encoding and the fingerprint's, which differ only in the
// work entry, made from one encoding of every other part: the same text as
// encoding the two documents whole, without copying the payload. The
// manifest's own digest is taken in the same pass, while its pieces are at hand.
struct EncodedManifest {
    QByteArray bytes;
    QByteArray objects;
    QString sha256;
    QString fingerprint;
};

EncodedManifest encodeManifest(qint64 schemaVersion, const QString& workId,
                               const std::vector<CloudBackupPayloadMember>& payload,
                               const std::vector<PortableBackupObject>& objects) {
    json::Json list = json::Json::array();
    for (const PortableBackupObject& object : objects) list.push_back(object.toJson());
    // Key order and spacing are spelled out by hand here and must stay as
    // PortableWorkBackupManifest::encode() writes them, since another spelling gives the same
    // content another digest and fingerprint.
    const QByteArray head = QByteArrayLiteral("{\"schemaVersion\":") + json::dumpCompact(json::Json(schemaVersion)) +
                            QByteArrayLiteral(",\"workId\":") + json::dumpCompact(json::Json(json::toUtf8(workId))) +
                            QByteArrayLiteral(",\"workPayload\":{");
    EncodedManifest encoded;
    encoded.objects = json::dumpCompact(list);
    const QByteArray tail = QByteArrayLiteral("},\"objects\":") + encoded.objects + QByteArrayLiteral("}");

    qsizetype size = head.size() + tail.size();
    // The 4 stands for two quotes, a colon and a comma: key "work" with a 10-byte value counts 4 +
    // 10 + 4 = 18. A key that needs escapes merely makes the buffer grow.
    for (const CloudBackupPayloadMember& member : payload) size += qsizetype(member.key.size()) + member.encoded.size() + 4;
    encoded.bytes.reserve(size);
    Sha256Digest digest;
    Sha256Digest fingerprint;
    // Bytes and digest must take the same piece in the same call, or sha256 would no longer
    // describe the bytes.
    const auto add = [&](const QByteArray& piece, const QByteArray& fingerprinted) {
        encoded.bytes += piece;
        digest.addData(piece);
        fingerprint.addData(fingerprinted);
    };
    add(head, head);
    bool first = true;
    for (const CloudBackupPayloadMember& member : payload) {
        const QByteArray key = (first ? QByteArray() : QByteArrayLiteral(",")) +
                               json::dumpCompact(json::Json(member.key)) + ':';
        first = false;
        add(key, key);
        add(member.encoded, member.fingerprinted.value_or(member.encoded));
    }
    add(tail, tail);
    encoded.sha256 = digest.resultHex();
    encoded.fingerprint = fingerprint.resultHex();
    return encoded;
}

}  // namespace

std::vector<CloudBackupPayloadMember> cloudBackupPayloadMembers(const json::Json& payload) {
    std::vector<CloudBackupPayloadMember> members;
    for (const auto& [key, value] : payload.items()) {
        CloudBackupPayloadMember member{key, json::dumpCompact(value), std::nullopt};
        // The member is erased from a copy, and the ordered JSON keeps the rest in place:
        // {"id":1,"lastOpenedAt":2,"title":3} is fingerprinted as {"id":1,"title":3}. Without that
        // member the encoding itself is fingerprinted.
        if (key == "work" && value.is_object() && value.contains("lastOpenedAt")) {
            json::Json without = value;
            without.erase("lastOpenedAt");
            member.fingerprinted = json::dumpCompact(without);
        }
        members.push_back(std::move(member));
    }
    return members;
}

// Uses the manifest's own schema version, while a snapshot encodes with kSchemaVersion, so the two
// hashes can match only when those versions are equal.
QString cloudBackupContentFingerprint(const PortableWorkBackupManifest& manifest) {
    return encodeManifest(manifest.schemaVersion(), manifest.workId(), cloudBackupPayloadMembers(manifest.workPayload()),
                          manifest.objects())
        .fingerprint;
}

CloudBackupSnapshot::CloudBackupSnapshot(PortableWorkBackupArchive archive)
    : CloudBackupSnapshot(std::make_shared<const PortableWorkBackupArchive>(std::move(archive))) {}

// The lambda holds its own share of the archive, which keeps the bytes readable as long as the
// snapshot or a copy of it lives.
CloudBackupSnapshot::CloudBackupSnapshot(std::shared_ptr<const PortableWorkBackupArchive> archive)
    : CloudBackupSnapshot(archive->manifest().workId(), cloudBackupPayloadMembers(archive->manifest().workPayload()),
                          archive->manifest().objects(),
                          [archive](const PortableBackupObject& object) { return archive->read(object.logicalPath()); }) {}

CloudBackupSnapshot::CloudBackupSnapshot(QString workId, const std::vector<CloudBackupPayloadMember>& payload,
                                         std::vector<PortableBackupObject> objects, ObjectReader reader)
    : workId_(std::move(workId)), objects_(std::move(objects)), reader_(std::move(reader)) {
    // Reads the members, not the parameters, which the initialiser list has already moved from.
    EncodedManifest encoded = encodeManifest(PortableWorkBackupManifest::kSchemaVersion, workId_, payload, objects_);
    // The size has to be read before the bytes are moved out below.
    manifestObject_ = PortableBackupObject(portable_backup_objects::kManifest, std::move(encoded.sha256),
                                           encoded.bytes.size(), portable_backup_objects::kJsonType);
    manifestBytes_ = std::move(encoded.bytes);
    objectsJson_ = std::move(encoded.objects);
    contentHash_ = std::move(encoded.fingerprint);
}

QByteArray CloudBackupSnapshot::objectBytes(const PortableBackupObject& object) const {
    const QByteArray bytes = reader_(object);
    // Building from pointer and length makes a deep copy; returning `bytes` would only share the
    // buffer the reader handed out.
    return QByteArray(bytes.constData(), bytes.size());
}

}  // namespace quillory::cloud_backup
