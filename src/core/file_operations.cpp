/*
 * Carries out single file-system steps with POSIX and Qt calls and turns a failed step into a
 * FileOperationError that holds the operation, the path and the errno value. A new file goes
 * through createFile, writeFile, flushFile and closeFile on one Handle, whose descriptor the
 * caller owns until closeFile. renameFile or linkFile can then give it another name, which
 * syncFolder makes durable. The object keeps no state between calls, so the order of steps rests
 * with the caller.
 */
#include "core/file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory::files {
namespace {

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// Takes the error number by value, so allocations made while the exception is built cannot change
// what is reported.
[[noreturn]] void fail(const char* operation, const QString& path, int errorNumber) {
    throw FileOperationError(QString::fromLatin1(operation), path, errorNumber);
}

// Errors after which a copy may still work, such as EXDEV for two different file systems or EMLINK
// for a file that has reached its link limit. EEXIST is not among them, so an existing target
// stays an error.
bool linkIsUnsupported(int errorNumber) {
    return errorNumber == EXDEV || errorNumber == EPERM || errorNumber == ENOTSUP ||
           errorNumber == EOPNOTSUPP || errorNumber == EMLINK || errorNumber == ENOSYS;
}

// Copies from to a new file at to, flushed before it is closed.
void copyToNewFile(PosixFileOperations& operations, const QString& from, const QString& to) {
    const std::optional<QByteArray> bytes = operations.readFile(from);
    // A missing source is reported as a failed link with ENOENT, just as the link call itself
    // would report it.
    if (!bytes) {
        fail("link", from, ENOENT);
    }
    // Stays outside the try block: when createFile refuses an existing target, the cleanup below
    // must not unlink a file this call did not create.
    const FileOperations::Handle handle = operations.createFile(to);
    try {
        operations.writeFile(handle, *bytes);
        operations.flushFile(handle);
    } catch (...) {
        ::close(handle.descriptor);
        ::unlink(nativePath(to).constData());
        // Rethrown only after the descriptor is closed and the partial copy is unlinked, so a
        // failed write or flush leaves nothing at the target path.
        throw;
    }
    operations.closeFile(handle);
}

}  // namespace

// The base class is initialised before the members, so the message is composed while operation and
// path still hold their text, and only then are they moved. With errno EACCES and no detail it
// reads like "open /a/b: Permission denied".
FileOperationError::FileOperationError(QString operation, QString path, int errorNumber, QString detail)
    : AppError(QStringLiteral("file_operation_failed"),
               operation + QLatin1Char(' ') + path + QStringLiteral(": ") +
                   (detail.isEmpty() ? QString::fromLocal8Bit(std::strerror(errorNumber)) : detail)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      errorNumber_(errorNumber) {}

bool PosixFileOperations::exists(const QString& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

bool PosixFileOperations::isFile(const QString& path) {
    struct stat info {};
    // Unlike exists, this follows symbolic links: a link to a regular file gives true, and a
    // dangling link or any failed stat gives false.
    return ::stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void PosixFileOperations::makeFolders(const QString& path) {
    // mkpath also succeeds when the folder is already there. It reports no errno, hence the 0 and
    // the fixed detail text.
    if (!QDir().mkpath(path)) {
        throw FileOperationError(QStringLiteral("mkdir"), path, 0, QStringLiteral("cannot create the folder"));
    }
}

FileOperations::Handle PosixFileOperations::createFile(const QString& path) {
    // O_EXCL makes the check and the creation one step, so two callers cannot both create the same
    // path. O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("create", path, errno);
    }
    return Handle{fd, path};
}

void PosixFileOperations::writeFile(const Handle& handle, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    // write may accept only part of the data: of 10000 bytes with 4096 taken, the next round
    // starts 4096 further on with 5904 left. A call interrupted by a signal is repeated, and an
    // empty view writes nothing.
    while (left > 0) {
        const ssize_t written = ::write(handle.descriptor, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("write", handle.path, errno);
        }
        data += written;
        left -= written;
    }
}

void PosixFileOperations::flushFile(const Handle& handle) {
    if (::fsync(handle.descriptor) != 0) {
        fail("flush", handle.path, errno);
    }
}

void PosixFileOperations::closeFile(const Handle& handle) {
    // Linux releases the descriptor even when close reports an error, so it is
    // never retried; the data was already flushed by flushFile.
    if (::close(handle.descriptor) != 0 && errno != EINTR) {
        fail("close", handle.path, errno);
    }
}

void PosixFileOperations::linkFile(const QString& from, const QString& to) {
    if (::link(nativePath(from).constData(), nativePath(to).constData()) == 0) {
        return;
    }
    const int errorNumber = errno;
    if (!linkIsUnsupported(errorNumber)) {
        fail("link", to, errorNumber);
    }
    // The copy is a separate file, so later writes through one name do not show under the other as
    // they would with a hard link.
    copyToNewFile(*this, from, to);
}

void PosixFileOperations::renameFile(const QString& from, const QString& to) {
    // rename works only within one file system; across two it fails with EXDEV, and there is no
    // fallback to a copy as in linkFile.
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
        fail("rename", from, errno);
    }
}

void PosixFileOperations::syncFolder(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("fsync", path, errno);
    }
    const int result = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int errorNumber = errno;
    ::close(fd);
    if (result != 0) {
        fail("fsync", path, errorNumber);
    }
}

FileOperations::Handle PosixFileOperations::openFileSystem(const QString& folder) {
    // The folder is opened only to have a descriptor on its file system; syncfs acts on the whole
    // file system and not on this folder alone.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("syncfs", folder, errno);
    }
    return Handle{fd, folder};
}

void PosixFileOperations::syncFileSystem(const Handle& handle) {
    // Since Linux 5.8 syncfs also reports write-back failures on the file
    // system since the descriptor was opened.
    if (::syncfs(handle.descriptor) != 0) {
        fail("syncfs", handle.path, errno);
    }
}

void PosixFileOperations::removeFile(const QString& path) {
    // ENOENT counts as success, so removing the same path twice is fine.
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT) {
        fail("remove", path, errno);
    }
}

void PosixFileOperations::removeFolderTree(const QString& path) {
    const QFileInfo info(path);
    // exists follows links and is false for a dangling one, so isSymLink is asked too; otherwise
    // such a link would be left behind.
    if (!info.exists() && !info.isSymLink()) {
        return;
    }
    // A link to a folder is itself unlinked, which leaves the folder it points to and its contents
    // alone.
    if (info.isSymLink() || !info.isDir()) {
        removeFile(path);
        return;
    }
    // removeRecursively deletes symbolic links without following them.
    if (!QDir(path).removeRecursively()) {
        throw FileOperationError(QStringLiteral("remove"), path, 0, QStringLiteral("cannot remove the folder"));
    }
}

std::optional<QByteArray> PosixFileOperations::readFile(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file gives nothing. An empty file gives an empty array, so callers can
        // tell the two apart.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail("open", path, errno);
    }
    QByteArray bytes;
    struct stat info {};
    // The size is only a hint for reserving memory. The loop reads until read returns 0, so a file
    // that grows meanwhile or reports size 0 is still read to its end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<qsizetype>(info.st_size));
    }
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int errorNumber = errno;
            ::close(fd);
            fail("read", path, errorNumber);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fd);
    return bytes;
}

std::vector<FileOperations::FolderEntry> PosixFileOperations::listFolder(const QString& path) {
    DIR* folder = ::opendir(nativePath(path).constData());
    if (folder == nullptr) {
        if (errno == ENOENT) {
            return {};
        }
        fail("list", path, errno);
    }
    std::vector<FolderEntry> entries;
    const int fd = ::dirfd(folder);
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        FolderEntry item;
        item.name = QFile::decodeName(entry->d_name);
        struct stat info {};
        // An entry removed since readdir saw it is listed as no file.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.isFile = S_ISREG(info.st_mode);
            // Whole microseconds, the rest cut off: 5 s and 1234567 ns give 5001234.
            item.modifiedMicros = qint64(info.st_mtim.tv_sec) * 1000000 + info.st_mtim.tv_nsec / 1000;
        }
        entries.push_back(std::move(item));
    }
    const int errorNumber = errno;
    ::closedir(folder);
    // A listing that broke off midway is thrown away rather than returned as if it were complete.
    if (errorNumber != 0) {
        fail("list", path, errorNumber);
    }
    return entries;
}

void removeFileQuietly(FileOperations& operations, const QString& path) {
    try {
        operations.removeFile(path);
    } catch (const FileOperationError& error) {
        qWarning().noquote() << "[files] cleanup failed:" << error.message();
    }
}

void closeFileQuietly(FileOperations& operations, const FileOperations::Handle& handle) {
    try {
        operations.closeFile(handle);
    } catch (const FileOperationError& error) {
        qWarning().noquote() << "[files] cleanup failed:" << error.message();
    }
}

// cleanPath drops a trailing slash first, so "/a/b/" gives "/a" and not "/a/b". A relative path is
// resolved against the current directory.
QString parentFolder(const QString& path) { return QFileInfo(QDir::cleanPath(path)).absolutePath(); }

QStringList makeMissingFolders(FileOperations& operations, const QString& folder) {
    QStringList missing;
    QString current = QFileInfo(QDir::cleanPath(folder)).absoluteFilePath();
    // Climbs until an existing folder is found, putting each missing one in front: for "/a/b/c"
    // with only "/a" present the list becomes "/a/b", "/a/b/c".
    while (!operations.exists(current)) {
        missing.prepend(current);
        const QString parent = parentFolder(current);
        // The root is its own parent, so the climb ends there even if exists denies it.
        if (parent == current) {
            break;
        }
        current = parent;
    }
    if (!missing.isEmpty()) {
        operations.makeFolders(folder);
    }
    return missing;
}

}  // namespace quillory::files
