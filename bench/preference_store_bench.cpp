// One preference write (the whole file rewritten atomically, fsyncs
// included) in a store of 40 keys, as the window geometry writes on every
// move. Each repetition is one write, so p50 and p95 are over single
// writes. The file goes to the working folder (QUILLORY_BENCH_DIR to choose
// another): a RAM-backed /tmp would hide the cost of fsync.

#include "platform/preferences/file_preference_store.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double percentile(const std::vector<double>& values, double fraction) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

struct Preferences {
    QTemporaryDir dir{(qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR") ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                                                                       : QDir::currentPath()) +
                      QStringLiteral("/preference-bench-XXXXXX")};
    quillory::platform::FilePreferenceStore store{dir.filePath(QStringLiteral("preferences.json"))};
    qint64 next = 0;

    Preferences() {
        for (int i = 0; i < 40; ++i) {
            store.writeString(QStringLiteral("feature.key.%1.v1").arg(i), QStringLiteral("value %1").arg(i));
        }
    }
};

void onePreferenceWrite(benchmark::State& state) {
    static Preferences preferences;
    for (auto _ : state) {
        preferences.store.writeInt(QStringLiteral("desktop.window.x.v1"), ++preferences.next);
    }
}
BENCHMARK(onePreferenceWrite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentile(v, 0.50); })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

}  // namespace
