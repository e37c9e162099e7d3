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
// load of other processes does not lengthen). Run it from a folder on the
// real disk (or set QUILLORY_BENCH_DIR).

#include "bench_cloud_backup_book.h"
#include "core/sha256_digest.h"
#include "features/story/domain/nouvra_work.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/submission_snapshot_builder.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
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

}  // namespace
