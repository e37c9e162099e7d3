/*
 * Keeps a cover's files at covers/<work id>/<cover id><suffix> below the root and reads, saves and
 * deletes them. The storage's file methods go through resolveRef first, which checks the ids,
 * prepares the root and clears leftovers, and then hand the absolute path to the writer. Writer
 * and sweeper share one FileOperations object. The two free functions stand apart: one builds the
 * storage for the platform, the other reads a local file by its path.
 */
#include "features/cover/data/disk_cover_file_storage.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/path_guard.h"
#include "core/text.h"
#include "core/write_leftover_sweeper.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace quillory::cover {
namespace {

const QString kCoverFilesFolder = QStringLiteral("covers");

// Must run before an id is joined into a path, where one like "../x" would lead out of its folder.
void requireCoverPathSegment(const QString& id) {
    if (!files::isSafePathSegment(id)) {
        throw CoverStorageError(CoverStorageError::kInvalidId,
                                QStringLiteral("not a single path segment: \"%1\"").arg(id));
    }
}

}  // namespace

CoverStorageError::CoverStorageError(const char* code, QString message)
    : AppError(QString::fromLatin1(code), std::move(message)) {}

DiskCoverFileStorage::DiskCoverFileStorage(RootProvider root)
    : DiskCoverFileStorage(std::move(root), std::make_shared<files::PosixFileOperations>()) {}

// operations must not be null, since writer and sweeper are built from what it points to. The
// member order matters too: operations_ is declared before them, so it is set first and destroyed
// last.
DiskCoverFileStorage::DiskCoverFileStorage(RootProvider root, std::shared_ptr<files::FileOperations> operations)
    : root_(std::move(root)),
      operations_(std::move(operations)),
      writer_(std::make_unique<files::AtomicFileWriter>(*operations_)),
      leftovers_(std::make_unique<files::WriteLeftoverSweeper>(*operations_)) {}

// Defined here because the header only declares the writer and sweeper types, and unique_ptr needs
// them complete to delete them.
DiskCoverFileStorage::~DiskCoverFileStorage() = default;

QString DiskCoverFileStorage::fileSuffix(CoverAssetKind kind) {
    switch (kind) {
    case CoverAssetKind::DesignJson: return QStringLiteral(".json");
    case CoverAssetKind::ImagePng: return QStringLiteral(".png");
    case CoverAssetKind::ThumbnailPng: return QStringLiteral("_thumb.png");
    case CoverAssetKind::BackgroundImage: return QStringLiteral("_bg.png");
    }
    return {};
}

// More than a lookup: even a read creates the root and sweeps the target's folder. The ids are
// checked before anything is touched. Work "w1", cover "c1" and ThumbnailPng give the relative
// path "covers/w1/c1_thumb.png".
CoverAssetRef DiskCoverFileStorage::resolveRef(const QString& coverId, CoverAssetKind kind, const QString& workId) {
    requireCoverPathSegment(workId);
    requireCoverPathSegment(coverId);
    const QString root = files::normalizedPath(root_());
    // Its sync is left to the next write, as in the chapter store.
    writer_->makeFolders(root);
    const QString relative = QStringList{kCoverFilesFolder, workId, coverId + fileSuffix(kind)}.join(u'/');
    CoverAssetRef ref{root + u'/' + relative, relative};
    // A save cut short before this store started left its temporary files.
    leftovers_->sweepFolderOf(ref.absolutePath);
    return ref;
}

CoverStorageBundle DiskCoverFileStorage::saveCoverBundle(const QString& coverId, const QString& designJson,
                                                         const QByteArray& imagePng, const QByteArray& thumbnailPng,
                                                         const QString& workId) {
    // All three places are resolved before the first write, so a bad id leaves no file changed.
    // The writes themselves are separate: if the image write throws, the new design is already in
    // place beside the previous image and thumbnail. The background picture is not part of the
    // bundle and is saved through saveBinaryAsset.
    CoverStorageBundle bundle{resolveRef(coverId, CoverAssetKind::DesignJson, workId),
                              resolveRef(coverId, CoverAssetKind::ImagePng, workId),
                              resolveRef(coverId, CoverAssetKind::ThumbnailPng, workId)};
    writer_->write(bundle.design.absolutePath, designJson.toUtf8());
    writer_->write(bundle.image.absolutePath, imagePng);
    writer_->write(bundle.thumbnail.absolutePath, thumbnailPng);
    return bundle;
}

std::optional<QString> DiskCoverFileStorage::readDesignJson(const QString& coverId, const QString& workId) {
    const CoverAssetRef ref = resolveRef(coverId, CoverAssetKind::DesignJson, workId);
    const std::optional<QByteArray> bytes = writer_->read(ref.absolutePath);
    if (!bytes) {
        return std::nullopt;
    }
    // Strict decoding makes a damaged design an error, distinct from the empty result for a
    // missing one, instead of returning altered text.
    std::optional<QString> decoded = text::decodeUtf8Strict(*bytes);
    if (!decoded) {
        throw CoverStorageError(CoverStorageError::kInvalidDesignText,
                                QStringLiteral("the cover design is not UTF-8: %1").arg(ref.absolutePath));
    }
    return decoded;
}

std::optional<QByteArray> DiskCoverFileStorage::readBinaryAsset(const QString& coverId, CoverAssetKind kind,
                                                                const QString& workId) {
    return writer_->read(resolveRef(coverId, kind, workId).absolutePath);
}

CoverAssetRef DiskCoverFileStorage::saveBinaryAsset(const QByteArray& bytes, const QString& coverId,
                                                    CoverAssetKind kind, const QString& workId) {
    CoverAssetRef ref = resolveRef(coverId, kind, workId);
    writer_->write(ref.absolutePath, bytes);
    return ref;
}

void DiskCoverFileStorage::deleteCover(const QString& coverId, const QString& workId) {
    // Lists the kinds by hand, so a new CoverAssetKind must be added here as well as in
    // fileSuffix, or its file outlives the cover. The work's folder is left in place.
    for (const CoverAssetKind kind : {CoverAssetKind::DesignJson, CoverAssetKind::ImagePng,
                                      CoverAssetKind::ThumbnailPng, CoverAssetKind::BackgroundImage}) {
        writer_->remove(resolveRef(coverId, kind, workId).absolutePath);
    }
}

std::unique_ptr<CoverFileStorage> createPlatformCoverStorage() {
    // Looked up once and captured by the root provider, so the storage keeps this folder for its
    // whole life.
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<DiskCoverFileStorage>(
        [support] { return QDir(support).filePath(QStringLiteral("nouvra_workspace")); });
}

std::optional<QByteArray> readPlatformCoverBinaryAsset(const QString& path) {
    // A web address would otherwise be taken as a relative file path.
    if (path.isEmpty() || path.startsWith(QStringLiteral("http://")) || path.startsWith(QStringLiteral("https://"))) {
        return std::nullopt;
    }
    // The path is used as given, with no cover id or root involved, and nothing is created or
    // swept. Testing for a file first turns a folder or a missing path into an empty result before
    // readFile is reached.
    files::PosixFileOperations operations;
    if (!operations.isFile(path)) {
        return std::nullopt;
    }
    return operations.readFile(path);
}

}  // namespace quillory::cover
