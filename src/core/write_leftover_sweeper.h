#pragma once
// Removes the temporary files that an atomic write cut short (a crash, a
// full disk) left beside their targets. Only files older than the sweeper
// go: a newer one may be a write under way, here or in another store over
// the same folder.

#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

namespace quillory::files {

class FileOperations;

class WriteLeftoverSweeper {
public:
    // Which target names (the file a temporary was meant to become) the
    // caller owns in a folder; others are left alone.
    using TargetFilter = std::function<bool(const QString& target)>;

    explicit WriteLeftoverSweeper(FileOperations& operations);

    // Sweeps the folder holding path, once per folder. Best effort: a
    // leftover that stays costs disk space, never content.
    void sweepFolderOf(const QString& path, const TargetFilter& owns = {});
    // The same for the folder itself. Safe from a pool thread beside the
    // event loop's sweeps when the file operations are.
    void sweepFolder(const QString& folder, const TargetFilter& owns = {});

private:
    // True the first time a folder is asked for.
    bool claim(const QString& folder);

    FileOperations& operations_;
    qint64 startedMicros_;
    QMutex sweptLock_;
    QSet<QString> sweptFolders_;
};

}  // namespace quillory::files
