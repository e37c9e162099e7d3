#include "core/atomic_file_batch.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"

#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>

namespace quillory::files {
namespace {

// Enough flushes in flight for the disk to join them into few journal commits.
constexpr int kFileBatchThreads = 16;

QThreadPool& fileBatchPool() {
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kFileBatchThreads);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

void removeBatchFileQuietly(FileOperations& operations, const QString& path) {
    try {
        operations.removeFile(path);
    } catch (const FileOperationError& error) {
        qWarning().noquote() << "[files] cleanup failed:" << error.message();
    }
}

// What the tasks of one batch share.
struct BatchRun {
    std::shared_ptr<FileOperations> operations;
    std::vector<AtomicFileBatch::NewFile> files;
    QStringList alsoSync;
    std::function<void()> fileInPlace;
    QPromise<void> promise;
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

    void writeOne(std::size_t index) {
        const AtomicFileBatch::NewFile& file = files[index];
        temporaries[index] = AtomicFileWriter::writeTemporary(*operations, file.path, file.bytes(),
                                                              AtomicFileWriter::systemMicros());
        if (operations->exists(file.path)) {
            throw FileOperationError(QStringLiteral("rename"), file.path, EEXIST);
        }
        operations->renameFile(temporaries[index], file.path);
        placed[index] = 1;
        if (fileInPlace) fileInPlace();
    }

    void syncFolders() {
        QStringList folders;
        for (const AtomicFileBatch::NewFile& file : files) {
            const QString folder = QFileInfo(file.path).absolutePath();
            if (!folders.contains(folder)) folders.append(folder);
        }
        for (const QString& extra : std::as_const(alsoSync)) {
            if (!folders.contains(extra)) folders.append(extra);
        }
        for (const QString& folder : std::as_const(folders)) operations->syncFolder(folder);
    }

    void removeAll() {
        for (std::size_t index = 0; index < files.size(); ++index) {
            if (placed[index]) {
                removeBatchFileQuietly(*operations, files[index].path);
            } else if (!temporaries[index].isEmpty()) {
                removeBatchFileQuietly(*operations, temporaries[index]);
            }
        }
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

    // Run by whichever task ends last.
    void finish() {
        if (!failed) {
            try {
                syncFolders();
            } catch (...) {
                fail(std::current_exception());
            }
        }
        if (failed) {
            removeAll();
            promise.setException(failure);
        }
        promise.finish();
    }
};

}  // namespace

AtomicFileBatch::AtomicFileBatch(std::shared_ptr<FileOperations> operations, QThreadPool* pool)
    : operations_(std::move(operations)), pool_(pool != nullptr ? pool : &fileBatchPool()) {}

QFuture<void> AtomicFileBatch::write(std::vector<NewFile> files, QStringList alsoSync,
                                     std::function<void()> fileInPlace) {
    auto run = std::make_shared<BatchRun>();
    run->operations = operations_;
    run->files = std::move(files);
    run->alsoSync = std::move(alsoSync);
    run->fileInPlace = std::move(fileInPlace);
    run->temporaries.resize(run->files.size());
    run->placed.assign(run->files.size(), 0);
    run->remaining = int(run->files.size());
    QFuture<void> future = run->promise.future();
    run->promise.start();
    if (run->files.empty()) {
        pool_->start([run] { run->finish(); });
        return future;
    }
    // As many runners as the pool runs at once: a task per file would cost
    // the calling thread a hand-over to the pool for each of thousands.
    const std::size_t runners =
        std::min(run->files.size(), std::size_t(std::max(1, pool_->maxThreadCount())));
    for (std::size_t runner = 0; runner < runners; ++runner) pool_->start([run] { run->takeFiles(); });
    return future;
}

}  // namespace quillory::files
