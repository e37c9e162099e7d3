#pragma once
// The five cache locations that clearing the cache empties, in order: the
// character avatars of the temporary folder, the cover fonts of the cache,
// the left-overs of atomic writes in the workspace, the published-package
// cache and the cached-cover-font flag. A chapter's only copy is never
// deleted: a ".bak" whose own file is missing is put back in its place, and
// ".bak" and ".tmp-" files changed in the last ten minutes are spared, since
// a write may be using them.

#include <QString>
#include <QStringList>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::settings {

struct DataCacheLocations {
    QString temporaryFolder;
    QString cacheFolder;
    QString workspaceFolder;
};

inline constexpr qint64 kWriteLeftoverGraceMs = 10 * 60 * 1000;

// The regular files below the folder, hidden ones included, symbolic links
// not followed.
QStringList regularFilesBelow(const QString& folder);

// The regular files below the folder (symbolic links not followed), then the
// folder removed; 0 when it does not exist.
qint64 removeFolderCountingFiles(const QString& folder);

// Yields the number of files removed. Throws on the first file error.
qint64 clearDataCaches(const DataCacheLocations& locations, platform::PreferenceStore* preferences, qint64 nowMs);

}  // namespace quillory::settings
