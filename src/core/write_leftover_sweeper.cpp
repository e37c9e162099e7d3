/*
 * Deletes what interrupted atomic writes left in a folder, at most once per folder for each
 * sweeper. A sweep first claims its folder, then filters the listing by name, target and age
 * before it removes anything; a FileOperationError is logged, not thrown.
 */
#include "core/write_leftover_sweeper.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/path_guard.h"

#include <QtDebug>

#include <chrono>

namespace quillory::files {

WriteLeftoverSweeper::WriteLeftoverSweeper(FileOperations& operations)
    : operations_(operations),
      startedMicros_(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count()) {}

bool WriteLeftoverSweeper::claim(const QString& folder) {
    // Lookup and insert share one lock, so two threads asking for the same folder cannot both get
    // true.
    const QMutexLocker locked(&sweptLock_);
    if (sweptFolders_.contains(folder)) {
        return false;
    }
    sweptFolders_.insert(folder);
    return true;
}

void WriteLeftoverSweeper::sweepFolderOf(const QString& path, const TargetFilter& owns) {
    sweepFolder(parentFolder(path), owns);
}

void WriteLeftoverSweeper::sweepFolder(const QString& folder, const TargetFilter& owns) {
    // Claimed before listing, so a folder whose listing fails is not tried again.
    if (!claim(folder)) {
        return;
    }
    std::vector<FileOperations::FolderEntry> entries;
    try {
        entries = operations_.listFolder(folder);
    } catch (const FileOperationError& error) {
        qWarning().noquote() << "[files] leftover cleanup failed:" << error.message();
        return;
    }
    for (const FileOperations::FolderEntry& entry : entries) {
        if (!entry.isFile) {
            continue;
        }
        const auto temporary = AtomicFileWriter::parseTemporaryName(entry.name);
        if (!temporary || !isSafePathSegment(temporary->target) || (owns && !owns(temporary->target))) {
            continue;
        }
        // The time in the name and the modification time must both predate the sweeper; either one
        // equal or newer keeps the file.
        if (temporary->micros >= startedMicros_ || entry.modifiedMicros >= startedMicros_) {
            continue;
        }
        try {
            operations_.removeFile(folder + u'/' + entry.name);
        } catch (const FileOperationError& error) {
            qWarning().noquote() << "[files] leftover cleanup failed:" << error.message();
        }
    }
}

}  // namespace quillory::files
