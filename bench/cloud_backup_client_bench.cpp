// The backup client's local work on a one-million-word book: the manifest's
// content fingerprint, the prepare body, and reading the whole backup back
// from the local fake server with every object checked.

#include "bench_support.h"
#include "fake_cloud_backup_server.h"
#include "task_runner.h"

#include "core/fnv_hash.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;

const QString kClientBenchWork = QStringLiteral("w");

// 2,000 chapters of about 2,500 Chinese characters and 10,000 blocks.
struct ClientBenchBook {
    ClientBenchBook() {
        bench::application();
        std::vector<database::AppDatabase::BatchStatement> rows;
        rows.push_back({QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) "
                                       "VALUES ('w', '长篇', 1, 1)"),
                        {}});
        const QString prose = QStringLiteral("夜色沉沉，城门之外的风吹过长街。").repeated(156);
        for (int i = 0; i < 2000; ++i) {
            const QString text = prose + QString::number(i);
            const story::ChapterDocumentRef ref =
                files->writeChapterContent(QStringLiteral("c%1").arg(i), text, kClientBenchWork);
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
        test::run(db->executeBatch(std::move(rows), {}));
        archive.emplace(test::run(backups.createBackup(kClientBenchWork)));
    }
    ~ClientBenchBook() { db->close(); }

    QTemporaryDir dir{bench::benchFolder(QStringLiteral("cloud-backup-client"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<story::StoryRepository> stories = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<cover::DiskCoverFileStorage> covers =
        std::make_shared<cover::DiskCoverFileStorage>([this] { return root; });
    cloud_backup::PortableWorkBackupRepository backups{stories, covers};
    std::optional<cloud_backup::PortableWorkBackupArchive> archive;
};

cloud_backup::CloudBackupPrepareRequest clientBenchRequest() {
    return cloud_backup::CloudBackupPrepareRequest{.workId = kClientBenchWork,
                                                   .baseRevisionToken = std::nullopt,
                                                   .deletionGeneration = 0,
                                                   .idempotencyKey = QStringLiteral("k"),
                                                   .sourceDeviceId = QStringLiteral("d"),
                                                   .sourceDeviceName = QStringLiteral("quillory")};
}

void BM_OneMillionWordBackupClient(benchmark::State& state) {
    ClientBenchBook book;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString fingerprint = cloud_backup::cloudBackupContentFingerprint(book.archive->manifest());
        state.counters["fingerprint_ms"] = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(fingerprint);
        const cloud_backup::CloudBackupSnapshot snapshot(*book.archive);
        timer.restart();
        const QByteArray body = cloud_backup::QuilloryCloudBackupRepository::prepareBody(clientBenchRequest(), snapshot);
        state.counters["prepare_body_ms"] = double(timer.nsecsElapsed()) / 1e6;

        test::FakeCloudBackupServer cloud;
        cloud_backup::QuilloryCloudBackupRepositoryServices services;
        services.apiBaseUrl = [&cloud] { return cloud.apiBaseUrl(); };
        services.accessToken = [] { return std::optional<QString>(test::FakeCloudBackupServer::kToken); };
        cloud_backup::QuilloryCloudBackupRepository client(std::move(services));
        cloud.commitFromOtherDevice(snapshot);
        timer.restart();
        const cloud_backup::PortableWorkBackupArchive read = test::run(client.readArchive(kClientBenchWork));
        state.counters["read_archive_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["objects"] = double(read.manifest().objects().size());
        state.counters["manifest_mb"] = double(snapshot.manifestBytes().size()) / (1024.0 * 1024.0);
        state.counters["prepare_body_mb"] = double(body.size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_OneMillionWordBackupClient)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
