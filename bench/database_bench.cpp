// The local database from the event loop: a one-row select round trip,
// 10,000 inserts in one transaction, and 50 live queries after one update;
// and on the connection itself 10,000 single-row commits in the write-ahead
// log against the rollback journal, each synced (run it from the real disk,
// or set QUILLORY_BENCH_DIR).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/live_query.h"
#include "data/database/sql_connection.h"
#include "data/database/tables.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quillory::database;

namespace {

// Measures the database at two levels: most benchmarks wait on AppDatabase coroutines with
// QCoro::waitFor, while the last one calls a SqlConnection directly. The rows come from one helper
// that derives id and title from an index, so the benchmarks can address a row by its known id.
// Where percentiles are wanted, each operation is timed on its own and the samples are sorted
// afterwards. The live-query benchmark instead turns the event loop until all its queries have
// caught up with an update.
StoryWorksCompanion work(int index) {
    return {.id = QStringLiteral("work-%1").arg(index),
            .title = QStringLiteral("Work %1").arg(index),
            .createdAt = 1000,
            .updatedAt = 1000};
}

// Inserts work-0 to work-(count - 1), each awaited before the next and each given the open
// transaction, so they share one commit. The database is held by reference and must outlive the
// task; the callers ensure this by waiting for it.
QCoro::Task<void> insertMany(AppDatabase& db, int count) {
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        for (int i = 0; i < count; ++i) {
            co_await db.insert(work(i), &tx);
        }
    });
}

void SelectOneRowRoundTrip(benchmark::State& state) {
    state.counters["target_p50_ms"] = 0.3;
    quillory::bench::application();
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(AppDatabase::fileName()));
    QCoro::waitFor(db.insert(work(1)));
    std::vector<qint64> nanos;
    QElapsedTimer timer;
    // The samples are taken by hand because percentiles need the single times; storing a sample
    // happens after its time is read.
    for (auto _ : state) {
        timer.start();
        auto row = QCoro::waitFor(
            db.selectFirst<StoryWork>(QStringLiteral("WHERE id = ?"), {QStringLiteral("work-1")}));
        nanos.push_back(timer.nsecsElapsed());
        benchmark::DoNotOptimize(row);
    }
    std::sort(nanos.begin(), nanos.end());
    // The index is taken from the sorted samples: with 1,000 of them p50 is element 500 and p99
    // element 990. A single sample serves as both.
    state.counters["p50_ms"] = static_cast<double>(nanos[nanos.size() / 2]) / 1e6;
    state.counters["p99_ms"] = static_cast<double>(nanos[nanos.size() * 99 / 100]) / 1e6;
}
BENCHMARK(SelectOneRowRoundTrip);

void TenThousandInsertsInOneTransaction(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::application();
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration inserts the same ids, so each one starts from a new, empty database.
        QTemporaryDir dir;
        AppDatabase db(dir.filePath(AppDatabase::fileName()));
        QCoro::waitFor(db.select(QStringLiteral("SELECT 1")));  // opens and creates the file
        state.ResumeTiming();
        QCoro::waitFor(insertMany(db, 10000));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(TenThousandInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

void TenThousandInsertsAsOneBatch(benchmark::State& state) {
    quillory::bench::application();
    // Built once outside the loop and passed as an lvalue, so every iteration inserts the same
    // 10,000 rows as the transaction benchmark and the two times can be compared.
    std::vector<StoryWorksCompanion> batch;
    for (int i = 0; i < 10000; ++i) {
        batch.push_back(work(i));
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        AppDatabase db(dir.filePath(AppDatabase::fileName()));
        QCoro::waitFor(db.select(QStringLiteral("SELECT 1")));
        state.ResumeTiming();
        QCoro::waitFor(db.insertAll(batch));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(TenThousandInsertsAsOneBatch)->Unit(benchmark::kMillisecond);

void FiftyLiveQueriesAfterOneUpdate(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    quillory::bench::application();
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(AppDatabase::fileName()));
    QCoro::waitFor(insertMany(db, 100));
    // Held by pointer so that each query keeps its address while the vector grows. The vector is
    // declared after the database and so is destroyed before it.
    std::vector<std::unique_ptr<LiveQuery<std::vector<StoryWork>>>> queries;
    for (int i = 0; i < 50; ++i) {
        queries.push_back(std::make_unique<LiveQuery<std::vector<StoryWork>>>(
            db, QStringList{QStringLiteral("story_works")},
            [&db] { return db.selectRows<StoryWork>(QStringLiteral("ORDER BY updated_at DESC LIMIT 20")); }));
    }
    // True once every query has completed at least the given number of runs and none is still
    // running; checking the count alone would miss a run in progress.
    const auto settled = [&](int runs) {
        return std::all_of(queries.begin(), queries.end(), [&](const auto& query) {
            return query->completedRuns() >= runs && !query->isRunning();
        });
    };
    int runs = 1;
    // Waits for the first run of each query before measuring. WaitForMoreEvents sleeps until an
    // event arrives instead of spinning.
    while (!settled(runs)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The rows start with updated_at 1000, so the first update writes 2001 and puts work-1 at the
    // head of the ordered result; each later one writes a new, higher value.
    qint64 stamp = 2000;
    for (auto _ : state) {
        // Raised before the update: the first iteration waits for run 2 of every query, the next
        // for run 3.
        ++runs;
        QCoro::waitFor(db.update(StoryWorksCompanion{.updatedAt = ++stamp}, QStringLiteral("id = ?"),
                                 {QStringLiteral("work-1")}));
        while (!settled(runs)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}
BENCHMARK(FiftyLiveQueriesAfterOneUpdate)->Unit(benchmark::kMillisecond);

// Arg 0: the write-ahead log; 1: the rollback journal. Every commit synced.
void TenThousandSingleRowCommits(benchmark::State& state) {
    quillory::bench::application();
    const bool writeAheadLog = state.range(0) == 0;
    for (auto _ : state) {
        QTemporaryDir dir(quillory::bench::benchFolder(QStringLiteral("database-commits-bench")));
        SqlConnection connection(dir.filePath(AppDatabase::fileName()));
        connection.open();
        // The journal mode is set before the table is made, so every measured commit uses it.
        if (writeAheadLog) {
            connection.useWriteAheadLog();
        } else {
            connection.execute(QStringLiteral("PRAGMA journal_mode = DELETE;"));
        }
        connection.execute(QStringLiteral("CREATE TABLE commits (id INTEGER PRIMARY KEY, body TEXT)"));
        std::vector<qint64> nanos;
        nanos.reserve(10000);
        QElapsedTimer timer;
        for (int i = 0; i < 10000; ++i) {
            timer.start();
            // No transaction is open here, so SQLite commits each insert by itself, and that
            // commit is part of the sample.
            connection.execute(QStringLiteral("INSERT INTO commits (body) VALUES (?)"), {QStringLiteral("row %1").arg(i)});
            nanos.push_back(timer.nsecsElapsed());
        }
        std::sort(nanos.begin(), nanos.end());
        state.counters["p50_ms"] = static_cast<double>(nanos[nanos.size() / 2]) / 1e6;
        state.counters["p95_ms"] = static_cast<double>(nanos[nanos.size() * 95 / 100]) / 1e6;
        // Asks the connection for the mode in use rather than repeating the argument.
        state.counters["wal"] = connection.writesAheadLog() ? 1 : 0;
    }
}
// One iteration is enough for the percentiles, since it already yields 10,000 samples.
BENCHMARK(TenThousandSingleRowCommits)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
