#pragma once
// Local data management: the works backup package (write, preview, restore),
// cache clearing and the full local data wipe. One operation runs at a time,
// in the order they were called. Failures are thrown; a restore that fails
// leaves the current data as it was.

#include "core/app_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillory::settings {

class DataManagementError : public AppError {
public:
    DataManagementError(QString code, QString message) : AppError(std::move(code), std::move(message)) {}
};

struct DataBackupResult {
    QString path;
    // Rows of story_works in the package, archived and trashed works included.
    qint64 workCount = 0;
};

struct DataRestorePreview {
    QString packagePath;
    QDateTime createdAt;  // local time; the epoch when the manifest has none
    qint64 workCount = 0;
    qint64 fileCount = 0;
    // Distinct titles of the active works here.
    qint64 currentWorkCount = 0;
    qint64 conflictCount = 0;
    // Every row of story_works here, archived and trashed included: what the
    // restore replaces.
    qint64 localWorkCount = 0;
    QStringList warnings;  // localisation keys
};

struct DataCacheClearResult {
    qint64 removedFileCount = 0;
};

struct DataManagementLocationInfo {
    QString workspacePath;
    QString cachePath;
};

class DataManagementService {
public:
    virtual ~DataManagementService() = default;

    virtual QCoro::Task<DataBackupResult> backupWorks(QString targetFolder) = 0;
    // Into "backup_exports" of the temporary folder, for sharing.
    virtual QCoro::Task<DataBackupResult> createTemporaryBackupPackage() = 0;
    virtual QCoro::Task<DataRestorePreview> previewRestore(QString packagePath) = 0;
    // Replaces all story rows and the workspace folder, all or nothing.
    virtual QCoro::Task<void> restoreWorks(QString packagePath) = 0;
    virtual QCoro::Task<DataManagementLocationInfo> inspectLocations() = 0;
    virtual QCoro::Task<DataCacheClearResult> clearCaches() = 0;
    // beforeClearing runs once every work is closed, before anything is
    // removed (the sign-out, while its token is still stored).
    virtual QCoro::Task<void> clearAllLocalData(std::function<QCoro::Task<void>()> beforeClearing = {}) = 0;
};

}  // namespace quillory::settings
