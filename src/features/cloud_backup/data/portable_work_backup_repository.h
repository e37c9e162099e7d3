#pragma once
// Turns one local work into a verified portable backup, and writes one back. A capture reads the
// work's rows, its chapter texts and images and its cover files inside one
// database transaction, checks them against each other (every chapter file
// must hash to its row, and the rows must still be the same at the end), and
// writes nothing. Captures and restores of one work take turns on that work's
// mutex in request order; works do not wait for each other.
//
//     PortableWorkBackupRepository backups(stories, coverStorage);
//     const PortableWorkBackupArchive archive = co_await backups.createBackup(workId);
//     co_await backups.restoreBackup(archive, [] {}, workId);

#include "features/cloud_backup/data/portable_work_restore.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class AsyncFifoMutex;
}  // namespace quillory

namespace quillory::cover {
class CoverFileStorage;
}  // namespace quillory::cover

namespace quillory::story {
class StoryRepository;
}  // namespace quillory::story

namespace quillory::cloud_backup {

struct PortableWorkCaptureMemo;

class PortableWorkBackupRepository {
public:
    using UuidGenerator = std::function<QString()>;

    // Without cover storage a work that has a cover can be neither captured
    // nor restored ("portable_backup_cover_storage_unavailable").
    PortableWorkBackupRepository(std::shared_ptr<story::StoryRepository> stories,
                                 std::shared_ptr<cover::CoverFileStorage> covers, UuidGenerator newUuid = {});
    ~PortableWorkBackupRepository();

    PortableWorkBackupRepository(const PortableWorkBackupRepository&) = delete;
    PortableWorkBackupRepository& operator=(const PortableWorkBackupRepository&) = delete;

    // Waits for the work's turn, then captures. A work id without a row fails
    // with the database's RowNotFoundError; the capture's own failures are
    // PortableBackupStateError; a file read failure passes through.
    QCoro::Task<PortableWorkBackupArchive> createBackup(QString workId);
    // The same capture without taking the turn, for the restore, which holds it.
    QCoro::Task<PortableWorkBackupArchive> createBackupUnlocked(QString workId);

    // The backup engine's capture, on the work's turn: the same checks and
    // content, but chapters and images whose row and file are as the last such
    // capture found them are not read again; their bytes are read when the
    // snapshot is asked for them, and refused if they changed meanwhile.
    QCoro::Task<CloudBackupSnapshot> captureSnapshot(QString workId);
    // The fingerprint of the last captureSnapshot of the work when its rows
    // (the database's digest of them) and every file that capture read are
    // still as they were; nothing when anything differs or none succeeded.
    // Reads no chapter.
    QCoro::Task<std::optional<QString>> unchangedFingerprint(QString workId);

    // Waits for the work's turn, then replaces the work by the archive: a
    // verified safety copy of the current work first, staged files, one row
    // transaction. Any failure leaves the rows as they were, deletes what was
    // staged and is passed on. The check runs before the row transaction and
    // as its last statement.
    QCoro::Task<void> restoreBackup(PortableWorkBackupArchive archive, PortableRestoreCheck check, QString workId);
    // The verified safety copy the last restore of the work kept, or nothing.
    QCoro::Task<std::optional<PortableWorkBackupArchive>> readSafetyBackup(QString workId);

    // The work's mutex, made on first use and kept while the repository lives.
    std::shared_ptr<AsyncFifoMutex> mutexFor(const QString& workId);
    const UuidGenerator& uuidGenerator() const { return newUuid_; }

private:
    std::shared_ptr<story::StoryRepository> stories_;
    std::shared_ptr<cover::CoverFileStorage> covers_;
    UuidGenerator newUuid_;
    QHash<QString, std::shared_ptr<AsyncFifoMutex>> mutexes_;
    QHash<QString, std::shared_ptr<PortableWorkCaptureMemo>> memos_;
};

}  // namespace quillory::cloud_backup
