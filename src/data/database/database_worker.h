#pragma once
// The database worker: one thread that owns the only connection and runs the
// submitted jobs strictly in submission order. The file is opened (and its
// schema version checked) by the first job; an open failure is kept and
// handed to every later job. Nothing here touches the event loop: jobs post
// their own results back.

#include "data/database/schema_migration.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace quillory::database {

class SqlConnection;

// The worker-side view of the connection: opens lazily, remembers failure.
class LazyConnection {
public:
    // The file is opened in write-ahead-log mode where SQLite allows it.
    // `vfs`: see SqlConnection.
    LazyConnection(QString path, MigrationStrategy migration, std::atomic<qint64>* statementCounter = nullptr,
                   QByteArray vfs = {});
    ~LazyConnection();
    LazyConnection(const LazyConnection&) = delete;
    LazyConnection& operator=(const LazyConnection&) = delete;

    // The open connection; throws DatabaseOpenError (the same one every time
    // once opening failed).
    SqlConnection& get();
    // Closes what get() opened; see SqlConnection::close().
    QString close();

private:
    MigrationStrategy migration_;
    std::unique_ptr<SqlConnection> connection_;
    bool ready_ = false;
    std::exception_ptr failure_;
};

class DatabaseWorker final : public QThread {
public:
    using Job = std::function<void(LazyConnection&)>;

    DatabaseWorker(QString path, MigrationStrategy migration);
    ~DatabaseWorker() override;

    // Thread-safe. Jobs must not throw. Refused after finishAndJoin().
    bool submit(Job job);
    // Runs what is queued, closes the connection and joins the thread.
    // Safe to call twice, and before the thread ever started.
    void finishAndJoin();
    // Statements the connection has run, from any thread.
    qint64 statementCount() const { return statements_.load(std::memory_order_relaxed); }
    // How the connection closed, once finishAndJoin() returned; empty when it
    // never opened.
    QString closeReport() const { return closeReport_; }

protected:
    void run() override;

private:
    const QString path_;
    const MigrationStrategy migration_;
    QMutex mutex_;
    QWaitCondition wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> hasWork_{false};
    std::atomic<qint64> statements_{0};
    QString closeReport_;  // written by the thread before it ends
};

}  // namespace quillory::database
