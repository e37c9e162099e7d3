// Service lookups and the bootstrap of the 18 modules as they stand.
#include "fake_secure_storage.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/platform/platform_profile.h"

#include <QApplication>
#include <QCoroTask>
#include <QTemporaryDir>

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
    QTemporaryDir folder;
    AppBootstrapOptions options;
    options.shell.package = HostPackageRecord{QStringLiteral("6.2.4+600024"), QStringLiteral("Quillory")};
    options.shell.preferencesPath = folder.filePath(QStringLiteral("preferences.json"));
    // The keyring's own answer time is not ours to measure.
    options.shell.secureStorage = std::make_shared<quillory::test::FakeSecureStorage>();
    for (auto _ : state) {
        AppRuntime runtime = QCoro::waitFor(registry.bootstrap(options));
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
