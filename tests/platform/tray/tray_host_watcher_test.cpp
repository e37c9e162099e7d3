#include "test_locations.h"
#include "test_registry.h"

#include "platform/tray/tray_host_watcher.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace quillory::platform;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// A session bus of the test's own, so no desktop service of the machine answers.
struct PrivateSessionBus {
    QProcess daemon;
    QString address;

    bool start() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon.waitForStarted(5000)) return false;
        while (!daemon.canReadLine()) {
            if (!daemon.waitForReadyRead(5000)) return false;
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateSessionBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};

// The panel's watcher, as a separate process on that bus.
struct StandInWatcher {
    QProcess process;

    bool start(const QString& busAddress) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process.setProcessEnvironment(environment);
        process.start(kPython, {QDir(quillory::test::sourceFolder())
                                    .filePath(QStringLiteral("tests/platform/tray/status_notifier_watcher.py"))});
        return process.waitForStarted(5000) && process.waitForReadyRead(10000);
    }
    ~StandInWatcher() {
        process.kill();
        process.waitForFinished(5000);
    }
};

}  // namespace

class TrayHostWatcherTest : public QObject {
    Q_OBJECT

    PrivateSessionBus bus_;

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !QFile::exists(kPython)) {
            QSKIP("no dbus-daemon or python3 here");
        }
        QVERIFY(bus_.start());
    }

    void aTrayHostThatAppearsLaterIsPickedUpAndOneThatGoesIsLetGo() {
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address, QStringLiteral("tray-later"));
        QVERIFY(connection.isConnected());
        TrayHostWatcher watcher(connection);
        // Stock GNOME: no watcher, no tray.
        QVERIFY(!watcher.available());
        QSignalSpy changes(&watcher, &TrayAvailability::availabilityChanged);
        {
            StandInWatcher panel;
            QVERIFY(panel.start(bus_.address));
            QTRY_VERIFY_WITH_TIMEOUT(watcher.available(), 10000);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes.takeFirst().value(0).toBool(), true);
        }
        // The panel went away.
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.available(), 10000);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().value(0).toBool(), false);
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-later"));
    }

    void aTrayHostThereAtTheStartIsAvailableAtOnce() {
        StandInWatcher panel;
        QVERIFY(panel.start(bus_.address));
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address, QStringLiteral("tray-there"));
        TrayHostWatcher watcher(connection);
        QVERIFY(watcher.available());
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-there"));
    }
};

QUILLORY_TEST_CLASS(TrayHostWatcherTest)
#include "tray_host_watcher_test.moc"
