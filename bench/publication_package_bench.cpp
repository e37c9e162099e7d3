// The publication package of the one-million-word book of the backup
// benchmarks (2,000 chapters of about 2,500 Chinese characters) read as a
// published revision bundle: the package built (`BM_BuildPackage`: counters
// `build_ms`, the growth of the peak resident size `peak_growth_mb` and
// `compressed_mb`), and the same size of varied text
// (`BM_BuildPackageOfVariedText`); what a reader does with it, the bounded inflate, the
// parse, the hash dropped, the canonical text written again and its SHA-256
// (`BM_VerifyPackage`); the draft awaited on the event loop, its package and
// snapshot built on the thread pool (`BM_BuildDraftOnTheEventLoop`: the
// longest stall seen by a 5 ms timer, `stall_ms`, and the most CPU time the
// event-loop thread spent between two of its ticks, `stall_cpu_ms`, which the
// load of other processes does not lengthen). The store's package cache over
// package files on the disk: the book's package promoted and loaded back
// (`BM_PromoteAndLoadTheBook`: `promote_ms`, `load_ms`, `stall_ms`); a
// package of about 16 MiB inflating to near 64 MiB promoted
// (`BM_PromoteTheLargestPackage`: `promote_ms`, `stall_ms`, `peak_growth_mb`);
// with twenty of those cached, the twenty-first promotion of a one-unit
// package with its pruning and the last descriptor read
// (`BM_PruneAndDescribeAFullCache`: `promote_with_prune_ms`, `describe_ms`).
// Run it from a folder on the real disk (or set QUILLORY_BENCH_DIR).

#include "bench_cloud_backup_book.h"
#include "core/sha256_digest.h"
#include "features/story/domain/nouvra_work.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/submission_snapshot_builder.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/reader/data/publication_package_cache_store.h"
#include "platform/preferences/preference_store.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillory;
using namespace quillory::submission;

namespace {

struct PublishedBook {
    bench::CloudBackupBook book{QStringLiteral("publication-package")};
    story::StoryPublishedRevisionBundle bundle;
    library::NouvraWork work;

    PublishedBook() {
        const QString revisionId =
            test::run(book.stories->publications().createPublishedRevision(bench::CloudBackupBook::kWork))
                .revision.id;
        bundle = test::run(book.stories->publications().getPublishedRevisionBundle(revisionId));
        work.id = bench::CloudBackupBook::kWork;
        work.title = QStringLiteral("长篇");
        work.summary = QStringLiteral("一部一百万字的长篇。");
        work.genre = QStringLiteral("long-novel");
    }
};

PublishedBook& publishedBook() {
    static PublishedBook shared;
    return shared;
}

void packageResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

qint64 packageResidentKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

void BM_BuildPackage(benchmark::State& state) {
    PublishedBook& book = publishedBook();
    double longest = 0;
    double peakGrowth = 0;
    qint64 compressed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        packageResetPeak();
        const qint64 before = packageResidentKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        state.ResumeTiming();
        const PublicationPackage package =
            PublicationPackageBuilder::build(book.bundle, std::nullopt, book.work);
        state.PauseTiming();
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        peakGrowth = std::max(peakGrowth, double(packageResidentKb("VmHWM:") - before) / 1024.0);
        compressed = package.bytes.size();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = longest;
    state.counters["peak_growth_mb"] = peakGrowth;
    state.counters["compressed_mb"] = double(compressed) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The backup book repeats one sentence and compresses to almost nothing; the
// same size of text drawn from 3,000 common characters costs deflate far
// more and comes near the compressed limit.
void BM_BuildPackageOfVariedText(benchmark::State& state) {
    static const story::StoryPublishedRevisionBundle bundle = [] {
        story::StoryPublishedRevisionBundle varied;
        varied.revision.id = QStringLiteral("r");
        quint32 seed = 1;
        for (int i = 0; i < 2000; ++i) {
            QString text(2500, Qt::Uninitialized);
            for (QChar& c : text) {
                seed = seed * 1103515245u + 12345u;
                c = QChar(char16_t(0x4E00 + (seed >> 16) % 3000));
            }
            story::StoryPublishedUnitRecord unit;
            unit.id = QStringLiteral("u%1").arg(i);
            unit.chapterId = QStringLiteral("c%1").arg(i);
            unit.kind = QStringLiteral("chapter");
            unit.title = QStringLiteral("第%1章").arg(i + 1);
            unit.sortOrder = i;
            unit.contentMarkdown = text;
            varied.units.push_back(unit);
        }
        return varied;
    }();
    double longest = 0;
    qint64 compressed = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const PublicationPackage package =
            PublicationPackageBuilder::build(bundle, std::nullopt, publishedBook().work);
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        compressed = package.bytes.size();
    }
    state.counters["build_ms"] = longest;
    state.counters["compressed_mb"] = double(compressed) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildPackageOfVariedText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_VerifyPackage(benchmark::State& state) {
    PublishedBook& book = publishedBook();
    const PublicationPackage package = PublicationPackageBuilder::build(book.bundle, std::nullopt, book.work);
    for (auto _ : state) {
        std::optional<json::Json> document = PublicationJson::read(inflatePublicationPackage(package.bytes));
        if (!document || publicationDocumentHash(std::move(*document)) != package.contentHash) {
            state.SkipWithError("the package does not verify");
        }
    }
}
BENCHMARK(BM_VerifyPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BuildDraftOnTheEventLoop(benchmark::State& state) {
    PublishedBook& book = publishedBook();
    double longestStall = 0;
    double mostCpuBetweenTicks = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double stall = 0;
        double cpuAtTick = 0;
        QTimer watchdog;
        watchdog.setInterval(5);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - 5.0);
            sinceTick.restart();
            const double cpu = bench::threadCpuMilliseconds();
            mostCpuBetweenTicks = std::max(mostCpuBetweenTicks, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        sinceTick.start();
        cpuAtTick = bench::threadCpuMilliseconds();
        watchdog.start();
        const SubmissionCreateDraft draft = test::run(SubmissionSnapshotBuilder::buildDraft(
            std::nullopt, book.bundle, QStringLiteral("academy"), std::nullopt, {}, book.work));
        watchdog.stop();
        if (draft.package().bytes.isEmpty()) state.SkipWithError("no package");
        longestStall = std::max(longestStall, stall);
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["stall_cpu_ms"] = mostCpuBetweenTicks;
}
BENCHMARK(BM_BuildDraftOnTheEventLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- the store's package cache ----

online_store::OnlineStorePublicationPackageDescriptor cacheDescriptor(const PublicationPackage& package,
                                                                      const QString& storeItemId,
                                                                      const QString& revisionId) {
    online_store::OnlineStorePublicationPackageDescriptor descriptor;
    descriptor.storeItemId = storeItemId;
    descriptor.revisionId = revisionId;
    descriptor.format = QStringLiteral("json.gz");
    descriptor.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(package.bytes, QCryptographicHash::Sha256).toHex());
    descriptor.contentHash = package.contentHash;
    descriptor.sizeBytes = package.bytes.size();
    descriptor.downloadPath = online_store::publicationPackagePath(storeItemId);
    descriptor.readMeta = online_store::OnlineStorePublicationReadMeta{};
    return descriptor;
}

// Package files on the disk, records in memory, as the reader keeps them.
struct CacheOnDisk {
    QTemporaryDir folder{bench::benchFolder(QStringLiteral("package-cache"))};
    std::shared_ptr<reader::IoPublicationPackageCacheStore> files =
        std::make_shared<reader::IoPublicationPackageCacheStore>(folder.filePath(QStringLiteral("online_publications")));
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    online_store::OnlineStorePublicationPackageCache cache{files, preferences};
};

// The longest gap past its 5 ms beat that the event loop showed while a task ran.
template <class T>
T awaitWatched(QCoro::Task<T> task, double& stallMs) {
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer watchdog;
    watchdog.setInterval(5);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - 5.0);
        sinceTick.restart();
    });
    sinceTick.start();
    watchdog.start();
    T result = test::run(std::move(task));
    watchdog.stop();
    stallMs = std::max(stallMs, stall);
    return result;
}

// The one-million-word book's package promoted into the cache, then loaded back.
void BM_PromoteAndLoadTheBook(benchmark::State& state) {
    state.counters["target_promote_ms"] = 1200;
    state.counters["target_load_ms"] = 1000;
    PublishedBook& book = publishedBook();
    const PublicationPackage package = PublicationPackageBuilder::build(book.bundle, std::nullopt, book.work);
    const auto descriptor = cacheDescriptor(package, QStringLiteral("store-book"), book.bundle.revision.id);
    double promoteMs = 0;
    double loadMs = 0;
    double stall = 0;
    for (auto _ : state) {
        CacheOnDisk disk;
        QElapsedTimer timer;
        timer.start();
        awaitWatched(disk.cache.promote(QStringLiteral("u1"), package.bytes, descriptor), stall);
        promoteMs = std::max(promoteMs, double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const auto loaded = awaitWatched(disk.cache.load(QStringLiteral("u1"), descriptor), stall);
        loadMs = std::max(loadMs, double(timer.nsecsElapsed()) / 1e6);
        if (!loaded || loaded->units.size() != book.bundle.units.size()) state.SkipWithError("not loaded back");
    }
    state.counters["promote_ms"] = promoteMs;
    state.counters["load_ms"] = loadMs;
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_PromoteAndLoadTheBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// About 16 MiB of gzip that inflates to near the 64 MiB limit: 2,000 units of
// 10,000 characters drawn from 24, which deflate packs about 3.8 to one.
const PublicationPackage& largestPackage() {
    static const PublicationPackage package = [] {
        story::StoryPublishedRevisionBundle bundle;
        bundle.revision.id = QStringLiteral("r-large");
        quint32 seed = 7;
        for (int i = 0; i < 2000; ++i) {
            QString text(10000, Qt::Uninitialized);
            for (QChar& c : text) {
                seed = seed * 1103515245u + 12345u;
                c = QChar(char16_t(0x4E00 + (seed >> 16) % 24));
            }
            story::StoryPublishedUnitRecord unit;
            unit.id = QStringLiteral("u%1").arg(i);
            unit.chapterId = QStringLiteral("c%1").arg(i);
            unit.kind = QStringLiteral("chapter");
            unit.title = QStringLiteral("第%1章").arg(i + 1);
            unit.sortOrder = i;
            unit.contentMarkdown = text;
            bundle.units.push_back(unit);
        }
        return PublicationPackageBuilder::build(bundle, std::nullopt, publishedBook().work);
    }();
    return package;
}

void BM_PromoteTheLargestPackage(benchmark::State& state) {
    state.counters["target_promote_ms"] = 3000;
    state.counters["target_stall_ms"] = 30;
    state.counters["target_peak_growth_mb"] = 400;
    const PublicationPackage& package = largestPackage();
    const auto descriptor = cacheDescriptor(package, QStringLiteral("store-large"), QStringLiteral("r-large"));
    double promoteMs = 0;
    double stall = 0;
    double residentGrowth = 0;
    for (auto _ : state) {
        CacheOnDisk disk;
        packageResetPeak();
        const qint64 before = packageResidentKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        awaitWatched(disk.cache.promote(QStringLiteral("u1"), package.bytes, descriptor), stall);
        promoteMs = std::max(promoteMs, double(timer.nsecsElapsed()) / 1e6);
        residentGrowth = std::max(residentGrowth, double(packageResidentKb("VmHWM:") - before) / 1024.0);
    }
    state.counters["promote_ms"] = promoteMs;
    state.counters["stall_ms"] = stall;
    state.counters["peak_growth_mb"] = residentGrowth;
    state.counters["compressed_mb"] = double(package.bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PromoteTheLargestPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Twenty large packages cached: the twenty-first promotion, of a one-unit
// package so that little but its pruning is left (the oldest 16 MiB file and
// record removed among 21 records), and the last descriptor read back.
void BM_PruneAndDescribeAFullCache(benchmark::State& state) {
    state.counters["target_promote_with_prune_ms"] = 50;
    state.counters["target_describe_ms"] = 5;
    const PublicationPackage& package = largestPackage();
    story::StoryPublishedRevisionBundle small;
    small.revision.id = QStringLiteral("r-small");
    story::StoryPublishedUnitRecord unit;
    unit.id = QStringLiteral("u");
    unit.kind = QStringLiteral("chapter");
    unit.title = QStringLiteral("第1章");
    unit.contentMarkdown = QStringLiteral("夜色");
    small.units.push_back(unit);
    const PublicationPackage tiny = PublicationPackageBuilder::build(small, std::nullopt, publishedBook().work);
    double promoteMs = 0;
    double describeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CacheOnDisk disk;
        for (int i = 0; i < 20; ++i) {
            test::run(disk.cache.promote(QStringLiteral("u1"), package.bytes,
                                         cacheDescriptor(package, QStringLiteral("store-%1").arg(i),
                                                         QStringLiteral("r-large"))));
        }
        const auto descriptor = cacheDescriptor(tiny, QStringLiteral("store-20"), QStringLiteral("r-small"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        test::run(disk.cache.promote(QStringLiteral("u1"), tiny.bytes, descriptor));
        promoteMs = std::max(promoteMs, double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const auto described = disk.cache.loadLastDescriptor(QStringLiteral("u1"), QStringLiteral("store-7"));
        describeMs = std::max(describeMs, double(timer.nsecsElapsed()) / 1e6);
        if (!described || disk.cache.loadLastDescriptor(QStringLiteral("u1"), QStringLiteral("store-0"))) {
            state.SkipWithError("the oldest entry was not pruned");
        }
    }
    state.counters["promote_with_prune_ms"] = promoteMs;
    state.counters["describe_ms"] = describeMs;
}
BENCHMARK(BM_PruneAndDescribeAFullCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
