/*
 * Takes AppRootView from loading to running or failed and down to disposal, over fake services. A
 * FakeShell describes what fakeShellStep registers and how it behaves, and rootViewOver builds a
 * view around it; Initialisers and PhoneUpgrade add their services through the shell's extra
 * callback. Work advances on the event loop, so tests wait with the QTRY macros for what must
 * happen, and turn the loop a fixed number of times before checking that something did not. The
 * view refers to the shell and the service structs, which is why they are declared before it.
 */
#include "../features/invite/invite_fakes.h"
#include "../features/message/fake_message_repository.h"
#include "manual_interval_timers.h"
#include "../features/settings/update_fakes.h"
#include "../features/user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"
#include "router/router_fixtures.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "app/app_main.h"
#include "app/app_root_view.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/shell/app_deep_link_service.h"
#include "app/shell/app_device_info_service.h"
#include "app/shell/app_package_info.h"
#include "app/startup/app_root_pages.h"
#include "features/invite/application/invite_first_launch_controller.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "core/app_error.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace {

// Holds a coroutine back until a test emits the signal. The gate does not remember being opened:
// an emission that nobody awaits is lost, so the waiting step must have been reached before the
// test opens it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Loads a state whose pen name differs from the default, so a test can tell loaded settings from
// untouched ones. The load counter shows whether start-up got as far as reading the settings, and
// whether it read them more than once.
class FakeSettingsRepository final : public settings::AppSettingsRepository {
public:
    QCoro::Task<settings::AppSettingsState> load() override {
        ++loads;
        settings::AppSettingsState state;
        state.penName = QStringLiteral("Stored pen name");
        state.editorFontScale = fontScale;
        co_return state;
    }
    QCoro::Task<void> save(settings::AppSettingsState state) override {
        saved = state;
        co_return;
    }
    // Empty until the first save, then the state saved last.
    std::optional<settings::AppSettingsState> saved;
    int loads = 0;
    double fontScale = 1.0;
};

// Counts the requests for the starting link, so a test can show that nobody asked, which an empty
// link alone would not prove. Later links are sent by emitting linkArrived from the test.
class FakeLinkSource final : public DeepLinkSource {
public:
    QCoro::Task<std::optional<QUrl>> initialLink() override {
        ++asked;
        std::optional<QUrl> link = initial;
        co_return link;
    }
    std::optional<QUrl> initial;
    int asked = 0;
};

// What the fake shell step registers, and how it behaves.
struct FakeShell {
    std::shared_ptr<FakeSettingsRepository> settings = std::make_shared<FakeSettingsRepository>();
    std::shared_ptr<FakeLinkSource> links = std::make_shared<FakeLinkSource>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    PlatformProfile profile = test::desktopProfile();
    bool registerSettings = true;
    bool registerLinks = true;
    bool fail = false;
    Gate* gate = nullptr;  // when set, the step waits for it
    // Set by the disposer of a marker service, not by the view; a test may clear it again to catch
    // a second disposal.
    bool disposed = false;
    // Further services of the test, registered before the settings.
    std::function<void(AppServiceRegistry&)> extra;
};

// The order of registration is what the tests rely on: profile, preferences, marker and links
// exist before the wait, while the extra services and the settings come only after the wait and
// the failure check. The registry is held by value, so it lives on in the suspended step even when
// the view is gone. The shell is a plain pointer and must outlive the step.
QCoro::Task<void> fakeShellStep(std::shared_ptr<AppServiceRegistry> registry, FakeShell* shell) {
    registry->registerSingleton(std::make_shared<PlatformProfile>(shell->profile));
    registry->registerSingleton<platform::PreferenceStore>(shell->preferences);
    // A marker whose only purpose is its disposer. It is registered before the step can wait or
    // fail, so the flag also reveals whether a half-finished step was cleaned up.
    registry->registerSingleton(std::make_shared<int>(0), [shell](int&) -> QCoro::Task<void> {
        shell->disposed = true;
        co_return;
    });
    if (shell->registerLinks) registry->registerSingleton(std::make_shared<AppDeepLinkService>(shell->links));
    if (shell->gate != nullptr) co_await qCoro(shell->gate, &Gate::opened);
    // Thrown inside the coroutine, so it reaches whoever awaits the step; the bootstrap then
    // reports it together with the step's name.
    if (shell->fail) throw StateError(QStringLiteral("no package information"));
    if (shell->extra) shell->extra(*registry);
    // Left out on request, which lets the step succeed and the start fail later, when the settings
    // are looked up.
    if (shell->registerSettings) registry->registerSingleton<settings::AppSettingsRepository>(shell->settings);
}

// A small set of modules with one for each shell branch from 0 to 4. The identifier given to the
// registry picks the library module, so a normal start ends at "/home". The community module has
// two routes, which gives the link test a detail page with a home page beneath it.
std::shared_ptr<const AppRegistry> testModules() {
    std::vector<std::shared_ptr<AppModule>> modules;
    const std::vector<std::tuple<QString, int, QString>> others = {{QStringLiteral("reading"), 0, QStringLiteral("/reading-home")},
                                                                   {QStringLiteral("calls"), 3, QStringLiteral("/calls")},
                                                                   {QStringLiteral("mine"), 4, QStringLiteral("/mine")}};
    for (const auto& [id, branch, path] : others) {
        modules.push_back(std::make_shared<test::RouterTestModule>(
            id, branch, std::vector<std::pair<QString, QString>>{{id, path}}));
    }
    modules.push_back(std::make_shared<test::RouterTestModule>(
        QStringLiteral("library"), 2, std::vector<std::pair<QString, QString>>{{QStringLiteral("library"), QStringLiteral("/home")}}));
    modules.push_back(std::make_shared<test::RouterTestModule>(
        QStringLiteral("community"), 1,
        std::vector<std::pair<QString, QString>>{{QStringLiteral("community-home"), QStringLiteral("/community-home")},
                                                 {QStringLiteral("community-detail"), QStringLiteral("/community/:id")}}));
    return std::make_shared<const AppRegistry>(std::move(modules), QStringLiteral("library"));
}

// The caller's changes come first and the test modules fill in only when none were set, so a test
// can bring its own registry. The shell step is set afterwards and thus always replaces whatever
// the caller put there.
std::unique_ptr<AppRootView> rootViewOver(FakeShell& shell,
                                          const std::function<void(AppRootViewOptions&)>& configure = {}) {
    AppRootViewOptions options;
    if (configure) configure(options);
    if (!options.modules) options.modules = testModules();
    options.bootstrap.shellServices = [&shell](std::shared_ptr<AppServiceRegistry> registry) {
        // The lambda is no coroutine itself: it passes its arguments on by value, and
        // fakeShellStep keeps them in its own frame. The waiting step therefore does not depend on
        // this lambda still existing.
        return fakeShellStep(std::move(registry), &shell);
    };
    auto view = std::make_unique<AppRootView>(std::move(options));
    view->resize(800, 600);
    view->show();
    return view;
}

template <typename Page>
bool shows(const AppRootView& view) {
    // There may be no current page yet, hence the null check. The search covers the descendants of
    // the current page, so a page wrapped in a container is found as well.
    return view.currentPage() != nullptr && view.currentPage()->findChild<Page*>() != nullptr;
}

}  // namespace

class AppRootViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheLoadingPageForAsLongAsTheBootstrapRuns() {
        Gate gate;
        FakeShell shell;
        shell.gate = &gate;
        auto view = rootViewOver(shell);
        // Gives the bootstrap ample chance to run past the closed gate. That it is still loading
        // afterwards, with no settings read, shows that it really waits for the step.
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(view->phase(), AppRootView::Phase::Loading);
        QVERIFY(shows<AppLoadingPage>(*view));
        QCOMPARE(shell.settings->loads, 0);

        Q_EMIT gate.opened();
        // The failure text is the message, so a start that failed explains itself instead of just
        // timing out.
        QTRY_VERIFY2(view->phase() == AppRootView::Phase::Running, qPrintable(view->failureText()));
        QVERIFY(!shows<AppLoadingPage>(*view));
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
        QCOMPARE(shell.settings->loads, 1);
    }

    void aFailedBootstrapShowsOnlyTheErrorPageAndStartsNothing_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("expected");
        // The two rows fail at different points: in the first the step itself throws, in the
        // second the step completes and the missing settings store is noticed afterwards.
        QTest::newRow("failing step") << true
                                      << QStringLiteral("Bootstrap failed at shell-services: no package information");
        QTest::newRow("no settings store") << false << QStringLiteral("Service not registered: AppSettingsRepository");
    }

    void aFailedBootstrapShowsOnlyTheErrorPageAndStartsNothing() {
        QFETCH(bool, fail);
        QFETCH(QString, expected);
        FakeShell shell;
        shell.fail = fail;
        // Off in both rows, but in the failing one the step throws before it would get to the
        // settings, so the expected text names the step's own error.
        shell.registerSettings = false;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Failed);
        QCOMPARE(view->failureText(), expected);
        auto* page = view->currentPage()->findChild<AppBootstrapErrorPage*>();
        QVERIFY(page != nullptr);
        QCOMPARE(page->text(), l10n::textOf(QStringLiteral("appBootstrapFailed"), {{QStringLiteral("error"), expected}}));
        QVERIFY(view->router() == nullptr);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        // The link service was registered before the failure, so it was there to be asked; the
        // failed start just never got to it.
        QCOMPARE(shell.links->asked, 0);
        // Still the defaults, since no loaded settings reached the holder.
        QCOMPARE(view->settingsHolder().value(), settings::AppSettingsState{});
        // What was made is disposed, also what a failed step made before it failed.
        QVERIFY(shell.disposed);
    }

    void seedsTheSettingsAfterTheFirstFrame() {
        FakeShell shell;
        auto view = rootViewOver(shell);
        QSignalSpy running(view.get(), &AppRootView::phaseChanged);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        // The first running build reads the loaded settings; the holder is seeded a frame later.
        QCOMPARE(view->settingsInForce().penName, QStringLiteral("Stored pen name"));
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        // One load serves both the first build and the later seeding of the holder.
        QCOMPARE(shell.settings->loads, 1);
    }

    // A page that changes a setting changes the state the view applies, and
    // stores it over the loaded one, not over the defaults.
    void thePagesChangeTheSettingsTheViewApplies() {
        FakeShell shell;
        auto view = rootViewOver(shell);
        // Waits until the holder carries the loaded state. A change made earlier would not show
        // whether the stored values survive it.
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        // Taken from the registry, as a page would take it, and not from the view, so the check on
        // the holder below shows that both share one state.
        const std::shared_ptr<settings::AppSettingsNotifier> pages =
            view->launchController().registry()->find<settings::AppSettingsNotifier>();
        QVERIFY(pages != nullptr);
        test::run(pages->updateAutosaveEnabled(false));
        QCOMPARE(view->settingsHolder().value().autosaveEnabled, false);
        QVERIFY(shell.settings->saved.has_value());
        // Only autosave was changed, so the loaded pen name in the saved state shows that the
        // whole state was written and not the defaults with one change.
        QCOMPARE(shell.settings->saved->penName, QStringLiteral("Stored pen name"));
    }

    void handlesTheStartingLinkAndLaterOnes() {
        FakeShell shell;
        shell.links->initial = QUrl(QStringLiteral("quillory://community/7?invite=K9"));
        auto view = rootViewOver(shell);
        QTRY_COMPARE(shell.links->asked, 1);
        QTRY_COMPARE(view->router()->currentLocation(), QStringLiteral("/community/7?invite=K9"));
        QVERIFY(view->router()->currentPage()->state.fromExternalLink);
        QCOMPARE(shell.preferences->value(QStringLiteral("invite.attribution.deep_link_handled.v1")), QVariant(true));
        // The detail page was opened on top of the community's home page, so going back stays in
        // the app instead of leaving an empty stack.
        QVERIFY(view->router()->pop());
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/community-home"));

        Q_EMIT shell.links->linkArrived(QUrl(QStringLiteral("https://quillory.app/community/8")));
        // Compared without waiting: a link that arrives while the view runs is handled within the
        // emission.
        QCOMPARE(view->router()->currentLocation(), QStringLiteral("/community/8"));
        // A link that fits no rule changes nothing.
        Q_EMIT shell.links->linkArrived(QUrl(QStringLiteral("quillory://settings")));
        QCOMPARE(view->router()->currentLocation(), QStringLiteral("/community/8"));
    }

    void withoutALinkServiceNoLinkIsAsked() {
        FakeShell shell;
        shell.registerLinks = false;
        // A link is ready all the same, so the zero below comes from the missing service and not
        // from the lack of a link.
        shell.links->initial = QUrl(QStringLiteral("quillory://community/7"));
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        // Waiting for the seeded settings moves the check past the work that follows the first
        // frame.
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        QCOMPARE(shell.links->asked, 0);
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
    }

    void theLanguageFollowsTheSetting() {
        platform::MemoryPreferenceStore preferences;
        l10n::LocalizationScope scope(preferences, l10n::QuilloryAssetLoader(::quillory::test::builtAssetFolder()),
                                      l10n::LocaleTag::parse(QStringLiteral("en")));
        scope.install();
        scope.initialize();
        QCOMPARE(scope.currentLocale(), QStringLiteral("en"));
        QSignalSpy changes(&scope, &l10n::LocalizationScope::localeChanged);

        FakeShell shell;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        // "system" on a device in the scope's language: nothing is reset.
        QCOMPARE(changes.count(), 0);

        test::run(view->settingsHolder().updateLocaleSetting(settings::AppLocaleSetting::Zh));
        // The scope follows the setting on a later turn of the event loop, so the test waits for
        // the language instead of comparing at once.
        QTRY_COMPARE(scope.currentLocale(), QStringLiteral("zh"));
        test::run(view->settingsHolder().updateLocaleSetting(settings::AppLocaleSetting::System));
        QTRY_COMPARE(scope.currentLocale(), QStringLiteral("en"));
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        // Exactly one change for each switch, to zh and back to en. The setting's first
        // application and the extra turns have added none.
        QCOMPARE(changes.count(), 2);
        view.reset();
    }

    void theFontScaleScalesEveryText() {
        // Built from the default appearance without any font scale. It is the yardstick for the
        // scaled sizes and, at the end, the theme that is put back.
        const appearance::AppTheme plain = appearance::AppTheme::fromAppearance(settings::AppSettingsState::defaultAppearance());
        FakeShell shell;
        shell.settings->fontScale = 1.2;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        const appearance::AppTheme* theme = appearance::AppTheme::current();
        QVERIFY(theme != nullptr);
        QCOMPARE(theme->textScale(), 1.2);
        // Sizes are whole pixels, so the scaled value is rounded: a size of 14, for example, would
        // give 16.8 and become 17. A body style and a headline style are both checked, because the
        // scale must not stop at body text.
        QCOMPARE(theme->textStyles().bodyMedium.pixelSize,
                 qRound(plain.textStyles().bodyMedium.pixelSize * 1.2));
        QCOMPARE(theme->textStyles().headlineMedium.pixelSize,
                 qRound(plain.textStyles().headlineMedium.pixelSize * 1.2));
        // The view goes first, so that it cannot apply its scaled theme again over the one
        // restored below.
        view.reset();
        // Later tests start from the unscaled theme.
        plain.applyTo(*qApp);
    }

    // Closed while the bootstrap runs (a termination signal during start-up):
    // what was made so far is disposed at once, the last made first, and the
    // steps still to come never run.
    void disposalDuringTheBootstrapDisposesWhatWasMadeAndRunsNoFurtherStep() {
        Gate gate;
        FakeShell shell;
        shell.gate = &gate;
        QStringList disposed;
        shell.extra = [&disposed](AppServiceRegistry& registry) {
            // Registered under a type of its own, so it does not collide with the shell's int
            // marker and the two disposals can be told apart.
            registry.registerSingleton(std::make_shared<double>(1.0), [&disposed](double&) -> QCoro::Task<void> {
                disposed << QStringLiteral("made after the wait");
                co_return;
            });
        };
        auto view = rootViewOver(shell);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(view->phase(), AppRootView::Phase::Loading);
        view.reset();
        // Checked without waiting: the marker's disposal is over by the time the view's destructor
        // returns.
        QVERIFY(shell.disposed);
        // Nothing to dispose here yet, as the step still stands at the gate and has not reached
        // the extra services.
        QVERIFY(disposed.isEmpty());

        // The step under way finishes late: what it made then is disposed too,
        // nothing is disposed twice, and the next steps do not start.
        shell.disposed = false;
        // The view is gone, but the suspended step still holds the registry and goes on
        // registering in it.
        Q_EMIT gate.opened();
        QTRY_COMPARE(disposed, QStringList{QStringLiteral("made after the wait")});
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        // The flag was cleared above, so it would be true again if the marker's disposer had run a
        // second time.
        QVERIFY(!shell.disposed);
        QCOMPARE(shell.settings->loads, 0);
    }

    void disposalRunsTheRegistrysDispose() {
        FakeShell shell;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        QVERIFY(!shell.disposed);
        view.reset();
        // Here the bootstrap had finished, so the disposal covers a complete registry. The test
        // waits for it and does not demand that it ends within the reset.
        QTRY_VERIFY(shell.disposed);
    }

    // The product's own start: a fresh profile goes to onboarding.
    void theProductBootsToItsFirstRoute() {
        // Moves the standard paths to Qt's test locations. It must come before the engine is
        // built, or the start would read and write the profile of whoever runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        AppEngine engine(HostInfo{.assetFolder = ::quillory::test::builtAssetFolder(),
                                  .versionRecord = QStringLiteral("6.2.4+600024"),
                                  .internalName = QStringLiteral("Quillory"),
                                  .viewSize = QSize(1280, 720)},
                         {});
        AppMain main(engine);
        main.start();
        QTRY_VERIFY(main.rootView() != nullptr);
        AppRootView& root = *main.rootView();
        // Waits for the end of loading and not for Running, so a failed start ends the wait at
        // once and shows up in the next comparison. The longer limit is there because the
        // product's own services start here, not the fakes.
        QTRY_VERIFY_WITH_TIMEOUT(root.phase() != AppRootView::Phase::Loading, 15000);
        QCOMPARE(root.phase(), AppRootView::Phase::Running);
        QCOMPARE(root.router()->currentPath(), QStringLiteral("/onboarding"));
    }
};

QUILLORY_TEST_CLASS(AppRootViewTest)

namespace {

// The services behind the one-time initialisers, each registered on request.
struct Initialisers {
    std::shared_ptr<user::test::FakeUserAuthRepository> accounts = std::make_shared<user::test::FakeUserAuthRepository>();
    std::shared_ptr<test::FakeSingleShotTimer> sessionTimer = std::make_shared<test::FakeSingleShotTimer>();
    // Null until the bootstrap reaches registerInto. The tests therefore read the session through
    // the holder below, which exists from the start and which the view is given by address.
    std::shared_ptr<user::UserSessionController> session;
    user::UserSessionNotifier sessionHolder;

    // Must stand before the unread controller, whose initialiser takes its timer factory from
    // here.
    quillory::test::ManualIntervalTimers pollTimers;
    std::shared_ptr<message::test::FakeMessageRepository> messages = std::make_shared<message::test::FakeMessageRepository>();
    std::shared_ptr<message::MessageUnreadController> unread =
        std::make_shared<message::MessageUnreadController>(pollTimers.factory());

    std::shared_ptr<settings::test::ScriptedUpdateService> updates =
        std::make_shared<settings::test::ScriptedUpdateService>();
    std::shared_ptr<settings::test::RecordingSecureStore> secrets = std::make_shared<settings::test::RecordingSecureStore>();
    std::shared_ptr<test::FakeSingleShotTimer> viewTimer = std::make_shared<test::FakeSingleShotTimer>();
    // Filled by the replaced update dialog; the list below is filled in the same way by the
    // replaced invitation question. Neither opens a window.
    QStringList offeredVersions;

    std::shared_ptr<invite::test::FakeInviteRepository> invites = std::make_shared<invite::test::FakeInviteRepository>();
    QStringList askedCodes;

    // Read when the shell step runs, so a test sets these flags before it calls start.
    bool withSession = true;
    bool withMessages = true;
    bool withUpdates = true;
    bool withInvites = true;

    // Runs inside the shell step by way of the shell's extra callback. The snapshot store and the
    // sign-out marker share the preferences that the shell registered, so the session sees one
    // consistent store.
    void registerInto(AppServiceRegistry& registry, const std::shared_ptr<platform::PreferenceStore>& preferences) {
        if (withSession) {
            user::UserSessionControllerServices services;
            services.repository = accounts;
            services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
            services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
            services.timer = sessionTimer;
            session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
            registry.registerSingleton(session);
        }
        // Registered in every case, also without a message repository, so a test can show that the
        // controller then stays idle.
        registry.registerSingleton(unread);
        if (withMessages) registry.registerSingleton<message::MessageRepository>(messages);
        if (withUpdates) {
            registry.registerSingleton<settings::SettingsUpdateService>(updates);
            registry.registerSingleton<AppSecureStore>(secrets);
            // The running version is 1.0.0, which makes the 2.0.0 used by the update test a newer
            // release.
            registry.registerSingleton(std::make_shared<AppPackageInfo>(
                AppPackageInfo{QStringLiteral("quillory"), QStringLiteral("1.0.0"), QStringLiteral("1"), std::nullopt}));
        }
        if (withInvites) {
            registry.registerSingleton<invite::InviteRepository>(invites);
            registry.registerSingleton<AppClipboardService>(
                std::make_shared<invite::test::FakeClipboard>(QStringLiteral("ABC234")));
            registry.registerSingleton(std::make_shared<AppDeviceInfoService>(AppDeviceProfile{}));
        }
    }

    // The lambdas keep a pointer to this struct and a reference to the shell, and the view gets
    // the address of the session holder, so both objects must outlive the view that is returned.
    std::unique_ptr<AppRootView> start(FakeShell& shell) {
        shell.extra = [this, &shell](AppServiceRegistry& registry) { registerInto(registry, shell.preferences); };
        return rootViewOver(shell, [this](AppRootViewOptions& options) {
            options.session = &sessionHolder;
            options.timer = viewTimer;
            options.showUpdateDialog = [this](QWidget*, settings::SettingsUpdateInfo release,
                                              std::shared_ptr<const AppUrlLauncher>) -> QCoro::Task<void> {
                offeredVersions << release.version;
                co_return;
            };
            options.confirmInvite = [this](invite::InviteAttributionCandidate candidate,
                                           QWidget*) -> QCoro::Task<std::optional<bool>> {
                askedCodes << candidate.code;
                // An explicit no, which differs from an empty optional: the question was answered,
                // not left open.
                co_return false;
            };
        });
    }
};

}  // namespace

class AppRootInitialisersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSessionIsRestoredAfterTheFirstFrame_data() {
        QTest::addColumn<bool>("answersInTime");
        QTest::newRow("answer within 6 s") << true;
        QTest::newRow("answer after 6 s") << false;
    }

    // The account name follows the session; a late answer signs nobody in.
    void theSessionIsRestoredAfterTheFirstFrame() {
        QFETCH(bool, answersInTime);
        FakeShell shell;
        Initialisers services;
        services.accounts->restoreResult = user::test::signedInState();
        // The gate keeps the account service's answer back, so that the time limit can run out
        // first.
        if (!answersInTime) services.accounts->restoreGate = std::make_shared<user::test::AnswerGate>();
        auto view = services.start(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        // The view runs before the session is known; restoring it does not hold up the start.
        QCOMPARE(services.sessionHolder.state().status, user::UserSessionStatus::bootstrapping);
        if (answersInTime) {
            QTRY_VERIFY(services.sessionHolder.state().isAuthenticated());
            QTRY_COMPARE(view->settingsHolder().value().accountDisplayName, QStringLiteral("Mira"));
            return;
        }
        // One timer of 6000 ms guards the restore. The fake never fires by itself, so the timeout
        // is triggered by hand and the test does not have to wait six seconds.
        QTRY_COMPARE(services.sessionTimer->pending.size(), std::size_t(1));
        QCOMPARE(services.sessionTimer->pending.front().delay, std::chrono::milliseconds(6000));
        services.sessionTimer->fireAll();
        QTRY_COMPARE(services.sessionHolder.state().status, user::UserSessionStatus::anonymous);
        // Now the held answer arrives with a signed-in account. The turns after it give a wrong
        // sign-in the time to show.
        services.accounts->restoreGate->open();
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QVERIFY(!services.sessionHolder.state().isAuthenticated());
        QCOMPARE(view->settingsHolder().value().accountDisplayName, QString());
    }

    void unreadCountsFollowTheSignedInUser_data() {
        QTest::addColumn<bool>("withMessages");
        QTest::newRow("message service registered") << true;
        QTest::newRow("no message service") << false;
    }

    void unreadCountsFollowTheSignedInUser() {
        QFETCH(bool, withMessages);
        FakeShell shell;
        Initialisers services;
        services.withMessages = withMessages;
        services.accounts->restoreResult = user::test::signedInState(QStringLiteral("u-9"));
        // Lets the fake answer requests for counts by itself with an empty state, so the polling
        // has something to receive.
        services.messages->autoAnswer = message::MessageUnreadState{};
        auto view = services.start(shell);
        QTRY_VERIFY(services.sessionHolder.state().isAuthenticated());
        // In the row without messages nothing is expected, so there is no condition to wait for.
        // The turns give polling the chance to start wrongly before the checks below.
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        message::MessageUnreadNotifier& notifier = services.unread->notifier();
        if (withMessages) {
            QTRY_COMPARE(notifier.userId(), std::optional<QString>(QStringLiteral("u-9")));
            QVERIFY(notifier.isPolling());
        } else {
            QCOMPARE(notifier.userId(), std::nullopt);
            QVERIFY(!notifier.isPolling());
            // Being signed in is not enough: without the registered repository not a single count
            // is requested, although the fake exists in the struct.
            QVERIFY(services.messages->countCalls.empty());
        }
    }

    void theUpdateIsOfferedAMinuteAfterStartAndOnlyOnce_data() {
        QTest::addColumn<QString>("dismissed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("new version") << QString() << QStringList{QStringLiteral("2.0.0")};
        QTest::newRow("dismissed version") << QStringLiteral("2.0.0") << QStringList{};
    }

    void theUpdateIsOfferedAMinuteAfterStartAndOnlyOnce() {
        QFETCH(QString, dismissed);
        QFETCH(QStringList, offered);
        FakeShell shell;
        Initialisers services;
        services.updates->release = settings::test::releaseOf(QStringLiteral("2.0.0"));
        // Stored before the start, under the same key that an offer writes, as if the dialog had
        // been shown in an earlier run.
        if (!dismissed.isEmpty()) services.secrets->put(QStringLiteral("release.dismissed_version"), dismissed);
        auto view = services.start(shell);
        // The check waits on a single timer of 60000 ms, which the test fires itself.
        QTRY_COMPARE(services.viewTimer->pending.size(), std::size_t(1));
        QCOMPARE(services.viewTimer->pending.front().delay, std::chrono::milliseconds(60000));
        // Nothing is asked before the minute is over.
        QVERIFY(services.updates->calls.isEmpty());
        services.viewTimer->fireAll();
        // The release is requested in both rows. A dismissed version is known only by comparing
        // the answer with the stored one, so the dismissal holds back the dialog and not the
        // request.
        QTRY_COMPARE(services.updates->calls.size(), 1);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(services.offeredVersions, offered);
        if (!offered.isEmpty()) {
            // Offering a version also records it as dismissed. On the next start the same release
            // is then in the situation of the second row and is not offered again.
            QTRY_COMPARE(services.secrets->writes, QStringList{QStringLiteral("release.dismissed_version=2.0.0")});
        }
    }

    void withoutTheUpdateServicesNoCheckIsScheduled() {
        FakeShell shell;
        Initialisers services;
        services.withUpdates = false;
        auto view = services.start(shell);
        // Waits until the restore has ended one way or the other, which shows that the work after
        // the first frame has begun. A check for the missing timer before that would prove little.
        QTRY_VERIFY(services.sessionHolder.state().status != user::UserSessionStatus::bootstrapping);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QVERIFY(services.viewTimer->pending.empty());
    }

    void theInvitationIsLookedForOnceSignedIn() {
        FakeShell shell;
        Initialisers services;
        services.accounts->restoreResult = user::test::signedInState(QStringLiteral("u-3"));
        auto view = services.start(shell);
        QTRY_VERIFY(view->invitation() != nullptr);
        QTRY_VERIFY(view->invitation()->hasStarted());
        // The lookup is made with the token of the restored user, here jwt-u-3 for the user u-3,
        // so it cannot have started before the sign-in.
        QTRY_COMPARE(services.invites->tokens, QStringList{QStringLiteral("jwt-u-3")});
        QTRY_COMPARE(services.askedCodes, QStringList{QStringLiteral("ABC234")});
        // The first launch runs once, whatever the later rebuilds.
        view->settingsHolder().updateAccountDisplayName(QStringLiteral("Other"));
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(services.invites->tokens.size(), 1);
    }

    void aGuestIsNotAskedAboutAnInvitation() {
        FakeShell shell;
        Initialisers services;
        // No restore result is set, so the session ends as anonymous.
        auto view = services.start(shell);
        QTRY_COMPARE(services.sessionHolder.state().status, user::UserSessionStatus::anonymous);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        // The controller is made for guests as well; it just has not started, and no token has
        // been used.
        QVERIFY(view->invitation() != nullptr);
        QVERIFY(!view->invitation()->hasStarted());
        QVERIFY(services.invites->tokens.isEmpty());
    }
};

QUILLORY_TEST_CLASS(AppRootInitialisersTest)

namespace {

// A phone's direct upgrade as the launch sees it: the probe over a capture
// held until the test answers, and the stored progress. The page's route is
// a placeholder; the upgrade itself is the migration suite's.
struct PhoneUpgrade {
    PhoneUpgrade() {
        probe = std::make_shared<migration::LegacyAndroidMigrationProbe>(
            [this]() -> QCoro::Task<QString> {
                // The capture stands still here until the test emits the signal, which splits a
                // start into the time before the probe's answer and the time after it.
                co_await qCoro(&captured, &Gate::opened);
                co_return QString::fromUtf8(snapshot);
            },
            []() -> QCoro::Task<bool> { co_return false; }, migration::LegacyBackupSourcePlatform::android);
        direct = std::make_shared<migration::LegacyDirectUpgradeCoordinator>(
            migration::LegacyDirectUpgradeServices{.probe = probe, .progress = progress});
    }
    ~PhoneUpgrade() {
        // The coordinator uses the probe, so it is disposed first.
        direct->dispose();
        probe->dispose();
    }
    std::unique_ptr<AppRootView> start(FakeShell& shell, const PlatformProfile& profile) {
        shell.profile = profile;
        shell.extra = [this, profile](AppServiceRegistry& registry) {
            // As in the product's desktop build, nothing is registered and the probe is not
            // started. The gate's signal then finds nobody waiting.
            if (!profile.isAndroid) return;
            registry.registerSingleton(direct);
            // Started within the shell step, so the capture is already waiting at the gate by the
            // time the view runs.
            probe->start();
        };
        auto view = rootViewOver(shell, [](AppRootViewOptions& options) {
            // The usual test modules plus one that owns the upgrade's route. They go into a new
            // registry, which rootViewOver keeps because it fills in modules only when there are
            // none.
            std::vector<std::shared_ptr<AppModule>> modules = testModules()->modules();
            modules.push_back(std::make_shared<test::RouterTestModule>(
                QStringLiteral("legacy-migration"), 2,
                std::vector<std::pair<QString, QString>>{
                    {QStringLiteral("legacy-direct-upgrade"),
                     QStringLiteral("/migration/legacy/direct-upgrade")}}));
            options.modules =
                std::make_shared<const AppRegistry>(std::move(modules), QStringLiteral("library"));
        });
        return view;
    }

    Gate captured;
    // One value of the legacy app is data worth moving.
    QByteArray snapshot =
        R"({"schemaVersion":1,"sourceUrl":"file:///android_asset/www/index.html","entries":{"QN_Lan":"en"}})";
    // Separate from the shell's preferences. A test can write a raw stored value here before the
    // start, as an earlier run would have left it.
    std::shared_ptr<platform::MemoryPreferenceStore> progressPreferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<migration::LegacyDirectUpgradeProgressStore> progress =
        migration::LegacyDirectUpgradeProgressStore::create(progressPreferences);
    std::shared_ptr<migration::LegacyAndroidMigrationProbe> probe;
    std::shared_ptr<migration::LegacyDirectUpgradeCoordinator> direct;
};

// Must equal the path of the route registered in PhoneUpgrade, as the tests compare the router's
// path with it.
const QString kUpgradePath = QStringLiteral("/migration/legacy/direct-upgrade");

}  // namespace

class AppRootDirectUpgradeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "/home" goes to the upgrade at once while it should start; data found
    // after the shell is shown moves it there after a frame. The product's
    // desktop registers no upgrade and stays.
    void theStartGoesToTheUpgradeOnPhones_data() {
        QTest::addColumn<bool>("onPhone");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("beforeTheProbe");
        QTest::addColumn<QString>("afterTheProbe");
        // A named true, so that the rows below can be read without counting columns.
        const bool android = true;
        const QString home = QStringLiteral("/home");
        QTest::newRow("first start") << android << QVariant() << home << kUpgradePath;
        // Only a stored unfinished upgrade leads there at once, before the probe has answered. A
        // first start stays at home until data is found.
        QTest::newRow("interrupted") << android << QVariant(QStringLiteral("cloudPending")) << kUpgradePath
                                     << kUpgradePath;
        QTest::newRow("completed") << android << QVariant(QStringLiteral("completed")) << home << home;
        QTest::newRow("closed before")
            << android << QVariant(QStringLiteral("accountSkipped")) << home << home;
        QTest::newRow("product desktop") << false << QVariant() << home << home;
    }
    void theStartGoesToTheUpgradeOnPhones() {
        QFETCH(bool, onPhone);
        QFETCH(QVariant, stored);
        const PlatformProfile profile = onPhone ? test::phoneProfile() : PlatformProfile::current();
        QFETCH(QString, beforeTheProbe);
        QFETCH(QString, afterTheProbe);
        FakeShell shell;
        PhoneUpgrade upgrade;
        // An invalid QVariant stands for a phone with nothing stored. Any other value has to be
        // written before the start, since the first route already depends on it.
        if (stored.isValid()) {
            upgrade.progressPreferences->write(migration::LegacyDirectUpgradeProgressStore::kKey, stored);
        }
        const std::unique_ptr<AppRootView> view = upgrade.start(shell, profile);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        QCOMPARE(view->router()->currentPath(), beforeTheProbe);
        QCoreApplication::processEvents();
        // One more turn must not move the page, because the probe's answer is still held back.
        QCOMPARE(view->router()->currentPath(), beforeTheProbe);
        Q_EMIT upgrade.captured.opened();
        // Data is found in all phone rows, also in those that stay at home, so there it is the
        // stored progress that prevents the upgrade. On the desktop the probe never started, and
        // waiting for its state would time out.
        if (onPhone)
            QTRY_COMPARE(upgrade.probe->state(),
                         migration::LegacyAndroidMigrationProbeState::legacyDataFound);
        QTRY_COMPARE(view->router()->currentPath(), afterTheProbe);
        // Compares the matched route as well, so a path that was set without its page being
        // resolved would not pass.
        QCOMPARE(view->router()->currentPage()->entry->route.name,
                 afterTheProbe == kUpgradePath ? QStringLiteral("legacy-direct-upgrade")
                                               : QStringLiteral("library"));
        // What the close stores leaves the upgrade; a later notice does not bring it back.
        if (afterTheProbe == kUpgradePath) {
            // Saved before going home: while the stored progress still calls for the upgrade,
            // "/home" would lead straight back to it.
            test::run(upgrade.progress->save(migration::LegacyDirectUpgradeProgress::accountSkipped));
            view->router()->go(QStringLiteral("/home"));
            Q_EMIT upgrade.direct->changed();
            QCoreApplication::processEvents();
            QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
        }
    }
};

QUILLORY_TEST_CLASS(AppRootDirectUpgradeTest)
#include "root_view_test.moc"

