// The local migration of a phone over a one-million-word legacy book (one
// work, 2,000 section topics of about 2,500 Chinese characters, 300 actors,
// 600 lines), captured by a gateway that answers at once: the preparation
// (the durable export with its read-back, the archive decoded again and
// both plans) and the confirmed import into a fresh workspace on the real
// disk (chapter files, rows, then the people).

#include "bench_support.h"
#include "legacy_fixtures.h"
#include "scripted_legacy_gateway.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

// Runs one coordinator in two phases over a generated legacy book: prepare() reads the envelope
// from the scripted gateway and yields a plan, and importAfterExplicitConfirmation() takes that
// plan's fingerprint and session id. Each benchmark builds its stores, gateway and coordinator in
// a bench space before its timed part. The envelope is a function-local static, built once on
// first use and shared by every space, so its cost also stays outside the measured time.
const QByteArray& localBenchEnvelope() {
    static const QByteArray envelope =
        fixtures::envelope(fixtures::legacyBookEntries(fixtures::legacyBook()));
    return envelope;
}

// Members initialise in declaration order and are destroyed in reverse. dir must stay first: the
// paths of root and db come from it, and its folder is removed only after everything declared
// below it is gone.
struct LocalMigrationBenchSpace {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("legacy-local-migration"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda captures this and reads root when called, so the space must stay at one address
    // while files is in use.
    std::shared_ptr<LegacyImportFileStoreIo> files = std::make_shared<LegacyImportFileStoreIo>(
        [this] { return root; }, std::make_shared<files::PosixFileOperations>());
    std::shared_ptr<test::legacy_gateway::ScriptedGateway> gateway = [] {
        auto scripted = std::make_shared<test::legacy_gateway::ScriptedGateway>();
        scripted->snapshot = localBenchEnvelope();
        return scripted;
    }();
    // One materializer fills two of the coordinator's parameters. Works and people are given
    // separate receipt keys.
    std::shared_ptr<LegacyImportMaterializer> works = std::make_shared<LegacyImportMaterializer>(
        db, files, SystemClock::instance(), LegacyImportMaterializer::kLocalReceiptKey);
    std::shared_ptr<LegacyMigrationCoordinator> coordinator = std::make_shared<LegacyMigrationCoordinator>(
        std::make_shared<LegacyMigrationExportService>(gateway), works, works,
        std::make_shared<LegacyPeopleMaterializer>(db, SystemClock::instance(),
                                                   LegacyImportMaterializer::kLocalPeopleReceiptKey));
    // The body runs before any member is destroyed, so the database closes while its folder still
    // exists.
    ~LocalMigrationBenchSpace() { db->close(); }
};

void BM_PrepareLocalMigration(benchmark::State& state) {
    state.counters["target_time_ms"] = 4000;
    bench::application();
    // All three rounds prepare on this one space; the chapter count reported is that of the last
    // round.
    LocalMigrationBenchSpace space;
    qint64 chapters = 0;
    for (auto _ : state) {
        const LegacyMigrationFlowState prepared = test::run(space.coordinator->prepare());
        chapters = prepared.chapterCount;
    }
    state.counters["chapters"] = double(chapters);
    state.counters["archive_mb"] = double(space.gateway->savedArchive.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrepareLocalMigration)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportLocalMigration(benchmark::State& state) {
    state.counters["target_time_ms"] = 8000;
    bench::application();
    for (auto _ : state) {
        state.PauseTiming();
        // Every round needs its own space, because an import leaves rows and chapter files behind
        // that the next one would meet.
        auto space = std::make_unique<LocalMigrationBenchSpace>();
        const LegacyMigrationFlowState prepared = test::run(space->coordinator->prepare());
        state.ResumeTiming();
        const LegacyMigrationFlowState completed =
            test::run(space->coordinator->importAfterExplicitConfirmation(*prepared.planFingerprint,
                                                                          *prepared.sessionId));
        // Any other status turns the result into an error, so a quick run that wrote no people is
        // not reported as a good time.
        if (completed.peopleMaterializationStatus != LegacyPeopleMaterializationStatus::materialized) {
            state.SkipWithError("nothing written");
        }
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportLocalMigration)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
