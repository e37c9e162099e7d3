#pragma once
// Content files that never go without a good copy. A write goes to
// "<path>.tmp-<micros>", is flushed to the disk, the previous file gets a
// second name "<path>.bak" (a hard link, or a copy), the temporary file is
// renamed over the path in one atomic step and the folder is synced; the
// backup goes once the new file is durable. The path is never missing, so a
// crash at any point leaves the old or the new content in full.
//
// Folders the write creates are made durable too: the parent of each one is
// synced once the content is in place (and again by later writes until that
// sync succeeds).
//
// A path found missing with "<path>.bak" beside it (an overwrite interrupted
// by older code that moved the file aside first) is restored from the backup
// before any read or write.
//
// Not thread-safe: one writer per path at a time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillory::files {

class FileOperations;

class AtomicFileWriter {
public:
    using MicrosSource = std::function<qint64()>;

    explicit AtomicFileWriter(FileOperations& operations, MicrosSource micros = {});

    void write(const QString& path, QByteArrayView bytes);
    // The content, or nothing when neither the file nor its backup exists.
    std::optional<QByteArray> read(const QString& path);
    bool exists(const QString& path);
    // Removes the file and its backup; missing files are no error.
    void remove(const QString& path);
    // Puts "<path>.bak" back when the path is missing; true when it did.
    bool restoreBackupIfMissing(const QString& path);
    // Creates the folder and its missing parents. The next write makes them
    // durable (it syncs the parent of each after its own content);
    // syncNewFolders() does so at once.
    void makeFolders(const QString& folder);
    void syncNewFolders();

    static QString backupPath(const QString& path);
    static QString temporaryPrefix(const QString& path);
    // Whether a temporary file is flushed to the disk before it is closed,
    // or made durable later by its caller (a batch syncs its file system once).
    enum class TemporaryFlush { beforeClose, byCaller };
    // Writes the bytes to a new "<path>.tmp-<n>", n the first free number
    // from `micros`, and closes it; returns its path. A failure leaves
    // nothing of it behind.
    static QString writeTemporary(FileOperations& operations, const QString& path, QByteArrayView bytes,
                                  qint64 micros, TemporaryFlush flush = TemporaryFlush::beforeClose);
    static qint64 systemMicros();

    struct TemporaryName {
        QString target;  // the file name the temporary file was to replace
        qint64 micros = 0;
    };
    // Splits a file name this writer gives its temporary files,
    // "<target>.tmp-<micros>" exactly; nothing for any other name.
    static std::optional<TemporaryName> parseTemporaryName(const QString& fileName);

private:
    FileOperations& operations_;
    MicrosSource micros_;
    // Folders holding a folder this writer created whose sync is still due.
    QStringList unsyncedParents_;
};

}  // namespace quillory::files
