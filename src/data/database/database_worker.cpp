/*
 * Runs queued jobs on one thread, which builds its connection on its own stack and also closes it
 * there. submit() appends a job under the mutex and starts the thread on first use; run() takes
 * jobs from the front and runs them with the lock released. The first get() inside a job opens the
 * file, and its success or failure answers the later ones. finishAndJoin() lets the queue drain
 * before the thread ends.
 */
#include "data/database/database_worker.h"

#include "data/database/database_error.h"
#include "data/database/sql_connection.h"

#include <QDebug>

#include <chrono>
#include <thread>

namespace quillory::database {
namespace {

constexpr std::chrono::microseconds kLinger{100};

}  // namespace

LazyConnection::LazyConnection(QString path, MigrationStrategy migration, std::atomic<qint64>* statementCounter,
                               QByteArray vfs)
    : migration_(std::move(migration)),
      connection_(std::make_unique<SqlConnection>(std::move(path), statementCounter, std::move(vfs))) {}

// Defined here because unique_ptr needs the complete SqlConnection, which the header only
// declares.
LazyConnection::~LazyConnection() = default;

QString LazyConnection::close() {
    ready_ = false;
    return connection_->close();
}

SqlConnection& LazyConnection::get() {
    if (ready_) {
        return *connection_;
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    try {
        connection_->open();
        // Before the log: switching to it rewrites the file's header, and a
        // failed upgrade must leave the file byte for byte as it was.
        runVersionCheck(*connection_, migration_);
        // Commits then cost one sync of the log instead of the journal's
        // several; an old rollback journal beside the file is recovered first.
        if (!connection_->useWriteAheadLog()) {
            qWarning().noquote() << "[db] write-ahead log refused, the rollback journal stays:" << connection_->path();
        }
        ready_ = true;
        return *connection_;
    } catch (const std::exception& error) {
        const auto* appError = dynamic_cast<const AppError*>(&error);
        const QString reason = appError != nullptr ? appError->message() : QString::fromUtf8(error.what());
        failure_ = std::make_exception_ptr(DatabaseOpenError(connection_->path(), reason));
    } catch (...) {
        failure_ =
            std::make_exception_ptr(DatabaseOpenError(connection_->path(), QStringLiteral("unknown error")));
    }
    // open() may have succeeded before the version check threw, so the half-prepared connection is
    // closed before the error goes out.
    connection_->close();
    std::rethrow_exception(failure_);
}

DatabaseWorker::DatabaseWorker(QString path, MigrationStrategy migration)
    : path_(std::move(path)), migration_(std::move(migration)) {
    setObjectName(QStringLiteral("worker"));
}

DatabaseWorker::~DatabaseWorker() { finishAndJoin(); }

// On false the job is dropped and will not run, so the caller must report that itself.
bool DatabaseWorker::submit(Job job) {
    {
        QMutexLocker lock(&mutex_);
        if (stopping_) {
            return false;
        }
        queue_.push_back(std::move(job));
        // Set under the lock together with the queue, but read without it by the spinning worker.
        hasWork_.store(true, std::memory_order_release);
    }
    wake_.wakeOne();
    if (!isRunning() && !isFinished()) {
        start();
    }
    return true;
}

void DatabaseWorker::finishAndJoin() {
    {
        QMutexLocker lock(&mutex_);
        stopping_ = true;
        hasWork_.store(true, std::memory_order_release);
    }
    wake_.wakeOne();
    wait();
}

void DatabaseWorker::run() {
    LazyConnection connection(path_, migration_, &statements_);
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex_);
            if (queue_.empty() && !stopping_) {
                // The next statement of a transaction usually follows within
                // microseconds; catching it here saves a sleep and a wake-up.
                lock.unlock();
                const auto deadline = std::chrono::steady_clock::now() + kLinger;
                while (!hasWork_.load(std::memory_order_acquire) &&
                       std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                lock.relock();
            }
            // Tested again after the spin: a job that came meanwhile sent its wake-up while nobody
            // was waiting. The loop also covers spurious wake-ups.
            while (queue_.empty() && !stopping_) {
                wake_.wait(&mutex_);
            }
            // An empty queue here means stopping_ is set; jobs queued before the stop have already
            // run.
            if (queue_.empty()) {
                break;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            hasWork_.store(!queue_.empty() || stopping_, std::memory_order_release);
        }
        job(connection);
    }
    // Closed by hand rather than by the destructor, to keep the report; wait() in finishAndJoin()
    // makes it visible to the joining thread.
    closeReport_ = connection.close();
}

}  // namespace quillory::database
