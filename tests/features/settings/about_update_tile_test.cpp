#include "task_runner.h"
#include "test_registry.h"
#include "update_fakes.h"

#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/toast_overlay.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/settings/presentation/about_update_tile.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace quillory::settings;
using namespace quillory::settings::test;
using quillory::app::ToastCard;
using quillory::app::ToastKind;
using quillory::test::run;

namespace {

struct TileFixture {
    TileFixture() {
        // The default member initializers have run before this body, so service and store already
        // exist when the notifier takes them.
        run(notifier.init(QStringLiteral("1.2.0"), service, store));
        window.resize(700, 500);
    }

    AboutUpdateTile& show() {
        // The window is the tile's parent and deletes it, so the fixture keeps only a plain
        // pointer.
        tile = new AboutUpdateTile(QStringLiteral("1.2.0"),
                                   {.updateService = service, .toasts = toasts, .urlLauncher = launcher},
                                   notifier, &window);
        window.show();
        return *tile;
    }

    QList<ToastKind> toastKinds() const {
        QList<ToastKind> kinds;
        for (const ToastCard* card : window.findChildren<ToastCard*>()) kinds << card->kind();
        return kinds;
    }

    QDialog* updateDialog() const {
        // A closed dialog can stay a child of the window until it is deleted, so visibility
        // decides, not mere presence.
        for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("app-update-dialog"))) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }

    QWidget window;
    std::shared_ptr<ScriptedUpdateService> service = std::make_shared<ScriptedUpdateService>();
    std::shared_ptr<RecordingSecureStore> store = std::make_shared<RecordingSecureStore>();
    AppUpdateNotifier notifier{[] { return QStringLiteral("en"); }};
    // The second callback drops the delayed function it is given. Nothing scheduled through it
    // runs, so a toast stays in the window for toastKinds() to count.
    std::shared_ptr<const quillory::app::AppToastService> toasts = std::make_shared<quillory::app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
    std::shared_ptr<const quillory::app::AppUrlLauncher> launcher =
        std::make_shared<quillory::app::AppUrlLauncher>([](const QUrl&) { return true; });
    AboutUpdateTile* tile = nullptr;
};

}  // namespace

class AboutUpdateTileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appearingTakesTheDotAway() {
        TileFixture fixture;
        // The release is known before the tile exists, so the dot that goes away must have been
        // cleared by showing the tile.
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.3.0")));
        QVERIFY(fixture.notifier.value().showsDot());
        AboutUpdateTile& tile = fixture.show();
        QTRY_VERIFY(!fixture.notifier.value().showsDot());
        QCOMPARE(tile.subtitle(), QStringLiteral("settingsUpdateAvailableTitle · v1.3.0"));
        QCOMPARE(fixture.store->writes.size(), 1);
    }

    void upToDateShowsASuccessToast() {
        TileFixture fixture;
        AboutUpdateTile& tile = fixture.show();
        QCOMPARE(tile.subtitle(), QStringLiteral("settingsCheckUpdateDescription"));
        // A click hands back no task to wait for, hence the polling compare on the next line.
        QTest::mouseClick(&tile, Qt::LeftButton);
        QTRY_COMPARE(fixture.toastKinds(), QList<ToastKind>{ToastKind::Success});
        QCOMPARE(fixture.notifier.value().phase, AppUpdatePhase::None);
        QVERIFY(!tile.isBusy());
        QCOMPARE(fixture.service->calls, QStringList{QStringLiteral("1.2.0|")});
    }

    void aFoundReleaseOpensTheDialogAndKeepsTheDot() {
        TileFixture fixture;
        AboutUpdateTile& tile = fixture.show();
        fixture.service->release = releaseOf(QStringLiteral("1.4.0"), QStringLiteral("https://dl.test/a.exe"));
        // The task is kept rather than run here: it ends only after the dialog closes, and the
        // close click comes further down.
        QCoro::Task<void> check = tile.checkNow();
        QTRY_VERIFY(fixture.updateDialog() != nullptr);
        QVERIFY(!tile.isBusy());
        QVERIFY(fixture.notifier.value().showsDot());
        QCOMPARE(tile.subtitle(), QStringLiteral("settingsUpdateAvailableTitle · v1.4.0"));
        fixture.updateDialog()->findChild<QPushButton*>(QStringLiteral("app-update-close"))->click();
        run(std::move(check));
        QVERIFY(fixture.notifier.value().showsDot());
        QVERIFY(fixture.toastKinds().isEmpty());
    }

    void aFailedCheckShowsAnErrorAndKeepsTheState() {
        TileFixture fixture;
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.3.0")));
        AboutUpdateTile& tile = fixture.show();
        // Copies the whole state, so the compare after the failure covers more than the phase.
        const AppUpdateState before = fixture.notifier.value();
        fixture.service->failure = QStringLiteral("maintenance");
        run(tile.checkNow());
        QCOMPARE(fixture.toastKinds(), QList<ToastKind>{ToastKind::Error});
        QCOMPARE(fixture.notifier.value(), before);
        QVERIFY(!tile.isBusy());
    }

    void aSecondTapWhileBusyIsIgnored() {
        TileFixture fixture;
        AboutUpdateTile& tile = fixture.show();
        // The latch holds the service call open, which makes the busy state observable between the
        // two checks.
        fixture.service->hold = std::make_shared<quillory::test::Latch>();
        QCoro::Task<void> first = tile.checkNow();
        QVERIFY(tile.isBusy());
        QCOMPARE(tile.subtitle(), QStringLiteral("settingsCheckingUpdate"));
        QVERIFY(tile.findChild<QProgressBar*>(QStringLiteral("about-update-spinner"))->isVisible());
        QVERIFY(!tile.findChild<QLabel*>(QStringLiteral("about-update-chevron"))->isVisible());
        // Must return while the latch is still held. If the second call waited for the first, this
        // line would never finish.
        run(tile.checkNow());
        QCOMPARE(fixture.service->calls.size(), 1);
        fixture.service->hold->release();
        run(std::move(first));
        QVERIFY(!tile.isBusy());
        QVERIFY(tile.findChild<QLabel*>(QStringLiteral("about-update-chevron"))->isVisible());
    }
};

QUILLORY_TEST_CLASS(AboutUpdateTileTest)
#include "about_update_tile_test.moc"
