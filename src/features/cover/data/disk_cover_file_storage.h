#pragma once
// The cover files under the workspace root, each written through
// AtomicFileWriter, so a failed or interrupted save leaves the previous file
// in full. The root comes from a function so it can follow the
// application-support folder; it is created on every call when missing.
// Work and cover ids come from rows, yet each must still be one path segment.

#include "features/story/data/cover_file_storage.h"
#include "core/app_error.h"

#include <functional>
#include <memory>

namespace quillory::files {
class AtomicFileWriter;
class FileOperations;
class WriteLeftoverSweeper;
}  // namespace quillory::files

namespace quillory::cover {

class CoverStorageError : public AppError {
public:
    // A work or cover id that is not one path segment.
    static constexpr const char* kInvalidId = "cover_id_invalid";
    // A design file that is not UTF-8.
    static constexpr const char* kInvalidDesignText = "cover_design_invalid_utf8";

    CoverStorageError(const char* code, QString message);
};

class DiskCoverFileStorage final : public CoverFileStorage {
public:
    using RootProvider = std::function<QString()>;

    explicit DiskCoverFileStorage(RootProvider root);
    DiskCoverFileStorage(RootProvider root, std::shared_ptr<files::FileOperations> operations);
    ~DiskCoverFileStorage() override;

    CoverAssetRef resolveRef(const QString& coverId, CoverAssetKind kind, const QString& workId) override;
    CoverStorageBundle saveCoverBundle(const QString& coverId, const QString& designJson, const QByteArray& imagePng,
                                       const QByteArray& thumbnailPng, const QString& workId) override;
    std::optional<QString> readDesignJson(const QString& coverId, const QString& workId) override;
    std::optional<QByteArray> readBinaryAsset(const QString& coverId, CoverAssetKind kind,
                                              const QString& workId) override;
    CoverAssetRef saveBinaryAsset(const QByteArray& bytes, const QString& coverId, CoverAssetKind kind,
                                  const QString& workId) override;
    void deleteCover(const QString& coverId, const QString& workId) override;

    // ".json", ".png", "_thumb.png", "_bg.png"; the only part of a file name
    // the kind decides.
    static QString fileSuffix(CoverAssetKind kind);

private:
    RootProvider root_;
    std::shared_ptr<files::FileOperations> operations_;
    std::unique_ptr<files::AtomicFileWriter> writer_;
    std::unique_ptr<files::WriteLeftoverSweeper> leftovers_;
};

// The storage rooted at "nouvra_workspace" in the application-support folder,
// beside the chapter files; null only when the platform has no such folder.
// Touches no file until it is used.
std::unique_ptr<CoverFileStorage> createPlatformCoverStorage();

// The bytes of the local file at path; nothing for an empty path, a web
// address (never fetched) or a path that names no file.
std::optional<QByteArray> readPlatformCoverBinaryAsset(const QString& path);

}  // namespace quillory::cover
