// The real product's start, process start to the screen a person waits for,
// on the offscreen platform (QT_QPA_PLATFORM to choose another):
//  - BM_StartToRestoredChapter: a profile of three works, the first of 2,000
//    chapters of about 2,500 characters, with two work tabs saved, the big
//    work's middle chapter in front; from starting the host process until
//    the product reports that chapter painted in its editor. The profile is
//    written once through the product's repositories and started once
//    before the timed starts, as an author's profile would have been;
//  - BM_StartToOnboarding: a fresh profile each start, until the
//    introduction is painted.
// Each start ends with SIGTERM, the orderly close, before the next. The
// host's own "first frame" figure (from its start, whatever the frame
// showed) is the counter `first_frame_ms`, the process's resident memory
// when the milestone is reported `rss_mb`. The host and data/app.so come
// from the build folder this benchmark sits in, or from the host that
// QUILLORY_BENCH_HOST names (another build's, to compare two builds over the
// same profile); profiles go under QUILLORY_BENCH_DIR (else the working
// folder).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "writing_product_profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include <signal.h>

namespace {

using quillory::test::WritingProductProfile;

struct StartFigures {
    double toMilestoneSeconds = 0;
    std::optional<double> firstFrameMs;
    std::optional<double> residentMb;
};

QString hostProgram() {
    const QString chosen = qEnvironmentVariable("QUILLORY_BENCH_HOST");
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../Quillory") : chosen;
}

// The process's resident set ("VmRSS") in megabytes.
std::optional<double> residentMegabytesOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:")) continue;
        bool ok = false;
        const double kilobytes = line.mid(6).trimmed().split(' ').value(0).toDouble(&ok);
        if (ok) return kilobytes / 1024.0;
    }
    return std::nullopt;
}

// Starts the host under the home, waits for the milestone's line on its
// standard error, then stops it; nothing when it did not come or the
// process did not end with 0.
std::optional<StartFigures> timeStart(const QString& home, const QString& milestone) {
    QProcessEnvironment environment = quillory::bench::isolatedHomeEnvironment(home);
    environment.insert(QStringLiteral("QUILLORY_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.setReadChannel(QProcess::StandardError);
    const auto start = std::chrono::steady_clock::now();
    process.start(hostProgram(), {});
    QByteArray said;
    std::optional<std::chrono::steady_clock::time_point> reached;
    std::optional<double> residentMb;
    QElapsedTimer limit;
    limit.start();
    while (!reached && process.state() != QProcess::NotRunning && limit.elapsed() < 60000) {
        process.waitForReadyRead(100);
        said += process.readAllStandardError();
        if (said.contains(milestone.toUtf8())) {
            reached = std::chrono::steady_clock::now();
            residentMb = residentMegabytesOf(process.processId());
        }
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(30000);
    said += process.readAllStandardError();
    if (!reached || !ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    StartFigures figures{.toMilestoneSeconds = std::chrono::duration<double>(*reached - start).count(),
                         .residentMb = residentMb};
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("first frame after (\\d+) ms")).match(QString::fromUtf8(said));
    if (frame.hasMatch()) figures.firstFrameMs = frame.captured(1).toDouble();
    return figures;
}

void reportStart(benchmark::State& state, const std::optional<StartFigures>& figures) {
    if (!figures) {
        state.SkipWithError("the milestone was not reported, or the product did not exit with 0");
        return;
    }
    state.SetIterationTime(figures->toMilestoneSeconds);
    if (figures->firstFrameMs) state.counters["first_frame_ms"] = *figures->firstFrameMs;
    if (figures->residentMb) state.counters["rss_mb"] = *figures->residentMb;
}

const QString kChapterPainted = QStringLiteral("restored chapter painted");

struct RestoreProfile {
    QTemporaryDir home{quillory::bench::benchFolder(QStringLiteral("host-start-chapter"))};
    WritingProductProfile profile{home.path(), WritingProductProfile::Shape{.works = 3, .chaptersOfFirst = 2000, .tabs = 2}};
    bool warmed = timeStart(home.path(), kChapterPainted).has_value();
};

void BM_StartToRestoredChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    state.counters["target_rss_mb"] = 100;
    quillory::bench::application();
    static const RestoreProfile restore;
    if (!restore.warmed) {
        state.SkipWithError("the warm-up start did not paint the restored chapter");
        return;
    }
    for (auto _ : state) reportStart(state, timeStart(restore.home.path(), kChapterPainted));
}

void BM_StartToOnboarding(benchmark::State& state) {
    state.counters["target_time_ms"] = 250;
    quillory::bench::application();
    for (auto _ : state) {
        QTemporaryDir home(quillory::bench::benchFolder(QStringLiteral("host-start-fresh")));
        reportStart(state, timeStart(home.path(), QStringLiteral("onboarding painted")));
    }
}

void startBenchmark(benchmark::internal::Benchmark* benchmark) { quillory::bench::withManualPercentiles(benchmark, 10); }

BENCHMARK(BM_StartToRestoredChapter)->Apply(startBenchmark);
BENCHMARK(BM_StartToOnboarding)->Apply(startBenchmark);

}  // namespace
