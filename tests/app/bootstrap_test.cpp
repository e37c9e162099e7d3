/*
 * Runs the module bootstrap against scripted modules and checks which steps ran, in what order,
 * and what message a failure carries. The modules of a test share a journal that gets an id when a
 * registration reaches its end, so it shows how far the sequence came. The helpers supply shell
 * services over a fake secure storage and a short step limit, and turn a failed bootstrap into its
 * message. Later tests turn to the product's default registry and to the shell services on their
 * own.
 */
#include "fake_secure_storage.h"
#include "fresh_product_profile.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "shell/platform_profile.h"
#include "app/shell/shell_services.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using namespace quillory::desktop;
using namespace std::chrono_literals;

namespace {

// A signal to wait on. Nothing emits it for the hanging module, while the late work test emits it
// by hand after the timeout.
class Never : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

// Shared by the modules of one test, so the ids stand in the order in which the registrations
// finished.
struct Journal {
    QStringList registered;
};

// A module whose registration does what the test needs.
class ScriptedModule final : public AppModule {
public:
    // Register finishes normally, Throw fails with an AppError, Hang waits without end, and
    // NeedsMissingService looks up a service that the web profile leaves out.
    enum class Behaviour { Register, Throw, Hang, NeedsMissingService };

    ScriptedModule(QString id, Behaviour behaviour, std::shared_ptr<Journal> journal)
        : manifest_{std::move(id), {}, QStringLiteral("/x"), {}}, behaviour_(behaviour), journal_(std::move(journal)) {}

    const AppManifest& manifest() const override { return manifest_; }
    int shellBranch() const override { return 2; }

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override {
        switch (behaviour_) {
        case Behaviour::Throw:
            // The bootstrap report quotes the second argument; the first does not appear in the
            // expected message.
            throw AppError(QStringLiteral("boom"), QStringLiteral("database is locked"));
        case Behaviour::Hang: {
            // The coroutine frame holds this pointer, so the emitter lives as long as the
            // suspended task.
            auto never = std::make_shared<Never>();
            co_await qCoro(never.get(), &Never::fired);
            break;
        }
        case Behaviour::NeedsMissingService:
            // The result is dropped, since the lookup is made for the exception it throws when the
            // cache is not registered.
            registry.get<DesktopWorkRouteCache>();
            break;
        case Behaviour::Register:
            break;
        }
        // Written after the switch, so a module that throws or is still waiting leaves no entry.
        journal_->registered << manifest_.id;
    }

    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry&) override {
        // The key falls as the journal grows: 100 - 1 = 99 after one registration, 100 - 2 = 98
        // after two. Sections built after each registration would therefore come out reversed if
        // they were sorted by key.
        return {AppSettingsContribution{manifest_.id + QStringLiteral(".section"), {}, {}, AppSettingsGroup::Modules,
                                        100 - static_cast<int>(journal_->registered.size())}};
    }

private:
    AppManifest manifest_;
    Behaviour behaviour_;
    std::shared_ptr<Journal> journal_;
};

std::shared_ptr<AppModule> module(const char* id, ScriptedModule::Behaviour behaviour,
                                  const std::shared_ptr<Journal>& journal) {
    return std::make_shared<ScriptedModule>(QString::fromUtf8(id), behaviour, journal);
}

// The product's shell services over a keyring that answers at once.
ShellEnvironment testEnvironment(PlatformProfile profile = PlatformProfile::current()) {
    ShellEnvironment environment;
    environment.profile = profile;
    // The shell step needs the part from the plus sign on; a record with the bare "6.2.4" is
    // rejected in a test further down.
    environment.package = HostPackageRecord{QStringLiteral("6.2.4+600024"), QStringLiteral("Quillory")};
    environment.secureStorage = std::make_shared<quillory::test::FakeSecureStorage>();
    return environment;
}

AppBootstrapOptions fastOptions(PlatformProfile profile = PlatformProfile::current()) {
    AppBootstrapOptions options;
    // Long enough for steps that finish at once and short enough to wait out a hanging one. The
    // timeout message quotes it, so a new limit also changes the text that failingStepsNameTheStep
    // expects.
    options.stepLimit = 50ms;
    options.shell = testEnvironment(profile);
    return options;
}

// Returns the message of the AppError that ended the bootstrap, or an empty string if it
// succeeded. An exception of an unrelated type goes on to the caller.
QString bootstrapFailure(const AppRegistry& registry, AppBootstrapOptions options) {
    try {
        quillory::test::run(registry.bootstrap(std::move(options)));
    } catch (const AppError& error) {
        return error.message();
    }
    return QString();
}

}  // namespace

class BootstrapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersModulesInOrderAndGathersContributions() {
        auto journal = std::make_shared<Journal>();
        AppRegistry registry({module("a", ScriptedModule::Behaviour::Register, journal),
                              module("b", ScriptedModule::Behaviour::Register, journal)},
                             QStringLiteral("a"));
        AppRuntime runtime = quillory::test::run(registry.bootstrap(fastOptions()));
        QCOMPARE(journal->registered, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        const auto settings = runtime.registry->get<AppSettingsContributionRegistry>();
        QCOMPARE(settings->sections.size(), std::size_t(2));
        // Module order, not sorted by their order keys.
        QCOMPARE(settings->sections[0].id, QStringLiteral("a.section"));
        QCOMPARE(settings->sections[1].id, QStringLiteral("b.section"));
        // The scripted modules register no services themselves, so these come from the bootstrap
        // and its shell step.
        QVERIFY(runtime.registry->contains<AppRouteGuardRegistry>());
        QVERIFY(runtime.registry->contains<AccountSecurityContributionRegistry>());
        QVERIFY(runtime.registry->contains<PlatformProfile>());
        // Holds where the current platform's profile includes the route cache; the web and Android
        // profiles used below leave it out.
        QVERIFY(runtime.registry->contains<DesktopWorkRouteCache>());
    }

    void failingStepsNameTheStep_data() {
        // The behaviour travels through the table as an int, which QTest knows, and is cast back
        // in the test.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("message");
        QTest::newRow("throws") << int(ScriptedModule::Behaviour::Throw)
                                << QStringLiteral("Bootstrap failed at module:b: database is locked");
        QTest::newRow("never completes") << int(ScriptedModule::Behaviour::Hang)
                                         << QStringLiteral("Bootstrap timeout at module:b: no result within 50 ms");
    }
    void failingStepsNameTheStep() {
        QFETCH(int, behaviour);
        QFETCH(QString, message);
        auto journal = std::make_shared<Journal>();
        AppRegistry registry({module("a", ScriptedModule::Behaviour::Register, journal),
                              module("b", ScriptedModule::Behaviour(behaviour), journal),
                              module("c", ScriptedModule::Behaviour::Register, journal)},
                             QStringLiteral("a"));
        QCOMPARE(bootstrapFailure(registry, fastOptions()), message);
        // The failing module stands in the middle so that both sides show: the registration of a
        // stands, and c is not started after b has failed.
        QCOMPARE(journal->registered, QStringList{QStringLiteral("a")});
    }

    // The owner went away during the shell step: no module step starts, and
    // what the shell step made is in the owner's registry to dispose.
    void aCancelledBootstrapStartsNoFurtherStep() {
        auto journal = std::make_shared<Journal>();
        AppRegistry registry({module("a", ScriptedModule::Behaviour::Register, journal),
                              module("b", ScriptedModule::Behaviour::Register, journal)},
                             QStringLiteral("a"));
        auto cancellation = std::make_shared<AppBootstrapCancellation>();
        auto owned = std::make_shared<AppServiceRegistry>();
        AppBootstrapOptions options = fastOptions();
        options.registry = owned;
        options.cancellation = cancellation;
        // Stands in for the product's shell step. It finishes normally after setting the flag, so
        // the cancellation is noticed at the border to the next step, and the message says "before
        // module:a".
        options.shellServices = [cancellation](std::shared_ptr<AppServiceRegistry> target) -> QCoro::Task<void> {
            // The int is a marker: finding 7 in owned afterwards shows that the step was given the
            // registry from the options.
            target->registerSingleton(std::make_shared<int>(7));
            cancellation->requested = true;
            co_return;
        };
        QCOMPARE(bootstrapFailure(registry, std::move(options)), QStringLiteral("Bootstrap cancelled before module:a"));
        QVERIFY(journal->registered.isEmpty());
        QCOMPARE(*owned->get<int>(), 7);
        // A bootstrap that completes leaves this registry behind, as the first test shows; a
        // cancelled one does not get that far.
        QVERIFY(!owned->contains<AppSettingsContributionRegistry>());
    }

    void aMissingServiceFailsTheStepWithItsName() {
        auto journal = std::make_shared<Journal>();
        AppRegistry registry({module("library", ScriptedModule::Behaviour::NeedsMissingService, journal)},
                             QStringLiteral("library"));
        // A profile with just the web flag set makes the shell step leave out the route cache, so
        // the module's lookup throws.
        PlatformProfile web;
        web.isWeb = true;
        // The message has two sources: the bootstrap puts the step in front, and the lookup names
        // the type that was not found.
        QCOMPARE(bootstrapFailure(registry, fastOptions(web)),
                 QStringLiteral("Bootstrap failed at module:library: Service not registered: DesktopWorkRouteCache"));
    }

    void aFailingShellStepIsNamed() {
        AppRegistry registry({}, QStringLiteral("library"));
        AppBootstrapOptions options = fastOptions();
        options.shellServices = [](std::shared_ptr<AppServiceRegistry>) -> QCoro::Task<void> {
            throw AppError(QStringLiteral("no_package_info"), QStringLiteral("package info unreadable"));
            // Not reached, but it makes the lambda a coroutine, so the exception is kept in the
            // task and comes out where the task is awaited. Without it the lambda would be a plain
            // function that throws from the call itself.
            co_return;
        };
        QCOMPARE(bootstrapFailure(registry, std::move(options)),
                 QStringLiteral("Bootstrap failed at shell-services: package info unreadable"));
    }

    void anUnreadablePackageRecordFailsTheShellStep() {
        AppRegistry registry({}, QStringLiteral("library"));
        AppBootstrapOptions options = fastOptions();
        // shellServices is left unset here, so the product's own shell step runs and reads this
        // record.
        options.shell.package.versionRecord = QStringLiteral("6.2.4");
        QCOMPARE(bootstrapFailure(registry, std::move(options)),
                 QStringLiteral("Bootstrap failed at shell-services: Unreadable version record \"6.2.4\""));
    }

    // Lets a step time out, then wakes it. The emitter and the flag are shared between test and
    // step, so either side may outlast the other.
    void lateWorkAfterATimeoutTouchesNothingFreed() {
        auto never = std::make_shared<Never>();
        auto finished = std::make_shared<bool>(false);
        const QString failure = [&] {
            try {
                quillory::test::run(awaitBootstrapStep(
                    [never, finished]() -> QCoro::Task<void> {
                        // A lambda coroutine reads its captures from the closure object, not from
                        // its own frame. awaitBootstrapStep must therefore keep the closure until
                        // this body ends, even when the timeout has long been reported.
                        co_await qCoro(never.get(), &Never::fired);
                        *finished = true;
                    },
                    QStringLiteral("module:slow"), 10ms));
            } catch (const StateError& error) {
                return error.message();
            }
            return QString();
        }();
        QVERIFY(failure.startsWith(QStringLiteral("Bootstrap timeout at module:slow: ")));
        QVERIFY(!*finished);
        // Resumes the step after the run that awaited it has returned. The flag can turn true only
        // if frame and captures are still there.
        Q_EMIT never->fired();
        QTRY_VERIFY(*finished);
    }

    void homeModule() {
        const AppRegistry defaults = buildDefaultAppRegistry();
        QCOMPARE(defaults.homeModule().manifest().homePath, QStringLiteral("/home"));
        // Building a registry with a home id that no module has does not throw; asking for the
        // home module does.
        const AppRegistry empty({}, QStringLiteral("library"));
        try {
            empty.homeModule();
            QFAIL("expected a StateError");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Home module not found: library"));
        }
    }

    void defaultRegistryHasTheEighteenModulesInOrder() {
        const AppRegistry registry = buildDefaultAppRegistry();
        QStringList ids;
        QList<int> branches;
        for (const auto& module : registry.modules()) {
            ids << module->manifest().id;
            branches << module->shellBranch();
        }
        QCOMPARE(ids, (QStringList{"onboarding", "library", "cover", "reader", "user", "cloud-backup",
                                   "legacy-migration", "notifications", "wallet", "settings", "community", "growth",
                                   "reading", "message", "invite", "call_for_works", "desktop", "stats"}));
        // One number for each id, in the same order: onboarding has 2, community 1, reading 0 and
        // call_for_works 3. A module that is moved or added changes both lists.
        QCOMPARE(branches, (QList<int>{2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 1, 4, 0, 4, 4, 3, 4, 2}));
        // Declared before the runtime and so destroyed after it, which keeps the profile in place
        // during the dispose below.
        quillory::test::FreshProductProfile profile;
        AppRuntime runtime = quillory::test::run(registry.bootstrap(profile.bootstrapOptions()));
        QVERIFY(runtime.registry->contains<AppSettingsContributionRegistry>());
        quillory::test::run(runtime.dispose());
    }

    void shellServicesFollowTheProfile() {
        PlatformProfile android;
        android.isAndroid = true;
        auto mobile = std::make_shared<AppServiceRegistry>();
        quillory::test::run(registerShellServices(mobile, testEnvironment(android)));
        QVERIFY(mobile->contains<PlatformProfile>());
        QVERIFY(!mobile->contains<DesktopWorkRouteCache>());

        auto desktop = std::make_shared<AppServiceRegistry>();
        quillory::test::run(registerShellServices(desktop, testEnvironment()));
        // An exact list in a fixed order, so a shell service that is added, removed or moved must
        // be changed here too.
        QCOMPARE(desktop->singletonTypeNames(),
                 (QStringList{"PlatformProfile", "PreferenceStore", "AppAssetFolder", "DesktopWorkRouteCache",
                              "AppPackageInfo",
                              "AppUrlLauncher", "AppClipboardService", "AppSecureStore", "DeferredAppSecureStore",
                              "AppDeepLinkService",
                              "AppDeviceInfoService", "AppFilePicker", "AppToastService", "AppShareService",
                              "PictureGallerySaver", "ProductLinks"}));
        // Fetched before the registry is disposed, because the test then asks the cache itself
        // whether the dispose reached it.
        const auto cache = desktop->get<DesktopWorkRouteCache>();
        quillory::test::run(desktop->dispose());
        QVERIFY(cache->isDisposed());
    }
};

QUILLORY_TEST_CLASS(BootstrapTest)
#include "bootstrap_test.moc"
