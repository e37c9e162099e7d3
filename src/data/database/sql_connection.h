#pragma once
// The one SQLite connection, used only on the database worker thread. Every
// statement binds its arguments; prepared statements are cached by SQL text.
// No pragma or setup statement is issued: SQLite's defaults apply, so
// foreign-key enforcement stays off.

#include "data/database/sql_value.h"

#include <QHash>
#include <QString>

#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

namespace quillory::database {

class SqlConnection {
public:
    // `statementCounter`, when given, counts every statement run.
    explicit SqlConnection(QString path, std::atomic<qint64>* statementCounter = nullptr);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const QString& path() const { return path_; }
    // Opens or creates the file; throws DatabaseError.
    void open();
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Runs one statement; throws DatabaseError with SQLite's message.
    SqlResult query(const QString& sql, const SqlArgs& args = {});
    SqlExecResult execute(const QString& sql, const SqlArgs& args = {});

    int userVersion();
    void setUserVersion(int version);

private:
    sqlite3_stmt* prepare(const QString& sql);
    void bind(sqlite3_stmt* statement, const QString& sql, const SqlArgs& args);
    [[noreturn]] void fail(const QString& sql) const;

    void countStatement();

    QString path_;
    std::atomic<qint64>* statementCounter_;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
};

}  // namespace quillory::database
