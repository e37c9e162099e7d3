// The capture of a one-million-word book into a portable work backup through
// the real database, chapter files and cover storage, the encoding and
// verification of what it made, and the restore of that capture over the work.

#include "bench_support.h"
#include "task_runner.h"

#include "core/fnv_hash.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace quillory;

// The SQL texts below spell this id out as 'w'; changing it here alone would part the rows from
// the files written under it.
const QString kPortableBenchWork = QStringLiteral("w");

// The highest resident size the process has ever had, which Linux reports in KiB. It never falls,
// so the difference of two readings shows only growth past the earlier peak, and 0 when memory was
// reused.
qint64 portableBenchPeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A complete workspace in a temporary folder. The destructor body runs before any member is
// destroyed, so the database is closed while its folder still exists.
struct PortableBenchBook {
    PortableBenchBook() { bench::application(); }
    ~PortableBenchBook() { db->close(); }

    // 2,000 chapters of about 2,500 Chinese characters, 10,000 blocks, 5,000
    // graph nodes with 4,999 edges, 20 pictures of 500 KB shown by the first
    // 20 chapters, and a cover.
    void fill() {
        // Parents are listed before what refers to them: the work, then its graph and chapters,
        // and each node before the edge that ends in it. Keep this order, as the batch inserts the
        // rows as listed.
        std::vector<database::AppDatabase::BatchStatement> rows;
        rows.push_back({QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) "
                                       "VALUES ('w', '长篇', 1, 1)"),
                        {}});
        rows.push_back({QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) "
                                       "VALUES ('g', 'w', 'bond', '关系', 1, 1)"),
                        {}});
        QByteArray picture(500 * 1024, '\0');
        // A pattern that repeats every 251 bytes, starting 0, 138, 25. The index is a 64-bit
        // qsizetype, which matters: the last product is above four billion and would not fit an
        // int.
        for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7919) % 251);
        // The sentence has 16 characters, so 156 copies make 2,496.
        const QString prose = QStringLiteral("夜色沉沉，城门之外的风吹过长街。").repeated(156);
        for (int i = 0; i < 2000; ++i) {
            QString text = prose;
            if (i < 20) {
                // The picture has to be stored first, because the chapter text links to the path
                // this call returns. Each of the 20 chapters has a folder of its own, so there are
                // 20 files, though their bytes are equal.
                const QString image =
                    files->writeWorkAsset(picture, QStringLiteral("chapter_assets/c%1/picture.png").arg(i), kPortableBenchWork);
                text += QStringLiteral("\n\n![插图](%1)\n").arg(image);
            }
            // Written only once the text is final, image link included. The row below stores the
            // returned path and a hash of this same text, so file, path and hash agree.
            const story::ChapterDocumentRef ref = files->writeChapterContent(QStringLiteral("c%1").arg(i), text, kPortableBenchWork);
            rows.push_back({QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, content_path, "
                                           "content_format, content_hash, created_at, updated_at) "
                                           "VALUES (?, 'w', ?, ?, ?, 'markdown', ?, 1, 1)"),
                            database::sqlArgs(QStringLiteral("c%1").arg(i), QStringLiteral("第%1章").arg(i), qint64(i),
                                              ref.relativePath, fnv::contentHash(text))});
        }
        for (int i = 0; i < 10000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_blocks (id, work_id, kind, title, summary, confidence, "
                                           "created_at, updated_at) VALUES (?, 'w', 'character', ?, ?, 0.5, 1, 1)"),
                            database::sqlArgs(QStringLiteral("b%1").arg(i), QStringLiteral("人物%1").arg(i),
                                              QStringLiteral("设定描述").repeated(20))});
        }
        for (int i = 0; i < 5000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, node_type, label, created_at, "
                                           "updated_at) VALUES (?, 'g', 'character', ?, 1, 1)"),
                            database::sqlArgs(QStringLiteral("n%1").arg(i), QStringLiteral("节点%1").arg(i))});
            // Node 0 has no predecessor, so 5,000 nodes give 4,999 edges in one long chain: e1
            // joins n0 to n1, e2 joins n1 to n2.
            if (i > 0) {
                rows.push_back({QStringLiteral("INSERT INTO story_graph_edges (id, graph_id, from_node_id, to_node_id, "
                                               "edge_type, created_at, updated_at) VALUES (?, 'g', ?, ?, 'bond', 1, 1)"),
                                database::sqlArgs(QStringLiteral("e%1").arg(i), QStringLiteral("n%1").arg(i - 1),
                                                  QStringLiteral("n%1").arg(i))});
            }
        }
        // One picture serves as both image arguments. The id cv must match the cover row that
        // follows, which is what ties the stored files to the work.
        covers->saveCoverBundle(QStringLiteral("cv"), QStringLiteral(R"({"title":"长篇"})"), picture, picture, kPortableBenchWork);
        rows.push_back({QStringLiteral("INSERT INTO story_work_covers (work_id, cover_id, created_at, updated_at) "
                                       "VALUES ('w', 'cv', 1, 1)"),
                        {}});
        test::run(db->executeBatch(std::move(rows), {}));
    }

    // The folder is declared first because the paths below come from it, and so it is also
    // destroyed last, after everything that may hold files in it.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("portable-backup"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda captures `this` and reads `root` when called, so the book must stay at the
    // address where it was built. The cover storage does the same, which puts chapters and covers
    // under one root.
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<story::StoryRepository> stories = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<cover::DiskCoverFileStorage> covers =
        std::make_shared<cover::DiskCoverFileStorage>([this] { return root; });
    cloud_backup::PortableWorkBackupRepository backups{stories, covers};
};

// The first capture with its memory growth, then the median of ten warm ones,
// and the encoding and verification of the archive made.
void BM_CaptureOneMillionWords(benchmark::State& state) {
    state.counters["target_first_ms"] = 3000;
    state.counters["target_peak_growth_mb"] = 150;
    state.counters["target_encode_ms"] = 300;
    state.counters["target_verify_ms"] = 300;
    PortableBenchBook book;
    book.fill();
    for (auto _ : state) {
        const qint64 peakBefore = portableBenchPeakKib();
        QElapsedTimer timer;
        timer.start();
        // Held in an optional so that the warm runs can replace it. The peak is read right after
        // this first capture, before the warm runs can raise it.
        std::optional<cloud_backup::PortableWorkBackupArchive> archive(test::run(book.backups.createBackup(kPortableBenchWork)));
        state.counters["first_ms"] = double(timer.elapsed());
        state.counters["peak_growth_mb"] = double(portableBenchPeakKib() - peakBefore) / 1024.0;
        std::vector<double> warm;
        for (int i = 0; i < 10; ++i) {
            timer.restart();
            // The new archive is made before emplace destroys the old one, so two exist for a
            // moment, and each warm time includes freeing the previous archive.
            archive.emplace(test::run(book.backups.createBackup(kPortableBenchWork)));
            warm.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(warm.begin(), warm.end());
        // Element 5 of the ten sorted times, the upper of the two middle ones.
        state.counters["warm_median_ms"] = warm[warm.size() / 2];
        timer.restart();
        const QByteArray encoded = archive->manifest().encode();
        state.counters["encode_ms"] = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        archive->verify();
        state.counters["verify_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["manifest_mb"] = double(encoded.size()) / (1024.0 * 1024.0);
        state.counters["objects"] = double(archive->manifest().objects().size());
    }
}
// One iteration, because a capture is the first only once for a filled book; a second pass would
// report a warm one as first_ms.
BENCHMARK(BM_CaptureOneMillionWords)->Iterations(1)->Unit(benchmark::kMillisecond);

// The restore of the book's capture over the work itself, so with its safety
// copy, and the read of that copy back. The growth is the peak's beyond what
// the process reached before, filling and capturing included.
void BM_RestoreOneMillionWords(benchmark::State& state) {
    state.counters["target_restore_ms"] = 10000;
    state.counters["target_peak_growth_mb"] = 400;
    state.counters["target_read_safety_ms"] = 1500;
    PortableBenchBook book;
    book.fill();
    const cloud_backup::PortableWorkBackupArchive archive = test::run(book.backups.createBackup(kPortableBenchWork));
    for (auto _ : state) {
        const qint64 peakBefore = portableBenchPeakKib();
        QElapsedTimer timer;
        timer.start();
        // The callback does nothing, so its cost is left out of the figure. The call runs to its
        // end here, and only then is there a safety copy to read.
        test::run(book.backups.restoreBackup(archive, [] {}, kPortableBenchWork));
        state.counters["restore_ms"] = double(timer.elapsed());
        state.counters["peak_growth_mb"] = double(portableBenchPeakKib() - peakBefore) / 1024.0;
        timer.restart();
        const std::optional<cloud_backup::PortableWorkBackupArchive> safety =
            test::run(book.backups.readSafetyBackup(kPortableBenchWork));
        state.counters["read_safety_ms"] = double(timer.elapsed());
        // Leaves the loop before the empty optional is dereferenced below; SkipWithError alone
        // would not stop this pass.
        if (!safety) {
            state.SkipWithError("the restore left no safety copy");
            break;
        }
        state.counters["safety_objects"] = double(safety->manifest().objects().size());
    }
}
// A second pass would restore over a work that has already been restored and has a safety copy,
// which is a different case from the one measured.
BENCHMARK(BM_RestoreOneMillionWords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
