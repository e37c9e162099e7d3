/*
 * Runs the update dialogs against a visible window, a local HTTP server and a launcher that only
 * records links, so nothing is opened or installed for real. The dialog tests start a coroutine,
 * wait until the named dialog is visible, press a button by object name, and run the coroutine to
 * its end before checking the results. DialogFixture holds what they share: the parent window, the
 * download folder, and the lists that the launcher and RecordingInstaller append to. Other tests
 * call the link rules, the progress dialog and the download class directly.
 */
#include "local_http_server.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"
#include "update_fakes.h"

#include "shell/app_url_launcher.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/data/verified_installer_download.h"
#include "features/settings/presentation/app_update_dialog.h"
#include "features/settings/presentation/app_update_installation.h"
#include "core/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace quillory::settings;
using quillory::settings::test::releaseOf;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

// A fixed time makes the downloaded file's name predictable:
// installNowDownloadsVerifiesAndHandsOver expects this number inside it.
class DownloadClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

// The real verified download; install only records the file it was given.
class RecordingInstaller final : public AppUpdateInstaller {
public:
    explicit RecordingInstaller(QString folder) : downloads_(std::move(folder), clock_) {}

    // Forwards to the real rule, so the buttons a dialog offers depend on the same URL check as in
    // production.
    bool supportsSilentUpdate(const QString& downloadUrl) const override {
        return VerifiedInstallerDownload::supportsSilentUpdate(downloadUrl);
    }
    QCoro::Task<QString> download(QString downloadUrl, QString expectedSha256, Progress progress) override {
        return downloads_.download(std::move(downloadUrl), std::move(expectedSha256), std::move(progress));
    }
    // The co_return is what makes this a coroutine; it finishes at once, so a test can look at the
    // list as soon as the hand-over has happened.
    QCoro::Task<void> install(QString installerFile) override {
        installed << installerFile;
        co_return;
    }

    // Paths in the order they were handed over. An empty list proves that the flow never reached
    // the install step.
    QStringList installed;

private:
    // Members are built in declaration order, so the clock has to stay above downloads_, which
    // receives it in the constructor, and it is also destroyed after it.
    DownloadClock clock_;
    VerifiedInstallerDownload downloads_;
};

// 18 bytes repeated 4096 times give a body of 73,728 bytes. The server sends this same array and
// the tests hash it, so a matching digest means that the whole body arrived.
const QByteArray kInstallerBytes = QByteArray("MZ installer body ").repeated(4096);

// Gives 64 lower-case hex digits; the tests upper-case them or add blanks where they need another
// spelling of the same digest.
QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Member order matters here: folder has to exist before installer reads its path, and opened
// before the launcher that appends to it. The launcher captures this, so it is valid only as long
// as the fixture lives.
struct DialogFixture {
    DialogFixture() {
        window.resize(800, 600);
        // The window has to be visible for the failure dialog to appear;
        // aFailureAfterTheScreenHasGoneEndsSilently hides it to get the opposite.
        window.show();
        // The only route. The rows that ask for /Missing.exe depend on there being none for that
        // path.
        server.route(QStringLiteral("GET"), QStringLiteral("/Quillory-Setup.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 200, .body = kInstallerBytes,
                                             .contentType = "application/octet-stream"};
        });
    }

    QString installerUrl(const QString& path = QStringLiteral("/Quillory-Setup.exe")) const {
        return server.baseUrl().resolved(QUrl(path)).toString();
    }

    template <class T = QDialog>
    T* dialogNamed(const QString& name) const {
        // A closed dialog can remain a child of the window until it is deleted, so hidden ones are
        // passed over. Null means not shown yet, which lets callers poll with QTRY_VERIFY.
        for (T* dialog : window.findChildren<T*>(name)) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }

    // Needs the update dialog to be visible already, so callers wait for it first. The names come
    // in child order, so the expected lists check the order of the buttons as well as their
    // presence.
    QStringList actionNames() const {
        QStringList names;
        const QDialog* dialog = dialogNamed(QStringLiteral("app-update-dialog"));
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            names << button->objectName();
        }
        return names;
    }

    QWidget window;
    QTemporaryDir folder;
    LocalHttpServer server;
    QStringList opened;
    // The callback reports success each time, so a false result from openReleaseDownloadLink means
    // that the link was refused before it got here.
    std::shared_ptr<const quillory::app::AppUrlLauncher> launcher =
        std::make_shared<quillory::app::AppUrlLauncher>([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>(folder.path());
};

}  // namespace

class AppUpdateDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offersTheActionsTheReleaseAllows_data() {
        QTest::addColumn<QString>("downloadUrl");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<bool>("withInstaller");
        QTest::addColumn<QStringList>("actions");
        const QString close = QStringLiteral("app-update-close");
        const QString install = QStringLiteral("app-update-install");
        const QString open = QStringLiteral("app-update-open-download");
        // Upper-case digits with a blank on either side: the install button must still be offered,
        // so neither the case nor the padding may count against a digest.
        const QString digest = QStringLiteral(" ") + QString(64, u'A') + QStringLiteral(" ");
        // The extension is recognised in capitals and with a query after it.
        QTest::newRow("exe with checksum") << "https://dl.test/Setup.EXE?x=1" << digest << true
                                           << QStringList{close, install, open};
        QTest::newRow("exe without checksum") << "https://dl.test/Setup.exe" << " " << true << QStringList{close, open};
        // Two hex digits are not a SHA-256 digest, which has 64, so this counts as having no
        // checksum and leaves only the manual download.
        QTest::newRow("exe with a short checksum") << "https://dl.test/Setup.exe" << "ab" << true
                                                   << QStringList{close, open};
        QTest::newRow("dmg") << "https://dl.test/Quillory.dmg" << digest << true << QStringList{close, open};
        QTest::newRow("no installer here") << "https://dl.test/Setup.exe" << digest << false
                                           << QStringList{close, open};
        // Without a link there is nothing to open or install, even though the digest and the
        // installer are both there.
        QTest::newRow("blank link") << "  " << digest << true << QStringList{close};
    }
    void offersTheActionsTheReleaseAllows() {
        QFETCH(QString, downloadUrl);
        QFETCH(QString, sha256);
        QFETCH(bool, withInstaller);
        QFETCH(QStringList, actions);
        DialogFixture fixture;
        // A QCoro task starts running when it is called, so the dialog opens while the test still
        // holds the task and can press its buttons.
        QCoro::Task<void> shown =
            showAppUpdateDialog(&fixture.window, releaseOf(QStringLiteral("1.3.0"), downloadUrl, sha256),
                                fixture.launcher, withInstaller ? fixture.installer : nullptr);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-dialog")) != nullptr);
        QCOMPARE(fixture.actionNames(), actions);
        fixture.dialogNamed(QStringLiteral("app-update-dialog"))
            ->findChild<QPushButton*>(QStringLiteral("app-update-close"))
            ->click();
        // Ends the dialog's coroutine while the window and launcher it was given are still alive.
        run(std::move(shown));
        QVERIFY(fixture.opened.isEmpty());
        QVERIFY(fixture.installer->installed.isEmpty());
    }

    void showsTitleDescriptionAndChangelog() {
        // Declared before the fixture, so the look is in place when the widgets are built and is
        // undone only after they are gone.
        const quillory::test::ScopedProductLook look;
        DialogFixture fixture;
        QCoro::Task<void> shown = showAppUpdateDialog(
            &fixture.window, releaseOf(QStringLiteral("1.3.0"), {}, {}, QStringLiteral("**Fixes** <b>x</b>")),
            fixture.launcher);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-dialog")) != nullptr);
        QDialog* dialog = fixture.dialogNamed(QStringLiteral("app-update-dialog"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("app-update-title"))->text(),
                 QStringLiteral("settingsUpdateAvailableTitle · v1.3.0"));
        const auto* changelog = dialog->findChild<QLabel*>(QStringLiteral("app-update-changelog"));
        QCOMPARE(changelog->text(), QStringLiteral("**Fixes** <b>x</b>"));
        // With Qt's automatic format the bold tag would be read as markup; plain text shows the
        // release notes exactly as they were written.
        QCOMPARE(changelog->textFormat(), Qt::PlainText);
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(*dialog, QStringLiteral("settings/update_dialog"))));
        const QStringList illegible = quillory::test::illegibleButtons(*dialog);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        dialog->reject();
        run(std::move(shown));

        // Notes made of blanks only count as no notes: the changelog label is left out altogether,
        // while the description stays.
        QCoro::Task<void> plain =
            showAppUpdateDialog(&fixture.window, releaseOf(QStringLiteral("1.3.0"), {}, {}, QStringLiteral(" \n")),
                                fixture.launcher);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-dialog")) != nullptr);
        dialog = fixture.dialogNamed(QStringLiteral("app-update-dialog"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("app-update-changelog")) == nullptr);
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("app-update-description")) != nullptr);
        dialog->reject();
        run(std::move(plain));
    }

    void openDownloadOpensTheLinkAfterClosing() {
        DialogFixture fixture;
        QCoro::Task<void> shown = showAppUpdateDialog(
            &fixture.window, releaseOf(QStringLiteral("1.3.0"), QStringLiteral("https://dl.test/Setup.exe")),
            fixture.launcher, fixture.installer);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-dialog")) != nullptr);
        fixture.dialogNamed(QStringLiteral("app-update-dialog"))
            ->findChild<QPushButton*>(QStringLiteral("app-update-open-download"))
            ->click();
        run(std::move(shown));
        // Polled, because the link may be handed over only after the dialog's task has ended.
        QTRY_COMPARE(fixture.opened, QStringList{QStringLiteral("https://dl.test/Setup.exe")});
    }

    void linksGoToTheSystemOrTheInAppView_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("opened");
        QTest::newRow("exe") << "https://dl.test/a/Setup.exe?sig=1" << true << true;
        QTest::newRow("upper-case msix") << "https://dl.test/a.MSIX" << true << true;
        // The two answers are independent: the extension makes this an external link, but an
        // installer over plain http is then refused.
        QTest::newRow("apk over http") << "http://dl.test/a.apk" << true << false;
        QTest::newRow("appimage") << "https://dl.test/Quillory.AppImage" << true << true;
        QTest::newRow("store link") << QString::fromLatin1(QuillorySettingsUpdateService::kGooglePlayStoreUrl) << true
                                    << true;
        QTest::newRow("other scheme") << "itms-apps://apple.test/app" << false << false;
        // Also external by its extension and refused by its scheme, so no local file is ever
        // launched.
        QTest::newRow("local file") << "file:///tmp/Setup.exe" << true << false;
        QTest::newRow("web page") << "https://quillory.test/download" << false << true;
        // Only the path decides. Its last part is "get", so this is treated as a web page and
        // still opens.
        QTest::newRow("exe in the query only") << "https://dl.test/get?file=a.exe" << false << true;
    }
    void linksGoToTheSystemOrTheInAppView() {
        QFETCH(QString, url);
        QFETCH(bool, external);
        QFETCH(bool, opened);
        QCOMPARE(releaseLinkOpensExternally(QUrl(url)), external);
        DialogFixture fixture;
        QCOMPARE(run(openReleaseDownloadLink(url, *fixture.launcher)), opened);
        // The launcher records external and in-app links in the same list, so this checks only
        // that a link was handed over once or not at all.
        QCOMPARE(fixture.opened.size(), opened ? 1 : 0);
    }

    void aLinkThatDoesNotParseIsNotOpened() {
        DialogFixture fixture;
        QVERIFY(!run(openReleaseDownloadLink(QStringLiteral("not a link"), *fixture.launcher)));
        QVERIFY(fixture.opened.isEmpty());
    }

    void installNowDownloadsVerifiesAndHandsOver() {
        DialogFixture fixture;
        QCoro::Task<void> shown = showAppUpdateDialog(
            &fixture.window,
            releaseOf(QStringLiteral("1.3.0"), fixture.installerUrl(), sha256Of(kInstallerBytes).toUpper()),
            fixture.launcher, fixture.installer);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-dialog")) != nullptr);
        fixture.dialogNamed(QStringLiteral("app-update-dialog"))
            ->findChild<QPushButton*>(QStringLiteral("app-update-install"))
            ->click();
        run(std::move(shown));
        // The dialog's task can end before the download does, so the hand-over is awaited by
        // polling.
        QTRY_COMPARE(fixture.installer->installed.size(), 1);
        QFile file(fixture.installer->installed.constFirst());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kInstallerBytes);
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("quillory-update-1700000000000.exe"));
        QVERIFY(fixture.dialogNamed(QStringLiteral("app-update-progress-dialog")) == nullptr);
    }

    void failuresTellADamagedDownloadApart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("message");
        // A well-formed digest of other bytes: the download itself succeeds and only the
        // comparison fails, which gets its own message.
        QTest::newRow("checksum mismatch") << "/Quillory-Setup.exe" << sha256Of("other") << "settingsUpdateChecksumFailed";
        // Here the digest is right but the path has no route, so the failure belongs to the
        // download.
        QTest::newRow("not found") << "/Missing.exe" << sha256Of(kInstallerBytes) << "settingsUpdateDownloadFailed";
    }
    void failuresTellADamagedDownloadApart() {
        QFETCH(QString, path);
        QFETCH(QString, sha256);
        QFETCH(QString, message);
        DialogFixture fixture;
        QCoro::Task<void> installing = downloadAndInstallRelease(
            &fixture.window, releaseOf(QStringLiteral("1.3.0"), fixture.installerUrl(path), sha256), fixture.installer);
        QTRY_VERIFY(fixture.dialogNamed(QStringLiteral("app-update-failure-dialog")) != nullptr);
        QDialog* failure = fixture.dialogNamed(QStringLiteral("app-update-failure-dialog"));
        QCOMPARE(failure->findChild<QLabel*>(QStringLiteral("app-update-failure-message"))->text(), message);
        // The progress dialog must be gone by the time the failure is shown, or it would stay in
        // front with no way to dismiss it.
        QVERIFY(fixture.dialogNamed(QStringLiteral("app-update-progress-dialog")) == nullptr);
        failure->findChild<QPushButton*>(QStringLiteral("app-update-failure-close"))->click();
        run(std::move(installing));
        QVERIFY(fixture.installer->installed.isEmpty());
        // Neither a partial file nor a rejected one may stay behind in the download folder.
        QVERIFY(QDir(fixture.folder.path()).isEmpty());
    }

    void aFailureAfterTheScreenHasGoneEndsSilently() {
        DialogFixture fixture;
        fixture.window.hide();
        QCoro::Task<void> installing = downloadAndInstallRelease(
            &fixture.window, releaseOf(QStringLiteral("1.3.0"), fixture.installerUrl(QStringLiteral("/Missing.exe")),
                                       QStringLiteral("ab")),
            fixture.installer);
        run(std::move(installing));
        // Searched with findChild instead of dialogNamed, so a dialog that was created but kept
        // hidden would fail the test too.
        QVERIFY(fixture.window.findChild<QDialog*>(QStringLiteral("app-update-failure-dialog")) == nullptr);
    }

    void progressShowsAWholePercentage_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << 0.0 << "0%";
        // 0.456 is 45.6 percent and rounds to 46; cutting off the decimals would give 45.
        QTest::newRow("rounded") << 0.456 << "46%";
        QTest::newRow("below") << -0.5 << "0%";
        QTest::newRow("above") << 1.7 << "100%";
        QTest::newRow("done") << 1.0 << "100%";
    }
    void progressShowsAWholePercentage() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(AppUpdateProgressDialog::percentTextOf(fraction), text);
        AppUpdateProgressDialog dialog;
        dialog.setProgress(fraction);
        QCOMPARE(dialog.percentText(), text);
        const auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("app-update-progress-bar"));
        // A maximum of 0 puts a QProgressBar in its busy state. It is expected for 0.0 and for
        // -0.5, so the bar shows a share only once there is one.
        QCOMPARE(bar->maximum() == 0, fraction <= 0.0);
    }

    void theProgressDialogCannotBeDismissed() {
        QWidget window;
        window.show();
        QPointer<AppUpdateProgressDialog> dialog(new AppUpdateProgressDialog(&window));
        dialog->open();
        // QWidget::close returns false when the close event is ignored. Escape is tried separately
        // because QDialog answers it with reject, which does not depend on the close event.
        QVERIFY(!dialog->close());
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // The dialog's own way out. It must hide the dialog without deleting it at once, since the
        // next line still uses it.
        dialog->finish();
        QVERIFY(!dialog->isVisible());
    }

    void theDownloadRefusesAnUnverifiableInstaller_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<int>("kind");
        QTest::newRow("no checksum") << "http://127.0.0.1:1/a.exe" << "  " << int(UpdateInstallerError::Kind::Checksum);
        // Both link rows carry a digest that is too short as well, yet expect the Download kind,
        // so the unusable link is what gets reported.
        QTest::newRow("no link") << "Setup.exe" << "ab" << int(UpdateInstallerError::Kind::Download);
        QTest::newRow("file link") << "file:///tmp/Setup.exe" << "ab" << int(UpdateInstallerError::Kind::Download);
    }
    void theDownloadRefusesAnUnverifiableInstaller() {
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        QFETCH(int, kind);
        QTemporaryDir folder;
        DownloadClock clock;
        VerifiedInstallerDownload downloads(folder.path(), clock);
        try {
            run(downloads.download(url, sha256, {}));
            // Reached only when the download returns normally; a refusal jumps straight to the
            // handler.
            QFAIL("an unverifiable installer was accepted");
        } catch (const UpdateInstallerError& error) {
            QCOMPARE(int(error.kind()), kind);
        }
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void theDownloadReportsItsProgress() {
        DialogFixture fixture;
        QList<double> reported;
        DownloadClock clock;
        VerifiedInstallerDownload downloads(fixture.folder.path(), clock);
        // The leading blank checks that the digest is trimmed here too. The callback writes to
        // reported by reference, which holds because run returns only after the download has
        // ended.
        const QString file = run(downloads.download(fixture.installerUrl(), QStringLiteral(" ") + sha256Of(kInstallerBytes),
                                                    [&reported](double fraction) { reported << fraction; }));
        QVERIFY(QFile::exists(file));
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.constLast(), 1.0);
        // Equal neighbours pass; what may not happen is a fraction smaller than the one before it.
        QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
        QVERIFY(VerifiedInstallerDownload::supportsSilentUpdate(QStringLiteral("https://dl.test/A.EXE?q=1")));
        QVERIFY(!VerifiedInstallerDownload::supportsSilentUpdate(QStringLiteral("https://dl.test/a.zip")));
        QVERIFY(!VerifiedInstallerDownload::supportsSilentUpdate(QStringLiteral("exe")));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the .moc include below has to stay or its
// meta-object code is missing from the build.
QUILLORY_TEST_CLASS(AppUpdateDialogTest)
#include "app_update_dialog_test.moc"
