// Service lookups and the bootstrap of the 18 modules as they stand.
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/platform/platform_profile.h"

#include <QApplication>
#include <QCoroTask>

#include <benchmark/benchmark.h>

using namespace quillory::app;

namespace {

struct Lookup1 {};
struct Lookup2 {};

void BM_MillionRegistryLookups(benchmark::State& state) {
    AppServiceRegistry registry;
    registry.registerSingleton(std::make_shared<Lookup1>());
    registry.registerSingleton(std::make_shared<Lookup2>());
    registry.registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            benchmark::DoNotOptimize(registry.get<PlatformProfile>().get());
        }
    }
}
BENCHMARK(BM_MillionRegistryLookups)->Unit(benchmark::kMillisecond);

void BM_BootstrapDefaultModules(benchmark::State& state) {
    const AppRegistry registry = buildDefaultAppRegistry();
    for (auto _ : state) {
        AppRuntime runtime = QCoro::waitFor(registry.bootstrap());
        benchmark::DoNotOptimize(runtime.registry.get());
    }
}
BENCHMARK(BM_BootstrapDefaultModules)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
