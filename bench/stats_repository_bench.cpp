// The statistics store over the real preference file, holding 5,000 day
// entries (100 works over 50 days) beside 40 UI preferences: the statistics
// page's month, 31 aggregated days, each walking every key once
// (`LoadMonthAggregated`); one booking into today's entry of a work, the
// whole file rewritten atomically with its fsyncs, as p50 and p95 over 200
// bookings (`BookOneDay`). The file goes to the working folder
// (QUILLORY_BENCH_DIR to choose another): a RAM-backed /tmp would hide the
// cost of fsync.

#include "bench_percentiles.h"
#include "bench_preference_file.h"
#include "bench_support.h"
#include "features/stats/data/stats_repository.h"
#include "platform/preferences/file_preference_store.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace quillory;

namespace {

constexpr int kWorks = 100;
constexpr int kDays = 50;
const QDate kFirstDay(2025, 9, 1);

struct StatsPreferences {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("stats-repository-bench"))};
    QString path = dir.filePath(QStringLiteral("preferences.json"));
    QStringList works;
    std::shared_ptr<platform::FilePreferenceStore> store;
    std::unique_ptr<stats::StatsRepository> repository;

    StatsPreferences() {
        // Written as one file: 5,000 single writes would each rewrite it.
        QByteArray document;
        for (int i = 0; i < 40; ++i) {
            document += QStringLiteral("\"feature.key.%1.v1\":\"value %1\",").arg(i).toUtf8();
        }
        for (int w = 0; w < kWorks; ++w) {
            works << QUuid::createUuid().toString(QUuid::WithoutBraces);
            for (int d = 0; d < kDays; ++d) {
                const QString key = stats::StatsRepository::entryKey(works.last(), kFirstDay.addDays(d));
                document += QStringLiteral("\"%1\":\"{\\\"word_count\\\":%2,\\\"chapters_created\\\":1,"
                                           "\\\"reading_seconds\\\":%3}\",")
                                .arg(key)
                                .arg(100 + w * d)
                                .arg(60 + d)
                                .toUtf8();
            }
        }
        store = bench::writePreferenceFile(path, document, 40 + kWorks * kDays);
        // Today is the last stored day, so a booking adds to an entry that exists.
        repository = std::make_unique<stats::StatsRepository>(
            store, [] { return QDateTime(kFirstDay.addDays(kDays - 1), QTime(20, 0)); });
    }
};

StatsPreferences& statsPreferences() {
    static StatsPreferences preferences;
    return preferences;
}

void LoadMonthAggregated(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    StatsPreferences& preferences = statsPreferences();
    for (auto _ : state) {
        const QList<stats::StatSnapshot> month =
            preferences.repository->loadRangeAggregated(QDate(2025, 10, 1), QDate(2025, 10, 31));
        if (month.size() != 31 || month.first().values.isEmpty()) throw std::runtime_error("wrong month");
        benchmark::DoNotOptimize(month);
    }
}
BENCHMARK(LoadMonthAggregated)->Unit(benchmark::kMillisecond)->UseRealTime();

void BookOneDay(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 20;
    StatsPreferences& preferences = statsPreferences();
    const stats::StatValues words{{QStringLiteral("word_count"), qint64(25)}};
    for (auto _ : state) {
        preferences.repository->saveToday(words, preferences.works.first());
    }
}
BENCHMARK(BookOneDay)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

}  // namespace
