#include "core/atomic_file_batch.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"

#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>

namespace quillory::files {
namespace {

// Enough writers to keep the disk busy while others make their bytes.
constexpr int kFileBatchThreads = 16;

QStringList distinctFolders(const std::vector<AtomicFileBatch::NewFile>& files) {
    QStringList folders;
    for (const AtomicFileBatch::NewFile& file : files) {
        const QString folder = QFileInfo(file.path).absolutePath();
        if (!folders.contains(folder)) folders.append(folder);
    }
    return folders;
}

// What the tasks of one batch share.
struct BatchRun : std::enable_shared_from_this<BatchRun> {
    std::shared_ptr<FileOperations> operations;
    QThreadPool* pool = nullptr;
    std::vector<AtomicFileBatch::NewFile> files;
    QStringList alsoSync;
    std::function<void()> fileWritten;
    QPromise<void> promise;
    // The files' folders, and their file systems opened before any file is
    // written, so that their syncs report any write-back failure since.
    QStringList folders;
    std::vector<FileOperations::Handle> fileSystems;
    std::atomic<int> remaining{0};
    // The next file a runner takes.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    QMutex mutex;
    std::exception_ptr failure;
    // Per file: its temporary name once created, and whether it was renamed.
    std::vector<QString> temporaries;
    std::vector<char> placed;

    void fail(std::exception_ptr error) {
        const QMutexLocker lock(&mutex);
        if (!failure) failure = error;
        failed = true;
    }

    // The first task: opens the file systems, then starts the runners.
    void begin() {
        try {
            folders = distinctFolders(files);
            for (const QString& folder : std::as_const(folders)) {
                fileSystems.push_back(operations->openFileSystem(folder));
            }
        } catch (...) {
            fail(std::current_exception());
            finish();
            return;
        }
        // As many runners as the pool runs at once: a task per file would
        // cost a hand-over to the pool for each of thousands.
        const std::size_t runners = std::min(files.size(), std::size_t(std::max(1, pool->maxThreadCount())));
        for (std::size_t runner = 1; runner < runners; ++runner) {
            pool->start([run = shared_from_this()] { run->takeFiles(); });
        }
        takeFiles();
    }

    void writeOne(std::size_t index) {
        const AtomicFileBatch::NewFile& file = files[index];
        temporaries[index] =
            AtomicFileWriter::writeTemporary(*operations, file.path, file.bytes(), AtomicFileWriter::systemMicros(),
                                             AtomicFileWriter::TemporaryFlush::byCaller);
        if (fileWritten) fileWritten();
    }

    // Files in turn until none is left; the runner of the last one finishes the batch.
    void takeFiles() {
        for (std::size_t index = next++; index < files.size(); index = next++) {
            if (!failed) {
                try {
                    writeOne(index);
                } catch (...) {
                    fail(std::current_exception());
                }
            }
            if (--remaining == 0) finish();
        }
    }

    void placeAll() {
        for (std::size_t index = 0; index < files.size(); ++index) {
            const QString& path = files[index].path;
            if (operations->exists(path)) throw FileOperationError(QStringLiteral("rename"), path, EEXIST);
            operations->renameFile(temporaries[index], path);
            placed[index] = 1;
        }
    }

    void syncFolders() {
        QStringList synced = folders;
        for (const QString& extra : std::as_const(alsoSync)) {
            if (!synced.contains(extra)) synced.append(extra);
        }
        for (const QString& folder : std::as_const(synced)) operations->syncFolder(folder);
    }

    void removeAll() {
        for (std::size_t index = 0; index < files.size(); ++index) {
            if (placed[index]) {
                removeFileQuietly(*operations, files[index].path);
            } else if (!temporaries[index].isEmpty()) {
                removeFileQuietly(*operations, temporaries[index]);
            }
        }
    }

    // Run by whichever task ends last.
    void finish() {
        if (!failed) {
            try {
                for (const FileOperations::Handle& fileSystem : fileSystems) operations->syncFileSystem(fileSystem);
                placeAll();
                syncFolders();
            } catch (...) {
                fail(std::current_exception());
            }
        }
        for (const FileOperations::Handle& fileSystem : fileSystems) closeFileQuietly(*operations, fileSystem);
        if (failed) {
            removeAll();
            promise.setException(failure);
        }
        promise.finish();
    }
};

}  // namespace

QThreadPool& fileWorkPool() {
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kFileBatchThreads);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

AtomicFileBatch::AtomicFileBatch(std::shared_ptr<FileOperations> operations, QThreadPool* pool)
    : operations_(std::move(operations)), pool_(pool != nullptr ? pool : &fileWorkPool()) {}

QFuture<void> AtomicFileBatch::write(std::vector<NewFile> files, QStringList alsoSync,
                                     std::function<void()> fileWritten) {
    auto run = std::make_shared<BatchRun>();
    run->operations = operations_;
    run->pool = pool_;
    run->files = std::move(files);
    run->alsoSync = std::move(alsoSync);
    run->fileWritten = std::move(fileWritten);
    run->temporaries.resize(run->files.size());
    run->placed.assign(run->files.size(), 0);
    run->remaining = int(run->files.size());
    QFuture<void> future = run->promise.future();
    run->promise.start();
    if (run->files.empty()) {
        pool_->start([run] { run->finish(); });
        return future;
    }
    pool_->start([run] { run->begin(); });
    return future;
}

}  // namespace quillory::files
