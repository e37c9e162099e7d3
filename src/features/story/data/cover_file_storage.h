#pragma once
// The role of the cover file storage: the cover files of all works under the
// workspace root, at "covers/<work>/<cover id><kind suffix>". Absent on a
// platform without one. Synchronous, like the chapter file store: the calls
// run on the event-loop thread and finish before the caller goes on.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory::cover {

enum class CoverAssetKind { DesignJson, ImagePng, ThumbnailPng, BackgroundImage };

struct CoverAssetRef {
    QString absolutePath;
    // Relative to the workspace root.
    QString relativePath;
};

struct CoverStorageBundle {
    CoverAssetRef design;
    CoverAssetRef image;
    CoverAssetRef thumbnail;
};

class CoverFileStorage {
public:
    virtual ~CoverFileStorage() = default;

    virtual CoverAssetRef resolveRef(const QString& coverId, CoverAssetKind kind, const QString& workId) = 0;
    // Writes the design, then the image, then the thumbnail, each atomically.
    // A failure is thrown; files already written stay.
    virtual CoverStorageBundle saveCoverBundle(const QString& coverId, const QString& designJson,
                                               const QByteArray& imagePng, const QByteArray& thumbnailPng,
                                               const QString& workId) = 0;
    // Nothing when the file does not exist.
    virtual std::optional<QString> readDesignJson(const QString& coverId, const QString& workId) = 0;
    virtual std::optional<QByteArray> readBinaryAsset(const QString& coverId, CoverAssetKind kind,
                                                      const QString& workId) = 0;
    // Writes one file atomically, bytes unchanged; the background picture is
    // saved this way and referred to by the ref's absolute path.
    virtual CoverAssetRef saveBinaryAsset(const QByteArray& bytes, const QString& coverId, CoverAssetKind kind,
                                          const QString& workId) = 0;
    // Deletes the files of all four kinds that exist; the folder stays.
    virtual void deleteCover(const QString& coverId, const QString& workId) = 0;
};

}  // namespace quillory::cover
