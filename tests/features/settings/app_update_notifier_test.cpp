/*
 * Checks how the update notifier moves between its phases, using a scripted service and a
 * recording store in place of network and disk. NotifierFixture runs init first; the tests then
 * script the service, start a check or apply a manual result, and compare the published state, the
 * service calls and the store writes. The version last marked as seen links the tests: it turns
 * the dot off, is stored under kKey, and is read back by init.
 */
#include "task_runner.h"
#include "test_registry.h"
#include "update_fakes.h"

#include "features/settings/application/app_update_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::settings;
using namespace quillory::settings::test;
using quillory::test::run;

// QSignalSpy keeps signal arguments as QVariant, and phasesOf needs the state type known to the
// meta-type system to get them back out.
Q_DECLARE_METATYPE(quillory::settings::AppUpdateState)

namespace {

const QString kKey = QString::fromLatin1(AppUpdateNotifier::kDismissedVersionKey);

struct NotifierFixture {
    // The body runs after all members are built, so notifier, declared last, is ready and service
    // and store are set.
    NotifierFixture() { run(notifier.init(QStringLiteral("1.2.0"), service, store)); }

    std::shared_ptr<ScriptedUpdateService> service = std::make_shared<ScriptedUpdateService>();
    std::shared_ptr<RecordingSecureStore> store = std::make_shared<RecordingSecureStore>();
    // The language callback shows up in the recorded calls: version 1.2.0 and "en" become
    // "1.2.0|en".
    AppUpdateNotifier notifier{[] { return QStringLiteral("en"); }};
};

QList<AppUpdatePhase> phasesOf(const QSignalSpy& spy) {
    QList<AppUpdatePhase> phases;
    for (const QList<QVariant>& emission : spy) {
        phases << emission.at(0).value<AppUpdateState>().phase;
    }
    return phases;
}

}  // namespace

class AppUpdateNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startupCheckPublishesTheRelease() {
        NotifierFixture fixture;
        fixture.service->release = releaseOf(QStringLiteral("1.3.0"), QStringLiteral("https://dl.test/a.exe"),
                                             QStringLiteral("abc"), QStringLiteral("Notes"));
        // Attached after the fixture's init, so it counts only what the check itself emits.
        QSignalSpy spy(&fixture.notifier, &AppUpdateNotifier::changed);
        run(fixture.notifier.checkOnStartup());
        // Exactly two emissions, in this order: a listener sees the check begin before it sees the
        // release.
        QCOMPARE(phasesOf(spy), (QList<AppUpdatePhase>{AppUpdatePhase::Checking, AppUpdatePhase::Available}));
        const AppUpdateState& state = fixture.notifier.value();
        QCOMPARE(state.version, QStringLiteral("1.3.0"));
        QCOMPARE(state.changelog, QStringLiteral("Notes"));
        QCOMPARE(state.downloadUrl, QStringLiteral("https://dl.test/a.exe"));
        QCOMPARE(state.sha256, QStringLiteral("abc"));
        QVERIFY(state.showsDot());
        QCOMPARE(fixture.service->calls, QStringList{QStringLiteral("1.2.0|en")});
    }

    void startupCheckRunsOncePerProcess() {
        NotifierFixture fixture;
        run(fixture.notifier.checkOnStartup());
        run(fixture.notifier.checkOnStartup());
        // The second call returns without asking the service. With no release scripted, the first
        // one ends in None, which is distinct from the untouched Idle.
        QCOMPARE(fixture.service->calls.size(), 1);
        QCOMPARE(fixture.notifier.value().phase, AppUpdatePhase::None);
    }

    void aStartupCheckBeforeInitIsSpent() {
        AppUpdateNotifier notifier{[] { return QStringLiteral("en"); }};
        QSignalSpy spy(&notifier, &AppUpdateNotifier::changed);
        // There is no service yet, but this call still uses up the single startup check. That is
        // why the call after init asks nothing, and why nothing at all is emitted. The null store
        // passed to init is accepted.
        run(notifier.checkOnStartup());
        QVERIFY(notifier.hasStartupCheckRun());
        QCOMPARE(notifier.value(), AppUpdateState());
        auto service = std::make_shared<ScriptedUpdateService>();
        run(notifier.init(QStringLiteral("1.0.0"), service, nullptr));
        run(notifier.checkOnStartup());
        QVERIFY(service->calls.isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void storeModeChecksNothing() {
        NotifierFixture fixture;
        fixture.service->storeMode = true;
        run(fixture.notifier.checkOnStartup());
        QVERIFY(fixture.service->calls.isEmpty());
        // The phase stays Idle, so store mode never even shows Checking.
        QCOMPARE(fixture.notifier.value().phase, AppUpdatePhase::Idle);
    }

    void aFailedCheckKeepsTheKnownRelease() {
        NotifierFixture fixture;
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.4.0")));
        fixture.service->failure = QStringLiteral("maintenance");
        run(fixture.notifier.checkOnStartup());
        QCOMPARE(fixture.notifier.value().phase, AppUpdatePhase::Failed);
        // The version survives the failure, but hasUpdate is false in the Failed phase, so callers
        // must not take a filled version as an offer.
        QCOMPARE(fixture.notifier.value().version, QStringLiteral("1.4.0"));
        QVERIFY(!fixture.notifier.value().hasUpdate());
    }

    void noReleaseEmptiesTheReleaseFields() {
        NotifierFixture fixture;
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.4.0"), QStringLiteral("https://dl.test/a.exe"),
                                                     QStringLiteral("ff"), QStringLiteral("Notes")));
        run(fixture.notifier.markSeen());
        fixture.notifier.applyManualResult(std::nullopt);
        // Comparing the whole state catches a leftover link, digest or changelog. Only the
        // dismissed version may outlive the release.
        AppUpdateState expected;
        expected.phase = AppUpdatePhase::None;
        expected.dismissedVersion = QStringLiteral("1.4.0");
        QCOMPARE(fixture.notifier.value(), expected);
    }

    void theLaterOfTwoOverlappingChecksWins() {
        NotifierFixture fixture;
        // Must be set before the check starts: it holds the service's answer back, so the manual
        // result can arrive in between.
        fixture.service->hold = std::make_shared<quillory::test::Latch>();
        fixture.service->release = releaseOf(QStringLiteral("1.3.0"));
        QCoro::Task<void> startup = fixture.notifier.checkOnStartup();
        QCOMPARE(fixture.notifier.value().phase, AppUpdatePhase::Checking);
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.5.0")));
        QCOMPARE(fixture.notifier.value().version, QStringLiteral("1.5.0"));
        fixture.service->hold->release();
        run(std::move(startup));
        // The last result to finish wins, not the highest version: 1.3.0 replaces 1.5.0 because
        // the startup check completed after the manual one.
        QCOMPARE(fixture.notifier.value().version, QStringLiteral("1.3.0"));
    }

    void markSeenTakesTheDotAwayAndStoresTheVersion() {
        NotifierFixture fixture;
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.3.0")));
        QVERIFY(fixture.notifier.value().showsDot());
        run(fixture.notifier.markSeen());
        QVERIFY(!fixture.notifier.value().showsDot());
        QVERIFY(fixture.notifier.value().hasUpdate());
        // Marking the same version again must not write again, so the store ends up with one
        // entry.
        run(fixture.notifier.markSeen());
        QCOMPARE(fixture.store->writes, QStringList{kKey + QStringLiteral("=1.3.0")});
        fixture.notifier.applyManualResult(releaseOf(QStringLiteral("1.3.1")));
        // The dot compares versions: 1.3.0 was dismissed, so 1.3.1 raises it again.
        QVERIFY(fixture.notifier.value().showsDot());
    }

    void markSeenWithoutAReleaseDoesNothing() {
        NotifierFixture fixture;
        run(fixture.notifier.markSeen());
        QVERIFY(fixture.store->writes.isEmpty());
        QVERIFY(fixture.notifier.value().dismissedVersion.isEmpty());
    }

    void aShownReleaseRaisesNoDotAfterARestart() {
        auto store = std::make_shared<RecordingSecureStore>();
        // Puts the version in the store beforehand, standing for what an earlier run of the app
        // left there.
        store->put(kKey, QStringLiteral("1.3.0"));
        auto service = std::make_shared<ScriptedUpdateService>();
        service->release = releaseOf(QStringLiteral("1.3.0"));
        AppUpdateNotifier notifier{[] { return QStringLiteral("zh"); }};
        run(notifier.init(QStringLiteral("1.2.0"), service, store));
        QCOMPARE(notifier.value().dismissedVersion, QStringLiteral("1.3.0"));
        run(notifier.checkOnStartup());
        // The release is still offered after the restart; only the dot stays off.
        QVERIFY(notifier.value().hasUpdate());
        QVERIFY(!notifier.value().showsDot());
        QCOMPARE(service->calls, QStringList{QStringLiteral("1.2.0|zh")});
    }

    void anEmptyStoredVersionIsNotRestored() {
        auto store = std::make_shared<RecordingSecureStore>();
        store->put(kKey, QString());
        AppUpdateNotifier notifier;
        // Attached before init, so a restore that changed the state would show up here as an
        // emission.
        QSignalSpy spy(&notifier, &AppUpdateNotifier::changed);
        run(notifier.init(QStringLiteral("1.2.0"), std::make_shared<ScriptedUpdateService>(), store));
        QCOMPARE(spy.count(), 0);
    }
};

// Comes before the .moc include, which supplies the meta-object code for the Q_OBJECT class
// defined above.
QUILLORY_TEST_CLASS(AppUpdateNotifierTest)
#include "app_update_notifier_test.moc"
