/*
 * Checks that tray availability follows a watcher process on a private session bus. One test
 * builds the TrayHostWatcher first, then brings the panel up and lets it go; the other has the
 * panel there beforehand. The bus is started once for the class, and both tests open their own
 * connection to its address, so the desktop's real session bus plays no part.
 */
#include "private_session_bus.h"
#include "test_locations.h"
#include "test_registry.h"

#include "platform/tray/tray_host_watcher.h"

#include <QDBusConnection>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace quillory::platform;

namespace {

// The panel's watcher, as a separate process on the test's bus.
struct StandInWatcher : quillory::test::StandInService {
    bool start(const QString& busAddress) {
        return StandInService::start(busAddress, QDir(quillory::test::sourceFolder())
                                                     .filePath(QStringLiteral("tests/platform/tray/status_notifier_watcher.py")));
    }
};

}  // namespace

class TrayHostWatcherTest : public QObject {
    Q_OBJECT

    quillory::test::PrivateSessionBus bus_;

private Q_SLOTS:
    void initTestCase() {
        // A skip here skips every test of the class, not just this step.
        if (!quillory::test::privateSessionBusPossible()) QSKIP("no dbus-daemon or python3 here");
        QVERIFY(bus_.start());
    }

    void aTrayHostThatAppearsLaterIsPickedUpAndOneThatGoesIsLetGo() {
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address, QStringLiteral("tray-later"));
        QVERIFY(connection.isConnected());
        TrayHostWatcher watcher(connection);
        // Stock GNOME: no watcher, no tray.
        QVERIFY(!watcher.available());
        // In place before the panel starts, so the first change is counted. takeFirst() empties it
        // again, which is why the later size is 1 and not 2.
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
        // Checked without waiting, so the constructor itself must have found the panel.
        QVERIFY(watcher.available());
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-there"));
    }
};

QUILLORY_TEST_CLASS(TrayHostWatcherTest)
#include "tray_host_watcher_test.moc"
