// The settings document over the local database: one save (all 21 keys in
// one transaction) and one load, from the event loop.

#include "bench_support.h"
#include "data/database/app_database.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory::settings;
using quillory::database::AppDatabase;

namespace {

void SaveAllKeys(benchmark::State& state) {
    quillory::bench::application();
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    DatabaseAppSettingsRepository repository(db);
    AppSettingsState settings;
    for (auto _ : state) {
        settings.autosaveDelayMillis += 1;
        QCoro::waitFor(repository.save(settings));
    }
}
BENCHMARK(SaveAllKeys)->Unit(benchmark::kMillisecond);

void LoadDocument(benchmark::State& state) {
    quillory::bench::application();
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    DatabaseAppSettingsRepository repository(db);
    QCoro::waitFor(repository.save(AppSettingsState()));
    for (auto _ : state) {
        AppSettingsState loaded = QCoro::waitFor(repository.load());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(LoadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
