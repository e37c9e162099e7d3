#include "core/atomic_file_writer.h"

#include "core/file_operations.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace quillory::files {
namespace {

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Two writers of one path in the same microsecond take the next free name.
constexpr int kTemporaryNameAttempts = 16;

}  // namespace

AtomicFileWriter::AtomicFileWriter(FileOperations& operations, MicrosSource micros)
    : operations_(operations), micros_(micros ? std::move(micros) : MicrosSource(&AtomicFileWriter::systemMicros)) {}

QString AtomicFileWriter::backupPath(const QString& path) { return path + QStringLiteral(".bak"); }

QString AtomicFileWriter::temporaryPrefix(const QString& path) { return path + QStringLiteral(".tmp-"); }

qint64 AtomicFileWriter::systemMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString AtomicFileWriter::writeTemporary(FileOperations& operations, const QString& path, QByteArrayView bytes,
                                         qint64 micros, TemporaryFlush flush) {
    QString temporary;
    FileOperations::Handle handle;
    for (int attempt = 0;; ++attempt) {
        temporary = temporaryPrefix(path) + QString::number(micros + attempt);
        try {
            handle = operations.createFile(temporary);
            break;
        } catch (const FileOperationError& error) {
            if (error.errorNumber() != EEXIST || attempt + 1 >= kTemporaryNameAttempts) {
                throw;
            }
        }
    }
    try {
        operations.writeFile(handle, bytes);
        if (flush == TemporaryFlush::beforeClose) operations.flushFile(handle);
    } catch (...) {
        closeFileQuietly(operations, handle);
        removeFileQuietly(operations, temporary);
        throw;
    }
    try {
        operations.closeFile(handle);
    } catch (...) {
        removeFileQuietly(operations, temporary);
        throw;
    }
    return temporary;
}

std::optional<AtomicFileWriter::TemporaryName> AtomicFileWriter::parseTemporaryName(const QString& fileName) {
    const QString marker = temporaryPrefix(QString());
    const qsizetype at = fileName.lastIndexOf(marker);
    if (at <= 0) {
        return std::nullopt;
    }
    const QStringView digits = QStringView(fileName).sliced(at + marker.size());
    // Only what QString::number gives: ASCII digits without a sign or a leading zero.
    const bool plain = !digits.isEmpty() && (digits.size() == 1 || digits.front() != u'0') &&
                       std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qint64 micros = plain ? digits.toLongLong(&ok) : 0;
    if (!ok) {
        return std::nullopt;
    }
    return TemporaryName{fileName.first(at), micros};
}

void AtomicFileWriter::makeFolders(const QString& folder) {
    for (const QString& created : makeMissingFolders(operations_, folder)) {
        const QString parent = parentFolder(created);
        if (!unsyncedParents_.contains(parent)) {
            unsyncedParents_.append(parent);
        }
    }
}

void AtomicFileWriter::syncNewFolders() {
    while (!unsyncedParents_.isEmpty()) {
        operations_.syncFolder(unsyncedParents_.constFirst());
        unsyncedParents_.removeFirst();
    }
}

bool AtomicFileWriter::restoreBackupIfMissing(const QString& path) {
    if (operations_.exists(path)) {
        return false;
    }
    const QString backup = backupPath(path);
    if (!operations_.exists(backup)) {
        return false;
    }
    operations_.renameFile(backup, path);
    operations_.syncFolder(folderOf(path));
    return true;
}

void AtomicFileWriter::write(const QString& path, QByteArrayView bytes) {
    restoreBackupIfMissing(path);
    const QString folder = folderOf(path);
    makeFolders(folder);

    const QString temporary = writeTemporary(operations_, path, bytes, micros_());

    const QString backup = backupPath(path);
    const bool overwrites = operations_.exists(path);
    try {
        if (overwrites) {
            // A backup left by an earlier, interrupted write is older than the file.
            operations_.removeFile(backup);
            operations_.linkFile(path, backup);
        }
        operations_.renameFile(temporary, path);
    } catch (...) {
        // The path still holds the previous content in full.
        removeFileQuietly(operations_, temporary);
        if (overwrites) {
            removeFileQuietly(operations_, backup);
        }
        throw;
    }
    // A failed sync is reported: the new content is in place but not known to
    // be durable, and the backup stays until the next write.
    operations_.syncFolder(folder);
    // After the content's own folder, so a failure here still leaves the new
    // content in place.
    syncNewFolders();
    if (overwrites) {
        removeFileQuietly(operations_, backup);
    }
}

std::optional<QByteArray> AtomicFileWriter::read(const QString& path) {
    restoreBackupIfMissing(path);
    return operations_.readFile(path);
}

bool AtomicFileWriter::exists(const QString& path) {
    restoreBackupIfMissing(path);
    return operations_.exists(path);
}

void AtomicFileWriter::remove(const QString& path) {
    // The backup first: a crash in between must not bring the file back.
    operations_.removeFile(backupPath(path));
    operations_.removeFile(path);
}

}  // namespace quillory::files
