#include "router/router_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/app_main.h"
#include "app/app_root_view.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/shell/app_deep_link_service.h"
#include "app/startup/app_root_pages.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/core/app_error.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace {

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class FakeSettingsRepository final : public settings::AppSettingsRepository {
public:
    QCoro::Task<settings::AppSettingsState> load() override {
        ++loads;
        settings::AppSettingsState state;
        state.penName = QStringLiteral("Stored pen name");
        state.editorFontScale = fontScale;
        co_return state;
    }
    QCoro::Task<void> save(settings::AppSettingsState) override { co_return; }
    int loads = 0;
    double fontScale = 1.0;
};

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
    bool registerSettings = true;
    bool registerLinks = true;
    bool fail = false;
    Gate* gate = nullptr;  // when set, the step waits for it
    bool disposed = false;
};

QCoro::Task<void> fakeShellStep(std::shared_ptr<AppServiceRegistry> registry, FakeShell* shell) {
    registry->registerSingleton(std::make_shared<PlatformProfile>(test::desktopProfile()));
    registry->registerSingleton<platform::PreferenceStore>(shell->preferences);
    registry->registerSingleton(std::make_shared<int>(0), [shell](int&) -> QCoro::Task<void> {
        shell->disposed = true;
        co_return;
    });
    if (shell->registerLinks) registry->registerSingleton(std::make_shared<AppDeepLinkService>(shell->links));
    if (shell->gate != nullptr) co_await qCoro(shell->gate, &Gate::opened);
    if (shell->fail) throw StateError(QStringLiteral("no package information"));
    if (shell->registerSettings) registry->registerSingleton<settings::AppSettingsRepository>(shell->settings);
}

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

std::unique_ptr<AppRootView> rootViewOver(FakeShell& shell) {
    AppRootViewOptions options;
    options.modules = testModules();
    options.bootstrap.shellServices = [&shell](std::shared_ptr<AppServiceRegistry> registry) {
        return fakeShellStep(std::move(registry), &shell);
    };
    auto view = std::make_unique<AppRootView>(std::move(options));
    view->resize(800, 600);
    view->show();
    return view;
}

template <typename Page>
bool shows(const AppRootView& view) {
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
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(view->phase(), AppRootView::Phase::Loading);
        QVERIFY(shows<AppLoadingPage>(*view));
        QCOMPARE(shell.settings->loads, 0);

        Q_EMIT gate.opened();
        QTRY_VERIFY2(view->phase() == AppRootView::Phase::Running, qPrintable(view->failureText()));
        QVERIFY(!shows<AppLoadingPage>(*view));
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
        QCOMPARE(shell.settings->loads, 1);
    }

    void aFailedBootstrapShowsOnlyTheErrorPageAndStartsNothing_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("failing step") << true
                                      << QStringLiteral("Bootstrap failed at shell-services: no package information");
        QTest::newRow("no settings store") << false << QStringLiteral("Service not registered: AppSettingsRepository");
    }

    void aFailedBootstrapShowsOnlyTheErrorPageAndStartsNothing() {
        QFETCH(bool, fail);
        QFETCH(QString, expected);
        FakeShell shell;
        shell.fail = fail;
        shell.registerSettings = false;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Failed);
        QCOMPARE(view->failureText(), expected);
        auto* page = view->currentPage()->findChild<AppBootstrapErrorPage*>();
        QVERIFY(page != nullptr);
        QCOMPARE(page->text(), l10n::textOf(QStringLiteral("appBootstrapFailed"), {{QStringLiteral("error"), expected}}));
        QVERIFY(view->router() == nullptr);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
        QCOMPARE(shell.links->asked, 0);
        QCOMPARE(view->settingsHolder().value(), settings::AppSettingsState{});
        // A runtime that was made is disposed; a failed step leaves none.
        QCOMPARE(shell.disposed, !fail);
    }

    void seedsTheSettingsAfterTheFirstFrame() {
        FakeShell shell;
        auto view = rootViewOver(shell);
        QSignalSpy running(view.get(), &AppRootView::phaseChanged);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        // The first running build reads the loaded settings; the holder is seeded a frame later.
        QCOMPARE(view->settingsInForce().penName, QStringLiteral("Stored pen name"));
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        QCOMPARE(shell.settings->loads, 1);
    }

    void handlesTheStartingLinkAndLaterOnes() {
        FakeShell shell;
        shell.links->initial = QUrl(QStringLiteral("quillory://community/7?invite=K9"));
        auto view = rootViewOver(shell);
        QTRY_COMPARE(shell.links->asked, 1);
        QTRY_COMPARE(view->router()->currentLocation(), QStringLiteral("/community/7?invite=K9"));
        QVERIFY(view->router()->currentPage()->state.fromExternalLink);
        QCOMPARE(shell.preferences->value(QStringLiteral("invite.attribution.deep_link_handled.v1")), QVariant(true));
        QVERIFY(view->router()->pop());
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/community-home"));

        Q_EMIT shell.links->linkArrived(QUrl(QStringLiteral("https://quillory.app/community/8")));
        QCOMPARE(view->router()->currentLocation(), QStringLiteral("/community/8"));
        // A link that fits no rule changes nothing.
        Q_EMIT shell.links->linkArrived(QUrl(QStringLiteral("quillory://settings")));
        QCOMPARE(view->router()->currentLocation(), QStringLiteral("/community/8"));
    }

    void withoutALinkServiceNoLinkIsAsked() {
        FakeShell shell;
        shell.registerLinks = false;
        shell.links->initial = QUrl(QStringLiteral("quillory://community/7"));
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        QTRY_COMPARE(view->settingsHolder().value().penName, QStringLiteral("Stored pen name"));
        QCOMPARE(shell.links->asked, 0);
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
    }

    void theLanguageFollowsTheSetting() {
        platform::MemoryPreferenceStore preferences;
        l10n::LocalizationScope scope(preferences, l10n::QuilloryAssetLoader(QStringLiteral(QUILLORY_BINARY_DIR "/data/assets")),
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
        QTRY_COMPARE(scope.currentLocale(), QStringLiteral("zh"));
        test::run(view->settingsHolder().updateLocaleSetting(settings::AppLocaleSetting::System));
        QTRY_COMPARE(scope.currentLocale(), QStringLiteral("en"));
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 2);
        view.reset();
    }

    void theFontScaleScalesEveryText() {
        const appearance::AppTheme plain = appearance::AppTheme::fromAppearance(settings::AppSettingsState::defaultAppearance());
        FakeShell shell;
        shell.settings->fontScale = 1.2;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        const appearance::AppTheme* theme = appearance::AppTheme::current();
        QVERIFY(theme != nullptr);
        QCOMPARE(theme->textScale(), 1.2);
        QCOMPARE(theme->textStyles().bodyMedium.pixelSize,
                 qRound(plain.textStyles().bodyMedium.pixelSize * 1.2));
        QCOMPARE(theme->textStyles().headlineMedium.pixelSize,
                 qRound(plain.textStyles().headlineMedium.pixelSize * 1.2));
        view.reset();
        // Later tests start from the unscaled theme.
        plain.applyTo(*qApp);
    }

    void disposalRunsTheRegistrysDispose() {
        FakeShell shell;
        auto view = rootViewOver(shell);
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        QVERIFY(!shell.disposed);
        view.reset();
        QTRY_VERIFY(shell.disposed);
    }

    // The product's own start: a fresh profile goes to onboarding.
    void theProductBootsToItsFirstRoute() {
        QStandardPaths::setTestModeEnabled(true);
        AppEngine engine(HostInfo{.assetFolder = QStringLiteral(QUILLORY_BINARY_DIR "/data/assets"),
                                  .versionRecord = QStringLiteral("6.2.4+600024"),
                                  .internalName = QStringLiteral("Quillory"),
                                  .viewSize = QSize(1280, 720)},
                         {});
        AppMain main(engine);
        main.start();
        QTRY_VERIFY(main.rootView() != nullptr);
        AppRootView& root = *main.rootView();
        QTRY_VERIFY_WITH_TIMEOUT(root.phase() != AppRootView::Phase::Loading, 15000);
        QCOMPARE(root.phase(), AppRootView::Phase::Running);
        QCOMPARE(root.router()->currentPath(), QStringLiteral("/onboarding"));
    }
};

QUILLORY_TEST_CLASS(AppRootViewTest)
#include "root_view_test.moc"
