#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "local_http_server.h"
#include "task_runner.h"

#include "app/desktop/desktop_update_installer.h"
#include "core/app_error.h"
#include "core/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillory::app;
using quillory::test::FakeSingleShotTimer;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

class DuiFixedClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

const QByteArray kDuiInstaller = QByteArray("MZ desktop installer ").repeated(5000);

QString duiSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class DuiRecordingLauncher final : public InstallerLauncher {
public:
    explicit DuiRecordingLauncher(QStringList& events) : events_(events) {}

    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override {
        events_ << QStringLiteral("launch");
        programs << program;
        argumentLists << arguments;
        return failure;
    }

    QStringList programs;
    QList<QStringList> argumentLists;
    std::optional<QString> failure;

private:
    QStringList& events_;
};

enum class DuiBarrier { Saves, Refuses, Throws };

QCoro::Task<bool> duiBarrier(QStringList* events, DuiBarrier answer) {
    *events << QStringLiteral("barrier");
    if (answer == DuiBarrier::Throws) {
        throw quillory::StateError(QStringLiteral("editor flush broke"));
    }
    co_return answer == DuiBarrier::Saves;
}

struct DuiFixture {
    DuiFixture() {
        server.route(QStringLiteral("GET"), QStringLiteral("/Setup.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 200, .body = kDuiInstaller,
                                             .contentType = "application/octet-stream"};
        });
    }

    void setBarrier(DuiBarrier answer) {
        installer.setSaveBarrier([this, answer] { return duiBarrier(&events, answer); });
    }
    QString downloaded() {
        return run(installer.download(server.baseUrl().resolved(QUrl(QStringLiteral("/Setup.exe"))).toString(),
                                      duiSha256(kDuiInstaller).toUpper(), {}));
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
    DesktopUpdateInstaller installer{DesktopUpdateEnvironment{
        .folder = folder.path(),
        .clock = &clock,
        .launcher = launcher,
        .timers = timers,
        .appExit = [this](int code) { exits << code; },
        .beforeExit = [this] { events << QStringLiteral("flush"); },
        .transferTimeout = std::nullopt}};
};

}  // namespace

class DesktopUpdateInstallerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handsOverWithTheSixSwitchesAndExitsLater() {
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        const QString file = fixture.downloaded();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("quillory-update-1700000000000.exe"));

        QCoro::Task<void> installing = fixture.installer.install(file);
        QTRY_COMPARE(fixture.launcher->programs, QStringList{file});
        QCOMPARE(fixture.launcher->argumentLists.constFirst(),
                 (QStringList{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/NOCANCEL", "/CLOSEAPPLICATIONS",
                              "/RESTARTAPPLICATIONS"}));
        QCOMPARE(fixture.events, (QStringList{"barrier", "launch", "flush"}));
        QVERIFY(fixture.exits.isEmpty());
        QCOMPARE(fixture.timers->pending.size(), 1u);
        QCOMPARE(fixture.timers->pending.front().delay, std::chrono::milliseconds(600));
        fixture.timers->fireAll();
        QCOMPARE(fixture.exits, QList<int>{0});
        QCOMPARE(fixture.failureOf(std::move(installing)).first, -1);
    }

    void aMissingFileFailsBeforeTheBarrier() {
        DuiFixture fixture;
        fixture.setBarrier(DuiBarrier::Saves);
        const QString file = fixture.downloaded();
        QVERIFY(QFile::remove(file));
        const auto [kind, message] = fixture.failureOf(fixture.installer.install(file));
        QCOMPARE(kind, int(DesktopUpdateFailure::Launch));
        QCOMPARE(message, QStringLiteral("installer missing: ") + file);
        QVERIFY(fixture.events.isEmpty());
    }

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
        QCOMPARE(fixture.events, QStringList{"barrier"});
        QVERIFY(fixture.timers->pending.empty());
        QVERIFY(QFileInfo::exists(file));

        // The kept file is still good for a retry once the work is saved.
        fixture.setBarrier(DuiBarrier::Saves);
        QCoro::Task<void> retry = fixture.installer.install(file);
        QTRY_COMPARE(fixture.launcher->programs, QStringList{file});
        fixture.timers->fireAll();
        QCOMPARE(fixture.exits, QList<int>{0});
        run(std::move(retry));
    }

    void anUnverifiedFileIsRefused_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed after the download")
            << true << "sha256 mismatch: expected " + duiSha256(kDuiInstaller) + ", got " + duiSha256("swapped");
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
            QVERIFY(QFile::remove(file));
        }
        QFile swapped(file);
        QVERIFY(swapped.open(QIODevice::WriteOnly));
        swapped.write("swapped");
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
        QCOMPARE(fixture.events, QStringList{"launch"});
        QVERIFY(fixture.timers->pending.empty());
    }

    void theProcessLauncherReportsWhatCouldNotStart() {
        QProcessInstallerLauncher launcher;
        QCOMPARE(launcher.startDetached(QStringLiteral("/bin/true"), DesktopUpdateInstaller::installerArguments()),
                 std::nullopt);
        const std::optional<QString> failure =
            launcher.startDetached(QStringLiteral("/nonexistent/quillory-update.exe"), {});
        QVERIFY(failure.has_value() && !failure->isEmpty());
    }

    void downloadFailuresKeepTheirKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << "/Missing.exe" << duiSha256(kDuiInstaller)
                                   << "DesktopUpdateException(DesktopUpdateFailure.download): HTTP 404 for ";
        QTest::newRow("damaged") << "/Setup.exe" << duiSha256("other")
                                 << "DesktopUpdateException(DesktopUpdateFailure.checksum): sha256 mismatch: expected ";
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
            QVERIFY2(error.toString().startsWith(text), qPrintable(error.toString()));
        }
        QVERIFY(QDir(fixture.folder.path()).isEmpty());
        QCOMPARE(desktopUpdateFailureName(DesktopUpdateFailure::Launch), QStringLiteral("launch"));
    }
};

QUILLORY_TEST_CLASS(DesktopUpdateInstallerTest)
#include "desktop_update_installer_test.moc"
