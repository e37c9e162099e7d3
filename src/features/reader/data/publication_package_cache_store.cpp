/*
 * Keeps each package as one file in a single folder and touches it through FileOperations. read,
 * write and remove get their path from pathOf, which throws before any disk access when the folder
 * is empty or the key is not a plain file name. No operation awaits anything, so on one thread two
 * calls do not interleave.
 */
#include "features/reader/data/publication_package_cache_store.h"

#include "core/app_error.h"
#include "core/file_operations.h"
#include "core/path_guard.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory::reader {

IoPublicationPackageCacheStore::IoPublicationPackageCacheStore(QString folder,
                                                               std::shared_ptr<files::FileOperations> files)
    : folder_(std::move(folder)),
      files_(files ? std::move(files) : std::make_shared<files::PosixFileOperations>()) {}

QString IoPublicationPackageCacheStore::pathOf(const QString& key) const {
    if (folder_.isEmpty()) throw StateError(QStringLiteral("No cache folder for publication packages"));
    // The key names a file: it may not reach outside the folder.
    if (!files::isSafePathSegment(key)) {
        throw StateError(QStringLiteral("Invalid publication package key: ") + key);
    }
    return QDir(folder_).filePath(key + kFileSuffix);
}

QCoro::Task<std::optional<QByteArray>> IoPublicationPackageCacheStore::read(QString key) {
    const QString path = pathOf(key);
    co_return files_->readFile(path);
}

QCoro::Task<void> IoPublicationPackageCacheStore::write(QString key, QByteArray bytes) {
    const QString path = pathOf(key);
    // The bytes go to a neighbouring file first, "abc.json.gz.tmp" for key "abc", and take the
    // final name last. A failure before the rename leaves the previous package as it was.
    const QString temporary = path + QStringLiteral(".tmp");
    files_->makeFolders(folder_);
    // A write that failed earlier may have left its temporary file.
    files_->removeFile(temporary);
    const files::FileOperations::Handle handle = files_->createFile(temporary);
    try {
        files_->writeFile(handle, bytes);
        files_->flushFile(handle);
    } catch (...) {
        // The handle is closed on this path too. The temporary file stays behind until the next
        // write of this key, or clear, removes it.
        files_->closeFile(handle);
        throw;
    }
    files_->closeFile(handle);
    files_->renameFile(temporary, path);
    co_return;
}

QCoro::Task<bool> IoPublicationPackageCacheStore::remove(QString key) {
    const QString path = pathOf(key);
    // An absent package is an ordinary result, not an error.
    if (!files_->exists(path)) co_return false;
    files_->removeFile(path);
    co_return true;
}

QCoro::Task<qint64> IoPublicationPackageCacheStore::clear() {
    if (folder_.isEmpty()) throw StateError(QStringLiteral("No cache folder for publication packages"));
    if (!QFileInfo(folder_).isDir()) co_return 0;
    // Counted before the tree goes, since nothing is left to count afterwards. Nested, hidden and
    // leftover temporary files count too: two packages and one ".tmp" give 3. The folder itself is
    // removed, and write makes it again.
    qint64 count = 0;
    QDirIterator entries(folder_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        ++count;
    }
    files_->removeFolderTree(folder_);
    co_return count;
}

std::unique_ptr<PublicationPackageCacheStore> createPlatformPublicationPackageCacheStore() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Without a cache folder every operation fails rather than write elsewhere.
    return std::make_unique<IoPublicationPackageCacheStore>(
        cache.isEmpty() ? QString() : QDir(cache).filePath(IoPublicationPackageCacheStore::kFolderName));
}

}  // namespace quillory::reader
