// The recovery of old cloud backups as its page runs it, against the local
// fake account server: the files listed (pages of 200), downloaded one
// after the other and decoded as UTF-8, then prepared by the batch
// coordinator; and the prepared batch imported into a fresh workspace and
// database on the real disk. Two shapes: 100 documents of 20 chapters of
// about 2,500 Chinese characters each, and 500 documents of one chapter.
// `peak_growth_mb` is the growth of the peak resident size over the step.

#include "bench_support.h"
#include "fake_quillory_server.h"
#include "legacy_fixtures.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;
using quillory::test::FakeQuilloryServer;

// Returns the number from the first status line that starts with `field`, which callers pass with
// its colon. For "VmRSS:" the cut drops seven characters, the name and the tab after it, so
// "VmRSS:   20480 kB" is trimmed, split at the space and read as 20480.
qint64 cloudBatchBenchStatusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    }
    // No line matched, so the caller gets 0 and not an error.
    return 0;
}

// Prepares a peak measurement. The freed heap goes back to the system first, because writing 5 to
// clear_refs sets the peak (VmHWM) to the resident size of that moment; in the other order the new
// peak would still count the freed pages.
void cloudBatchBenchResetPeak() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Every id of one book made its own, so that no two documents share a target.
void cloudBatchBenchRename(fixtures::LegacyBookRecords& records, const std::string& prefix) {
    // Prefixes the id and the fields that refer to other ids alike, so links inside a book still
    // match: with prefix "f3-", an id "a" and a "bid" of "a" both become "f3-a". Keys that are
    // absent or not strings are left alone.
    const auto renamed = [&prefix](json::Json& record) {
        for (const char* key : {"id", "bid", "parentid", "from", "to"}) {
            if (record.contains(key) && record[key].is_string())
                record[key] = prefix + record[key].get<std::string>();
        }
    };
    renamed(records.book);
    for (json::Json* list : {&records.topics, &records.actors, &records.actorLines}) {
        for (json::Json& record : *list) renamed(record);
    }
}

// The fake server with one source, the listing in pages of 200, and the documents.
struct CloudBatchBenchServer {
    // Builds every document up front, so no request has to generate one. The handlers capture
    // `items` and `documents` by value because both are locals of this constructor and the
    // handlers run after it has returned.
    explicit CloudBatchBenchServer(int files, int chapters) {
        QHash<QString, QByteArray> documents;
        json::Json items = json::Json::array();
        for (int i = 0; i < files; ++i) {
            fixtures::LegacyBookRecords book = fixtures::legacyBook({.volumes = 1,
                                                                     .sectionsPerVolume = chapters,
                                                                     .charactersPerSection = 2'500,
                                                                     .actors = 2,
                                                                     .lines = 1});
            // The renaming has to come before the book is serialized below, or the documents would
            // all carry the same ids.
            cloudBatchBenchRename(book, "f" + std::to_string(i) + "-");
            const QString id = QStringLiteral("f%1").arg(i);
            // Stored under the same id the listing hands out, which is how the download handler
            // finds it again.
            documents.insert(id, fixtures::legacyBookQdoc(book));
            items.push_back({{"id", json::toUtf8(id)},
                             {"name", json::toUtf8(id + QStringLiteral(".qdoc"))},
                             {"source", "s1"}});
        }
        server.respond(QStringLiteral("GET"), QStringLiteral("/migration/ambrel/cloud-backups/sources"),
                       [](const FakeQuilloryServer::Request&, int) {
                           return FakeQuilloryServer::answerJson(
                               200, json::Json{{"sources", {{{"id", "s1"}, {"label", "Old"}}}}});
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/migration/ambrel/cloud-backups"),
                       [items](const FakeQuilloryServer::Request& request, int) {
                           // A cursor is the index of the page's first item. The seven characters
                           // of "cursor=" are cut off, so "cursor=200" starts at 200; a request
                           // without a cursor starts at 0.
                           const int start =
                               request.query.startsWith(u"cursor=") ? request.query.mid(7).toInt() : 0;
                           json::Json page{{"items", json::Json::array()}};
                           for (int i = start; i < std::min<int>(start + 200, int(items.size())); ++i)
                               page["items"].push_back(items[i]);
                           // The cursor is sent only while items remain, and its absence ends the
                           // client's loop. With 500 files the pages start at 0, 200 and 400, and
                           // the last has none since 600 is past the end; 100 files fit on one
                           // page.
                           if (start + 200 < int(items.size()))
                               page["nextCursor"] = std::to_string(start + 200);
                           return FakeQuilloryServer::answerJson(200, page);
                       });
        // The id is the part of the path after the last slash. An id that is not in the table is
        // answered with status 200 and an empty body.
        server.servePrefix(QStringLiteral("GET"), QStringLiteral("/migration/ambrel/cloud-backups/"),
                           [documents](const FakeQuilloryServer::Request& request) {
                               return FakeQuilloryServer::answer(
                                   200, documents.value(request.path.section(u'/', -1)));
                           });
    }
    FakeQuilloryServer server;
};

// One iteration's client side: a repository that talks to the fake server with a fixed token, and
// a batch coordinator over a new database and workspace folder.
struct CloudBatchBenchSpace {
    explicit CloudBatchBenchSpace(const QString& base) {
        LegacyBridgeServices bridge;
        bridge.apiBaseUrl = [base] { return base; };
        bridge.accessToken = [] { return std::optional<QString>(QStringLiteral("bench-token")); };
        repository = std::make_shared<LegacyCloudBackupRepository>(bridge);
    }
    // Closes the database while its folder still exists: members are destroyed in reverse order
    // after this body, so `dir`, declared first, goes last.
    ~CloudBatchBenchSpace() { db->close(); }

    // The page's load: sources, every page of files, each download decoded, then the batch prepared.
    LegacyQdocCloudBatchPreview load() {
        // The sources are not used afterwards; the request is made because its time belongs to the
        // page's load.
        test::run(repository->listSources());
        QList<LegacyQdocCloudBatchCandidate> candidates;
        std::optional<QString> cursor;
        // The first request goes out without a cursor, so the body has to run once before there is
        // anything to test.
        do {
            const LegacyCloudBackupPage page = test::run(repository->listBackups(cursor));
            for (const LegacyCloudBackupRemoteFile& file : page.items) {
                const LegacyCloudBackupDownloadedFile downloaded = test::run(repository->download(file));
                // Bytes that do not decode as UTF-8 give an empty text, so the file still reaches
                // the batch as a candidate under its id and name.
                candidates.append(
                    {file.id, file.name, text::decodeUtf8Strict(downloaded.bytes).value_or(QString())});
            }
            cursor = page.nextCursor;
        } while (cursor);
        return test::run(batch.prepare(std::move(candidates)));
    }

    // The order of the members matters: `root` and the database path are derived from `dir`, and
    // the coordinator takes `db` and `files`, so each must be declared after what it uses.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("legacy-cloud-batch"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda reads `root` through `this`, so a space must stay at its address; the benchmarks
    // hold it in a unique_ptr.
    std::shared_ptr<LegacyImportFileStoreIo> files = std::make_shared<LegacyImportFileStoreIo>(
        [this] { return root; }, std::make_shared<files::PosixFileOperations>());
    LegacyQdocCloudBatchMigrationCoordinator batch{std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(
        legacyFileMigrationFactories(db, files, SystemClock::instance()))};
    std::shared_ptr<LegacyCloudBackupRepository> repository;
};

// Targets: 100 × 20 chapters ≤ 6 s with growth ≤ 500 MB; 500 × 1 chapter ≤ 4 s.
void BM_ListDownloadPrepare(benchmark::State& state) {
    state.counters["target_time_ms"] = state.range(0) == 100 ? 6000 : 4000;
    state.counters["target_peak_growth_mb"] = 500;
    bench::application();
    // The server and its documents are made once, outside the timed loop, and serve every
    // iteration.
    const CloudBatchBenchServer served(int(state.range(0)), int(state.range(1)));
    qint64 growthKib = 0;
    qint64 importable = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<CloudBatchBenchSpace>(served.server.apiBaseUrl());
        // The peak is reset before the baseline is read, so both start from about the same size
        // and the difference is what the load adds.
        cloudBatchBenchResetPeak();
        const qint64 before = cloudBatchBenchStatusKib("VmRSS:");
        state.ResumeTiming();
        importable = space->load().importableFileCount();
        state.PauseTiming();
        // Keeps the worst iteration. A peak of 307,200 KiB over a baseline of 102,400 KiB is a
        // growth of 204,800 KiB, reported as 200 MB.
        growthKib = std::max(growthKib, cloudBatchBenchStatusKib("VmHWM:") - before);
        // Destroyed while the clock is stopped, so closing the database and removing the folder
        // are not measured.
        space.reset();
        state.ResumeTiming();
    }
    state.counters["importable"] = double(importable);
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
// The first argument is the number of files, which also selects the time target, and the second
// the chapters in each file.
BENCHMARK(BM_ListDownloadPrepare)
    ->Args({100, 20})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Target: 100 × 20 chapters imported ≤ 10 s with growth ≤ 500 MB.
void BM_ImportBatch(benchmark::State& state) {
    state.counters["target_time_ms"] = 10000;
    state.counters["target_peak_growth_mb"] = 500;
    bench::application();
    const CloudBatchBenchServer served(100, 20);
    qint64 growthKib = 0;
    qint64 imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<CloudBatchBenchSpace>(served.server.apiBaseUrl());
        // The load is only preparation here and stays untimed; the import is then called with the
        // fingerprint and batch id of this preview.
        const LegacyQdocCloudBatchPreview preview = space->load();
        // Reset after the load, so the memory peak of downloading and preparing is not charged to
        // the import. What the preview still holds is part of the baseline.
        cloudBatchBenchResetPeak();
        const qint64 before = cloudBatchBenchStatusKib("VmRSS:");
        state.ResumeTiming();
        imported =
            test::run(space->batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId))
                .importedCount();
        state.PauseTiming();
        growthKib = std::max(growthKib, cloudBatchBenchStatusKib("VmHWM:") - before);
        space.reset();
        state.ResumeTiming();
    }
    state.counters["imported"] = double(imported);
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
BENCHMARK(BM_ImportBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
