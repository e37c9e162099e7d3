// Upgrading a version-3 file with 50,000 chapters and 20,000 blocks to the
// current schema: the version check with every step it runs, the story
// indexes built over those rows included, one transaction.

#include "historical_schema.h"

#include "data/database/schema_migration.h"
#include "data/database/sql_connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory::database;

namespace {

// Writes the file that each pass later copies. The schema is created at version 3 first, then
// filled over a separate connection.
void fillVersion3File(const QString& path) {
    test::createDatabaseAtVersion(path, 3);
    SqlConnection connection(path);
    connection.open();
    // One transaction around all 70,001 inserts; otherwise SQLite would commit each of them on its
    // own, which makes filling the file far slower.
    connection.execute(QStringLiteral("BEGIN"));
    // The work comes first because each chapter and block below names it as its work_id.
    connection.execute(QStringLiteral(
        "INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('work', 'Work', 1, 1)"));
    for (int i = 0; i < 50000; ++i) {
        connection.execute(
            QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, summary, created_at, "
                           "updated_at) VALUES (?, 'work', ?, ?, ?, 1, 1)"),
            {QStringLiteral("chapter-%1").arg(i), QStringLiteral("Chapter %1").arg(i), qint64{i},
             QStringLiteral("A short summary of chapter %1.").arg(i)});
    }
    for (int i = 0; i < 20000; ++i) {
        connection.execute(
            QStringLiteral("INSERT INTO story_blocks (id, work_id, kind, title, payload_json, "
                           "created_at, updated_at) VALUES (?, 'work', 'character', ?, ?, 1, 1)"),
            {QStringLiteral("block-%1").arg(i), QStringLiteral("Block %1").arg(i),
             QStringLiteral("{\"note\":\"block %1\"}").arg(i)});
    }
    // Must run before the connection goes out of scope, since SQLite rolls back a transaction
    // still open when its connection closes.
    connection.execute(QStringLiteral("COMMIT"));
}

void UpgradeVersion3FileToCurrent(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("v3.sqlite"));
    const QString path = dir.filePath(QStringLiteral("app_flutter.sqlite"));
    fillVersion3File(original);
    const MigrationStrategy migration = MigrationStrategy::standard();
    for (auto _ : state) {
        state.PauseTiming();
        // The upgrade changes the file, so each pass starts from a new copy of the original. The
        // old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        QFile::copy(original, path);
        SqlConnection connection(path);
        connection.open();
        state.ResumeTiming();
        // The only timed step; copying, opening, checking and closing happen with the clock
        // stopped.
        runVersionCheck(connection, migration);
        state.PauseTiming();
        // Guards against a quick time from a check that did not bring the file to the current
        // version.
        if (connection.userVersion() != kSchemaVersion) {
            state.SkipWithError("not upgraded");
        }
        // Closed before the next pass removes and replaces the file.
        connection.close();
        state.ResumeTiming();
    }
}

}  // namespace

// A fixed count of five passes: the library would otherwise choose it from the timed part alone,
// without regard to the copying done off the clock.
BENCHMARK(UpgradeVersion3FileToCurrent)->Unit(benchmark::kMillisecond)->Iterations(5);
