#pragma once
// One object of a portable work backup: its name inside the backup, the
// SHA-256 and length of its bytes and their media type. Made without checks;
// validate() holds it to the descriptor rules. Also the names and media types
// of the object families a capture produces.

#include <nlohmann/json_fwd.hpp>

#include <QByteArrayView>
#include <QString>

namespace quillory::cloud_backup {

class PortableBackupObject {
public:
    PortableBackupObject() = default;
    PortableBackupObject(QString logicalPath, QString sha256, qint64 sizeBytes, QString mimeType)
        : logicalPath_(std::move(logicalPath)),
          sha256_(std::move(sha256)),
          sizeBytes_(sizeBytes),
          mimeType_(std::move(mimeType)) {}

    const QString& logicalPath() const { return logicalPath_; }
    const QString& sha256() const { return sha256_; }
    qint64 sizeBytes() const { return sizeBytes_; }
    const QString& mimeType() const { return mimeType_; }

    // {"logicalPath", "sha256", "sizeBytes", "mimeType"} in this order.
    nlohmann::ordered_json toJson() const;
    // Lenient and unchecked: an absent or null text reads as empty, an absent
    // or null size as -1; another type is PortableBackupTypeError.
    static PortableBackupObject fromJson(const nlohmann::ordered_json& object);
    // Relative path of "/"-separated segments, none empty, "." or "..":
    // else "portable_backup_path_invalid". 64 lower-case hex digits, a size
    // of 0 or more and a media type: else "portable_backup_descriptor_invalid".
    void validate() const;

    friend bool operator==(const PortableBackupObject&, const PortableBackupObject&) = default;

private:
    QString logicalPath_;
    QString sha256_;
    qint64 sizeBytes_ = 0;
    QString mimeType_;
};

// The descriptor of `bytes` under a name: their SHA-256 and length.
PortableBackupObject portableBackupObjectForBytes(QByteArrayView bytes, const QString& logicalPath,
                                                  const QString& mimeType);
// 64 lower-case hex digits.
QString portableBackupSha256(QByteArrayView bytes);

namespace portable_backup_objects {
inline const QString kChapterPrefix = QStringLiteral("chapters/");
inline const QString kAttachmentPrefix = QStringLiteral("attachments/");
inline const QString kCoverDesign = QStringLiteral("cover/design.json");
inline const QString kCoverImage = QStringLiteral("cover/image.png");
inline const QString kCoverThumbnail = QStringLiteral("cover/thumbnail.png");
inline const QString kCoverBackground = QStringLiteral("cover/background.png");
// The manifest's own name when it travels as an object.
inline const QString kManifest = QStringLiteral("manifest.json");

inline const QString kMarkdownType = QStringLiteral("text/markdown");
inline const QString kPlainTextType = QStringLiteral("text/plain");
inline const QString kJsonType = QStringLiteral("application/json");
inline const QString kPngType = QStringLiteral("image/png");
inline const QString kOctetStreamType = QStringLiteral("application/octet-stream");

// "chapters/" + id + extension (".md", ".txt", ".json").
QString chapterPath(const QString& chapterId, const QString& extension);
// "attachments/" + n.
QString attachmentPath(int index);
}  // namespace portable_backup_objects

}  // namespace quillory::cloud_backup
