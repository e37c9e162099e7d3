/*
 * Runs SQL through a single SQLite handle and turns each result into plain values or a
 * DatabaseError. A call to query() or execute() takes its statement from the cache through
 * prepare(), binds the arguments, steps to the end, and hands the statement back reset, so the
 * cache holds no half-read statement between calls. open() must come before any of this, and
 * close() finalises the cache before it lets go of the handle. The write-ahead-log flag set by
 * useWriteAheadLog() decides later whether withUnsyncedCommit() may lower the sync level.
 */
#include "data/database/sql_connection.h"

#include "data/database/database_error.h"
#include "data/database/database_files.h"
#include "data/database/row_digest_function.h"

#include <QStringList>

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace quillory::database {
namespace {

// Dynamic SQL (IN lists of varying length) must not grow the cache forever.
constexpr int kMaxCachedStatements = 256;

// Leaves a cached statement ready for its next use, however the step ended.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
    // The reset comes first and its result is ignored: after a failed step it repeats that step's
    // error, which fail() has already put in the exception. Without the reset the next bind on the
    // cached statement would be refused; without the clearing, the old arguments would stay in
    // memory.
    ~StatementReset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* statement_;
};

// The texts of one result, read as stored (UTF-8: SQLite makes no converted
// copy of its own). Rows often repeat a column's short text (the run or work
// they were selected by, a kind, a status); such a text shares the string
// of the row before instead of allocating its own: fewer strings to build
// here and for the caller to free.
class ResultTexts {
public:
    explicit ResultTexts(int columns) : last_(static_cast<std::size_t>(columns)) {}

    QString read(sqlite3_stmt* statement, int column) {
        // The text has to be fetched before its length: this call may convert the value to UTF-8,
        // and sqlite3_column_bytes then counts the bytes of that form.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        // A text of 128 bytes may still be shared, one of 129 is not. A long text leaves the
        // remembered one alone, so "draft", a long text and "draft" again in one column still
        // share the first string.
        if (size > kLongestShared) {
            return QString::fromUtf8(bytes, size);
        }
        const std::string_view stored(bytes, static_cast<std::size_t>(size));
        Last& last = last_[static_cast<std::size_t>(column)];
        if (!last.held || stored != last.bytes) {
            last.bytes.assign(stored);
            last.text = QString::fromUtf8(bytes, size);
            last.held = true;
        }
        return last.text;
    }

private:
    // Documents seldom repeat; comparing them would only cost.
    static constexpr int kLongestShared = 128;
    struct Last {
        std::string bytes;
        QString text;
        // Tells a column not read yet from one whose last text was empty, since `bytes` is empty
        // in both cases.
        bool held = false;
    };
    std::vector<Last> last_;
};

SqlValue columnValue(sqlite3_stmt* statement, int column, ResultTexts& texts) {
    // The type is that of this row's value, not of the column's declaration, so it can differ from
    // row to row. It must be asked for before the text is read, because a conversion leaves it
    // undefined. A BLOB takes the default branch and is read as text.
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<qint64>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_NULL:
            return nullptr;
        default:
            return texts.read(statement, column);
    }
}

// Closes the connection; the text says whether it closed cleanly. A busy
// close (a statement still open) would leave the log and journal behind.
QString closeAndReport(sqlite3* db) {
    // The texts are gathered before the close, because the handle may not be used after it.
    QStringList open;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(db, statement)) {
        open.append(QString::fromUtf8(sqlite3_sql(statement)));
    }
    // The _v2 form still closes the file once those statements are finalised.
    const int rc = sqlite3_close_v2(db);
    // The _v2 close reports SQLITE_OK even while statements are open, so the list has to be empty
    // as well. With one left over, the report reads "close busy (not an error)" followed by its
    // SQL.
    if (rc == SQLITE_OK && open.isEmpty()) {
        return QStringLiteral("closed cleanly");
    }
    return QStringLiteral("close busy (%1); statements still open: %2")
        .arg(QString::fromUtf8(sqlite3_errstr(rc)), open.join(QStringLiteral(" | ")));
}

}  // namespace

SqlConnection::SqlConnection(QString path, std::atomic<qint64>* statementCounter, QByteArray vfs)
    : path_(std::move(path)), statementCounter_(statementCounter), vfs_(std::move(vfs)) {}

void SqlConnection::countStatement() {
    if (statementCounter_ != nullptr) {
        statementCounter_->fetch_add(1, std::memory_order_relaxed);
    }
}

SqlConnection::~SqlConnection() { close(); }

// Does nothing on an open connection. NOMUTEX means that SQLite does not lock the handle itself,
// so calls from two threads must not overlap.
void SqlConnection::open() {
    if (db_ != nullptr) {
        return;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   vfs_.isEmpty() ? nullptr : vfs_.constData());
    if (rc != SQLITE_OK) {
        // The message belongs to the handle and must be copied before the close frees it. SQLite
        // gives back a handle even for most failed opens, so it has to be closed here too; closing
        // null does nothing.
        const QString reason =
            db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(QStringLiteral("sql_error"), reason);
    }
    try {
        registerRowDigestFunction(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    // Set last, so that isOpen() turns true only once the digest function is registered as well.
    db_ = db;
}

// Can be called again at no cost: the second call finds nothing open and returns an empty text.
// The path and VFS name stay, so open() can follow, but the write-ahead log must then be asked for
// again to set its flag.
QString SqlConnection::close() {
    for (sqlite3_stmt* statement : std::as_const(statements_)) {
        sqlite3_finalize(statement);
    }
    statements_.clear();
    QString report;
    if (db_ != nullptr) {
        report = closeAndReport(db_);
        db_ = nullptr;
    }
    writeAheadLog_ = false;
    return report;
}

sqlite3_stmt* SqlConnection::prepare(const QString& sql) {
    if (db_ == nullptr) {
        throw DatabaseError(QStringLiteral("sql_error"), QStringLiteral("The connection is not open"));
    }
    if (sqlite3_stmt* cached = statements_.value(sql)) {
        return cached;
    }
    // The whole cache goes at once: with 256 texts held, the next new one finalises them all and
    // becomes the sole entry. A statement pointer must therefore not be kept across another call
    // to prepare().
    if (statements_.size() >= kMaxCachedStatements) {
        for (sqlite3_stmt* statement : std::as_const(statements_)) {
            sqlite3_finalize(statement);
        }
        statements_.clear();
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, &tail) != SQLITE_OK) {
        fail(sql);
    }
    // SQLite accepts a text of nothing but blanks or comments and yields no statement for it.
    if (statement == nullptr) {
        throw DatabaseError(QStringLiteral("sql_error"), QStringLiteral("Empty statement: ") + sql);
    }
    // One statement per call: a second one after the first would be ignored silently.
    for (; tail != nullptr && *tail != '\0'; ++tail) {
        // "SELECT 1; " passes, while "SELECT 1; SELECT 2" stops at the second S. A comment after
        // the statement is refused too. The statement is not in the cache yet, so close() would
        // not finalise it and it must be done here.
        if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
            sqlite3_finalize(statement);
            throw DatabaseError(QStringLiteral("sql_error"),
                                QStringLiteral("More than one statement: ") + sql);
        }
    }
    statements_.insert(sql, statement);
    return statement;
}

void SqlConnection::bind(sqlite3_stmt* statement, const QString& sql, const SqlArgs& args) {
    const int expected = sqlite3_bind_parameter_count(statement);
    // SQLite would read a placeholder left unbound as NULL without any error, so a wrong count is
    // caught before the statement runs.
    if (expected != static_cast<int>(args.size())) {
        throw DatabaseError(QStringLiteral("sql_error"),
                            QStringLiteral("%1 arguments for %2 placeholders in: %3")
                                .arg(args.size())
                                .arg(expected)
                                .arg(sql));
    }
    for (int i = 0; i < expected; ++i) {
        const SqlValue& value = args[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<QString>(&value)) {
            // Placeholders count from 1, the arguments from 0. The length is in bytes, two for
            // each UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes SQLite take its own copy.
            rc = sqlite3_bind_text16(statement, i + 1, text->utf16(), static_cast<int>(text->size() * 2),
                                     SQLITE_TRANSIENT);
        } else if (const auto* integer = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(statement, i + 1, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, i + 1, *real);
        } else {
            rc = sqlite3_bind_null(statement, i + 1);
        }
        if (rc != SQLITE_OK) {
            fail(sql);
        }
    }
}

SqlResult SqlConnection::query(const QString& sql, const SqlArgs& args) {
    countStatement();
    sqlite3_stmt* statement = prepare(sql);
    // Stands before bind() so that arguments bound before a failure are cleared as well.
    StatementReset reset(statement);
    bind(statement, sql, args);
    SqlResult result;
    const int columns = sqlite3_column_count(statement);
    result.columns.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        result.columns << QString::fromUtf8(sqlite3_column_name(statement, c));
    }
    ResultTexts texts(columns);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            fail(sql);
        }
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            row.push_back(columnValue(statement, c, texts));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

SqlExecResult SqlConnection::execute(const QString& sql, const SqlArgs& args) {
    countStatement();
    sqlite3_stmt* statement = prepare(sql);
    StatementReset reset(statement);
    bind(statement, sql, args);
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) {
        fail(sql);
    }
    // Both numbers belong to the connection, not to this statement: after anything but an INSERT,
    // UPDATE or DELETE they still tell of an earlier one.
    return {sqlite3_changes64(db_), sqlite3_last_insert_rowid(db_)};
}

int SqlConnection::userVersion() {
    const SqlResult result = query(QStringLiteral("PRAGMA user_version;"));
    return result.rows.empty() ? 0 : static_cast<int>(std::get<qint64>(result.rows.front().front()));
}

// The version is part of the database file, so when this runs inside a transaction a rollback
// restores the old number.
void SqlConnection::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is our own integer.
    execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

bool SqlConnection::useWriteAheadLog() {
    const SqlResult result = query(QStringLiteral("PRAGMA journal_mode = WAL;"));
    // SQLite answers with the journal mode now in force instead of failing, for example "delete"
    // where the log was refused.
    const QString* mode = result.rows.empty() ? nullptr : std::get_if<QString>(&result.rows.front().front());
    writeAheadLog_ = mode != nullptr && mode->compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    return writeAheadLog_;
}

void SqlConnection::withUnsyncedCommit(const std::function<void()>& step) {
    // With a rollback journal, a power cut under NORMAL could damage the file and not merely lose
    // the commit, so the level stays at FULL.
    if (!writeAheadLog_) {
        step();
        return;
    }
    // SQLite refuses to change this level inside a transaction, so `step` has to begin and end its
    // own.
    setSynchronousFull(false);
    try {
        step();
    } catch (...) {
        setSynchronousFull(true);
        throw;
    }
    setSynchronousFull(true);
}

void SqlConnection::setSynchronousFull(bool full) {
    execute(full ? QStringLiteral("PRAGMA synchronous = FULL;") : QStringLiteral("PRAGMA synchronous = NORMAL;"));
}

void SqlConnection::backupInto(const QString& target) {
    if (db_ == nullptr) {
        throw DatabaseError(QStringLiteral("sql_error"), QStringLiteral("The connection is not open"));
    }
    sqlite3* copy = nullptr;
    const QByteArray targetPath = target.toUtf8();
    int rc = sqlite3_open_v2(targetPath.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        if (backup == nullptr) {
            // A failed start leaves its error on the target connection, not on the source.
            rc = sqlite3_errcode(copy);
        } else {
            // One step: the worker runs nothing else meanwhile, so the copy is
            // of one consistent moment.
            rc = sqlite3_backup_step(backup, -1);
            // Must follow any started backup, as it frees it. A complete copy gives SQLITE_DONE
            // from the step, and the result of the finish then decides; any other code from the
            // step is kept and leads to the throw below.
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) {
                rc = finished;
            }
        }
    }
    const QString reason = QString::fromUtf8(copy != nullptr ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
    const int closed = sqlite3_close(copy);
    if (rc != SQLITE_OK || closed != SQLITE_OK) {
        // Comes after the close, when the file is no longer held. Any failure removes the target,
        // so it must not name a file worth keeping.
        removeDatabaseFiles(target);
        throw DatabaseError(QStringLiteral("backup_failed"),
                            QStringLiteral("The database copy to %1 failed: %2").arg(target, reason));
    }
}

// Reads the connection's latest error, so it has to be called straight after the failing call,
// before another one replaces the message.
void SqlConnection::fail(const QString& sql) const {
    throw DatabaseError(QStringLiteral("sql_error"),
                        QStringLiteral("%1 (in: %2)").arg(QString::fromUtf8(sqlite3_errmsg(db_)), sql));
}

}  // namespace quillory::database
