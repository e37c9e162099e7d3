/*
 * Follows an app update from the server's version answer to the about tile, the dialog and the
 * toast. SmuFixture registers the settings and desktop modules over a local server and starts the
 * shared AppUpdateNotifier at version 6.2.4, so an offered 6.3.0 counts as newer. Tests queue a
 * version reply before they click the tile, then wait on the notifier, the dialog or the toast
 * cards. The launcher given to the desktop module decides whether an install action is offered.
 */
#include "fake_quillory_server.h"
#include "fresh_product_profile.h"
#include "module_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/modules/desktop_app_module.h"
#include "app/modular/modules/settings_app_module.h"
#include "app/shell/shell_services.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/settings/presentation/about_update_tile.h"
#include "features/settings/presentation/app_update_dialog.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/system/installer_launcher.h"
#include "shell/app_secure_store.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using quillory::test::FakeQuilloryServer;
using quillory::test::FreshProductProfile;

namespace {

// Claims that it can run installers silently but starts nothing, so the install action can be
// tested without launching a process.
class SmuSilentLauncher final : public platform::InstallerLauncher {
public:
    bool runsInstallersSilently() const override { return true; }
    std::optional<QString> startDetached(const QString&, const QStringList&) override { return std::nullopt; }
};

// The settings and desktop modules over a fresh profile whose account
// server is the local one; the package's version is 6.2.4.
struct SmuFixture {
    // With no argument the desktop module receives a null launcher. Services are registered before
    // the notifier is fetched, because the notifier, the update service and the secure store all
    // come out of the registry.
    explicit SmuFixture(std::shared_ptr<platform::InstallerLauncher> installers = {})
        : desktop(AppDesktopWindowConfig::standard(), std::move(installers)) {
        quillory::test::run(registerShellServices(registry, profile.shellEnvironment()));
        user::UserDeploymentSettings deployment = user::UserDeploymentSettings::shipped();
        deployment.developmentApiBaseUrl = deployment.productionApiBaseUrl = server.apiBaseUrl();
        registry->registerSingleton(std::make_shared<user::UserAuthFeatureConfig>(
            user::UserBackendEnvironment::remoteProd, deployment, QStringLiteral("en")));
        // The first callback names the window as the place for toasts and captures this, so the
        // fixture has to stay where it was built. The second drops the delayed function it is
        // given; nothing scheduled through it ever runs, and no timer can remove a card before
        // toastKinds reads it.
        registry->registerSingleton(std::make_shared<AppToastService>(
            [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {}));
        quillory::test::run(settings.registerServices(*registry));
        quillory::test::run(desktop.registerServices(*registry));
        updates = registry->get<settings::AppUpdateNotifier>();
        // Runs after both modules have registered and before a page is built, so the tile meets a
        // notifier that already knows the current version.
        quillory::test::run(updates->init(QStringLiteral("6.2.4"), registry->get<settings::SettingsUpdateService>(),
                                          registry->get<AppSecureStore>()));
        window.resize(900, 700);
    }
    ~SmuFixture() { quillory::test::run(registry->dispose()); }

    // Returns null if the route is not found or its page holds no tile.
    settings::AboutUpdateTile* showAboutUs() {
        const AppRouteState state = quillory::test::routeStateFor(QStringLiteral("/settings/about/about-us"));
        for (const AppRouteSpec& route : settings.buildRoutes(*registry)) {
            if (route.name != u"settings-about-us") continue;
            QWidget* page = route.builder(AppRouteBuildContext{&window, *registry, state});
            page->resize(window.size());
            window.show();
            page->show();
            return page->findChild<settings::AboutUpdateTile*>();
        }
        return nullptr;
    }
    void answerVersion(FakeQuilloryServer::Reply reply) {
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/version"), std::move(reply));
    }
    // Looks for a visible dialog, because a closed one can remain a child of the window while
    // hidden.
    QDialog* updateDialog() const {
        for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("app-update-dialog"))) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
    QList<ToastKind> toastKinds() const {
        QList<ToastKind> kinds;
        for (const ToastCard* card : window.findChildren<ToastCard*>()) kinds << card->kind();
        return kinds;
    }

    // The window is destroyed first and the server and the profile last, so widgets go before the
    // objects they may still refer to.
    FreshProductProfile profile;
    FakeQuilloryServer server;
    std::shared_ptr<AppServiceRegistry> registry = std::make_shared<AppServiceRegistry>();
    // Shares its name with the settings namespace. A name in front of :: is looked up among
    // namespaces, types and templates only, so settings::AppUpdateNotifier below still means the
    // namespace.
    SettingsAppModule settings;
    DesktopAppModule desktop;
    std::shared_ptr<settings::AppUpdateNotifier> updates;
    QWidget window;
};

// The body of a version reply. The checksum has 64 characters, the length of a SHA-256 digest in
// hex: 32 bytes at two digits each. The round brackets matter, since std::string{64, 'a'} would be
// a string of two characters.
json::Json smuRelease(const QString& downloadUrl) {
    return json::Json{{"version", "6.3.0"},
                      {"changelog", "Faster saves"},
                      {"downloadUrl", downloadUrl.toStdString()},
                      {"sha256", std::string(64, 'a')}};
}

}  // namespace

class SettingsModuleUpdateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The update is put straight into the registered notifier. If the tile kept a state of its
    // own, showing the page could not clear the dot here; the version is then remembered as
    // dismissed.
    void theAboutTileSharesTheRegisteredStateAndTakesTheDotAway() {
        SmuFixture fixture;
        fixture.updates->applyManualResult(
            settings::SettingsUpdateInfo{QStringLiteral("6.3.0"), {}, {}, {}});
        QVERIFY(fixture.updates->value().showsDot());
        QVERIFY(fixture.showAboutUs() != nullptr);
        QTRY_VERIFY(!fixture.updates->value().showsDot());
        QCOMPARE(fixture.updates->value().dismissedVersion, QStringLiteral("6.3.0"));
    }

    // This system cannot run the installer unattended: only the link is offered.
    void aManualCheckThroughTheServerShowsTheDialogAndKeepsTheDot() {
        // The page is shown before there is an update, so nothing is dismissed at that point. The
        // dot that the manual check brings up has to outlast both the dialog and its closing.
        SmuFixture fixture;
        settings::AboutUpdateTile* tile = fixture.showAboutUs();
        QVERIFY(tile != nullptr);
        const QString link = QStringLiteral("https://dl.test/Quillory-6.3.0.AppImage");
        fixture.answerVersion(FakeQuilloryServer::answerJson(200, smuRelease(link)));
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_VERIFY(fixture.updateDialog() != nullptr);
        QVERIFY(fixture.updates->value().showsDot());
        QCOMPARE(fixture.updates->value().downloadUrl, link);
        QDialog* dialog = fixture.updateDialog();
        // The fixture has no silent launcher, so the install button must be absent and not merely
        // disabled.
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("app-update-install")) == nullptr);
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("app-update-open-download")) != nullptr);
        const QString query = fixture.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/version")).first().query;
#ifdef Q_OS_LINUX
        // The expected value holds for one platform, hence the condition; the message prints the
        // whole query on failure.
        QVERIFY2(query.contains(QStringLiteral("platform=linux")), qPrintable(query));
#endif
        dialog->findChild<QPushButton*>(QStringLiteral("app-update-close"))->click();
        // The tile may finish its check some time after the dialog closes, so the dot is read once
        // the tile is idle again.
        QTRY_VERIFY(!tile->isBusy());
        QVERIFY(fixture.updates->value().showsDot());
    }

    void aSilentServerEndsInTheFailureToast() {
        SmuFixture fixture;
        // The registry hands out the interface, and the time limit belongs to the concrete
        // service. 200 milliseconds is well inside the default five seconds that QTRY_COMPARE
        // waits.
        std::dynamic_pointer_cast<settings::QuillorySettingsUpdateService>(
            fixture.registry->get<settings::SettingsUpdateService>())
            ->setTimeLimit(std::chrono::milliseconds(200));
        settings::AboutUpdateTile* tile = fixture.showAboutUs();
        fixture.answerVersion(FakeQuilloryServer::neverAnswered());
        QTest::mouseClick(tile, Qt::LeftButton);
        // Checked directly after the click: the tile must be busy before the time limit can end
        // the check.
        QVERIFY(tile->isBusy());
        // Compares the whole list, so a second toast would fail the test as well as a missing one.
        QTRY_COMPARE(fixture.toastKinds(), QList<ToastKind>{ToastKind::Error});
        QVERIFY(!tile->isBusy());
        QCOMPARE(fixture.updates->value().phase, settings::AppUpdatePhase::Idle);
    }

    // The registered installer decides; a launcher that runs it silently gets the install action.
    void theRegisteredInstallerDecidesTheInstallAction_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("offered");
        QTest::newRow("this system, exe") << false << "https://dl.test/Setup.exe" << false;
        QTest::newRow("this system, appimage") << false << "https://dl.test/Quillory.AppImage" << false;
        QTest::newRow("silent launcher, exe") << true << "https://dl.test/Setup.exe" << true;
    }
    void theRegisteredInstallerDecidesTheInstallAction() {
        QFETCH(bool, silent);
        QFETCH(QString, link);
        QFETCH(bool, offered);
        // The null branch gives the same fixture as the default argument.
        SmuFixture fixture(silent ? std::make_shared<SmuSilentLauncher>() : nullptr);
        const auto installer = fixture.registry->get<settings::AppUpdateInstaller>();
        const settings::SettingsUpdateInfo release{QStringLiteral("6.3.0"), {}, link, QString(64, u'a')};
        // Asks the dialog's rule directly, with the installer taken from the registry, so no
        // dialog has to open.
        QCOMPARE(settings::AppUpdateDialog::offersInstall(release, installer.get()), offered);
    }
};

QUILLORY_TEST_CLASS(SettingsModuleUpdateTest)
#include "settings_module_update_test.moc"
