// Location resolution over the full route table: redirect chain, guards and matching.
#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "shell/platform_profile.h"
#include "app/router/app_router.h"

#include <benchmark/benchmark.h>

using namespace quillory::app;

namespace {

// Five guards that let everything pass, as many as the modules contribute.
class PassingGuard final : public AppRouteGuard {
public:
    explicit PassingGuard(QString prefix) : prefix_(std::move(prefix)) {}
    // Answers a path under its prefix with that same path, so the location stays as it is, and any
    // other path with no value. For the prefix /wallet, /wallet/ledger comes back unchanged and
    // /home gives nullopt. The test is on plain text, not on path segments.
    std::optional<QString> redirect(AppServiceRegistry&, const QString& path, const AppRouteState&) override {
        return path.startsWith(prefix_) ? std::optional<QString>(path) : std::nullopt;
    }

private:
    QString prefix_;
};

void BM_TenThousandResolutions(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    auto registry = std::make_shared<AppServiceRegistry>();
    PlatformProfile profile;
    // Set by hand, so the routes are resolved for the Windows profile whatever machine runs the
    // benchmark.
    profile.isWindows = true;
    registry->registerSingleton(std::make_shared<PlatformProfile>(profile));
    registry->registerSingleton(std::make_shared<quillory::desktop::DesktopWorkRouteCache>());
    auto guards = std::make_shared<AppRouteGuardRegistry>();
    for (const char* prefix : {"/onboarding", "/user/security", "/wallet", "/growth", "/invite"}) {
        guards->guards.push_back(std::make_shared<PassingGuard>(QString::fromLatin1(prefix)));
    }
    // The profile, route cache and filled guard list are all registered before the router is built
    // from this registry.
    registry->registerSingleton(guards);
    const auto router = AppRouter::forShell(buildDefaultAppRegistry(), registry);
    // Sixteen locations of different shapes: queries, escaped characters, a trailing slash, the
    // bare root and a page that does not exist. As written, one of them, /wallet/ledger/, lies
    // under a guard's prefix.
    const QStringList locations{
        QStringLiteral("/home"),
        QStringLiteral("/library/work/w-1/chapter/c-2?editorSearch=a+b"),
        QStringLiteral("/library/work/w-1/graph/g/relationship/l/event/e"),
        QStringLiteral("/library/work/w-1/characters/ch/edit"),
        QStringLiteral("/calls/admin"),
        QStringLiteral("/calls/8f2c"),
        QStringLiteral("/calls"),
        QStringLiteral("/community/42/cooperation"),
        QStringLiteral("/messages/private/%E5%BC%A0?peerName=Li+Lei"),
        QStringLiteral("/settings/about/about-us"),
        QStringLiteral("/stats"),
        QStringLiteral("/login?from=%2Fwallet"),
        QStringLiteral("/wallet/ledger/"),
        QStringLiteral("/"),
        QStringLiteral("/no/such/page"),
        QStringLiteral("/reader/online/s1/revision/r2?chapterId=c"),
    };
    for (auto _ : state) {
        // 10,000 / 16 = 625, so each location is resolved equally often in a pass. The reported
        // time is for the whole pass: the target of 100 ms allows 10 microseconds per resolution.
        for (int i = 0; i < 10'000; ++i) {
            benchmark::DoNotOptimize(router->resolve(locations[i % locations.size()]));
        }
    }
}
BENCHMARK(BM_TenThousandResolutions)->Unit(benchmark::kMillisecond);

}  // namespace
