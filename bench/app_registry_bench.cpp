// Service lookups and the product's bootstrap of the 18 modules.
#include "fresh_product_profile.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "shell/platform_profile.h"
#include "app/router/app_route_redirect.h"
#include "app/router/app_route_table.h"
#include "data/database/app_database.h"

#include <QApplication>
#include <QCoroTask>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

using namespace quillory::app;

namespace {

// Measures how fast the service registry finds a service and how long the product takes to boot,
// first on a new profile and then on a used one. The two empty structs only give the registry
// other entries beside the one looked up. Both boot benchmarks go through bootToFirstScreen, and
// main sets up the Qt application that they all run under.
struct Lookup1 {};
struct Lookup2 {};

void BM_MillionRegistryLookups(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    AppServiceRegistry registry;
    registry.registerSingleton(std::make_shared<Lookup1>());
    registry.registerSingleton(std::make_shared<Lookup2>());
    registry.registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
    for (auto _ : state) {
        // A million lookups per iteration make the result easy to read: 100 ms means 100 ns per
        // lookup.
        for (int i = 0; i < 1'000'000; ++i) {
            benchmark::DoNotOptimize(registry.get<PlatformProfile>().get());
        }
    }
}
BENCHMARK(BM_MillionRegistryLookups)->Unit(benchmark::kMillisecond);

// The product's bootstrap to the first screen's route, with the database's
// first statement (which creates or checks the file): on a fresh profile
// (a new database, migrated) and warm (the same profile again).
void bootToFirstScreen(quillory::test::FreshProductProfile& profile, const AppRegistry& modules) {
    AppRuntime runtime = QCoro::waitFor(modules.bootstrap(profile.bootstrapOptions()));
    const auto db = runtime.registry->get<quillory::database::AppDatabase>();
    benchmark::DoNotOptimize(QCoro::waitFor(db->select(QStringLiteral("PRAGMA user_version"))));
    const AppRouteTable table = AppRouteTable::forShell(runtime.modules, *runtime.registry);
    AppShellRedirect redirect(runtime.registry, QStringLiteral("/home"));
    benchmark::DoNotOptimize(resolveRouteLocation(table, redirect, QStringLiteral("/")));
    // Shutdown is part of the measured boot, and waiting for it lets the next boot on the same
    // profile start after this one has ended.
    QCoro::waitFor(runtime.dispose());
}

void BM_FirstBoot(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    const AppRegistry modules = buildDefaultAppRegistry();
    for (auto _ : state) {
        // Creating and deleting the profile is kept off the clock.
        state.PauseTiming();
        auto profile = std::make_unique<quillory::test::FreshProductProfile>();
        state.ResumeTiming();
        bootToFirstScreen(*profile, modules);
        state.PauseTiming();
        profile.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstBoot)->Unit(benchmark::kMillisecond);

void BM_WarmBoot(benchmark::State& state) {
    state.counters["target_time_ms"] = 1000;
    const AppRegistry modules = buildDefaultAppRegistry();
    quillory::test::FreshProductProfile profile;
    // An untimed boot creates the database, so every timed one finds it there.
    bootToFirstScreen(profile, modules);
    for (auto _ : state) {
        bootToFirstScreen(profile, modules);
    }
}
BENCHMARK(BM_WarmBoot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, since that is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
