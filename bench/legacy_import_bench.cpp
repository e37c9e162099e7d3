// The legacy import over a one-million-word legacy book (one work, 2,000
// section topics of about 2,500 Chinese characters in 20 volumes, 300
// actors, 600 lines): its snapshot envelope extracted and written as a
// backup archive, that archive read back, the same book as one cloud
// document decoded, and the decoded payload planned; then the plan written
// (chapter files staged and published, rows in one transaction) on the real
// disk, its repetition verified, the settling every import starts with, and
// the whole import from the archive bytes.

#include "bench_support.h"
#include "legacy_fixtures.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "data/database/app_database.h"
#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/migration/data/legacy_import_leftover_settler.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_people_materializer.h"
#include "task_runner.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "features/migration/domain/legacy_qdoc_migration_audit.h"
#include "features/migration/domain/legacy_rhythm_plan.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <malloc.h>

#include <algorithm>

namespace {

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 legacyBenchStatusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The callers' field names end in a colon, so the cut removes the name, the colon and the
        // tab behind it: "VmHWM:   204800 kB" gives 204800.
        if (line.startsWith(field)) return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    }
    // Reached when no line starts with the field; the caller then reckons with 0.
    return 0;
}

// Gives freed memory back and sets the peak resident size to the current
// one, so the next peak is this step's own.
void legacyBenchResetPeak() {
    // Trimming comes first, because the write below takes the resident size of that moment as the
    // new peak, and freed pages still held by the heap would raise it.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

const fixtures::LegacyBookRecords& legacyBenchBook() {
    // Generated on the first call and kept, so the archive, the cloud document and the plans in
    // this file all derive from the same book.
    static const fixtures::LegacyBookRecords book = fixtures::legacyBook();
    return book;
}

void BM_ExtractAndEncode(benchmark::State& state) {
    state.counters["target_time_ms"] = 1500;
    // The envelope is the input, so it is built before the loop and only extraction and encoding
    // are timed.
    const QByteArray envelope = fixtures::envelope(fixtures::legacyBookEntries(legacyBenchBook()));
    const LegacySnapshotExtractor extractor;
    const LegacyBackupArchiveCodec codec;
    qint64 archiveBytes = 0;
    for (auto _ : state) {
        const LegacySnapshotExtraction extraction = extractor.extract(LegacyBackupSourcePlatform::android, envelope);
        const QByteArray archive = codec.encode(fixtures::creationTime(), extraction);
        // The size is kept outside the loop for the counter; the archive itself is freed at the
        // end of each iteration.
        archiveBytes = archive.size();
        benchmark::DoNotOptimize(archive.constData());
    }
    state.counters["envelope_mb"] = double(envelope.size()) / (1024.0 * 1024.0);
    state.counters["archive_mb"] = double(archiveBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExtractAndEncode)->Unit(benchmark::kMillisecond);

// The growth of the peak resident size over the resident size before each read.
void BM_DecodeArchive(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    state.counters["target_peak_growth_mb"] = 150;
    // The archive goes through the extractor once, outside the loop, so the measured growth and
    // time are those of decoding alone.
    const QByteArray archive = fixtures::archive(
        LegacySnapshotExtractor().extract(LegacyBackupSourcePlatform::android,
                                          fixtures::envelope(fixtures::legacyBookEntries(legacyBenchBook()))));
    const LegacyBackupArchiveCodec codec;
    qint64 growthKib = 0;
    for (auto _ : state) {
        // Reset in each iteration, since the peak never falls by itself: without it, one
        // iteration's peak would still stand in the next.
        legacyBenchResetPeak();
        const qint64 before = legacyBenchStatusKib("VmRSS:");
        const DecodedLegacyBackup decoded = codec.decode(archive);
        benchmark::DoNotOptimize(decoded.payload.size());
        // VmHWM is a high-water mark, so buffers the decoder has already freed by now count as
        // well as the decoded result. The largest growth of all iterations is reported.
        growthKib = std::max(growthKib, legacyBenchStatusKib("VmHWM:") - before);
    }
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
    state.counters["archive_mb"] = double(archive.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodeArchive)->Unit(benchmark::kMillisecond);

// Decodes the cloud-document form of the book straight to an extraction, without the archive step
// that `BM_DecodeArchive` measures.
void BM_DecodeQdoc(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    const QByteArray document = fixtures::legacyBookQdoc(legacyBenchBook());
    const LegacyQdocCloudFileDecoder decoder;
    for (auto _ : state) {
        const LegacySnapshotExtraction extraction = decoder.decode(document);
        benchmark::DoNotOptimize(extraction.exportedEntryCount());
    }
    state.counters["document_mb"] = double(document.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodeQdoc)->Unit(benchmark::kMillisecond);

// The decoded backup that the planning benchmarks share. It is made on the first call, and they
// fetch it before their loops, so extracting, encoding and decoding do not enter their times.
const DecodedLegacyBackup& legacyBenchDecoded() {
    static const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(fixtures::archive(
        LegacySnapshotExtractor().extract(LegacyBackupSourcePlatform::android,
                                          fixtures::envelope(fixtures::legacyBookEntries(legacyBenchBook())))));
    return decoded;
}

// The work preflight over the decoded payload, with the peak resident
// growth of the plan it builds.
void BM_PlanWorks(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    const DecodedLegacyBackup& decoded = legacyBenchDecoded();
    const LegacyImportPreflightPlanner planner;
    qint64 growthKib = 0;
    qint64 chapters = 0;
    for (auto _ : state) {
        // The decoded payload is already in memory at this point, so it belongs to the baseline
        // and only the planner's own memory shows as growth.
        legacyBenchResetPeak();
        const qint64 before = legacyBenchStatusKib("VmRSS:");
        const LegacyImportPlan plan = planner.build(decoded.payload, decoded.manifest.source());
        // Taking the first work relies on the plan having one, which the book provides. The
        // chapter count becomes a counter that shows how much was planned.
        chapters = plan.works().first().chapters.size();
        growthKib = std::max(growthKib, legacyBenchStatusKib("VmHWM:") - before);
    }
    state.counters["chapters"] = double(chapters);
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
BENCHMARK(BM_PlanWorks)->Unit(benchmark::kMillisecond);

// Plans the characters and their relationships from the same decoded payload as the works; the
// relationship count is reported beside the time.
void BM_PlanPeople(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const DecodedLegacyBackup& decoded = legacyBenchDecoded();
    const LegacyPeoplePreflightPlanner planner;
    qint64 relationships = 0;
    for (auto _ : state) {
        const LegacyPeopleImportPlan plan = planner.build(decoded.payload, decoded.manifest.source());
        relationships = plan.works().first().relationships.size();
    }
    state.counters["relationships"] = double(relationships);
}
BENCHMARK(BM_PlanPeople)->Unit(benchmark::kMillisecond);

// The audit with both plans in hand; the growth is that of the plans and
// the audit together, built from the decoded payload.
void BM_AuditMigration(benchmark::State& state) {
    state.counters["target_time_ms"] = 250;
    state.counters["target_plans_and_audit_peak_growth_mb"] = 100;
    const DecodedLegacyBackup& decoded = legacyBenchDecoded();
    // Comes after the payload has been fetched, since on a first call the decoding would otherwise
    // raise the peak.
    legacyBenchResetPeak();
    const qint64 before = legacyBenchStatusKib("VmRSS:");
    // Both plans are built between the baseline and the loop, so they count towards the memory but
    // not towards the time, which is the audit's alone.
    const LegacyImportPlan works = LegacyImportPreflightPlanner().build(decoded.payload, decoded.manifest.source());
    const LegacyPeopleImportPlan people = LegacyPeoplePreflightPlanner().build(decoded.payload, decoded.manifest.source());
    qint64 chapters = 0;
    for (auto _ : state) {
        chapters = auditLegacyQdocMigration(decoded.payload, people, works).first().chapters.size();
    }
    state.counters["chapters"] = double(chapters);
    // Read once after the loop, so it covers both plans and the highest point of all the audits
    // run.
    state.counters["plans_and_audit_peak_growth_mb"] = double(legacyBenchStatusKib("VmHWM:") - before) / 1024.0;
}
BENCHMARK(BM_AuditMigration)->Unit(benchmark::kMillisecond);

void BM_RhythmPlan(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const DecodedLegacyBackup& decoded = legacyBenchDecoded();
    const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(decoded.payload, decoded.manifest.source());
    qint64 stages = 0;
    for (auto _ : state) {
        // The conversion of the plan's chapters into rhythm input is timed together with building
        // the stages; the import plan itself is ready before the loop.
        stages = buildLegacyRhythmPlan(legacyRhythmChaptersFrom(plan.works().first().chapters)).size();
    }
    state.counters["stages"] = double(stages);
}
BENCHMARK(BM_RhythmPlan)->Unit(benchmark::kMillisecond);

// A workspace root and database in a new folder on the real disk.
struct LegacyBenchSpace {
    // Declared first so that it is destroyed last: the paths below lie in this folder, and the
    // database must be closed before it is removed.
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("legacy-import"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda captures `this` to read `root`, so a space must not be moved or copied once it is
    // built.
    std::shared_ptr<LegacyImportFileStoreIo> files =
        std::make_shared<LegacyImportFileStoreIo>([this] { return root; }, std::make_shared<files::PosixFileOperations>());
    LegacyImportMaterializer materializer{db, files, SystemClock::instance(), LegacyImportMaterializer::kLocalReceiptKey};
    // People are recorded under a receipt key of their own, apart from that of the works, as the
    // two are written by separate calls.
    LegacyPeopleMaterializer people{db, SystemClock::instance(), LegacyImportMaterializer::kLocalPeopleReceiptKey};
    // The works written, then their characters and graph.
    void importBoth(const LegacyImportPlan& works, const LegacyPeopleImportPlan& plan) {
        // The works must be finished first, because the people are linked through the mapping of
        // completed works that the next line reads back. Its value() relies on that mapping being
        // there.
        test::run(materializer.materialize(works));
        test::run(people.materialize(plan, test::run(materializer.readCompletedWorkMapping()).value()));
    }
    // Runs before any member is destroyed, so the database is closed while its file and folder
    // still exist.
    ~LegacyBenchSpace() { db->close(); }
};

// The longest time the event loop went without running a 5 ms timer.
class LegacyBenchStallWatch {
public:
    // The timer fires only when this thread's event loop gets to run, so work that holds the loop
    // shows up as a late tick.
    LegacyBenchStallWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The 5 ms interval is taken off, leaving only the delay: a tick that comes 105 ms
            // after the previous one counts as a stall of 100 ms. Nanoseconds are divided by a
            // million to keep fractions of a millisecond.
            longest_ = std::max(longest_, double(sinceTick_.nsecsElapsed()) / 1e6 - 5.0);
            sinceTick_.restart();
        });
        // Started before the timer, so the first tick already has a valid moment to measure from.
        sinceTick_.start();
        timer_.start();
    }
    double longestMs() const { return std::max(0.0, longest_); }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    double longest_ = 0;
};

// The plan that several write benchmarks share. Its first call also makes the decoded backup if
// nothing has asked for it yet, so it has to be fetched outside timed code.
const LegacyImportPlan& legacyBenchPlan() {
    static const LegacyImportPlan plan =
        LegacyImportPreflightPlanner().build(legacyBenchDecoded().payload, legacyBenchDecoded().manifest.source());
    return plan;
}

void BM_MaterializeWorks(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    bench::application();
    const LegacyImportPlan& plan = legacyBenchPlan();
    double stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty workspace and database: in one that already holds this
        // plan's receipt, the call would verify the earlier import instead of writing.
        auto space = std::make_unique<LegacyBenchSpace>();
        state.ResumeTiming();
        {
            // The watch lives only around the write, so building and destroying the space are not
            // taken for stalls.
            LegacyBenchStallWatch watch;
            test::run(space->materializer.materialize(plan));
            stall = std::max(stall, watch.longestMs());
        }
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
    state.counters["chapters"] = double(plan.works().first().chapters.size());
    state.counters["stall_ms"] = stall;
}
// The count is fixed at three because each iteration writes the whole book to the disk again.
BENCHMARK(BM_MaterializeWorks)->Unit(benchmark::kMillisecond)->Iterations(3);

// 300 character blocks, 300 bond blocks and nodes, the edges and the receipt
// in one transaction, into the works just imported.
void BM_MaterializePeople(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    bench::application();
    const LegacyPeopleImportPlan plan =
        LegacyPeoplePreflightPlanner().build(legacyBenchDecoded().payload, legacyBenchDecoded().manifest.source());
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<LegacyBenchSpace>();
        // The works are imported with the clock stopped, since the people need them in place; only
        // the second write is measured.
        test::run(space->materializer.materialize(legacyBenchPlan()));
        // The mapping tells the people materializer which imported works its characters belong to,
        // and it can be read only after the works are complete.
        const LegacyCompletedWorkMapping links = test::run(space->materializer.readCompletedWorkMapping()).value();
        state.ResumeTiming();
        // Any other status marks the benchmark as failed, so that a call which wrote nothing
        // cannot pass for a fast one.
        if (test::run(space->people.materialize(plan, links)).status != LegacyPeopleMaterializationStatus::materialized) {
            state.SkipWithError("nothing written");
        }
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(plan.works().first().characters.size());
}
BENCHMARK(BM_MaterializePeople)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same plan again: the receipt's rows and 2,000 files verified.
void BM_RepeatAlreadyCompleted(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    bench::application();
    const LegacyImportPlan& plan = legacyBenchPlan();
    LegacyBenchSpace space;
    // The first import, outside the loop, writes the files and the receipt; each timed call then
    // finds them. One space serves all iterations because a verified repetition leaves it fit for
    // the next.
    test::run(space.materializer.materialize(plan));
    for (auto _ : state) {
        const LegacyImportMaterializationResult result = test::run(space.materializer.materialize(plan));
        // Checks that the repetition really took the verifying path, as the time would otherwise
        // describe something else.
        if (result.status != LegacyImportMaterializationStatus::alreadyCompleted) state.SkipWithError("not verified");
    }
}
BENCHMARK(BM_RepeatAlreadyCompleted)->Unit(benchmark::kMillisecond);

// What every import adds before its own work: the settling of what killed
// imports left, here in a workspace of 2,000 imported chapter files with
// nothing left (target < 20 ms).
void BM_SettleNothingLeft(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    bench::application();
    LegacyBenchSpace space;
    // Fills the workspace before the loop, so that the settler works beside a full set of
    // published chapter files, whose number is reported below.
    test::run(space.materializer.materialize(legacyBenchPlan()));
    // Uses the same database and file store as the import above, so it looks at the very workspace
    // that was just filled.
    LegacyImportLeftoverSettler settler(space.db, space.files);
    for (auto _ : state) test::run(settler.settle());
    state.counters["chapter_files"] = double(legacyBenchPlan().works().first().chapters.size());
}
BENCHMARK(BM_SettleNothingLeft)->Unit(benchmark::kMillisecond);

// From the archive bytes: decode, both plans, the audit, then the write.
void BM_ImportArchiveEndToEnd(benchmark::State& state) {
    state.counters["target_time_ms"] = 4000;
    state.counters["target_peak_growth_mb"] = 300;
    bench::application();
    // Making the archive is preparation and is done once; each iteration starts again from these
    // bytes.
    const QByteArray archive = fixtures::archive(LegacySnapshotExtractor().extract(
        LegacyBackupSourcePlatform::android, fixtures::envelope(fixtures::legacyBookEntries(legacyBenchBook()))));
    qint64 growthKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<LegacyBenchSpace>();
        // Reset after the space is built, so opening the database is part of the baseline and not
        // of the import's growth.
        legacyBenchResetPeak();
        const qint64 before = legacyBenchStatusKib("VmRSS:");
        state.ResumeTiming();
        {
            // The inner block ends before the clock is stopped, so freeing the decoded payload and
            // both plans counts as part of the import's time. The peak still includes them, as it
            // does not fall when they are freed.
            const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(archive);
            const LegacyImportPlan works = LegacyImportPreflightPlanner().build(decoded.payload, decoded.manifest.source());
            const LegacyPeopleImportPlan people =
                LegacyPeoplePreflightPlanner().build(decoded.payload, decoded.manifest.source());
            // The audit only reads the plans and the write does not need its result; it runs here
            // for its share of the time and memory.
            benchmark::DoNotOptimize(auditLegacyQdocMigration(decoded.payload, people, works).size());
            space->importBoth(works, people);
        }
        state.PauseTiming();
        // Covers decoding, planning, audit and writing together, with the largest of the three
        // iterations kept.
        growthKib = std::max(growthKib, legacyBenchStatusKib("VmHWM:") - before);
        space.reset();
        state.ResumeTiming();
    }
    state.counters["peak_growth_mb"] = double(growthKib) / 1024.0;
}
BENCHMARK(BM_ImportArchiveEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
