/*
 * Deletes cached files and left-over write files, one location after another, and adds up how many
 * files went. The first file error is thrown and ends the run, so locations cleared before it stay
 * cleared. Preference entries that belong to the caches are dropped along the way but not counted.
 */
#include "features/settings/data/data_cache_clearing.h"

#include "core/file_operations.h"
#include "features/settings/data/data_management_service.h"
#include "platform/preferences/preference_store.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace quillory::settings {
namespace {

const QString kPublicationMetaPrefix = QStringLiteral("online_publication_cache.meta.");

void removeCacheFile(const QString& path) {
    // A failed remove counts as an error just when the file is still there; one that has vanished
    // in the meantime is fine.
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        throw DataManagementError(QStringLiteral("cache_clear_failed"), QStringLiteral("Cannot delete %1").arg(path));
    }
}

// Location 3.
qint64 clearWriteLeftovers(const QString& workspace, qint64 nowMs) {
    // An empty path is no folder either, so a missing or unset workspace yields 0.
    if (!QFileInfo(workspace).isDir()) return 0;
    qint64 removed = 0;
    for (const QString& path : regularFilesBelow(workspace)) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        const bool backup = name.endsWith(QStringLiteral(".bak"));
        if (!backup && !name.contains(QStringLiteral(".tmp-"))) continue;
        if (backup) {
            // Cuts off ".bak": "a/one.txt.bak" stands for "a/one.txt".
            const QString original = path.chopped(4);
            if (!QFileInfo::exists(original)) {
                // The only copy of an interrupted overwrite: it goes back in place.
                files::PosixFileOperations().renameFile(path, original);
                continue;
            }
        }
        // At exactly 600000 ms a left-over is old enough to go; at 599999 it stays. A modification
        // time in the future gives a negative age and is spared too.
        if (nowMs - info.lastModified().toMSecsSinceEpoch() < kWriteLeftoverGraceMs) continue;
        removeCacheFile(path);
        ++removed;
    }
    return removed;
}

// Location 4, the published-package cache's own clearing.
qint64 clearPublicationPackageCache(const QString& cacheFolder, platform::PreferenceStore* preferences) {
    if (preferences != nullptr) {
        for (const QString& key : preferences->keys()) {
            if (key.startsWith(kPublicationMetaPrefix)) preferences->remove(key);
        }
    }
    return removeFolderCountingFiles(QDir(cacheFolder).filePath(QStringLiteral("online_publications")));
}

}  // namespace

// The list is complete before it is returned, so callers can delete or rename the files without
// disturbing the directory walk.
QStringList regularFilesBelow(const QString& folder) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) found.append(files.next());
    return found;
}

qint64 removeFolderCountingFiles(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return 0;
    // Counted before the removal, since afterwards there is nothing left to count. Symbolic links
    // disappear with the folder but are not in the number.
    const auto count = static_cast<qint64>(regularFilesBelow(folder).size());
    files::PosixFileOperations().removeFolderTree(folder);
    return count;
}

qint64 clearDataCaches(const DataCacheLocations& locations, platform::PreferenceStore* preferences, qint64 nowMs) {
    qint64 removed = 0;
    if (!locations.temporaryFolder.isEmpty()) {
        removed += removeFolderCountingFiles(QDir(locations.temporaryFolder).filePath(QStringLiteral("character_avatars")));
    }
    if (!locations.cacheFolder.isEmpty()) {
        removed += removeFolderCountingFiles(QDir(locations.cacheFolder).filePath(QStringLiteral("cover/fonts")));
    }
    removed += clearWriteLeftovers(locations.workspaceFolder, nowMs);
    if (!locations.cacheFolder.isEmpty()) removed += clearPublicationPackageCache(locations.cacheFolder, preferences);
    // The flag goes after the font folder: if a file error is thrown earlier, it is still set.
    if (preferences != nullptr) preferences->remove(QStringLiteral("cover_font_cached"));
    return removed;
}

}  // namespace quillory::settings
