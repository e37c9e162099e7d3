/*
 * Turns calls on the event-loop thread into jobs for a worker's SQLite connection and reports
 * committed changes through the tablesChanged signal. Statements go through submit, which waits at
 * gate_ and then awaits a WorkerCall. runTransaction holds that gate from BEGIN to COMMIT or
 * ROLLBACK, and calls given its Transaction skip the wait. A failure inside a transaction is
 * remembered on it, so it rolls back even if the body caught the error. Changes collect on the
 * transaction until it commits, then merge in pending_ and go out together.
 */
#include "data/database/app_database.h"
#include "core/atomic_file_writer.h"
#include "core/file_operations.h"

#include "data/database/database_files.h"
#include "data/database/database_worker.h"
#include "data/database/sql_connection.h"
#include "data/database/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstring>
#include <thread>

namespace quillory::database {
namespace {

using database::quotedIdentifier;
QString quotedIdentifier(const TableInfo& table) { return QLatin1Char('"') + table.name() + QLatin1Char('"'); }

// Awaits one job on the worker. Most statements take microseconds, far less
// than a trip through the event loop, so the caller first waits a moment
// for the result and goes on at once when it is there; otherwise the
// coroutine suspends and resumes on the event loop of `context`.
// Callers see results in submission order: while an earlier call still waits
// for its resumption on the event loop, a later one suspends too and queues
// behind it instead of going on at once. `suspendedCalls` counts those calls;
// it is touched on the event-loop thread only.
// (QCoro copies awaiters, so the call's state is shared with the worker's
// job. `context` outlives the worker: the database joins it before it goes.)
template <class T>
class WorkerCall {
public:
    WorkerCall(DatabaseWorker& worker, QObject* context, int& suspendedCalls, std::function<T(SqlConnection&)> job)
        : worker_(&worker), context_(context), suspendedCalls_(&suspendedCalls), state_(std::make_shared<State>()) {
        state_->job = std::move(job);
    }

    bool await_ready() const noexcept { return false; }

    // Returns true to stay suspended until a queued call resumes the coroutine, false to go
    // straight on to await_resume. Worker and caller race on phase, and whichever changes it
    // second sees what the other did: if the caller set kSuspended first, the worker queues the
    // resumption; if the worker set kDone first, the caller decides. So the handle is never
    // resumed twice.
    bool await_suspend(std::coroutine_handle<> handle) {
        const bool queued =
            worker_->submit([state = state_, context = context_, suspended = suspendedCalls_,
                             handle](LazyConnection& connection) {
                try {
                    state->result.emplace(state->job(connection.get()));
                } catch (...) {
                    state->error = std::current_exception();
                }
                if (state->phase.exchange(kDone, std::memory_order_acq_rel) == kSuspended) {
                    queueResume(context, suspended, handle);
                }
            });
        if (!queued) {
            state_->error = std::make_exception_ptr(DatabaseClosedError());
            return false;
        }
        // With an earlier call still suspended this one could not go on at once anyway, so it
        // skips the wait. Otherwise the thread yields in a loop for about 50 microseconds before
        // giving up.
        if (*suspendedCalls_ == 0) {
            const auto deadline = std::chrono::steady_clock::now() + kQuickWait;
            while (state_->phase.load(std::memory_order_acquire) != kDone &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
        }
        // Counts this call too, so the test below for no earlier waiter is 1, not 0. With two
        // calls still suspended the count becomes 3, and a call already done queues behind them.
        ++*suspendedCalls_;
        int expected = kPending;
        if (state_->phase.compare_exchange_strong(expected, kSuspended, std::memory_order_acq_rel)) {
            return true;  // the worker queues the resumption when it is done
        }
        // Done already: go on at once, unless earlier calls wait to be resumed.
        if (*suspendedCalls_ == 1) {
            --*suspendedCalls_;
            return false;
        }
        queueResume(context_, suspendedCalls_, handle);
        return true;
    }

    T await_resume() {
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        return std::move(*state_->result);
    }

private:
    // Counts down before resuming, because the resumed coroutine may make its next call at once,
    // and that call must not find this one still counted. The call is queued on the context; if
    // that object is destroyed first, Qt drops it and the handle is not resumed.
    static void queueResume(QObject* context, int* suspendedCalls, std::coroutine_handle<> handle) {
        QMetaObject::invokeMethod(
            context,
            [suspendedCalls, handle] {
                --*suspendedCalls;
                handle.resume();
            },
            Qt::QueuedConnection);
    }

    static constexpr int kPending = 0;
    static constexpr int kSuspended = 1;
    static constexpr int kDone = 2;
    static constexpr std::chrono::microseconds kQuickWait{50};

    // Once the job is queued, the worker alone writes result or error, before it sets kDone, and
    // the caller reads them only after that; the ordering on phase replaces a lock.
    struct State {
        std::function<T(SqlConnection&)> job;
        std::optional<T> result;
        std::exception_ptr error;
        std::atomic<int> phase{kPending};
    };

    DatabaseWorker* worker_;
    QObject* context_;
    int* suspendedCalls_;
    std::shared_ptr<State> state_;
};

using Statement = AppDatabase::BatchStatement;

// Runs the statements as one step: inside a savepoint when there is more
// than one, so a failure leaves none of them applied. Yields each one's
// count of changed rows; a statement with `requiredRowOf` that changed none
// fails the step.
std::vector<qint64> runStatements(SqlConnection& connection, const std::vector<Statement>& statements) {
    std::vector<qint64> changed;
    changed.reserve(statements.size());
    const auto run = [&](const Statement& statement) {
        changed.push_back(connection.execute(statement.sql, statement.args).changedRows);
        if (!statement.requiredRowOf.isEmpty() && changed.back() == 0) {
            throw RowNotFoundError(statement.requiredRowOf);
        }
    };
    // One statement needs no savepoint: a missing required row means it changed nothing. An empty
    // list takes the path below and yields no counts.
    if (statements.size() == 1) {
        run(statements.front());
        return changed;
    }
    // Unlike BEGIN, a savepoint also works inside a transaction already open. Outside one it
    // starts a transaction, which the RELEASE of this outermost savepoint commits.
    connection.execute(QStringLiteral("SAVEPOINT quillory_step"));
    try {
        for (const Statement& statement : statements) {
            run(statement);
        }
    } catch (...) {
        // ROLLBACK TO undoes the changes but keeps the savepoint; without the RELEASE it would
        // stay open on the connection after the step.
        connection.execute(QStringLiteral("ROLLBACK TO quillory_step"));
        connection.execute(QStringLiteral("RELEASE quillory_step"));
        throw;
    }
    connection.execute(QStringLiteral("RELEASE quillory_step"));
    return changed;
}

// Runs before any SQL is built. An update may leave required columns out, since their stored
// values stay. The indexes in values must be positions in this table's columns.
void validate(const TableInfo& table, const ColumnValues& values, bool inserting) {
    const auto columns = table.columns();
    std::vector<bool> present(columns.size(), false);
    for (const auto& [index, value] : values) {
        present[static_cast<std::size_t>(index)] = true;
        if (!columns[index].nullable && isNull(value)) {
            throw InvalidDataError(QLatin1String(columns[index].name));
        }
    }
    if (inserting) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].requiredOnInsert() && !present[i]) {
                throw InvalidDataError(QLatin1String(columns[i].name));
            }
        }
    }
}

bool sameColumns(const ColumnValues& left, const ColumnValues& right) {
    return std::ranges::equal(left, right, {}, &ColumnValues::value_type::first,
                              &ColumnValues::value_type::first);
}

// Keeps the order in which insertStatement writes its placeholders, so SQL taken over from another
// row still binds each value to its column.
SqlArgs argumentsOf(const ColumnValues& values) {
    SqlArgs args;
    args.reserve(values.size());
    for (const auto& [index, value] : values) args.push_back(value);
    return args;
}

// Fills names, placeholders and arguments in one loop, so their positions agree. For a table t
// with key id and values for id and name, an upsert reads, quotes aside: INSERT INTO t (id, name)
// VALUES (?, ?) ON CONFLICT (id) DO UPDATE SET name = excluded.name.
Statement insertStatement(const TableInfo& table, const char* verb, const ColumnValues& values, bool upsert) {
    Statement statement;
    QStringList names;
    QStringList placeholders;
    QStringList updates;
    for (const auto& [index, value] : values) {
        const ColumnInfo& column = table.columns()[index];
        names << quotedIdentifier(column.name);
        placeholders << QStringLiteral("?");
        if (index != table.primaryKeyIndex()) {
            updates << quotedIdentifier(column.name) + QLatin1String(" = excluded.") + quotedIdentifier(column.name);
        }
        statement.args.push_back(value);
    }
    statement.sql = QLatin1String(verb) + QLatin1String(" INTO ") + quotedIdentifier(table);
    // An empty column list is not valid SQL. The DEFAULT VALUES form takes no ON CONFLICT clause
    // in SQLite, so this returns before the upsert part.
    if (names.isEmpty()) {
        statement.sql += QLatin1String(" DEFAULT VALUES");
        return statement;
    }
    statement.sql += QLatin1String(" (") + names.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
                     placeholders.join(QLatin1String(", ")) + QLatin1Char(')');
    if (upsert) {
        statement.sql +=
            QLatin1String(" ON CONFLICT (") + quotedIdentifier(table.primaryKey().name) + QLatin1String(") ");
        statement.sql += updates.isEmpty()
                             ? QLatin1String("DO NOTHING")
                             : QLatin1String("DO UPDATE SET ") + updates.join(QLatin1String(", "));
    }
    return statement;
}

QString whereSql(const QString& condition) {
    return condition.trimmed().isEmpty() ? QString() : QLatin1String(" WHERE ") + condition;
}

// Tables whose column references `parent` with ON DELETE CASCADE, and that column.
std::vector<std::pair<const TableInfo*, const ColumnInfo*>> cascadingChildren(const TableInfo& parent) {
    // Matches the declaration's text, so its spelling matters. The space and parenthesis after the
    // name keep a parent called work from matching a reference to work_note.
    const QString needle = QStringLiteral("REFERENCES %1 (").arg(parent.name());
    std::vector<std::pair<const TableInfo*, const ColumnInfo*>> children;
    for (const TableInfo* table : allTables()) {
        for (const ColumnInfo& column : table->columns()) {
            if (column.references == nullptr) {
                continue;
            }
            const QString references = QLatin1String(column.references);
            if (references.startsWith(needle) && references.endsWith(QLatin1String("ON DELETE CASCADE"))) {
                children.emplace_back(table, &column);
            }
        }
    }
    return children;
}

// What a coroutine resumed after its database went awaits: it suspends for
// good, touching nothing of the database.
const std::suspend_always kAbandon;

}  // namespace

// The first failure wins, so a later error that follows from it does not hide the cause.
void Transaction::markFailed(std::exception_ptr error) {
    if (!failure_) {
        failure_ = std::move(error);
    }
}

QString AppDatabase::defaultFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const auto unavailable = [&folder](const QString& why) {
        return DatabaseError(QStringLiteral("no_support_folder"),
                             QStringLiteral("The application-support folder is not available: ") + folder + why);
    };
    if (folder.isEmpty()) {
        throw unavailable(QString());
    }
    // A folder made here must survive a power cut along with the database
    // written into it, so its parent is synced too.
    try {
        files::PosixFileOperations operations;
        files::AtomicFileWriter writer(operations);
        writer.makeFolders(folder);
        writer.syncNewFolders();
    } catch (const files::FileOperationError& error) {
        throw unavailable(QStringLiteral(" (") + error.message() + u')');
    }
    return QDir(folder).filePath(fileName());
}

AppDatabase::AppDatabase(QString filePath, QObject* parent)
    : AppDatabase(std::move(filePath), MigrationStrategy::standard(), parent) {}

// worker_ reads the member filePath_, as the parameter has been moved from by then; filePath_ must
// stay declared before worker_.
AppDatabase::AppDatabase(QString filePath, MigrationStrategy migration, QObject* parent)
    : QObject(parent),
      filePath_(std::move(filePath)),
      worker_(std::make_unique<DatabaseWorker>(filePath_, std::move(migration))) {}

// alive_ turns false first: waiting coroutines hold their own pointer to it and must not touch
// other members once this object is gone. close then joins the worker while its context still
// exists.
AppDatabase::~AppDatabase() {
    *alive_ = false;
    close();
}

qint64 AppDatabase::statementCount() const { return worker_->statementCount(); }

// Blocks until the worker has been joined. closed_ makes checkUsable turn away further calls, and
// the early return lets the destructor follow an explicit close.
void AppDatabase::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    worker_->finishAndJoin();
}

QString AppDatabase::closeReport() const { return worker_->closeReport(); }

// Called before a job is queued and again after a wait at the gate, since the database may have
// closed meanwhile. A transaction counts as ended as soon as its body returns, before COMMIT runs.
void AppDatabase::checkUsable(Transaction* tx) const {
    if (closed_) {
        throw DatabaseClosedError();
    }
    if (tx != nullptr && (!tx->active_ || tx->database_ != this)) {
        throw DatabaseError(QStringLiteral("transaction_finished"),
                            QStringLiteral("The transaction has ended or belongs to another database"));
    }
}

// A call without a transaction waits at the gate, so it cannot land between another caller's BEGIN
// and COMMIT. A call with tx must not wait, because its own transaction holds the gate and both
// would hang; runTransaction passes Turn::Owned for its control statements for the same reason.
template <class T>
QCoro::Task<T> AppDatabase::submit(std::function<T(SqlConnection&)> job, Transaction* tx, Turn turn) {
    checkUsable(tx);
    if (tx == nullptr && turn == Turn::Wait) {
        // Copied into the coroutine frame before the wait, as this object may be destroyed by the
        // time the gate opens and alive_ could then not be read.
        const std::shared_ptr<const bool> alive = alive_;
        co_await gate_.waitTurn();
        if (!*alive) {
            co_await kAbandon;
        }
        checkUsable(nullptr);
    }
    std::exception_ptr error;
    try {
        // Needs no alive check afterwards: a resumption is queued on this object and dropped along
        // with it.
        co_return co_await WorkerCall<T>(*worker_, this, suspendedCalls_, std::move(job));
    } catch (...) {
        error = std::current_exception();
    }
    // Dooms the transaction even if its body catches the exception rethrown below.
    if (tx != nullptr) {
        tx->markFailed(error);
    }
    std::rethrow_exception(error);
}

QCoro::Task<SqlResult> AppDatabase::select(QString sql, SqlArgs args, Transaction* tx) {
    std::function<SqlResult(SqlConnection&)> job = [sql = std::move(sql),
                                                    args = std::move(args)](SqlConnection& connection) {
        return connection.query(sql, args);
    };
    co_return co_await submit<SqlResult>(std::move(job), tx, Turn::Wait);
}

QCoro::Task<SqlExecResult> AppDatabase::execute(QString sql, SqlArgs args, TableChanges changes,
                                                Transaction* tx) {
    std::function<SqlExecResult(SqlConnection&)> job = [sql = std::move(sql),
                                                        args = std::move(args)](SqlConnection& connection) {
        return connection.execute(sql, args);
    };
    const SqlExecResult result = co_await submit<SqlExecResult>(std::move(job), tx, Turn::Wait);
    report(changes, tx);
    co_return result;
}

QCoro::Task<void> AppDatabase::copyTo(QString target) {
    if (QFileInfo::exists(target)) {
        throw DatabaseError(QStringLiteral("backup_failed"), QStringLiteral("The copy's file exists already: ") + target);
    }
    // A log of an earlier file at target would be replayed onto the copy.
    removeDatabaseCompanions(target);
    std::function<SqlExecResult(SqlConnection&)> job = [target](SqlConnection& connection) {
        connection.backupInto(target);
        return SqlExecResult{};
    };
    co_await submit<SqlExecResult>(std::move(job), nullptr, Turn::Wait);
}

QCoro::Task<std::vector<qint64>> AppDatabase::executeBatch(std::vector<BatchStatement> statements,
                                                          TableChanges changes, Transaction* tx,
                                                          CommitDurability durability) {
    // Inside a transaction the COMMIT belongs to runTransaction, so the durability asked for here
    // has no effect.
    const bool unsynced = tx == nullptr && durability == CommitDurability::unsyncedCommit;
    std::function<std::vector<qint64>(SqlConnection&)> job =
        [statements = std::move(statements), unsynced](SqlConnection& connection) {
            std::vector<qint64> changed;
            const auto step = [&] { changed = runStatements(connection, statements); };
            if (unsynced) {
                connection.withUnsyncedCommit(step);
            } else {
                step();
            }
            return changed;
        };
    std::vector<qint64> changed = co_await submit<std::vector<qint64>>(std::move(job), tx, Turn::Wait);
    report(changes, tx);
    co_return changed;
}

QString AppDatabase::selectSql(const TableInfo& table, const QString& clauses) {
    QString sql = QLatin1String("SELECT ") + table.columnList() + QLatin1String(" FROM ") + quotedIdentifier(table);
    if (!clauses.trimmed().isEmpty()) {
        sql += QLatin1Char(' ') + clauses;
    }
    return sql;
}

std::vector<ColumnValues> AppDatabase::single(ColumnValues values) {
    std::vector<ColumnValues> rows;
    rows.push_back(std::move(values));
    return rows;
}

// Checks the whole batch and builds its SQL before anything reaches the worker, then runs it as
// one step, so either all rows are written or none.
QCoro::Task<SqlExecResult> AppDatabase::write(const TableInfo& table, WriteKind kind,
                                              std::vector<ColumnValues> rows, QString condition,
                                              SqlArgs conditionArgs, Transaction* tx) {
    std::vector<Statement> statements;
    try {
        checkUsable(tx);
        statements.reserve(rows.size());
        for (const ColumnValues& values : rows) {
            validate(table, values, kind != WriteKind::Update);
        }
        // The rows of a batch mostly name the same columns, so a row takes
        // the SQL of the row before it when it can.
        const ColumnValues* shapeOfLast = nullptr;
        for (const ColumnValues& values : rows) {
            // statements.back() is the preceding row's here, as an insert kind adds exactly one
            // statement per row. Updates are left out because their arguments also carry
            // conditionArgs. Of rows naming columns 0 and 1, 0 and 1, and 0 alone, the second
            // reuses the first's SQL and the third builds its own.
            if (kind != WriteKind::Update && shapeOfLast != nullptr && sameColumns(*shapeOfLast, values)) {
                statements.push_back({statements.back().sql, argumentsOf(values)});
                continue;
            }
            switch (kind) {
                case WriteKind::Insert:
                    statements.push_back(insertStatement(table, "INSERT", values, false));
                    break;
                case WriteKind::InsertOrReplace:
                    statements.push_back(insertStatement(table, "INSERT OR REPLACE", values, false));
                    break;
                case WriteKind::Upsert:
                    statements.push_back(insertStatement(table, "INSERT", values, true));
                    break;
                case WriteKind::Update: {
                    Statement statement;
                    QStringList sets;
                    for (const auto& [index, value] : values) {
                        sets << quotedIdentifier(table.columns()[index].name) + QLatin1String(" = ?");
                        statement.args.push_back(value);
                    }
                    if (sets.isEmpty()) {
                        break;
                    }
                    statement.sql = QLatin1String("UPDATE ") + quotedIdentifier(table) + QLatin1String(" SET ") +
                                    sets.join(QLatin1String(", ")) + whereSql(condition);
                    // The condition's placeholders come after those of SET. Setting two columns
                    // where id = ? binds the two new values first and the id third.
                    statement.args.insert(statement.args.end(), conditionArgs.begin(), conditionArgs.end());
                    statements.push_back(std::move(statement));
                    break;
                }
            }
            shapeOfLast = &values;
        }
    } catch (...) {
        if (tx != nullptr) {
            tx->markFailed(std::current_exception());
        }
        throw;
    }
    if (statements.empty()) {
        co_return SqlExecResult{};
    }
    std::function<qint64(SqlConnection&)> job = [statements =
                                                     std::move(statements)](SqlConnection& connection) {
        const std::vector<qint64> counts = runStatements(connection, statements);
        qint64 total = 0;
        for (const qint64 count : counts) {
            total += count;
        }
        return total;
    };
    const qint64 changed = co_await submit<qint64>(std::move(job), tx, Turn::Wait);
    if (changed > 0) {
        report({{table.name(), kind == WriteKind::Update ? ChangeKind::Update : ChangeKind::Insert}}, tx);
    }
    co_return SqlExecResult{changed, 0};
}

// Each child is deleted through a subquery that repeats the caller's condition on the parent,
// which would find nothing once the parent rows are gone. With id = ? it runs DELETE FROM child
// WHERE t_id IN (SELECT id FROM t WHERE id = ?), then DELETE FROM t WHERE id = ?, each with its
// own arguments.
QCoro::Task<qint64> AppDatabase::deleteRows(const TableInfo& table, QString condition, SqlArgs args,
                                            Transaction* tx) {
    const QString where = whereSql(condition);
    std::vector<Statement> statements;
    // Foreign keys are not enforced, so a declared cascade is carried out
    // here, children first, in the same step.
    for (const auto& [child, column] : cascadingChildren(table)) {
        statements.push_back({QLatin1String("DELETE FROM ") + quotedIdentifier(*child) + QLatin1String(" WHERE ") +
                                  quotedIdentifier(column->name) + QLatin1String(" IN (SELECT ") +
                                  quotedIdentifier(table.primaryKey().name) + QLatin1String(" FROM ") + quotedIdentifier(table) +
                                  where + QLatin1Char(')'),
                              args});
    }
    statements.push_back({QLatin1String("DELETE FROM ") + quotedIdentifier(table) + where, std::move(args)});
    // The parent's own count is the caller's answer.
    std::function<qint64(SqlConnection&)> job = [statements =
                                                     std::move(statements)](SqlConnection& connection) {
        return runStatements(connection, statements).back();
    };
    const qint64 deleted = co_await submit<qint64>(std::move(job), tx, Turn::Wait);
    if (deleted > 0) {
        report({{table.name(), ChangeKind::Delete}}, tx);
    }
    co_return deleted;
}

// Holds the gate from before BEGIN until after COMMIT or ROLLBACK, so statements from outside
// wait. An exception from the body or a failure remembered on tx causes the rollback and is
// rethrown at the end. With outer given, the body joins that transaction, and neither BEGIN nor
// COMMIT is sent for it.
QCoro::Task<void> AppDatabase::runTransaction(std::function<QCoro::Task<void>(Transaction&)> body,
                                              Transaction* outer) {
    if (outer != nullptr) {
        checkUsable(outer);
        std::exception_ptr error;
        try {
            co_await body(*outer);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            // The nested body has no savepoint of its own, so its writes cannot be undone alone;
            // marking outer rolls back everything even if the caller catches this.
            outer->markFailed(error);
            std::rethrow_exception(error);
        }
        co_return;
    }

    checkUsable(nullptr);
    const std::shared_ptr<const bool> alive = alive_;
    // Once the gate is held, errors are collected in error instead of thrown, because leaving
    // early would skip gate_.unlock and block the callers behind it.
    co_await gate_.lock();
    if (!*alive) {
        co_await kAbandon;
    }
    Transaction tx(this);
    const auto control = [](const char* sql) -> std::function<SqlExecResult(SqlConnection&)> {
        return [sql](SqlConnection& connection) { return connection.execute(QLatin1String(sql)); };
    };
    std::function<SqlExecResult(SqlConnection&)> begin = control("BEGIN");
    std::function<SqlExecResult(SqlConnection&)> commit = control("COMMIT");
    std::function<SqlExecResult(SqlConnection&)> rollback = control("ROLLBACK");
    std::exception_ptr error;
    try {
        checkUsable(nullptr);
        co_await submit<SqlExecResult>(std::move(begin), nullptr, Turn::Owned);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        try {
            co_await body(tx);
        } catch (...) {
            error = std::current_exception();
        }
        // A body may wait for something other than this database and come
        // back after it went.
        if (!*alive) {
            co_await kAbandon;
        }
        if (!error && tx.failure_) {
            // Something failed inside and the body went on: the whole transaction goes.
            error = tx.failure_;
        }
        // Ended before COMMIT is queued, so a call that still holds tx is refused instead of
        // running after the commit.
        tx.active_ = false;
        if (!error) {
            try {
                co_await submit<SqlExecResult>(std::move(commit), nullptr, Turn::Owned);
            } catch (...) {
                error = std::current_exception();
            }
        }
        // Also follows a failed COMMIT, which can leave the transaction open. After close, submit
        // would only throw.
        if (error && !closed_) {
            try {
                co_await submit<SqlExecResult>(std::move(rollback), nullptr, Turn::Owned);
            } catch (...) {
                // SQLite may have rolled back by itself already.
            }
        }
    }
    tx.active_ = false;
    if (!error) {
        // Queued before the waiters run, so notifications keep commit order.
        publish(tx.changes_);
    }
    gate_.unlock();
    if (error) {
        std::rethrow_exception(error);
    }
}

// Inside a transaction changes are only collected, because a rollback may still undo them. Outside
// one the statement has succeeded, so they are published right away.
void AppDatabase::report(const TableChanges& changes, Transaction* tx) {
    if (changes.isEmpty()) {
        return;
    }
    if (tx != nullptr) {
        tx->changes_.addAll(changes);
    } else {
        publish(changes);
    }
}

// The first call queues a flush and later ones only add to pending_ until it runs, so three writes
// before the next event-loop turn give one tablesChanged with all their changes.
void AppDatabase::publish(const TableChanges& changes) {
    if (changes.isEmpty()) {
        return;
    }
    pending_.addAll(widenTableChanges(changes));
    if (flushQueued_) {
        return;
    }
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Flag and set are cleared before the signal, so a slot that publishes again queues a
            // new flush instead of adding to the one being emitted.
            flushQueued_ = false;
            const TableChanges due = std::exchange(pending_, {});
            Q_EMIT tablesChanged(due);
        },
        Qt::QueuedConnection);
}

}  // namespace quillory::database

#include "moc_app_database.cpp"
