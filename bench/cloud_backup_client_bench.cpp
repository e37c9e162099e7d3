// The backup client's local work on a one-million-word book: the manifest's
// content fingerprint, the prepare body, and reading the whole backup back
// from the local fake server with every object checked.

#include "bench_cloud_backup_book.h"
#include "fake_cloud_backup_server.h"
#include "task_runner.h"

#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

// The request is only turned into a body by prepareBody and is never sent, so its fixed values
// need no matching record on the fake server.
cloud_backup::CloudBackupPrepareRequest clientBenchRequest() {
    return cloud_backup::CloudBackupPrepareRequest{.workId = bench::CloudBackupBook::kWork,
                                                   .baseRevisionToken = std::nullopt,
                                                   .deletionGeneration = 0,
                                                   .idempotencyKey = QStringLiteral("k"),
                                                   .sourceDeviceId = QStringLiteral("d"),
                                                   .sourceDeviceName = QStringLiteral("quillory")};
}

void BM_OneMillionWordBackupClient(benchmark::State& state) {
    state.counters["target_fingerprint_ms"] = 300;
    state.counters["target_read_archive_ms"] = 5000;
    state.counters["target_prepare_body_ms"] = 100;
    bench::CloudBackupBook book(QStringLiteral("cloud-backup-client"));
    // Captured once and untimed, so the fingerprint, the snapshot and the read all work on the
    // same content.
    const cloud_backup::PortableWorkBackupArchive archive = test::run(book.backups->createBackup(book.kWork));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString fingerprint = cloud_backup::cloudBackupContentFingerprint(archive.manifest());
        state.counters["fingerprint_ms"] = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(fingerprint);
        // Built between two timings, so its cost falls in neither the fingerprint nor the prepare
        // figure.
        const cloud_backup::CloudBackupSnapshot snapshot(archive);
        timer.restart();
        const QByteArray body = cloud_backup::QuilloryCloudBackupRepository::prepareBody(clientBenchRequest(), snapshot);
        state.counters["prepare_body_ms"] = double(timer.nsecsElapsed()) / 1e6;

        // The client's base URL callback holds a reference to this server, so the server is
        // declared first and destroyed after the client.
        test::FakeCloudBackupServer cloud;
        cloud_backup::QuilloryCloudBackupRepositoryServices services;
        services.apiBaseUrl = [&cloud] { return cloud.apiBaseUrl(); };
        services.accessToken = [] { return std::optional<QString>(test::FakeCloudBackupServer::kToken); };
        cloud_backup::QuilloryCloudBackupRepository client(std::move(services));
        // Puts the copy on the server without going through the client, and before the timer
        // restarts, so the last figure covers reading alone.
        cloud.commitFromOtherDevice(snapshot);
        timer.restart();
        const cloud_backup::PortableWorkBackupArchive read = test::run(client.readArchive(book.kWork));
        state.counters["read_archive_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["objects"] = double(read.manifest().objects().size());
        // Sizes are in units of 1,048,576 bytes: a manifest of 3,145,728 bytes shows as 3.0.
        state.counters["manifest_mb"] = double(snapshot.manifestBytes().size()) / (1024.0 * 1024.0);
        state.counters["prepare_body_mb"] = double(body.size()) / (1024.0 * 1024.0);
    }
}
// The counters are assigned and not summed, so more iterations would keep just the last values.
// The benchmark's own time also includes the snapshot and the server's setup, so compare the
// counters with the targets.
BENCHMARK(BM_OneMillionWordBackupClient)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
