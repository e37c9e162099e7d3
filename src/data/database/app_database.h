#pragma once
// AppDatabase: the application's one local database, "app_flutter.sqlite".
//
// One worker thread owns the only SQLite connection and runs statements in
// the order they were called; callers on the event loop co_await the results.
// The file is opened, created (schema version 17) or upgraded by the first
// statement. If that fails, the database is in the failed state: the
// DatabaseOpenError is kept and raised by every later statement. After
// close() every call fails with DatabaseClosedError.
//
// Destroying it without close() closes it the same way: the statements
// already handed to the worker run and the worker is joined. A coroutine
// still awaiting a call then is never resumed (its frame is abandoned): it
// would go on inside a database that is gone.
//
// Transactions are explicit: transaction() hands its body a Transaction&
// and every call that should join it takes a pointer to it as its last
// argument. Calls without it wait until the transaction ends, first in,
// first out; never call without the handle inside a body (it would wait for
// itself). A nested transaction() on the handle joins it; a failure anywhere
// in it, even one the body caught, rolls all of it back.
//
// Writes report the tables they changed; tablesChanged is emitted on the
// event loop after commit (never after a rollback), with the chapter-to-card
// widening applied. TableWatch and LiveQuery sit on top of it.
//
//     AppDatabase db(AppDatabase::defaultFilePath());
//     const StoryWorksCompanion newWork{.id = id, .title = title, .createdAt = now, .updatedAt = now};
//     co_await db.insert(newWork);
//     std::vector<StoryWork> works = co_await db.selectRows<StoryWork>(
//         QStringLiteral("WHERE status = ? ORDER BY updated_at DESC"), sqlArgs(QStringLiteral("draft")));
//     co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
//         const StoryWorksCompanion renamed{.title = title, .updatedAt = now};
//         co_await db.update(renamed, QStringLiteral("id = ?"), sqlArgs(id), &tx);
//         co_await db.deleteWhere<StoryChapter>(QStringLiteral("id = ?"), sqlArgs(chapterId), &tx);
//     });
//
// GCC 12 and co_await: braced lists do not compile inside a co_await
// expression (use sqlArgs(...) and named value sets), and lambdas that
// capture by value are mishandled there; build those as named locals first.

#include "data/database/database_error.h"
#include "data/database/schema_migration.h"
#include "data/database/sql_value.h"
#include "data/database/table_changes.h"
#include "data/database/table_schema.h"
#include "core/async_fifo_mutex.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace quillory::database {

class AppDatabase;
class DatabaseWorker;
class SqlConnection;

// The session handle of one running transaction. Only transaction() makes
// one; it is valid inside the body it was handed to.
class Transaction {
public:
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return active_; }

private:
    friend class AppDatabase;
    explicit Transaction(AppDatabase* database) : database_(database) {}
    void markFailed(std::exception_ptr error);

    AppDatabase* database_;
    bool active_ = true;
    std::exception_ptr failure_;
    TableChanges changes_;
};

class AppDatabase final : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = kSchemaVersion;
    static QString fileName() { return QStringLiteral("app_flutter.sqlite"); }
    // fileName() in the application-support folder, which is created when
    // missing; throws DatabaseError "no_support_folder" when it cannot be.
    static QString defaultFilePath();

    // Does not touch the file; the first statement opens it.
    explicit AppDatabase(QString filePath, QObject* parent = nullptr);
    AppDatabase(QString filePath, MigrationStrategy migration, QObject* parent = nullptr);
    ~AppDatabase() override;

    const QString& filePath() const { return filePath_; }
    // Every SQL statement the connection has run so far, the version check
    // and transaction control included: for tests and diagnostics that hold
    // an operation to its number of statements.
    qint64 statementCount() const;

    // Finishes the queued statements, closes the connection and joins the
    // worker, synchronously; for the registry's dispose and the shutdown
    // step. Safe to call twice and on a database that never opened.
    void close();
    // After close(): "closed cleanly", or the busy close with the statements
    // still open; empty when the file was never opened.
    QString closeReport() const;
    bool isClosed() const { return closed_; }

    // A complete copy of the database, what the write-ahead log holds
    // included, as a new file at target (which must not exist yet); it waits
    // for running transactions like any call. Throws DatabaseError.
    QCoro::Task<void> copyTo(QString target);

    // ---- plain SQL (placeholders "?", arguments bound in order) ----
    QCoro::Task<SqlResult> select(QString sql, SqlArgs args = {}, Transaction* tx = nullptr);
    // A statement that changes rows reports `changes` itself (plain SQL
    // cannot tell which tables it touched). Deleting story_chapters rows
    // this way does not delete their cards: use deleteWhere for that.
    QCoro::Task<SqlExecResult> execute(QString sql, SqlArgs args = {}, TableChanges changes = {},
                                       Transaction* tx = nullptr);

    // ---- typed reads; `clauses` is what follows "FROM <table>" ----
    template <class Row>
    QCoro::Task<std::vector<Row>> selectRows(QString clauses = {}, SqlArgs args = {},
                                             Transaction* tx = nullptr) {
        const SqlResult result = co_await select(selectSql(Row::table(), clauses), std::move(args), tx);
        co_return rowsOf<Row>(result);
    }
    // The first row, or nothing.
    template <class Row>
    QCoro::Task<std::optional<Row>> selectFirst(QString clauses, SqlArgs args = {},
                                                Transaction* tx = nullptr) {
        std::vector<Row> rows = co_await selectRows<Row>(std::move(clauses), std::move(args), tx);
        if (rows.empty()) {
            co_return std::nullopt;
        }
        co_return std::move(rows.front());
    }
    // The first row; throws RowNotFoundError when there is none.
    template <class Row>
    QCoro::Task<Row> selectSingle(QString clauses, SqlArgs args = {}, Transaction* tx = nullptr) {
        std::optional<Row> row = co_await selectFirst<Row>(std::move(clauses), std::move(args), tx);
        if (!row) {
            throw RowNotFoundError(Row::table().name());
        }
        co_return std::move(*row);
    }
    // Rows of any query, read by column name; `prefix` for aliased joins.
    template <class Row>
    static std::vector<Row> rowsOf(const SqlResult& result, QStringView prefix = {}) {
        const std::vector<int> columns = mapResultColumns(result, Row::table(), prefix);
        std::vector<Row> rows;
        rows.reserve(result.rows.size());
        for (const SqlRow& values : result.rows) {
            rows.push_back(Row::fromSql(values, columns));
        }
        return rows;
    }

    // ---- typed writes of value sets ("...Companion"), taken by value like
    // every argument here, so temporaries are safe; each validates first:
    // a missing required column or a NULL in a NOT NULL one raises
    // InvalidDataError before any SQL runs.
    template <class Values>
    QCoro::Task<void> insert(Values values, Transaction* tx = nullptr) {
        co_await write(Values::table(), WriteKind::Insert, single(values.columnValues()), {}, {}, tx);
    }
    // Replaces a row with the same primary key.
    template <class Values>
    QCoro::Task<void> insertOrReplace(Values values, Transaction* tx = nullptr) {
        co_await write(Values::table(), WriteKind::InsertOrReplace, single(values.columnValues()), {}, {},
                       tx);
    }
    // Inserts, or on a primary-key conflict updates the present columns.
    template <class Values>
    QCoro::Task<void> upsert(Values values, Transaction* tx = nullptr) {
        co_await write(Values::table(), WriteKind::Upsert, single(values.columnValues()), {}, {}, tx);
    }
    // Inserts all of them as one step: all are validated first, and either all are stored or none.
    template <class Values>
    QCoro::Task<void> insertAll(std::vector<Values> batch, Transaction* tx = nullptr) {
        std::vector<ColumnValues> rows;
        rows.reserve(batch.size());
        for (const Values& values : batch) {
            rows.push_back(values.columnValues());
        }
        co_await write(Values::table(), WriteKind::Insert, std::move(rows), {}, {}, tx);
    }
    // Sets the present columns on the rows matching `condition` (SQL after
    // WHERE; empty means every row). Yields the number of rows changed.
    template <class Values>
    QCoro::Task<qint64> update(Values values, QString condition, SqlArgs args = {},
                               Transaction* tx = nullptr) {
        const SqlExecResult result =
            co_await write(Values::table(), WriteKind::Update, single(values.columnValues()),
                           std::move(condition), std::move(args), tx);
        co_return result.changedRows;
    }
    // Deletes the rows matching `condition`, with the rows that a declared
    // ON DELETE CASCADE names (a chapter's card). Yields the rows deleted.
    template <class Row>
    QCoro::Task<qint64> deleteWhere(QString condition, SqlArgs args = {}, Transaction* tx = nullptr) {
        co_return co_await deleteRows(Row::table(), std::move(condition), std::move(args), tx);
    }

    // ---- several statements in one trip to the worker ----
    // Runs them in order as one step, all or none, and yields each one's
    // count of changed rows. A statement with `requiredRowOf` that changes no
    // row undoes the step and fails with RowNotFoundError naming that table.
    // Without `tx` the step commits by itself; `unsyncedCommit` then lets a
    // power cut (never a crash) undo it, for writes that a later read
    // rebuilds from a file already synced (see SqlConnection).
    struct BatchStatement {
        QString sql;
        SqlArgs args;
        QString requiredRowOf = {};
    };
    enum class CommitDurability { synced, unsyncedCommit };
    QCoro::Task<std::vector<qint64>> executeBatch(std::vector<BatchStatement> statements, TableChanges changes,
                                                  Transaction* tx = nullptr,
                                                  CommitDurability durability = CommitDurability::synced);

    // ---- transactions ----
    // Runs body(tx) between BEGIN and COMMIT and yields what it yields;
    // rolls back and rethrows when anything in it failed. With `outer`, the
    // body joins that transaction instead.
    template <class Body>
    auto transaction(Body body, Transaction* outer = nullptr)
        -> QCoro::Task<typename std::invoke_result_t<Body&, Transaction&>::value_type> {
        using Result = typename std::invoke_result_t<Body&, Transaction&>::value_type;
        if constexpr (std::is_void_v<Result>) {
            std::function<QCoro::Task<void>(Transaction&)> run = [&body](Transaction& tx) {
                return body(tx);
            };
            co_await runTransaction(std::move(run), outer);
        } else {
            std::optional<Result> result;
            std::function<QCoro::Task<void>(Transaction&)> run = [&](Transaction& tx) -> QCoro::Task<void> {
                result.emplace(co_await body(tx));
            };
            co_await runTransaction(std::move(run), outer);
            co_return std::move(*result);
        }
    }

Q_SIGNALS:
    // After each commit (or write outside a transaction), on the event loop;
    // writes of one event-loop turn arrive together.
    void tablesChanged(const quillory::database::TableChanges& changes);

private:
    enum class WriteKind { Insert, InsertOrReplace, Upsert, Update };
    // Wait: a call outside any transaction queues behind it. Owned: the
    // caller holds the transaction gate (BEGIN, COMMIT, ROLLBACK).
    enum class Turn { Wait, Owned };

    static QString selectSql(const TableInfo& table, const QString& clauses);
    // (Not a braced list: GCC 12 miscompiles those inside co_await.)
    static std::vector<ColumnValues> single(ColumnValues values);
    QCoro::Task<SqlExecResult> write(const TableInfo& table, WriteKind kind, std::vector<ColumnValues> rows,
                                     QString condition, SqlArgs conditionArgs, Transaction* tx);
    QCoro::Task<qint64> deleteRows(const TableInfo& table, QString condition, SqlArgs args, Transaction* tx);
    QCoro::Task<void> runTransaction(std::function<QCoro::Task<void>(Transaction&)> body, Transaction* outer);
    template <class T>
    QCoro::Task<T> submit(std::function<T(SqlConnection&)> job, Transaction* tx, Turn turn);
    void checkUsable(Transaction* tx) const;
    void report(const TableChanges& changes, Transaction* tx);
    void publish(const TableChanges& changes);

    QString filePath_;
    std::unique_ptr<DatabaseWorker> worker_;
    int suspendedCalls_ = 0;  // calls waiting for their resumption on the event loop
    AsyncFifoMutex gate_;
    // False from the start of the destructor; coroutines copy it before they
    // suspend and check it when resumed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool closed_ = false;
    TableChanges pending_;
    bool flushQueued_ = false;
};

}  // namespace quillory::database
