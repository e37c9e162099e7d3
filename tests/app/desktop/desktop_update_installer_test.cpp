/*
 * Runs the update installer from download to exit without starting a real installer or ending the
 * process. A local server supplies the file, a temporary folder receives it, and a recording
 * launcher, a fake timer and exit callbacks stand in for the system. The save barrier, the
 * launcher and the final flush write into one shared event list, so a single comparison proves
 * both which steps ran and in what order. On success that order is barrier, launch, flush and
 * then, once the timer is fired by hand, the exit; a failure ends the list early. Some tests go
 * through the settings dialog's hand-off instead of calling the installer directly.
 */
#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "local_http_server.h"
#include "task_runner.h"

#include "features/desktop/application/desktop_update_installer.h"
#include "core/app_error.h"
#include "core/clock.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/settings/presentation/app_update_installation.h"
#include "platform/system/installer_launcher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillory::app;
using namespace quillory::desktop;
using quillory::test::FakeSingleShotTimer;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

// The fixed time ends up in the name of the downloaded file, which makes that name predictable:
// quillory-update-1700000000000.exe.
class DuiFixedClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

// 21 bytes repeated 5000 times, so 105,000 bytes. The server's response and the expected digests
// are both taken from this constant and cannot drift apart.
const QByteArray kDuiInstaller = QByteArray("MZ desktop installer ").repeated(5000);

QString duiSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Writes into a list it does not own, which must outlive it.
class DuiRecordingLauncher final : public quillory::platform::InstallerLauncher {
public:
    explicit DuiRecordingLauncher(QStringList& events) : events_(events) {}

    bool runsInstallersSilently() const override { return silent; }
    // No value means the start worked, a string is the reason it did not. The call is recorded
    // before that answer, so "launch" in the events means an attempt, not a success.
    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override {
        events_ << QStringLiteral("launch");
        programs << program;
        argumentLists << arguments;
        return failure;
    }

    QStringList programs;
    QList<QStringList> argumentLists;
    std::optional<QString> failure;
    bool silent = true;

private:
    QStringList& events_;
};

enum class DuiBarrier { Saves, Refuses, Throws };

// The throw happens inside the coroutine, so it reaches whoever awaits the task and not the code
// that calls this function. The pointer and the answer are copied into the coroutine frame; the
// event list itself must stay alive.
QCoro::Task<bool> duiBarrier(QStringList* events, DuiBarrier answer) {
    *events << QStringLiteral("barrier");
    if (answer == DuiBarrier::Throws) {
        throw quillory::StateError(QStringLiteral("editor flush broke"));
    }
    co_return answer == DuiBarrier::Saves;
}

// Members are built in order of declaration and destroyed in reverse. The installer comes last
// because it borrows the clock, and its callbacks write to the lists above it. Moving it up would
// hand it objects that do not exist yet.
struct DuiFixture {
    DuiFixture() {
        // The only route; the download test relies on another path answering 404.
        server.route(QStringLiteral("GET"), QStringLiteral("/Setup.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 200, .body = kDuiInstaller,
                                             .contentType = "application/octet-stream"};
        });
    }

    QString installerUrl() const {
        return server.baseUrl().resolved(QUrl(QStringLiteral("/Setup.exe"))).toString();
    }
    void setBarrier(DuiBarrier answer) {
        // The answer is copied into the callback, so a later call can replace a refusing barrier
        // with one that saves. The lambda only forwards to a coroutine and is not one itself, so
        // its captures need not outlive the call.
        installer.setSaveBarrier([this, answer] { return duiBarrier(&events, answer); });
    }
    QString downloaded() {
        // The digest is passed in upper case although duiSha256 returns lower case, so every
        // download through here also checks that case does not matter.
        return run(installer.download(installerUrl(), duiSha256(kDuiInstaller).toUpper(), {}));
    }
    // The update dialog's installation of the release at the local server.
    QCoro::Task<void> handOff(QWidget* window) {
        // The empty deleter lets a member travel as a shared_ptr without being deleted by it. The
        // fixture therefore has to outlive the returned task.
        auto borrowed = std::shared_ptr<DesktopUpdateInstaller>(&installer, [](DesktopUpdateInstaller*) {});
        return quillory::settings::downloadAndInstallRelease(
            window,
            quillory::settings::SettingsUpdateInfo{QStringLiteral("1.3.0"), {}, installerUrl(), duiSha256(kDuiInstaller)},
            std::move(borrowed));
    }
    // The installer started: the exit follows the delay.
    void expectExitAfterTheDelay(QCoro::Task<void> installing) {
        // The fake timer does not elapse by itself. The exit is checked between firing it and
        // running the task, so it is tied to the timer.
        timers->fireAll();
        QCOMPARE(exits, QList<int>{0});
        run(std::move(installing));
    }
    // The kind and message of the failure, or -1 when install went on to the exit.
    std::pair<int, QString> failureOf(QCoro::Task<void> task) {
        try {
            run(std::move(task));
        } catch (const DesktopUpdateException& error) {
            return {int(error.kind()), error.message()};
        }
        return {-1, {}};
    }

    LocalHttpServer server;
    QTemporaryDir folder;
    DuiFixedClock clock;
    QStringList events;
    QList<int> exits;
    std::shared_ptr<DuiRecordingLauncher> launcher = std::make_shared<DuiRecordingLauncher>(events);
    std::shared_ptr<FakeSingleShotTimer> timers = std::make_shared<FakeSingleShotTimer>();
    std::shared_ptr<quillory::cloud_backup::CloudBackupEditorRegistry> editors =
        std::make_shared<quillory::cloud_backup::CloudBackupEditorRegistry>();
    // The installer shares the launcher and the timer with the fixture, so a test can still change
    // or inspect them after construction.
    DesktopUpdateInstaller installer{DesktopUpdateEnvironment{
        .folder = folder.path(),
        .clock = &clock,
        .launcher = launcher,
        .timers = timers,
        .appExit = [this](int code) { exits << code; },
        .editors = editors,
        .beforeExit = [this] { events << QStringLiteral("flush"); },
        .transferTimeout = std::nullopt}};
};

}  // namespace

// Most tests use a fixture of their own, so events, pending timers and files do not carry over.
class DesktopUpdateInstallerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handsOverWithTheSixSwitchesAndExitsLater() {
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        const QString file = fixture.downloaded();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("quillory-update-1700000000000.exe"));

        QCoro::Task<void> installing = fixture.installer.install(file);
        // Spins the event loop until the launcher has been called, since installing goes on
        // asynchronously.
        QTRY_COMPARE(fixture.launcher->programs, QStringList{file});
        QCOMPARE(fixture.launcher->argumentLists.constFirst(),
                 (QStringList{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/NOCANCEL", "/CLOSEAPPLICATIONS",
                              "/RESTARTAPPLICATIONS"}));
        // The flush comes after the launch and before the delay has passed, so a start that fails
        // never reaches it.
        QCOMPARE(fixture.events, (QStringList{"barrier", "launch", "flush"}));
        QVERIFY(fixture.exits.isEmpty());
        // One timer of 600 ms is waiting while the exit list is still empty: the process has to
        // stay up for the delay after the launch.
        QCOMPARE(fixture.timers->pending.size(), 1u);
        QCOMPARE(fixture.timers->pending.front().delay, std::chrono::milliseconds(600));
        fixture.timers->fireAll();
        QCOMPARE(fixture.exits, QList<int>{0});
        // A first value of -1 shows that the task finished without an update failure.
        QCOMPARE(fixture.failureOf(std::move(installing)).first, -1);
    }

    void aMissingFileFailsBeforeTheBarrier() {
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        const QString file = fixture.downloaded();
        // The file was downloaded properly first, so its digest is known and its absence is the
        // only reason to fail.
        QVERIFY(QFile::remove(file));
        const auto [kind, message] = fixture.failureOf(fixture.installer.install(file));
        QCOMPARE(kind, int(DesktopUpdateFailure::Launch));
        QCOMPARE(message, QStringLiteral("installer missing: ") + file);
        // No "barrier" event: open work is not saved for an update that cannot start.
        QVERIFY(fixture.events.isEmpty());
    }

    // Both ways of failing share one prefix; a plain false gets a fixed reason, an exception
    // contributes its own message.
    void aFailingBarrierStartsNothingAndKeepsTheFile_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("answers false") << int(DuiBarrier::Refuses) << "save barrier failed: open work was not saved";
        QTest::newRow("throws") << int(DuiBarrier::Throws) << "save barrier failed: editor flush broke";
    }
    void aFailingBarrierStartsNothingAndKeepsTheFile() {
        QFETCH(int, answer);
        QFETCH(QString, message);
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier(answer));
        const QString file = fixture.downloaded();
        const auto [kind, text] = fixture.failureOf(fixture.installer.install(file));
        QCOMPARE(kind, int(DesktopUpdateFailure::Launch));
        QCOMPARE(text, message);
        // The barrier ran and nothing followed it, neither launch nor flush.
        QCOMPARE(fixture.events, QStringList{"barrier"});
        QVERIFY(fixture.timers->pending.empty());
        QVERIFY(QFileInfo::exists(file));

        // The kept file is still good for a retry once the work is saved.
        fixture.setBarrier(DuiBarrier::Saves);
        // The same path is accepted without another download, so a failed barrier must not discard
        // the digest kept for the file.
        QCoro::Task<void> retry = fixture.installer.install(file);
        QTRY_COMPARE(fixture.launcher->programs, QStringList{file});
        fixture.expectExitAfterTheDelay(std::move(retry));
    }

    void anUnverifiedFileIsRefused_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        // The expected digest appears in lower case although it was handed over in upper case, so
        // it is normalised before it is kept.
        QTest::newRow("changed after the download")
            << true << "sha256 mismatch: expected " + duiSha256(kDuiInstaller) + ", got " + duiSha256("swapped");
        // The file exists in the update folder, but no digest was ever recorded for it, and that
        // alone is enough to refuse it.
        QTest::newRow("not downloaded here") << false << "sha256 missing";
    }
    void anUnverifiedFileIsRefused() {
        QFETCH(bool, changed);
        QFETCH(QString, message);
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        QString file = QDir(fixture.folder.path()).filePath(QStringLiteral("Other.exe"));
        if (changed) {
            file = fixture.downloaded();
            // The new file takes the same path, so the digest from the download still applies to
            // it and no longer matches.
            QVERIFY(QFile::remove(file));
        }
        QFile swapped(file);
        QVERIFY(swapped.open(QIODevice::WriteOnly));
        swapped.write("swapped");
        // Closing writes out buffered bytes; before that the installer could read an empty file.
        swapped.close();
        const auto [kind, text] = fixture.failureOf(fixture.installer.install(file));
        QCOMPARE(kind, int(DesktopUpdateFailure::Checksum));
        QCOMPARE(text, message);
        QVERIFY(fixture.launcher->programs.isEmpty());
        QVERIFY(fixture.exits.isEmpty());
    }

    void aLauncherThatCannotStartFails() {
        DuiFixture fixture;
        fixture.launcher->failure = QStringLiteral("not executable");
        const QString file = fixture.downloaded();
        const auto [kind, text] = fixture.failureOf(fixture.installer.install(file));
        QCOMPARE(kind, int(DesktopUpdateFailure::Launch));
        QCOMPARE(text, QStringLiteral("process start failed: not executable"));
        // No barrier is set and no editor is registered, so the launch is the first event. Its
        // failure also keeps the flush and the exit timer from happening.
        QCOMPARE(fixture.events, QStringList{"launch"});
        QVERIFY(fixture.timers->pending.empty());
    }

    void theSystemLauncherReportsWhatCouldNotStart() {
        quillory::platform::SystemInstallerLauncher launcher;
#ifdef Q_OS_WIN
        QVERIFY(launcher.runsInstallersSilently());
#else
        // The product's installer takes Windows switches: nothing here runs it unattended.
        QVERIFY(!launcher.runsInstallersSilently());
        // A real process start: /bin/true ignores the installer switches and ends at once, so
        // having no value here shows a successful start.
        QCOMPARE(launcher.startDetached(QStringLiteral("/bin/true"), DesktopUpdateInstaller::installerArguments()),
                 std::nullopt);
#endif
        // The exact text depends on the platform, so only its presence is checked.
        const std::optional<QString> failure =
            launcher.startDetached(QStringLiteral("/nonexistent/quillory-update.exe"), {});
        QVERIFY(failure.has_value() && !failure->isEmpty());
    }

    void onlyALauncherThatRunsSilentlyTakesAnExeLink_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        // The ending is judged without regard to case and apart from the query: ".EXE?x=1" still
        // counts as an exe link.
        QTest::newRow("exe") << true << "https://dl.test/Quillory-Setup.EXE?x=1" << true;
        // The launcher's ability is not enough; the link must also be of the right kind.
        QTest::newRow("appimage") << true << "https://dl.test/Quillory.AppImage" << false;
        QTest::newRow("exe, no silent start") << false << "https://dl.test/Quillory-Setup.exe" << false;
    }
    void onlyALauncherThatRunsSilentlyTakesAnExeLink() {
        QFETCH(bool, silent);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        DuiFixture fixture;
        // Set after the installer was built. The last row fails if the launcher's answer is
        // remembered at construction, when it was still true.
        fixture.launcher->silent = silent;
        QCOMPARE(fixture.installer.supportsSilentUpdate(url), accepted);
    }

    void theQuitPathEndsTheApplicationOnce() {
        DuiFixture fixture;
        int quits = 0;
        // A quit callback takes the place of appExit, which is why the exit list stays empty
        // further down.
        fixture.installer.setQuit([&quits] { ++quits; });
        const QString file = fixture.downloaded();
        QCoro::Task<void> installing = fixture.installer.install(file);
        QTRY_COMPARE(fixture.launcher->programs, QStringList{file});
        QCOMPARE(quits, 0);
        fixture.timers->fireAll();
        QCOMPARE(quits, 1);
        QVERIFY(fixture.exits.isEmpty());
        run(std::move(installing));
    }

    // Without the shell's barrier every editor of the registry is flushed.
    void theRegistrySavesEveryOpenWork_data() {
        QTest::addColumn<bool>("saves");
        QTest::newRow("saved") << true;
        QTest::newRow("save fails") << false;
    }
    void theRegistrySavesEveryOpenWork() {
        QFETCH(bool, saves);
        DuiFixture fixture;
        // Shared by the callbacks below: the flush sets it to clean, and the others report what it
        // holds at the time they are asked. It starts dirty so that there is something to save.
        auto status = std::make_shared<quillory::cloud_backup::CloudBackupEditorSaveStatus>(
            quillory::cloud_backup::CloudBackupEditorSaveStatus::dirty);
        QStringList& events = fixture.events;
        fixture.editors->registerEditor(
            QStringLiteral("w1"),
            [status, saves, &events]() -> QCoro::Task<void> {
                events << QStringLiteral("editor flush");
                // Throwing here leaves the status dirty, as a failed save would.
                if (!saves) throw quillory::StateError(QStringLiteral("disk full"));
                *status = quillory::cloud_backup::CloudBackupEditorSaveStatus::clean;
                co_return;
            },
            [status] { return *status != quillory::cloud_backup::CloudBackupEditorSaveStatus::clean; },
            [] { return std::optional<QString>(QStringLiteral("draft")); }, [status] { return *status; });
        const QString file = fixture.downloaded();
        QCoro::Task<void> installing = fixture.installer.install(file);
        if (!saves) {
            const auto [kind, text] = fixture.failureOf(std::move(installing));
            QCOMPARE(kind, int(DesktopUpdateFailure::Launch));
            // An editor's error is reported under the same prefix as a failing barrier, with the
            // editor's own message behind it.
            QCOMPARE(text, QStringLiteral("save barrier failed: disk full"));
            QCOMPARE(fixture.events, QStringList{"editor flush"});
            return;
        }
        // "editor flush" stands where "barrier" does elsewhere: the registry takes over that step,
        // and the rest of the order is unchanged.
        QTRY_COMPARE(fixture.events, (QStringList{"editor flush", "launch", "flush"}));
        fixture.expectExitAfterTheDelay(std::move(installing));
    }

    // Through the update dialog's installation: what the author sees.
    void theHandOffShowsWhyItStopped_data() {
        QTest::addColumn<int>("barrier");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QStringList>("events");
        // In both rows the download itself succeeds; the events tell how far the installation got
        // before it stopped.
        QTest::newRow("save step fails") << int(DuiBarrier::Refuses) << false << QStringList{"barrier"};
        QTest::newRow("start fails") << int(DuiBarrier::Saves) << true << QStringList{"barrier", "launch"};
    }
    void theHandOffShowsWhyItStopped() {
        QFETCH(int, barrier);
        QFETCH(bool, startFails);
        QFETCH(QStringList, events);
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier(barrier));
        if (startFails) fixture.launcher->failure = QStringLiteral("not executable");
        QWidget window;
        window.resize(640, 480);
        window.show();
        QCoro::Task<void> handOff = fixture.handOff(&window);
        // The dialog appears only after the download and the failed step, so the event loop has to
        // run until it is found under the window.
        QTRY_VERIFY(window.findChild<QDialog*>(QStringLiteral("app-update-failure-dialog")) != nullptr);
        auto* failure = window.findChild<QDialog*>(QStringLiteral("app-update-failure-dialog"));
        // Both causes show the same text; the precise reason is not part of this label.
        QCOMPARE(failure->findChild<QLabel*>(QStringLiteral("app-update-failure-message"))->text(),
                 QStringLiteral("settingsUpdateDownloadFailed"));
        QCOMPARE(fixture.events, events);
        QVERIFY(fixture.timers->pending.empty());
        // The dialog is dismissed before the task is run to its end, because nobody else would
        // close it.
        failure->findChild<QPushButton*>(QStringLiteral("app-update-failure-close"))->click();
        run(std::move(handOff));
        QVERIFY(fixture.exits.isEmpty());
    }

    void aSuccessfulHandOffQuitsOnce() {
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        int quits = 0;
        fixture.installer.setQuit([&quits] { ++quits; });
        QWidget window;
        window.show();
        QCoro::Task<void> handOff = fixture.handOff(&window);
        // Waiting for the last event comes first, since firing the fake timer before anything is
        // pending would do nothing.
        QTRY_COMPARE(fixture.events, (QStringList{"barrier", "launch", "flush"}));
        fixture.timers->fireAll();
        run(std::move(handOff));
        QCOMPARE(quits, 1);
        // Success must leave no failure dialog behind in the window.
        QVERIFY(window.findChild<QDialog*>(QStringLiteral("app-update-failure-dialog")) == nullptr);
    }

    void downloadFailuresKeepTheirKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << "/Missing.exe" << duiSha256(kDuiInstaller)
                                   << "DesktopUpdateException(DesktopUpdateFailure.download): HTTP 404 for ";
        // The transfer succeeds but the bytes do not match the digest, so the kind is checksum and
        // not download.
        QTest::newRow("damaged") << "/Setup.exe" << duiSha256("other")
                                 << "DesktopUpdateException(DesktopUpdateFailure.checksum): sha256 mismatch: expected ";
        // An empty digest is refused outright instead of skipping the check, even though the
        // served file is intact.
        QTest::newRow("unannounced") << "/Setup.exe" << ""
                                     << "DesktopUpdateException(DesktopUpdateFailure.checksum): sha256 missing";
    }
    void downloadFailuresKeepTheirKind() {
        QFETCH(QString, path);
        QFETCH(QString, sha256);
        QFETCH(QString, text);
        DuiFixture fixture;
        const QString url = fixture.server.baseUrl().resolved(QUrl(path)).toString();
        try {
            run(fixture.installer.download(url, sha256, {}));
            QFAIL("the download was accepted");
        } catch (const DesktopUpdateException& error) {
            // Compared as a prefix because the rest varies, for instance with the address of the
            // local server.
            QVERIFY2(error.toString().startsWith(text), qPrintable(error.toString()));
        }
        // A refused download leaves nothing behind, neither a partial file nor a complete one with
        // the wrong digest.
        QVERIFY(QDir(fixture.folder.path()).isEmpty());
        QCOMPARE(desktopUpdateFailureName(DesktopUpdateFailure::Launch), QStringLiteral("launch"));
    }
};

QUILLORY_TEST_CLASS(DesktopUpdateInstallerTest)
#include "desktop_update_installer_test.moc"
