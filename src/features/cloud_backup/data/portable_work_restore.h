#pragma once
// The steps of writing a portable backup back over a local work, and its
// safety copy in the app settings table. The repository runs them under the
// work's turn; nothing here takes it.
//
// New files go under fresh names (".restore." documents, a "restore-" image
// folder and cover id) and the rows change in one transaction at the end, so
// a failure anywhere leaves the rows as they were; the clean-up then deletes
// what was staged. The staged names are recorded before the first file is
// written, and a restore starts by deleting what a killed one recorded. The work's content snapshot rows and files are kept: they
// are the chapters' history, which the backup does not carry.

#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::database {
class AppDatabase;
}  // namespace quillory::database

namespace quillory::cover {
class CoverFileStorage;
}  // namespace quillory::cover

namespace quillory::story {
class StoryRepository;
}  // namespace quillory::story

namespace quillory::cloud_backup {

// Called before the row transaction and as its last statement; throws to stop.
using PortableRestoreCheck = std::function<void()>;

// The settings key of a work's safety copy.
QString portableSafetyBackupKey(const QString& workId);
// The verified safety copy, or nothing when none is stored.
QCoro::Task<std::optional<PortableWorkBackupArchive>> readPortableSafetyBackup(database::AppDatabase& db,
                                                                               QString workId);

struct PortableRestoreServices {
    std::shared_ptr<story::StoryRepository> stories;
    std::shared_ptr<cover::CoverFileStorage> covers;
    std::function<QString()> newUuid;
    // The capture of the work without taking its turn.
    std::function<QCoro::Task<PortableWorkBackupArchive>(QString)> capture;
};

// The whole restore, from verifying the archive to the committed rows.
QCoro::Task<void> restorePortableBackup(PortableRestoreServices services, PortableWorkBackupArchive archive,
                                        PortableRestoreCheck check, QString workId);

}  // namespace quillory::cloud_backup
