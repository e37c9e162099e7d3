// The outside facts of the backup engine: the network kind from the
// system's report, the foreground flag, when the adapter tells of a change,
// and the per-account cellular switch.

#include "task_runner.h"
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/network/network_status_source.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using platform::AppLifecycleState;
using platform::NetworkReachability;
using platform::NetworkStatus;
using platform::NetworkTransport;
using quillory::test::run;

namespace cloud_adapter_test {

// A network report that the test controls. set() announces the new status, while writing the field
// directly changes it silently, as a system does that forgets to report.
class ScriptedNetworkSource final : public platform::NetworkStatusSource {
public:
    NetworkStatus current() const override {
        // Counts the queries, so a test can tell whether the adapter asked again or relied on what
        // it knew. Mutable because current() is const.
        ++asked;
        return status;
    }
    void set(NetworkStatus next) {
        // Stored before the signal goes out, so a slot that asks for current() at once gets the
        // new value.
        status = next;
        Q_EMIT changed();
    }

    NetworkStatus status;
    mutable int asked = 0;
};

class ScriptedLifecycleSource final : public platform::AppLifecycleSource {
public:
    AppLifecycleState current() const override { return state; }
    // Emits for any state, even an equal one; filtering out what does not matter is left to the
    // adapter.
    void set(AppLifecycleState next) {
        state = next;
        Q_EMIT changed();
    }

    AppLifecycleState state = AppLifecycleState::active;
};

// Everything but the medium is fixed, so two results differ only through the transport.
NetworkStatus onlineOver(NetworkTransport transport) {
    return NetworkStatus{.backendLoaded = true,
                         .reachability = NetworkReachability::online,
                         .transport = transport,
                         .metered = false,
                         .reportsMetering = true};
}

struct AdapterRig {
    std::shared_ptr<ScriptedNetworkSource> network = std::make_shared<ScriptedNetworkSource>();
    std::shared_ptr<ScriptedLifecycleSource> lifecycle = std::make_shared<ScriptedLifecycleSource>();
    // Declared last and so destroyed first, while the rig still holds both sources.
    std::unique_ptr<CloudBackupPlatformAdapter> adapter;

    explicit AdapterRig(NetworkStatus status = onlineOver(NetworkTransport::wifi),
                        AppLifecycleState state = AppLifecycleState::active) {
        // Both facts are in place before the adapter is built, so its first answers need no
        // signal.
        network->status = status;
        lifecycle->state = state;
        adapter = std::make_unique<CloudBackupPlatformAdapter>(network, lifecycle);
    }
};

}  // namespace cloud_adapter_test

using namespace cloud_adapter_test;

class CloudBackupPlatformAdapterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Enums travel as int, which spares them a meta type declaration; the test casts them back.
    void networkKinds_data() {
        QTest::addColumn<bool>("backend");
        QTest::addColumn<int>("reachability");
        QTest::addColumn<int>("transport");
        QTest::addColumn<bool>("metered");
        QTest::addColumn<bool>("reportsMetering");
        QTest::addColumn<QString>("access");
        const auto online = int(NetworkReachability::online);
        // Without a backend the remaining fields are not believed: even online Wi-Fi gives
        // unknown.
        QTest::newRow("no backend") << false << online << int(NetworkTransport::wifi) << false << true << "unknown";
        // Reachability is judged before the medium, so Ethernet does not help here.
        QTest::newRow("disconnected") << true << int(NetworkReachability::disconnected)
                                      << int(NetworkTransport::ethernet) << false << true << "offline";
        // Cellular counts as metered even though the metered flag is false.
        QTest::newRow("cellular") << true << online << int(NetworkTransport::cellular) << false << true << "metered";
        QTest::newRow("hotspot over Wi-Fi") << true << online << int(NetworkTransport::wifi) << true << true
                                            << "metered";
        QTest::newRow("Wi-Fi") << true << online << int(NetworkTransport::wifi) << false << true << "unmetered";
        // Known Wi-Fi or Ethernet is unmetered by its medium, so a missing metering report does no
        // harm here.
        QTest::newRow("Ethernet") << true << online << int(NetworkTransport::ethernet) << false << false
                                  << "unmetered";
        // With an unknown medium the flag decides, but only if metering is reported at all. This
        // row and the next differ in that one field and give unmetered and unknown.
        QTest::newRow("online over an unknown medium, metering reported")
            << true << online << int(NetworkTransport::unknown) << false << true << "unmetered";
        QTest::newRow("online over an unknown medium, metering not reported")
            << true << online << int(NetworkTransport::unknown) << false << false << "unknown";
        QTest::newRow("local only") << true << int(NetworkReachability::local) << int(NetworkTransport::unknown)
                                    << false << true << "unknown";
        // A known medium that is neither Wi-Fi nor Ethernet stays unknown, although metering is
        // reported as false.
        QTest::newRow("Bluetooth") << true << online << int(NetworkTransport::bluetooth) << false << true << "unknown";
    }
    void networkKinds() {
        QFETCH(bool, backend);
        QFETCH(int, reachability);
        QFETCH(int, transport);
        QFETCH(bool, metered);
        QFETCH(bool, reportsMetering);
        QFETCH(QString, access);
        const NetworkStatus status{.backendLoaded = backend,
                                   .reachability = NetworkReachability(reachability),
                                   .transport = NetworkTransport(transport),
                                   .metered = metered,
                                   .reportsMetering = reportsMetering};
        QCOMPARE(cloudBackupNetworkAccessName(cloudBackupNetworkAccessFor(status)), access);
        AdapterRig rig(status);
        // The adapter has to give the same answer as the free function, from the status it found
        // when it was built.
        QCOMPARE(cloudBackupNetworkAccessName(rig.adapter->networkAccess()), access);
    }

    void foregroundStates_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("foreground");
        // Without a report the app counts as in the foreground; just hidden and suspended take it
        // out.
        QTest::newRow("unknown") << int(AppLifecycleState::unknown) << true;
        QTest::newRow("active") << int(AppLifecycleState::active) << true;
        QTest::newRow("inactive, another window focused") << int(AppLifecycleState::inactive) << true;
        QTest::newRow("hidden") << int(AppLifecycleState::hidden) << false;
        QTest::newRow("suspended") << int(AppLifecycleState::suspended) << false;
    }
    void foregroundStates() {
        QFETCH(int, state);
        QFETCH(bool, foreground);
        AdapterRig rig(onlineOver(NetworkTransport::wifi), AppLifecycleState(state));
        QCOMPARE(rig.adapter->isForeground(), foreground);
    }

    void changesOnlyWhenAFactChanges() {
        AdapterRig rig;
        QSignalSpy changes(rig.adapter.get(), &CloudBackupPlatformAdapter::changed);
        rig.network->set(onlineOver(NetworkTransport::ethernet));
        rig.lifecycle->set(AppLifecycleState::inactive);
        rig.adapter->updateNetworkAccess(CloudBackupNetworkAccess::unmetered);
        // Wi-Fi to Ethernet stays unmetered, active to inactive stays in the foreground, and the
        // direct update repeats the known value. Three inputs, but no answer changed.
        QCOMPARE(changes.size(), 0);
        rig.network->set(onlineOver(NetworkTransport::cellular));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(rig.adapter->networkAccess(), CloudBackupNetworkAccess::metered);
        rig.lifecycle->set(AppLifecycleState::hidden);
        QCOMPARE(changes.size(), 2);
        QVERIFY(!rig.adapter->isForeground());
    }

    void aReturnToTheForegroundAsksTheNetworkAgain() {
        AdapterRig rig(onlineOver(NetworkTransport::wifi), AppLifecycleState::hidden);
        QSignalSpy changes(rig.adapter.get(), &CloudBackupPlatformAdapter::changed);
        // A change the source did not announce.
        rig.network->status = NetworkStatus{.backendLoaded = true, .reachability = NetworkReachability::disconnected};
        // Taken as a baseline, because building the adapter may already have asked.
        const int asked = rig.network->asked;
        rig.lifecycle->set(AppLifecycleState::active);
        QCOMPARE(rig.network->asked, asked + 1);
        QVERIFY(rig.adapter->isForeground());
        QCOMPARE(rig.adapter->networkAccess(), CloudBackupNetworkAccess::offline);
        // One return brings two changes, since the foreground flag and the network kind both
        // differ.
        QCOMPARE(changes.size(), 2);
        // Active to inactive stays within the foreground, so it is no return and the network is
        // not asked again.
        rig.lifecycle->set(AppLifecycleState::inactive);
        QCOMPARE(rig.network->asked, asked + 1);
    }

    void nothingAfterDispose() {
        AdapterRig rig;
        QSignalSpy changes(rig.adapter.get(), &CloudBackupPlatformAdapter::changed);
        rig.adapter->dispose();
        // A second call must do no harm.
        rig.adapter->dispose();
        rig.network->set(onlineOver(NetworkTransport::cellular));
        rig.lifecycle->set(AppLifecycleState::hidden);
        rig.adapter->updateNetworkAccess(CloudBackupNetworkAccess::offline);
        QCOMPARE(changes.size(), 0);
        // The last answer before dispose stays; neither the cellular report nor the direct update
        // to offline gets through.
        QCOMPARE(rig.adapter->networkAccess(), CloudBackupNetworkAccess::unmetered);
    }

    void cellularSwitch_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("allowed");
        // A null string means that no row is inserted, and the switch is then off.
        QTest::newRow("no row") << QString() << false;
        QTest::newRow("true") << "true" << true;
        // The stored text has to be exactly "true"; other spelling counts as off.
        QTest::newRow("True") << "True" << false;
        QTest::newRow("false") << "false" << false;
    }
    void cellularSwitch() {
        QFETCH(QString, row);
        QFETCH(bool, allowed);
        story::test::WorkspaceSpace space{false};
        CloudBackupNetworkPreferences preferences(space.db, &space.clock);
        if (!row.isNull()) {
            // Written straight into the table, so reading is tested against the stored form and
            // not against what the setter writes.
            space.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES (?, ?, 1)"),
                      database::sqlArgs(QStringLiteral("cloud_backup.v1.cellular.u1"), row));
        }
        QCOMPARE(run(preferences.allowsCellular(QStringLiteral("u1"))), allowed);
        // The account id is part of the key, so the row of u1 must not open cellular for u2.
        QVERIFY(!run(preferences.allowsCellular(QStringLiteral("u2"))));
        // Sets the opposite of what was read. This covers both a first write, in the row without
        // an entry, and the replacement of an existing value.
        run(preferences.setAllowsCellular(QStringLiteral("u1"), !allowed));
        QCOMPARE(run(preferences.allowsCellular(QStringLiteral("u1"))), !allowed);
    }
};

QUILLORY_TEST_CLASS(CloudBackupPlatformAdapterTest)
#include "cloud_backup_platform_adapter_test.moc"
