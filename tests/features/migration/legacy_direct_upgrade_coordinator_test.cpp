/*
 * Drives the direct upgrade from old phone data to a signed-in library: the local import first,
 * then the account, then the cloud backups. Each test prepares the rig's gateway, stored progress
 * and queued server answers before it starts the coordinator, as the run uses them on its way. The
 * results are read from the stages recorded, the progress stored, the works in the library and the
 * requests the server saw. The stage is what a run shows now, while the stored progress helps
 * decide whether the next start resumes.
 */
#include "test_registry.h"

#include "legacy_direct_upgrade_rig.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace legacy_direct_upgrade_test {

class LegacyDirectUpgradeCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Unfinished progress starts the upgrade even without data on the phone, and completed or
    // skipped progress holds it back even with data. With nothing usable stored, found data
    // decides. A skip in the same run wins over both.
    void shouldStart_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<bool>("legacyData");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<bool>("starts");
        QTest::newRow("fresh phone with data") << QVariant() << true << false << true;
        QTest::newRow("fresh phone without data") << QVariant() << false << false << false;
        QTest::newRow("interrupted locally")
            << QVariant(QStringLiteral("localPending")) << false << false << true;
        QTest::newRow("account action")
            << QVariant(QStringLiteral("accountActionRequired")) << false << false << true;
        QTest::newRow("login setup") << QVariant(QStringLiteral("loginSetupRequired")) << false << false
                                     << true;
        QTest::newRow("cloud pending") << QVariant(QStringLiteral("cloudPending")) << false << false << true;
        QTest::newRow("completed with data")
            << QVariant(QStringLiteral("completed")) << true << false << false;
        QTest::newRow("skipped before with data")
            << QVariant(QStringLiteral("accountSkipped")) << true << false << false;
        QTest::newRow("skipped in this run")
            << QVariant(QStringLiteral("cloudPending")) << true << true << false;
        QTest::newRow("unknown text with data")
            << QVariant(QStringLiteral("finished")) << true << false << true;
    }
    void shouldStart() {
        QFETCH(QVariant, stored);
        QFETCH(bool, legacyData);
        QFETCH(bool, skipped);
        QFETCH(bool, starts);
        DirectRig rig;
        // Written as raw values under the store's key, which also lets in a text such as
        // "finished" that is no known progress. The coordinator already exists here, so it must
        // read the progress later than at its construction.
        if (stored.isValid()) rig.progressPreferences->write(LegacyDirectUpgradeProgressStore::kKey, stored);
        if (!legacyData) {
            rig.gateway->snapshot =
                R"({"schemaVersion":1,"sourceUrl":"file:///android_asset/www/index.html","entries":{}})";
        }
        int notices = 0;
        QObject::connect(rig.direct.get(), &LegacyDirectUpgradeCoordinator::changed,
                         [&notices] { ++notices; });
        // The probe has to finish before shouldStart() is asked: with nothing stored, its finding
        // is what makes the fresh phone start.
        run(rig.probe->start());
        QCOMPARE(rig.probe->state(), legacyData ? ProbeState::legacyDataFound : ProbeState::noLegacyData);
        // Found data is announced, so the redirector asks again.
        QCOMPARE(notices, legacyData ? 1 : 0);
        if (skipped) run(rig.direct->skipAccountUpgrade());
        QCOMPARE(rig.direct->shouldStart(), starts);
    }

    void noEvidenceCompletesAfterTheLocalImport() {
        DirectRig rig;
        run(rig.direct->run());
        // The account stage is passed even without evidence of an account, but no request is sent
        // and the cloud stage is left out.
        QCOMPARE(rig.stages, QList<Stage>({Stage::backingUpAndImportingLocal, Stage::upgradingAccount,
                                           Stage::completed}));
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.direct->state().localMigration->stage, LegacyMigrationFlowStage::completed);
        QCOMPARE(rig.works(), 2);
        QVERIFY(!rig.direct->state().code);
        QVERIFY(rig.server.requests().isEmpty());
        // Never again.
        run(rig.direct->run());
        // Still the three stages of the first run: the second one returned without announcing any.
        QCOMPARE(rig.stages.size(), 3);
        QVERIFY(!rig.direct->shouldStart());
    }

    void aRefusedUpgradeAsksForTheAccount() {
        DirectRig rig;
        rig.passwordEvidence();
        rig.upgradeAnswers(false);
        run(rig.direct->run());
        // A refusal is not a failure: the run ends waiting for the user, and the progress stored
        // with it makes the next start resume.
        QCOMPARE(rig.direct->state().stage, Stage::accountActionRequired);
        QVERIFY(rig.direct->state().hasLegacyAccountEvidence);
        QCOMPARE(rig.stored(), Progress::accountActionRequired);
        QVERIFY(rig.direct->shouldStart());
    }

    void aBoundMethodGoesOnToTheCloud() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        // The two queued backups and the two works of the local import give the four works checked
        // below.
        rig.serveCloud({cloudQdoc("c1"), cloudQdoc("c2")});
        run(rig.direct->run());
        QCOMPARE(rig.stages, QList<Stage>({Stage::backingUpAndImportingLocal, Stage::upgradingAccount,
                                           Stage::upgradingCloud, Stage::completed}));
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.cloudImportedCount, 2);
        QCOMPARE(state.cloudFailedCount, 0);
        QVERIFY(!state.code);
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.works(), 4);
        QVERIFY(rig.session->isAuthenticated());
    }

    void withoutAMethodTheLoginIsSetUp() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(false);
        // Linked but without a pendingProvider, so no claim is under way that would make the
        // set-up unnecessary.
        rig.server.enqueue(
            kDirectGet, kDirectLinkStatus,
            FakeQuilloryServer::answerJson(200, json::Json{{"linked", true}, {"legacyUserId", "1024"}}));
        // The link after the upgrade is refused as well.
        rig.server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(500, json::Json{{"error", "later"}}));
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::settingUpLogin);
        QCOMPARE(rig.stored(), Progress::loginSetupRequired);
        // The password link lifts it: the user set a method up meanwhile.
        rig.boundMethod(true);
        rig.serveCloud({});
        run(rig.direct->continueAfterLoginSetup());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        // The local result from the first run must survive the pause for the login.
        QCOMPARE(rig.direct->state().localMigration->stage, LegacyMigrationFlowStage::completed);
        QCOMPARE(rig.stored(), Progress::completed);
        // Once completed, it does nothing.
        run(rig.direct->continueAfterLoginSetup());
        QCOMPARE(rig.stages.count(Stage::completed), 1);
    }

    void theLinkAfterTheUpgradeLiftsTheSetUp() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(false);
        rig.server.enqueue(kDirectPost, QStringLiteral("/migration/ambrel/link"),
                           FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}}));
        // The bindings are read twice. The first answer shows no method, the link then succeeds,
        // and this second answer shows the method, so the run goes on without ever showing the
        // set-up.
        rig.boundMethod(true);
        rig.serveCloud({});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.stages.contains(Stage::settingUpLogin));
        QCOMPARE(rig.server.requestsTo(kDirectGet, kDirectBindings).size(), 2);
    }

    // A pending claim, or bindings that cannot be read, need no set-up.
    void noSetUp_data() {
        QTest::addColumn<bool>("claimPending");
        QTest::newRow("a pending claim") << true;
        QTest::newRow("bindings unreadable") << false;
    }
    void noSetUp() {
        QFETCH(bool, claimPending);
        DirectRig rig;
        rig.signedInUpgrade();
        // The other row queues no bindings here, so the read has no usable answer. Not knowing
        // must not hold the user up, and the run goes on to the cloud.
        if (claimPending) {
            rig.boundMethod(false);
            rig.server.enqueue(
                kDirectGet, kDirectLinkStatus,
                FakeQuilloryServer::answerJson(
                    200,
                    json::Json{{"linked", true}, {"legacyUserId", "1024"}, {"pendingProvider", "wechat"}}));
        }
        rig.serveCloud({});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.stages.contains(Stage::settingUpLogin));
        QCOMPARE(rig.server.requestsTo(kDirectPost, QStringLiteral("/migration/ambrel/link")).size(), 1);
    }

    // More than 500 files over two pages: completed all the same, with the code.
    void tooManyCloudFiles() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        // The first page has 400 files and names the cursor for the next, the second has 101: 501
        // in all, one over the limit.
        rig.server.enqueue(kDirectGet, kDirectBackups,
                           FakeQuilloryServer::answerJson(200, directListing(0, 400, QStringLiteral("c2"))));
        rig.server.enqueue(kDirectGet, kDirectBackups,
                           FakeQuilloryServer::answerJson(200, directListing(400, 101, std::nullopt)));
        run(rig.direct->run());
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.stage, Stage::completed);
        QCOMPARE(state.code, std::optional<QString>(QStringLiteral("legacy_cloud_backup_too_many_files")));
        // The limit drops the whole cloud step: not even the first 500 are imported.
        QCOMPARE(state.cloudImportedCount, 0);
        QCOMPARE(rig.stored(), Progress::completed);
        QCOMPARE(rig.server.requestsTo(kDirectGet, kDirectBackups).back().query, QStringLiteral("cursor=c2"));
    }

    void brokenFilesFailAlone() {
        DirectRig rig;
        rig.signedInUpgrade();
        rig.boundMethod(true);
        // Not UTF-8, a download that fails, and two good files.
        rig.serveCloud({cloudQdoc("c1"), QByteArray("{\"a\":\"\xff\"}"), QByteArray(), cloudQdoc("c4")});
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().cloudImportedCount, 2);
        QCOMPARE(rig.direct->state().cloudFailedCount, 2);
        QCOMPARE(rig.works(), 4);
    }

    void aLocalFailureResumesAtTheNextStart() {
        DirectRig rig;
        rig.gateway->captureFailure = [] {
            throw LegacyMigrationExportException(QStringLiteral("capture broke"));
        };
        run(rig.direct->run());
        // Belongs to the first coordinator, so it may be read only until that one is replaced
        // below.
        const LegacyDirectUpgradeState& state = rig.direct->state();
        QCOMPARE(state.stage, Stage::failed);
        QVERIFY(state.code && !state.code->isEmpty());
        QCOMPARE(state.code, rig.coordinator->state().lastErrorCode);
        QCOMPARE(rig.stored(), Progress::localPending);
        QVERIFY(!rig.direct->isRunning());
        // The next start: nothing probed yet, the stored progress redirects.
        rig.direct->dispose();
        rig.direct = rig.makeDirect();
        QVERIFY(rig.direct->shouldStart());
        rig.gateway->captureFailure = {};
        run(rig.direct->run());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        // The failed attempt left nothing behind that the resumed import would double.
        QCOMPARE(rig.works(), 2);
    }

    void aSecondRunWhileOneRunsReturns() {
        DirectRig rig;
        // The latch stops the first run in the middle of its capture, so the second call surely
        // meets a running upgrade.
        rig.gateway->holdCapture = std::make_shared<test::Latch>();
        QCoro::Task<void> first = rig.direct->run();
        QVERIFY(rig.direct->isRunning());
        // Has to return at once: the latch is released only afterwards, so a second run that
        // waited for the first would never end.
        run(rig.direct->run());
        rig.gateway->holdCapture->release();
        run(std::move(first));
        QCOMPARE(rig.stages.count(Stage::backingUpAndImportingLocal), 1);
        QCOMPARE(rig.gateway->captures, 1);
    }

    void aSkipThatCannotBeStoredStillHolds() {
        DirectRig rig(std::make_shared<RefusingPreferenceStore>());
        // The probe finds data first, so shouldStart() is true before the skip and its later false
        // can come only from the skip.
        run(rig.probe->start());
        QVERIFY(rig.direct->shouldStart());
        run(rig.direct->skipAccountUpgrade());
        QCOMPARE(rig.direct->state().stage, Stage::completed);
        QVERIFY(!rig.direct->shouldStart());
        // Nothing reached the store, so the skip must be held in memory.
        QCOMPARE(rig.stored(), Progress::none);
    }
};

}  // namespace legacy_direct_upgrade_test

using legacy_direct_upgrade_test::LegacyDirectUpgradeCoordinatorTest;
QUILLORY_TEST_CLASS(LegacyDirectUpgradeCoordinatorTest)
#include "legacy_direct_upgrade_coordinator_test.moc"
