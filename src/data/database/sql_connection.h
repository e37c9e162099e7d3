#pragma once
// The one SQLite connection, used only on the database worker thread. Every
// statement binds its arguments; prepared statements are cached by SQL text.
// Apart from the journal (see useWriteAheadLog) SQLite's defaults apply, so
// foreign-key enforcement stays off and every commit is synchronous=FULL.

#include "data/database/sql_value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace quillory::database {

class SqlConnection {
public:
    // `statementCounter`, when given, counts every statement run. `vfs`
    // names an SQLite VFS other than the default (tests use one without
    // shared memory, where the write-ahead log is refused).
    explicit SqlConnection(QString path, std::atomic<qint64>* statementCounter = nullptr, QByteArray vfs = {});
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const QString& path() const { return path_; }
    // Opens or creates the file; throws DatabaseError.
    void open();
    bool isOpen() const { return db_ != nullptr; }
    // Finalises the cached statements and closes; says whether the close was
    // clean (empty when nothing was open).
    QString close();

    // Runs one statement; throws DatabaseError with SQLite's message.
    SqlResult query(const QString& sql, const SqlArgs& args = {});
    SqlExecResult execute(const QString& sql, const SqlArgs& args = {});

    int userVersion();
    void setUserVersion(int version);

    // Asks for the write-ahead log; where SQLite refuses it (a file system
    // without shared memory) the rollback journal stays and this says false.
    bool useWriteAheadLog();
    bool writesAheadLog() const { return writeAheadLog_; }
    // Runs `step` with synchronous=NORMAL, then back to FULL: in the
    // write-ahead log its commit is not synced, so a power cut (never a
    // crash) may undo it. Under the rollback journal it runs as usual.
    void withUnsyncedCommit(const std::function<void()>& step);

    // Writes a complete copy of the database, what the write-ahead log holds
    // included, into a new file at target (SQLite's online backup); throws
    // DatabaseError and leaves no partial file.
    void backupInto(const QString& target);

private:
    sqlite3_stmt* prepare(const QString& sql);
    void bind(sqlite3_stmt* statement, const QString& sql, const SqlArgs& args);
    [[noreturn]] void fail(const QString& sql) const;

    void countStatement();
    void setSynchronousFull(bool full);

    QString path_;
    std::atomic<qint64>* statementCounter_;
    QByteArray vfs_;
    bool writeAheadLog_ = false;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
};

}  // namespace quillory::database
