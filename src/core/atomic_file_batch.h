#pragma once
// Many new files made durable together, off the event loop. Tasks on a
// thread pool, as many as it runs at once, take the files in turn: each
// makes a file's bytes and writes them to "<path>.tmp-<micros>" without a
// flush of its own. Once every file is written, one sync of each file system
// they are on makes all their bytes durable at once (a flush per file costs
// a journal commit each), then every file is renamed into place, every
// folder holding one of them is synced once, then the extra folders given.
// The future finishes only after that, so every file is durable when it
// does, and no file reaches its name before its bytes are on the disk. Any
// failure removes every file of the batch, those renamed and those still
// temporary, and is what the future throws.
//
// For paths that hold no file yet (new ids): a path found taken fails the
// batch rather than being replaced.

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace quillory::files {

class FileOperations;

// The pool kept for file work (writes, flushes, digests of files), apart
// from the global one that pure computation runs on.
QThreadPool& fileWorkPool();

class AtomicFileBatch {
public:
    struct NewFile {
        QString path;
        // Called on a pool thread; it must touch nothing but its own copies.
        std::function<QByteArray()> bytes;
    };

    // The operations must be safe to call from several threads at once. The
    // pool defaults to one kept for file work, so waiting flushes never take
    // the threads that pure computation runs on.
    explicit AtomicFileBatch(std::shared_ptr<FileOperations> operations, QThreadPool* pool = nullptr);

    // fileWritten runs on a pool thread after each file's bytes are written
    // (before the sync that makes them durable); it must be thread-safe.
    QFuture<void> write(std::vector<NewFile> files, QStringList alsoSync = {},
                        std::function<void()> fileWritten = {});

private:
    std::shared_ptr<FileOperations> operations_;
    QThreadPool* pool_;
};

}  // namespace quillory::files
