/*
 * Reads, writes and checks the descriptor of one backup object, and makes descriptors and logical
 * paths for new ones. Parsing and checking are separate steps: fromJson() throws only on wrong
 * JSON types and fills gaps with values that validate() refuses, so a parsed descriptor has to go
 * through validate() before its fields can be relied on.
 */
#include "features/cloud_backup/domain/portable_backup_object.h"

#include "core/json.h"
#include "core/sha256_digest.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"

namespace quillory::cloud_backup {
namespace {

// Missing or null gives an empty text, which validate() later refuses for each of the three text
// members.
QString descriptorText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        // A string_view need not end in a zero byte, so the length is passed along.
        throw PortableBackupTypeError(QString::fromUtf8(key.data(), qsizetype(key.size())), QStringLiteral("a string"));
    }
    return json::toQString(value->get<std::string>());
}

// Upper-case digits are refused, which leaves each digest one spelling.
bool isLowerHexDigest(const QString& text) {
    if (text.size() != 64) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

bool isRelativeSegmentPath(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/')) {
        return false;
    }
    // split() keeps empty parts, which is how "a//b" and "a/" are caught; "a/b.json" passes.
    for (const QStringView segment : QStringView(path).split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..") {
            return false;
        }
    }
    return true;
}

}  // namespace

// These keys go into the manifest in this order, so reordering them changes its digest and the
// content fingerprint.
json::Json PortableBackupObject::toJson() const {
    json::Json object = json::Json::object();
    object["logicalPath"] = json::toUtf8(logicalPath_);
    object["sha256"] = json::toUtf8(sha256_);
    object["sizeBytes"] = sizeBytes_;
    object["mimeType"] = json::toUtf8(mimeType_);
    return object;
}

PortableBackupObject PortableBackupObject::fromJson(const json::Json& object) {
    // -1 lies outside the valid range, so a missing size fails validate() and is not mistaken for
    // an empty object of 0 bytes.
    qint64 size = -1;
    if (const json::Json* value = json::presentMember(object, "sizeBytes")) {
        // A number written as 12.0 is a float to the JSON library and is refused as well.
        if (!value->is_number_integer()) {
            throw PortableBackupTypeError(QStringLiteral("sizeBytes"), QStringLiteral("an integer"));
        }
        size = value->get<qint64>();
    }
    return PortableBackupObject(descriptorText(object, "logicalPath"), descriptorText(object, "sha256"), size,
                                descriptorText(object, "mimeType"));
}

void PortableBackupObject::validate() const {
    // The path is checked first, so a descriptor wrong in both ways reports kPathInvalid.
    if (!isRelativeSegmentPath(logicalPath_)) {
        throw PortableBackupFormatError(portable_backup_code::kPathInvalid);
    }
    if (!isLowerHexDigest(sha256_) || sizeBytes_ < 0 || mimeType_.isEmpty()) {
        throw PortableBackupFormatError(portable_backup_code::kDescriptorInvalid);
    }
}

QString portableBackupSha256(QByteArrayView bytes) {
    Sha256Digest digest;
    digest.addData(bytes);
    return digest.resultHex();
}

PortableBackupObject portableBackupObjectForBytes(QByteArrayView bytes, const QString& logicalPath,
                                                  const QString& mimeType) {
    // Digest and size come from the same view and therefore agree.
    return PortableBackupObject(logicalPath, portableBackupSha256(bytes), bytes.size(), mimeType);
}

namespace portable_backup_objects {

QString chapterPath(const QString& chapterId, const QString& extension) {
    // No dot is added, so the extension must bring its own: "c7" and ".json" end in "c7.json".
    return kChapterPrefix + chapterId + extension;
}

// The index is not padded, so sorted as text 10 comes before 2.
QString attachmentPath(int index) { return kAttachmentPrefix + QString::number(index); }

}  // namespace portable_backup_objects

}  // namespace quillory::cloud_backup
