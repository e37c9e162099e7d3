/*
 * Runs a migration probe against a scripted gateway, a fake timer and a counted completion check,
 * and compares the state it ends in. A script name picks how these fakes behave while the rig is
 * built, so the choice is made before start(). The table test starts the probe, fires the timer by
 * hand where the capture hangs, and then compares state, counts and failure code. A second test
 * disposes the probe while its capture is still held.
 */
#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/data/legacy_migration_android_gateway.h"
#include "features/migration/domain/legacy_errors.h"
#include "legacy_file_fixtures.h"
#include "scripted_legacy_gateway.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::legacy_gateway::ScriptedGateway;
namespace files_fixtures = quillory::test::legacy_files;
using ProbeState = LegacyAndroidMigrationProbeState;
Q_DECLARE_METATYPE(LegacyAndroidMigrationProbeState)

namespace legacy_probe_test {

// The completion check captures `this`, so a rig has to stay where it was built for as long as its
// probe may run.
struct ProbeRig {
    explicit ProbeRig(const QString& script) {
        // Set before the scripts are looked at, so those that leave the snapshot alone ("data",
        // "silent", "check fails") still have two books to find.
        gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::twoWorkBooks());
        if (script == u"completed") completed = true;
        if (script == u"check fails") checkFails = true;
        if (script == u"silent") gateway->holdCapture = std::make_shared<test::Latch>();
        if (script == u"empty") gateway->snapshot = test::legacy::envelope({});
        if (script == u"platform error") {
            // The code of a channel error is expected back with a prefix, permission_denied as
            // platform_permission_denied; the plain runtime_error below gives the general
            // snapshot_capture_failed.
            gateway->captureFailure = [] {
                throw LegacyMigrationChannelError(QStringLiteral("permission_denied"),
                                                  QStringLiteral("denied"));
            };
        }
        if (script == u"not an envelope") gateway->snapshot = "not json";
        if (script == u"other failure")
            gateway->captureFailure = [] { throw std::runtime_error("anything"); };
    }
    // The order of these members matters: the probe's initialiser copies the gateway and timer
    // pointers, so both must be constructed before it.
    std::shared_ptr<ScriptedGateway> gateway = std::make_shared<ScriptedGateway>();
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    bool completed = false;
    bool checkFails = false;
    int checks = 0;
    std::shared_ptr<LegacyAndroidMigrationProbe> probe = std::make_shared<LegacyAndroidMigrationProbe>(
        [gateway = gateway] { return gateway->captureSnapshot(); },
        [this]() -> QCoro::Task<bool> {
            // Counted before the throw, so a failing check also shows up as one check.
            ++checks;
            if (checkFails) throw std::runtime_error("receipt unreadable");
            co_return completed;
        },
        LegacyBackupSourcePlatform::android, timers);
};

}  // namespace legacy_probe_test

using legacy_probe_test::ProbeRig;

class LegacyAndroidMigrationProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void probes_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<ProbeState>("state");
        QTest::addColumn<int>("captures");
        QTest::addColumn<int>("portable");  // -1: what the fixture extracts to
        QTest::addColumn<QString>("code");
        // Zero captures: the completion check runs first, and a finished migration never touches
        // the gateway.
        QTest::newRow("a completed migration") << "completed" << ProbeState::alreadyCompleted << 0 << 0 << "";
        QTest::newRow("legacy data") << "data" << ProbeState::legacyDataFound << 1 << -1 << "";
        QTest::newRow("a check that fails counts as not completed")
            << "check fails" << ProbeState::legacyDataFound << 1 << -1 << "";
        QTest::newRow("empty stores") << "empty" << ProbeState::noLegacyData << 1 << 0 << "";
        QTest::newRow("a silent gateway")
            << "silent" << ProbeState::unavailable << 1 << 0 << "snapshot_capture_timeout";
        QTest::newRow("a platform error")
            << "platform error" << ProbeState::unavailable << 1 << 0 << "platform_permission_denied";
        QTest::newRow("an extraction failure")
            << "not an envelope" << ProbeState::unavailable << 1 << 0 << "snapshot_extraction_failed";
        QTest::newRow("any other failure")
            << "other failure" << ProbeState::unavailable << 1 << 0 << "snapshot_capture_failed";
    }
    void probes() {
        QFETCH(QString, script);
        QFETCH(ProbeState, state);
        QFETCH(int, captures);
        QFETCH(int, portable);
        QFETCH(QString, code);
        ProbeRig rig(script);
        QSignalSpy changes(rig.probe.get(), &LegacyAndroidMigrationProbe::changed);
        if (!code.isEmpty()) {
            // Registered before start(), because the message is logged during the run. Qt Test
            // also fails the row if the message never comes, so this checks the logging too.
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(QStringLiteral("Legacy migration probe unavailable: ") + code));
        }
        QCoro::Task<void> starting = rig.probe->start();
        // The task runs as far as its first suspension inside start(), so the state has left idle
        // before anything is awaited.
        QCOMPARE(rig.probe->state() == ProbeState::idle, false);
        if (script == u"silent") {
            // The latch is never released in this test; only firing the 25 second timeout by hand
            // lets the probe finish, without any real waiting.
            QTRY_COMPARE(rig.timers->pending.size(), std::size_t(1));
            QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(std::chrono::seconds(25)));
            rig.timers->fireAll();
        }
        test::run(std::move(starting));
        QCOMPARE(rig.probe->state(), state);
        QCOMPARE(rig.gateway->captures, captures);
        // -1: every entry of the fixture's stores.
        if (portable < 0)
            portable = files_fixtures::extractionOf(files_fixtures::twoWorkBooks()).exportedEntryCount();
        QCOMPARE(rig.probe->portableEntryCount(), portable);
        // The source count may exceed the portable one, since extraction can leave entries out,
        // but it can never be smaller.
        if (state == ProbeState::legacyDataFound) QVERIFY(rig.probe->sourceEntryCount() >= portable);
        QCOMPARE(rig.probe->unavailableCode(), code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        // One change on leaving idle and one on reaching the final state, whichever way the run
        // ends.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(rig.checks, 1);
        // Final: a second start does nothing.
        test::run(rig.probe->start());
        QCOMPARE(rig.checks, 1);
        QCOMPARE(changes.count(), 2);
    }

    void disposingDuringACapture() {
        ProbeRig rig(QStringLiteral("silent"));
        QSignalSpy changes(rig.probe.get(), &LegacyAndroidMigrationProbe::changed);
        QCoro::Task<void> starting = rig.probe->start();
        // Waits until the capture is under way, so that dispose() falls in the middle of it and
        // not before.
        QTRY_COMPARE(rig.gateway->captures, 1);
        rig.probe->dispose();
        rig.gateway->holdCapture->release();
        test::run(std::move(starting));
        // The held capture still completes and its result is stored, but the change signal stays
        // silent after dispose(): the single change counted is the one from start().
        QCOMPARE(rig.probe->state(), ProbeState::legacyDataFound);
        QCOMPARE(changes.count(), 1);
    }
};

QUILLORY_TEST_CLASS(LegacyAndroidMigrationProbeTest)
#include "legacy_android_migration_probe_test.moc"
