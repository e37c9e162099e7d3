// The two single-file legacy imports over a one-million-word legacy book
// (one work, 2,000 section topics of about 2,500 Chinese characters, 200
// actors, 300 lines), as the pages run them: its backup archive and its
// cloud-document twin prepared by their coordinators (read, decoded,
// planned and audited on the thread pool), then imported after the
// confirmation into a fresh workspace and database on the real disk. Each
// step reports the longest the event loop went without its 5 ms timer
// (`stall_ms`) and the growth of the peak resident size (`peak_growth_mb`).

#include "bench_support.h"
#include "legacy_fixtures.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 fileImportBenchStatusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Gives freed memory back and starts the next peak at the current size.
void fileImportBenchResetPeak() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

const fixtures::LegacyBookRecords& fileImportBenchBook() {
    static const fixtures::LegacyBookRecords book = fixtures::legacyBook({.actors = 200, .lines = 300});
    return book;
}

const QByteArray& fileImportBenchArchive() {
    static const QByteArray archive = fixtures::archive(LegacySnapshotExtractor().extract(
        LegacyBackupSourcePlatform::android,
        fixtures::envelope(fixtures::legacyBookEntries(fileImportBenchBook()))));
    return archive;
}

const QByteArray& fileImportBenchQdoc() {
    static const QByteArray document = fixtures::legacyBookQdoc(fileImportBenchBook());
    return document;
}

// A workspace root and database in a new folder on the real disk, with both coordinators over them.
struct FileImportBenchSpace {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("legacy-file-import"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<LegacyImportFileStoreIo> files = std::make_shared<LegacyImportFileStoreIo>(
        [this] { return root; }, std::make_shared<files::PosixFileOperations>());
    LegacyFileMigrationFactories factories = legacyFileMigrationFactories(db, files, SystemClock::instance());
    LegacyArchiveFileMigrationCoordinator archives{factories};
    LegacyQdocCloudFileMigrationCoordinator documents{factories};
    ~FileImportBenchSpace() { db->close(); }
};

// The longest time the event loop went without running a 5 ms timer.
class FileImportBenchStallWatch {
public:
    FileImportBenchStallWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, double(sinceTick_.nsecsElapsed()) / 1e6 - 5.0);
            sinceTick_.restart();
        });
        sinceTick_.start();
        timer_.start();
    }
    double longestMs() const { return std::max(0.0, longest_); }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    double longest_ = 0;
};

struct FileImportBenchPreview {
    QString fingerprint;
    QString previewId;
};

FileImportBenchPreview fileImportBenchPrepare(FileImportBenchSpace& space, bool archive) {
    if (archive) {
        const LegacyArchiveFileMigrationPreview preview =
            test::run(space.archives.prepare(fileImportBenchArchive(), QStringLiteral("book.qnlegacy")));
        return {preview.fingerprint, preview.previewId};
    }
    const LegacyQdocCloudFileMigrationPreview preview =
        test::run(space.documents.prepare(QStringLiteral("book.qdoc"), fileImportBenchQdoc()));
    return {preview.fingerprint, preview.previewId};
}

void fileImportBenchImport(FileImportBenchSpace& space, bool archive, const FileImportBenchPreview& preview) {
    if (archive) {
        test::run(space.archives.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId));
    } else {
        test::run(space.documents.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId));
    }
}

// Target: ≤ 3 s, the event loop never held more than 100 ms, growth ≤ 600 MB.
void BM_PrepareFile(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_growth_mb"] = 600;
    bench::application();
    const bool archive = state.range(0) == 1;
    archive ? fileImportBenchArchive() : fileImportBenchQdoc();
    double stall = 0;
    qint64 growthKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<FileImportBenchSpace>();
        fileImportBenchResetPeak();
        const qint64 before = fileImportBenchStatusKib("VmRSS:");
        state.ResumeTiming();
        {
            FileImportBenchStallWatch watch;
            benchmark::DoNotOptimize(fileImportBenchPrepare(*space, archive).previewId.size());
            stall = std::max(stall, watch.longestMs());
        }
        state.PauseTiming();
        growthKib = std::max(growthKib, fileImportBenchStatusKib("VmHWM:") - before);
        space.reset();
        state.ResumeTiming();
    }
    state.SetLabel(archive ? "archive" : "qdoc");
    state.counters["stall_ms"] = stall;
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
BENCHMARK(BM_PrepareFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: ≤ 8 s, the event loop never held more than 100 ms, growth ≤ 600 MB.
void BM_ImportFile(benchmark::State& state) {
    state.counters["target_time_ms"] = 8000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_growth_mb"] = 600;
    bench::application();
    const bool archive = state.range(0) == 1;
    double stall = 0;
    qint64 growthKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<FileImportBenchSpace>();
        const FileImportBenchPreview preview = fileImportBenchPrepare(*space, archive);
        fileImportBenchResetPeak();
        const qint64 before = fileImportBenchStatusKib("VmRSS:");
        state.ResumeTiming();
        {
            FileImportBenchStallWatch watch;
            fileImportBenchImport(*space, archive, preview);
            stall = std::max(stall, watch.longestMs());
        }
        state.PauseTiming();
        growthKib = std::max(growthKib, fileImportBenchStatusKib("VmHWM:") - before);
        space.reset();
        state.ResumeTiming();
    }
    state.SetLabel(archive ? "archive" : "qdoc");
    state.counters["stall_ms"] = stall;
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
BENCHMARK(BM_ImportFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
