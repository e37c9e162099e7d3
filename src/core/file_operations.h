#pragma once
// The file-system steps that content files are written and read with, behind
// one interface so tests can fail any single step. PosixFileOperations is the
// real one: POSIX calls where Qt has no fsync or hard link.

#include "core/app_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::files {

// A failed file-system step; errorNumber is the errno value (0 when none).
class FileOperationError : public AppError {
public:
    FileOperationError(QString operation, QString path, int errorNumber, QString detail = {});

    const QString& operation() const { return operation_; }
    const QString& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

private:
    QString operation_;
    QString path_;
    int errorNumber_;
};

class FileOperations {
public:
    struct Handle {
        int descriptor = -1;
        QString path;
    };
    struct FolderEntry {
        QString name;
        // A regular file itself, not a symbolic link to one.
        bool isFile = false;
        qint64 modifiedMicros = 0;  // since the epoch
    };

    virtual ~FileOperations() = default;

    virtual bool exists(const QString& path) = 0;
    virtual bool isFile(const QString& path) = 0;
    virtual void makeFolders(const QString& path) = 0;
    // Creates a new file for writing; fails when the path exists.
    virtual Handle createFile(const QString& path) = 0;
    // Writes all bytes.
    virtual void writeFile(const Handle& handle, QByteArrayView bytes) = 0;
    // Flushes the file's data to the disk (fsync).
    virtual void flushFile(const Handle& handle) = 0;
    virtual void closeFile(const Handle& handle) = 0;
    // A second name for the file at from; a copy where hard links are not
    // supported. Fails when to exists.
    virtual void linkFile(const QString& from, const QString& to) = 0;
    // Replaces to atomically when it exists.
    virtual void renameFile(const QString& from, const QString& to) = 0;
    // Makes the folder's entries durable (fsync of the folder).
    virtual void syncFolder(const QString& path) = 0;
    // The file system that holds the folder, for syncFileSystem; closed with
    // closeFile. A write-back failure there after this is reported by the sync.
    virtual Handle openFileSystem(const QString& folder) = 0;
    // Flushes the data of every file on the handle's file system to the disk
    // at once (syncfs): one journal commit instead of one per file.
    virtual void syncFileSystem(const Handle& handle) = 0;
    // A missing file is no error.
    virtual void removeFile(const QString& path) = 0;
    // Removes the folder with all it holds, without following symbolic links;
    // a missing folder is no error.
    virtual void removeFolderTree(const QString& path) = 0;
    // The file's bytes, or nothing when it does not exist.
    virtual std::optional<QByteArray> readFile(const QString& path) = 0;
    // The folder's entries without "." and ".."; none when it does not exist.
    virtual std::vector<FolderEntry> listFolder(const QString& path) = 0;
};

class PosixFileOperations : public FileOperations {
public:
    bool exists(const QString& path) override;
    bool isFile(const QString& path) override;
    void makeFolders(const QString& path) override;
    Handle createFile(const QString& path) override;
    void writeFile(const Handle& handle, QByteArrayView bytes) override;
    void flushFile(const Handle& handle) override;
    void closeFile(const Handle& handle) override;
    void linkFile(const QString& from, const QString& to) override;
    void renameFile(const QString& from, const QString& to) override;
    void syncFolder(const QString& path) override;
    Handle openFileSystem(const QString& folder) override;
    void syncFileSystem(const Handle& handle) override;
    void removeFile(const QString& path) override;
    void removeFolderTree(const QString& path) override;
    std::optional<QByteArray> readFile(const QString& path) override;
    std::vector<FolderEntry> listFolder(const QString& path) override;
};

// Creates the folder and its missing parents; the folders it created,
// outermost first. Their entries are not durable until each one's parent
// is synced.
QStringList makeMissingFolders(FileOperations& operations, const QString& folder);
// The folder that holds path.
QString parentFolder(const QString& path);
// Cleanup after a failure that is already being reported: a failure of its
// own is logged, not thrown over the first.
void removeFileQuietly(FileOperations& operations, const QString& path);
void closeFileQuietly(FileOperations& operations, const FileOperations::Handle& handle);

}  // namespace quillory::files
