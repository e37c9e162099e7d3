// The stop of the real product with three works open and one chapter just
// typed into, not yet saved: from SIGTERM to the process's exit. Each
// repetition prepares a fresh profile of three works (tabs restored at
// start), starts the host with the typist library of the tests in place of
// data/app.so (it visits every work's tab until its chapter editor shows,
// then types into the first), sends the signal once the text shows and
// times until the exit. The product's own "[stop] took" figure from
// logs/app.log is reported beside it (`logged_ms`), and whether the chapter
// was still unsaved when the signal went (`unsaved_at_signal`, its mean the
// share of runs). The host, data/app.so
// and the typist come from the build folder this benchmark sits in.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "writing_product_profile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <signal.h>

namespace {

using quillory::test::WritingProductProfile;

constexpr int kWorks = 3;
const QString kTyped = QStringLiteral(" Typed just before the stop.");

QString buildPath(const QString& relative) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative;
}

QString readWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether any chapter file under the profile already holds the text.
bool savedAnywhere(const QString& home, const QString& text) {
    QDirIterator files(home + QStringLiteral("/.local/share/Quillory/nouvra_workspace"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        if (readWholeFile(files.next()).contains(text)) return true;
    }
    return false;
}

bool waitUntil(const std::function<bool()>& ready, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// The host with the typist as its data/app.so, in a folder of its own.
struct DrivenInstallation {
    QTemporaryDir root{quillory::bench::benchFolder(QStringLiteral("host-stop-install"))};
    QString executable = root.filePath(QStringLiteral("Quillory"));

    DrivenInstallation() {
        QDir(root.path()).mkpath(QStringLiteral("data"));
        QFile::copy(buildPath(QStringLiteral("Quillory")), executable);
        QFile::copy(buildPath(QStringLiteral("tests/libquillory_driven_app.so")), root.filePath(QStringLiteral("data/app.so")));
    }
};

void startDriven(QProcess& process, const DrivenInstallation& installation, const QString& home, const QString& journal) {
    QProcessEnvironment environment = quillory::bench::isolatedHomeEnvironment(home);
    environment.insert(QStringLiteral("QUILLORY_DRIVEN_LIBRARY"), buildPath(QStringLiteral("data/app.so")));
    environment.insert(QStringLiteral("QUILLORY_DRIVER_JOURNAL"), journal);
    environment.insert(QStringLiteral("QUILLORY_DRIVER_TEXT"), kTyped);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start(installation.executable, {});
}

void BM_StopWithThreeWorksAndAnUnsavedChapter(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 1500;
    quillory::bench::application();
    static const DrivenInstallation installation;
    for (auto _ : state) {
        QTemporaryDir home(quillory::bench::benchFolder(QStringLiteral("host-stop-home")));
        const WritingProductProfile profile(home.path(), kWorks);
        const QString journal = home.filePath(QStringLiteral("journal.txt"));
        QProcess process;
        startDriven(process, installation, home.path(), journal);
        const bool typed = process.waitForStarted(10000) && waitUntil([&] {
            const QString lines = readWholeFile(journal);
            return lines.contains(QStringLiteral("typed\n")) || lines.contains(QStringLiteral("failed")) ||
                   process.state() == QProcess::NotRunning;
        }, 120000);
        const QString lines = readWholeFile(journal);
        if (!typed || !lines.contains(QStringLiteral("works visited %1\n").arg(kWorks)) ||
            !lines.contains(QStringLiteral("typed\n"))) {
            process.kill();
            process.waitForFinished(5000);
            state.SkipWithError(qPrintable(QStringLiteral("the typist did not finish: ") + lines));
            return;
        }
        // 1 when the editor still held the text alone as the signal went (its autosave waits 0.8 s).
        state.counters["unsaved_at_signal"] = savedAnywhere(home.path(), kTyped.trimmed()) ? 0 : 1;
        const auto start = std::chrono::steady_clock::now();
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(30000);
        const auto end = std::chrono::steady_clock::now();
        if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            state.SkipWithError("the product did not exit with 0");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const std::optional<QString> stored = profile.storedMarkdown(0);
        if (!stored || !stored->contains(kTyped.trimmed())) {
            state.SkipWithError("the typed text was not stored");
            return;
        }
        const QString log = readWholeFile(home.filePath(QStringLiteral(".local/share/Quillory/logs/app.log")));
        const QRegularExpressionMatch took = QRegularExpression(QStringLiteral("\\[stop\\] took (\\d+) ms")).match(log);
        if (took.hasMatch()) state.counters["logged_ms"] = took.captured(1).toDouble();
    }
}
BENCHMARK(BM_StopWithThreeWorksAndAnUnsavedChapter)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return quillory::bench::percentile(v, 0.50); })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return quillory::bench::percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

}  // namespace
