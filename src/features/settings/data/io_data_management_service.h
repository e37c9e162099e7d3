#pragma once
// The one DataManagementService: packages through WorksBackupPackageWriter
// and -Reader, rows through the database, files in the folders it is given.
// Open editors are reached through the gate: a backup first flushes every
// work's editors, and a restore or a wipe runs only while every work is
// closed. Operations queue behind each other, first in, first out.

#include "core/async_fifo_mutex.h"
#include "features/settings/data/data_management_service.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::app {
class AppSecureStore;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::settings {

struct DataManagementFolders {
    QString supportFolder;    // holds "nouvra_workspace"
    QString temporaryFolder;  // holds "backup_exports" and "character_avatars"
    QString cacheFolder;
};

struct DataManagementEditorGate {
    // Saves every open editor of the work; fails when one could not save.
    std::function<QCoro::Task<void>(QString workId)> flushWork;
    // Runs the action while no work is open, or fails without running it.
    std::function<QCoro::Task<void>(std::function<QCoro::Task<void>()> action)> runWithAllClosed;
};

struct DataManagementServiceParams {
    std::shared_ptr<database::AppDatabase> database;
    QString appVersion;  // "<version>+<build>"
    std::shared_ptr<app::AppSecureStore> secureStore;
    std::shared_ptr<platform::PreferenceStore> preferences;
    DataManagementFolders folders;
    DataManagementEditorGate editors;  // empty: no editors to wait for
    const Clock* clock = nullptr;      // the system clock when none
};

class IoDataManagementService final : public DataManagementService {
public:
    explicit IoDataManagementService(DataManagementServiceParams params);

    QCoro::Task<DataBackupResult> backupWorks(QString targetFolder) override;
    QCoro::Task<DataBackupResult> createTemporaryBackupPackage() override;
    QCoro::Task<DataRestorePreview> previewRestore(QString packagePath) override;
    QCoro::Task<void> restoreWorks(QString packagePath) override;
    QCoro::Task<DataManagementLocationInfo> inspectLocations() override;
    QCoro::Task<DataCacheClearResult> clearCaches() override;
    QCoro::Task<void> clearAllLocalData(std::function<QCoro::Task<void>()> beforeClearing = {}) override;

    QString workspaceFolder() const;

private:
    QCoro::Task<DataBackupResult> writePackage(QString targetFolder);
    QCoro::Task<void> flushOpenEditors();
    QCoro::Task<void> whileAllClosed(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> replaceWorks(QString packagePath);
    QCoro::Task<void> wipe(std::function<QCoro::Task<void>()> beforeClearing);
    qint64 clearCachesNow() const;

    DataManagementServiceParams params_;
    // Shared, so a turn ending after the service is gone unlocks a live mutex.
    std::shared_ptr<AsyncFifoMutex> turns_ = std::make_shared<AsyncFifoMutex>();
};

// Over the platform's application-support, temporary and cache folders.
std::shared_ptr<DataManagementService> createPlatformDataManagementService(
    std::shared_ptr<database::AppDatabase> database, QString appVersion, std::shared_ptr<app::AppSecureStore> secureStore,
    std::shared_ptr<platform::PreferenceStore> preferences, DataManagementEditorGate editors);

}  // namespace quillory::settings
