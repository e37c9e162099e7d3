// The works backup package of a one-million-word book: writing it, its
// preview and its restore, and clearing the cache of a workspace of 10,000
// files, through the real database and folders.

#include "bench_support.h"
#include "task_runner.h"

#include "data/database/app_database.h"
#include "features/settings/data/io_data_management_service.h"
#include "platform/preferences/preference_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

using namespace quillory;

// Each benchmark lays out a throwaway library in a temporary folder, with database rows and
// workspace files that name the same paths, and then drives the data management service over it.
// The fixture is filled before the measured loop, so its cost stays out of the benchmark time. In
// the backup benchmark the three calls form a chain: the path the backup returns is what the
// preview and the restore read. The targets are reported as counters beside the measured values,
// and nothing here compares the two.
qint64 dataBenchPeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in KiB and is the highest resident size so far in the process, so it never
    // falls. Only the difference of two readings says something about the work between them.
    return usage.ru_maxrss;
}

// The member initialisers at the end run before the constructor body, so the database object has
// its path before the support folder is made. The body must therefore run before the first
// statement is sent.
struct DataBenchLibrary {
    DataBenchLibrary() {
        bench::application();
        for (const QString& folder : {support, temporary, cache}) QDir().mkpath(folder);
        settings::DataManagementServiceParams params;
        params.database = db;
        params.appVersion = QStringLiteral("1.0.0+1");
        params.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        params.folders = {support, temporary, cache};
        service = std::make_shared<settings::IoDataManagementService>(std::move(params));
    }
    // Runs before any member is destroyed, so the database is closed while its folder still
    // exists; the temporary folder goes last.
    ~DataBenchLibrary() { db->close(); }

    // Missing parent folders are made first, and a file that exists is truncated.
    // "works/w/chapters/c0.md" lands in support/nouvra_workspace/works/w/chapters/c0.md.
    void write(const QString& relative, const QByteArray& bytes) const {
        const QString path = QDir(support).filePath(QStringLiteral("nouvra_workspace/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // 2,000 chapters of about 2,500 Chinese characters, 10,000 blocks, 5,000
    // graph nodes, 200 snapshots and 20 pictures of 500 KB.
    void fillBook() {
        // Statements are only collected here and run together at the end. Their order keeps each
        // work, graph and chapter ahead of the rows that name its id.
        std::vector<database::AppDatabase::BatchStatement> rows;
        rows.push_back({QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('w', '长篇', 1, 1)"), {}});
        rows.push_back({QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) "
                                       "VALUES ('g', 'w', 'bond', '关系', 1, 1)"),
                        {}});
        // The sentence has 16 characters, so 156 repeats give 2,496 characters, or 7,488 bytes in
        // UTF-8 at three bytes each.
        const QByteArray chapter = QStringLiteral("夜色沉沉，城门之外的风吹过长街。").repeated(156).toUtf8();
        for (int i = 0; i < 2000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, created_at, updated_at) "
                                           "VALUES (?, 'w', ?, ?, 1, 1)"),
                            database::sqlArgs(QStringLiteral("c%1").arg(i), QStringLiteral("第%1章").arg(i), qint64(i))});
            // The file takes the id of its row, so row c7 belongs to c7.md; changing one pattern
            // means changing the other.
            write(QStringLiteral("works/w/chapters/c%1.md").arg(i), chapter);
        }
        for (int i = 0; i < 10000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_blocks (id, work_id, kind, title, summary, confidence, created_at, "
                                           "updated_at) VALUES (?, 'w', 'character', ?, ?, 0.5, 1, 1)"),
                            database::sqlArgs(QStringLiteral("b%1").arg(i), QStringLiteral("人物%1").arg(i),
                                              QStringLiteral("设定描述").repeated(20))});
        }
        for (int i = 0; i < 5000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, node_type, label, created_at, updated_at) "
                                           "VALUES (?, 'g', 'character', ?, 1, 1)"),
                            database::sqlArgs(QStringLiteral("n%1").arg(i), QStringLiteral("节点%1").arg(i))});
        }
        for (int i = 0; i < 200; ++i) {
            // All 200 snapshots hang on chapter c0, and snapshot_path holds the same relative path
            // that the file is written to below.
            rows.push_back({QStringLiteral("INSERT INTO story_content_snapshots (id, work_id, chapter_id, snapshot_path, "
                                           "content_hash, created_at) VALUES (?, 'w', 'c0', ?, 'h', 1)"),
                            database::sqlArgs(QStringLiteral("s%1").arg(i), QStringLiteral("works/w/history/s%1.md").arg(i))});
            write(QStringLiteral("works/w/history/s%1.md").arg(i), chapter);
        }
        QByteArray picture(500 * 1024, '\0');
        // The bytes run 0, 138, 25, 163 and so on, repeating after 251. The product reaches about
        // 4.05 billion at the end, beyond a 32-bit int, so the index has to stay a 64-bit type.
        for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7919) % 251);
        for (int i = 0; i < 20; ++i) write(QStringLiteral("chapter_assets/c%1/picture.png").arg(i), picture);
        test::run(db->executeBatch(std::move(rows), {}));
    }

    // Must stay the first member: the paths below are derived from it, and members are destroyed
    // in reverse order.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("data-management"))};
    QString support = dir.filePath(QStringLiteral("support"));
    QString temporary = dir.filePath(QStringLiteral("temp"));
    QString cache = dir.filePath(QStringLiteral("cache"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(QDir(support).filePath(database::AppDatabase::fileName()));
    std::shared_ptr<settings::IoDataManagementService> service;
};

void BM_BackupPreviewRestoreOneMillionWords(benchmark::State& state) {
    state.counters["target_backup_ms"] = 5000;
    state.counters["target_peak_growth_mb"] = 100;
    state.counters["target_preview_ms"] = 500;
    state.counters["target_restore_ms"] = 10000;
    DataBenchLibrary library;
    library.fillBook();
    for (auto _ : state) {
        const qint64 peakBefore = dataBenchPeakKib();
        QElapsedTimer timer;
        timer.start();
        const settings::DataBackupResult backup = test::run(library.service->createTemporaryBackupPackage());
        // restart() returns the elapsed time and begins the next interval at once, so the three
        // phases are timed one after the other by one timer.
        state.counters["backup_ms"] = double(timer.restart());
        // Read before the preview and the restore, so their memory does not count. A backup that
        // stays under a peak already reached, for instance while filling the book, shows 0.
        state.counters["peak_growth_mb"] = double(dataBenchPeakKib() - peakBefore) / 1024.0;
        test::run(library.service->previewRestore(backup.path));
        state.counters["preview_ms"] = double(timer.restart());
        test::run(library.service->restoreWorks(backup.path));
        state.counters["restore_ms"] = double(timer.elapsed());
        state.counters["package_mb"] = double(QFileInfo(backup.path).size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_BackupPreviewRestoreOneMillionWords)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClearCacheOfTenThousandFiles(benchmark::State& state) {
    state.counters["target_time_ms"] = 1000;
    DataBenchLibrary library;
    // Spreads the files over 50 works of 200 chapters each: i = 137 becomes
    // works/w37/chapters/c137.md. No database rows are added for them.
    for (int i = 0; i < 10000; ++i) library.write(QStringLiteral("works/w%1/chapters/c%2.md").arg(i % 50).arg(i), "x");
    // The files are written once, so each later iteration clears what the one before it left
    // behind.
    for (auto _ : state) {
        test::run(library.service->clearCaches());
    }
}
BENCHMARK(BM_ClearCacheOfTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
