// One preference write (the whole file rewritten atomically, fsyncs
// included) in a store of 40 keys, as the window geometry writes on every
// move. Each repetition is one write, so p50 and p95 are over single
// writes. The file goes to the working folder (QUILLORY_BENCH_DIR to choose
// another): a RAM-backed /tmp would hide the cost of fsync.

#include "bench_percentiles.h"
#include "platform/preferences/file_preference_store.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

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
    state.counters["target_p95_time_ms"] = 10;
    static Preferences preferences;
    for (auto _ : state) {
        preferences.store.writeInt(QStringLiteral("desktop.window.x.v1"), ++preferences.next);
    }
}
BENCHMARK(onePreferenceWrite)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

}  // namespace
