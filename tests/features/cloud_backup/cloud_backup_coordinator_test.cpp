// The backup engine end to end: a first upload, incremental uploads, resumed
// uploads, failures and their pauses, stale runs, other devices and the
// operations screens call.

#include "cloud_backup_coordinator_fixture.h"
#include "latch.h"
#include "test_registry.h"

using namespace cloud_coordinator_fixture;
using portable_backup_fixture::kBackupWork;

namespace cloud_coordinator_test {

using Fault = FakeCloudBackupServer::Fault;

std::optional<QString> pausedOf(const std::optional<CloudBackupWorkState>& state) {
    return state ? state->pausedReason : std::nullopt;
}

// A row, enabled, that was never uploaded.
void enableWithoutUpload(CoordinatorRig& rig) {
    CloudBackupWorkState state;
    state.accountId = QStringLiteral("u-1");
    state.workId = kBackupWork;
    state.enabled = true;
    run(rig.states->write(state));
}

}  // namespace cloud_coordinator_test

using namespace cloud_coordinator_test;

class CloudBackupCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enablingANeverEditedWorkUploadsItAtOnce() {
        CoordinatorRig rig;
        QCOMPARE(rig.drive(rig.coordinator->enable(kBackupWork)), QList<qint64>{});
        QCOMPARE(rig.lastFailure, QString());
        const std::optional<CloudBackupWorkState> state = rig.state();
        QVERIFY(state && state->enabled);
        QCOMPARE(state->revisionToken, std::optional<QString>(QStringLiteral("rev-1")));
        QVERIFY(!state->pausedReason);
        QCOMPARE(state->lastSuccessfulAt, std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(rig.clock->now, Qt::UTC)));
        const CloudBackupSnapshot local(run(rig.backups->createBackup(kBackupWork)));
        QCOMPARE(state->contentHash, std::optional<QString>(local.contentHash()));
        QVERIFY(rig.cloud.hasBlob(local.manifestObject().sha256()));
        for (const PortableBackupObject& object : local.objects()) {
            QVERIFY2(rig.cloud.hasBlob(object.sha256()), qPrintable(object.logicalPath()));
        }
        QCOMPARE(rig.cloud.work(kBackupWork)->contentHash, state->contentHash);
        QCOMPARE(run(rig.states->readDeviceId()), std::optional<QString>(QStringLiteral("device-1")));
    }

    void anEditUploadsOnlyWhatChanged() {
        CoordinatorRig rig;
        rig.drive(rig.coordinator->enable(kBackupWork));
        const int putsBefore = rig.putDigests().size();
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("纯文本 changed\n"));
        run(rig.coordinator->markLocalEdit(kBackupWork));
        // Not due: edited a moment ago, and backed up less than 1800 s ago.
        rig.clock->advance(std::chrono::seconds(61));
        rig.drive(rig.coordinator->recheckDueWork());
        QCOMPARE(rig.putDigests().size(), putsBefore);
        rig.clock->advance(std::chrono::seconds(1800));
        rig.drive(rig.coordinator->recheckDueWork());
        const CloudBackupSnapshot local(run(rig.backups->createBackup(kBackupWork)));
        QString chapter;
        for (const PortableBackupObject& object : local.objects()) {
            if (object.logicalPath().startsWith(QStringLiteral("chapters/c6"))) chapter = object.sha256();
        }
        QCOMPARE(rig.putDigests().mid(putsBefore), (QStringList{local.manifestObject().sha256(), chapter}));
        QCOMPARE(rig.state()->contentHash, std::optional<QString>(local.contentHash()));

        // An unchanged work: one look, no writes, then silence until an edit.
        run(rig.coordinator->markLocalEdit(kBackupWork));
        rig.clock->advance(std::chrono::seconds(1801));
        const std::optional<CloudBackupWorkState> marked = rig.state();
        const int gets = rig.cloud.logOf(Operation::get).size();
        rig.drive(rig.coordinator->recheckDueWork());
        QCOMPARE(rig.cloud.logOf(Operation::get).size(), gets + 1);
        QCOMPARE(rig.state(), marked);
        rig.clock->advance(std::chrono::seconds(1000));
        rig.drive(rig.coordinator->recheckDueWork());
        QCOMPARE(rig.cloud.logOf(Operation::get).size(), gets + 1);
        run(rig.coordinator->markLocalEdit(kBackupWork));
        rig.clock->advance(std::chrono::seconds(61));
        rig.drive(rig.coordinator->recheckDueWork());
        QCOMPARE(rig.cloud.logOf(Operation::get).size(), gets + 2);
    }

    // A due check that knows the work from its last capture still backs up
    // every change, also one this coordinator was never told of.
    void aDueCheckMissesNoChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a chapter saved in another window") << "chapter";
        QTest::newRow("a chapter file of the same size") << "same size";
        QTest::newRow("a chapter deleted") << "deleted";
        QTest::newRow("a chapter image replaced, no row changed") << "image";
        QTest::newRow("a block edited") << "block";
    }
    void aDueCheckMissesNoChange() {
        QFETCH(QString, change);
        CoordinatorRig rig;
        rig.drive(rig.coordinator->enable(kBackupWork));
        // An unchanged look first, so the check after the change starts from the remembered capture.
        run(rig.coordinator->markLocalEdit(kBackupWork));
        rig.clock->advance(std::chrono::seconds(1801));
        rig.drive(rig.coordinator->recheckDueWork());
        const int commits = rig.cloud.logOf(Operation::commit).size();
        if (change == u"chapter") {
            rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("另一个窗口写的\n"));
        } else if (change == u"same size") {
            rig.work.setChapterText(QStringLiteral("c1"), QStringLiteral("# 终章\n![a](%1) 又一次 ![again](%1)\n"
                                                                         "![web](https://example.com/x.png)\n")
                                                              .arg(rig.work.imageA));
        } else if (change == u"deleted") {
            rig.work.sql(QStringLiteral("DELETE FROM story_chapters WHERE id = 'c6'"));
        } else if (change == u"image") {
            rig.work.disk->writeWorkAsset(QByteArray("PNG-Z"), QStringLiteral("chapter_assets/c4/b.png"), kBackupWork);
        } else {
            rig.work.sql(QStringLiteral("UPDATE story_blocks SET title = '木' WHERE id = 'b1'"));
        }
        run(rig.coordinator->markLocalEdit(kBackupWork));
        rig.clock->advance(std::chrono::seconds(1801));
        rig.drive(rig.coordinator->recheckDueWork());
        QCOMPARE(rig.cloud.logOf(Operation::commit).size(), commits + 1);
        const CloudBackupSnapshot local(run(rig.backups->createBackup(kBackupWork)));
        QCOMPARE(rig.state()->contentHash, std::optional<QString>(local.contentHash()));
        QCOMPARE(rig.cloud.work(kBackupWork)->contentHash, std::optional<QString>(local.contentHash()));
        for (const PortableBackupObject& object : local.objects()) {
            QVERIFY2(rig.cloud.hasBlob(object.sha256()), qPrintable(object.logicalPath()));
        }
    }

    void anInterruptedUploadResumes_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("newCoordinator");
        QTest::newRow("dropped before storing") << false << false;
        QTest::newRow("dropped after storing") << true << false;
        QTest::newRow("dropped, then a new coordinator") << false << true;
    }
    void anInterruptedUploadResumes() {
        QFETCH(bool, stored);
        QFETCH(bool, newCoordinator);
        CoordinatorRig rig;
        rig.cloud.failRequests(
            Fault{.operation = Operation::upload, .nth = 4, .dropConnection = true, .storeBeforeDrop = stored});
        if (newCoordinator) {
            // One attempt on the first coordinator, the rest on the next.
            enableWithoutUpload(rig);
            rig.drive(rig.coordinator->backupNow(kBackupWork, false));
            QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_retry_exhausted")));
            run(rig.coordinator->dispose());
            rig.coordinator = rig.makeCoordinator();
            QCOMPARE(rig.drive(rig.coordinator->backupNow(kBackupWork, false)), QList<qint64>{});
        } else {
            QCOMPARE(rig.drive(rig.coordinator->enable(kBackupWork)), QList<qint64>{1000});
        }
        QVERIFY(rig.state()->revisionToken);
        const QStringList puts = rig.putDigests();
        const QString dropped = puts.at(3);
        QCOMPARE(puts.count(dropped), stored ? 1 : 2);
        for (const QString& digest : puts) {
            if (digest != dropped) QCOMPARE(puts.count(digest), 1);
        }
    }

    void failures_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<qint64>>("waits");
        QTest::addColumn<QString>("paused");
        QTest::addColumn<int>("prepares");
        QTest::newRow("503 once") << int(Operation::prepare) << 1 << 503 << "unavailable" << QList<qint64>{1000}
                                  << "" << 2;
        QTest::newRow("503 three times") << int(Operation::prepare) << 3 << 503 << "unavailable"
                                         << QList<qint64>{1000, 2000} << "cloud_backup_retry_exhausted" << 3;
        QTest::newRow("a 500 on commit") << int(Operation::commit) << 3 << 500 << "" << QList<qint64>{1000, 2000}
                                         << "cloud_backup_retry_exhausted" << 3;
        QTest::newRow("507") << int(Operation::prepare) << 1 << 507 << "cloud_backup_quota_exceeded" << QList<qint64>{}
                             << "cloud_backup_quota_exceeded" << 1;
        QTest::newRow("403") << int(Operation::prepare) << 1 << 403 << "forbidden_here" << QList<qint64>{}
                             << "forbidden_here" << 1;
        QTest::newRow("409") << int(Operation::prepare) << 1 << 409 << "cloud_backup_cas_conflict" << QList<qint64>{}
                             << "cloud_backup_cas_conflict" << 1;
        QTest::newRow("session expired") << int(Operation::commit) << 1 << 410 << "cloud_backup_session_expired"
                                         << QList<qint64>{} << "" << 2;
        QTest::newRow("refused twice, then accepted") << int(Operation::upload) << 2 << 400 << "bad_object"
                                                      << QList<qint64>{1000, 2000} << "" << 3;
    }
    void failures() {
        QFETCH(int, operation);
        QFETCH(int, times);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QList<qint64>, waits);
        QFETCH(QString, paused);
        QFETCH(int, prepares);
        CoordinatorRig rig;
        rig.cloud.failRequests(Fault{.operation = Operation(operation), .times = times, .status = status, .code = code});
        QCOMPARE(rig.drive(rig.coordinator->enable(kBackupWork)), waits);
        QCOMPARE(pausedOf(rig.state()).value_or(QString()), paused);
        QCOMPARE(rig.cloud.logOf(Operation::prepare).size(), prepares);
        QCOMPARE(rig.coordinator->conflictFor(kBackupWork).has_value(), status == 409);
        if (code == u"cloud_backup_session_expired") {
            const QList<quillory::test::FakeQuilloryServer::Request> bodies =
                rig.cloud.host().requestsTo(QStringLiteral("POST"), QStringLiteral("/quillory/cloud-backups/prepare"));
            QVERIFY(json::parse(QByteArrayView(bodies[0].body))->at("idempotencyKey") != json::parse(QByteArrayView(bodies[1].body))->at("idempotencyKey"));
        }
        if (paused == u"cloud_backup_retry_exhausted") {
            // Cleared by the next recheck in the foreground on an unmetered network.
            rig.drive(rig.coordinator->recheckDueWork());
            QVERIFY(!pausedOf(rig.state()));
            QVERIFY(rig.state()->revisionToken);
        }
        if (paused == u"cloud_backup_quota_exceeded") {
            rig.drive(rig.coordinator->recheckDueWork());
            QCOMPARE(pausedOf(rig.state()), std::optional<QString>(paused));
            run(rig.coordinator->resumeQuotaPaused(QStringLiteral("u-2")));
            QCOMPARE(pausedOf(rig.state()), std::optional<QString>(paused));
            run(rig.coordinator->resumeQuotaPaused(QStringLiteral("u-1")));
            QVERIFY(!pausedOf(rig.state()));
        }
    }

    void anUndeclaredDigestFailsTheAttempt() {
        CoordinatorRig rig;
        rig.cloud.listUndeclaredMissingDigest();
        QCOMPARE(rig.drive(rig.coordinator->enable(kBackupWork)), (QList<qint64>{1000, 2000}));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_missing_declared_bytes")));
    }

    void aManualRunMakesOneAttempt() {
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        rig.cloud.failRequests(Fault{.operation = Operation::prepare, .times = 3, .status = 503});
        QCOMPARE(rig.drive(rig.coordinator->backupNow(kBackupWork, false)), QList<qint64>{});
        QCOMPARE(rig.cloud.logOf(Operation::prepare).size(), 1);
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_retry_exhausted")));
    }

    void threeTimeOutsExhaustTheRetries() {
        CoordinatorRig rig;
        rig.cloud.holdReplies(Operation::get);
        auto outcome = std::make_shared<TaskOutcome>();
        QCoro::Task<void> observing = cloud_backup_client_fixture::observeTask(rig.coordinator->enable(kBackupWork), outcome);
        QList<qint64> waits;
        for (int held = 1; held <= 3; ++held) {
            QTRY_COMPARE(rig.cloud.heldCount(), held);
            QCOMPARE(rig.requestTimers->pending.back().delay, std::chrono::milliseconds(120000));
            rig.requestTimers->fireAll();
            if (held < 3) {
                QTRY_VERIFY(!rig.delays->pending.empty());
                for (const test::FakeSingleShotTimer::Pending& pending : rig.delays->pending) {
                    waits.append(pending.delay.count());
                }
                rig.delays->fireAll();
            }
        }
        QTRY_VERIFY(outcome->finished);
        rig.cloud.holdReplies(Operation::get, false);
        rig.cloud.releaseHeld();
        QCOMPARE(outcome->failure, QString());
        QCOMPARE(waits, (QList<qint64>{1000, 2000}));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_retry_exhausted")));
        QVERIFY(rig.cloud.logOf(Operation::prepare).isEmpty());
    }

    void resumingAfterAQuotaPauseSkipsADisabledWork() {
        CoordinatorRig rig;
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = kBackupWork;
        state.enabled = false;
        state.pausedReason = QStringLiteral("cloud_backup_quota_exceeded");
        run(rig.states->write(state));
        run(rig.coordinator->resumeQuotaPaused(QStringLiteral("u-1")));
        QCOMPARE(rig.state(), std::optional<CloudBackupWorkState>(state));
    }

    void theCaptureWaitsForAHeldFlush() {
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        test::Latch saved;
        bool flushing = false;
        const CloudBackupEditorHandle editor = rig.editors->registerEditor(
            kBackupWork,
            [&]() -> QCoro::Task<void> {
                flushing = true;
                co_await saved.wait();
            },
            [] { return true; }, [] { return std::optional<QString>(); },
            [] { return CloudBackupEditorSaveStatus::dirty; });
        auto outcome = std::make_shared<TaskOutcome>();
        QCoro::Task<void> observing =
            cloud_backup_client_fixture::observeTask(rig.coordinator->backupNow(kBackupWork, false), outcome);
        QTRY_VERIFY(flushing);
        QVERIFY(rig.cloud.log().isEmpty());
        // The editor's save lands while the capture waits for it.
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("the flushed text\n"));
        saved.release();
        QTRY_VERIFY(outcome->finished);
        QVERIFY(rig.cloud.hasBlob(portableBackupSha256(QByteArrayLiteral("the flushed text\n"))));

        // A failing flush fails the attempt.
        rig.editors->unregisterEditor(kBackupWork, editor);
        rig.editors->registerEditor(
            kBackupWork,
            []() -> QCoro::Task<void> {
                throw AppError(QStringLiteral("flush_failed"), QStringLiteral("flush_failed"));
                co_return;
            },
            [] { return true; }, [] { return std::optional<QString>(); },
            [] { return CloudBackupEditorSaveStatus::failed; });
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("unsaved\n"));
        rig.drive(rig.coordinator->backupNow(kBackupWork, false));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_retry_exhausted")));
    }

    void aFailingFlushFailsTheAutomaticAttemptWhichRetries_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QList<qint64>>("waits");
        QTest::addColumn<QString>("paused");
        QTest::newRow("once") << 1 << QList<qint64>{1000} << "";
        QTest::newRow("every attempt") << 3 << QList<qint64>{1000, 2000} << "cloud_backup_retry_exhausted";
    }
    void aFailingFlushFailsTheAutomaticAttemptWhichRetries() {
        QFETCH(int, failures);
        QFETCH(QList<qint64>, waits);
        QFETCH(QString, paused);
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        int flushes = 0;
        rig.editors->registerEditor(
            kBackupWork,
            [&flushes, failures]() -> QCoro::Task<void> {
                if (++flushes <= failures) throw AppError(QStringLiteral("flush_failed"), QStringLiteral("flush_failed"));
                co_return;
            },
            [] { return true; }, [] { return std::optional<QString>(); },
            [] { return CloudBackupEditorSaveStatus::dirty; });
        QCOMPARE(rig.drive(rig.coordinator->recheckDueWork(QStringList{kBackupWork})), waits);
        QCOMPARE(flushes, waits.size() + 1);
        QCOMPARE(rig.cloud.work(kBackupWork).has_value(), paused.isEmpty());
        QCOMPARE(pausedOf(rig.state()), paused.isEmpty() ? std::nullopt : std::optional<QString>(paused));
    }

    void useCloudWithAnEditorOpenIsRefused() {
        CoordinatorRig rig;
        rig.work.mentionBackgroundInDesign();
        rig.drive(rig.coordinator->enable(kBackupWork));
        run(rig.coordinator->inspectForRestore(kBackupWork));
        rig.editors->registerEditor(
            kBackupWork, []() -> QCoro::Task<void> { co_return; }, [] { return false; },
            [] { return std::optional<QString>(); }, [] { return CloudBackupEditorSaveStatus::clean; });
        rig.drive(rig.coordinator->useCloud(kBackupWork));
        QCOMPARE(rig.lastFailure, QStringLiteral("cloud_backup_close_editor_before_restore"));
        QVERIFY(rig.coordinator->conflictFor(kBackupWork).has_value());
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_restore_requested")));
    }

    void aStaleUploadStopsAndWritesNothing_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("sign-out") << "sign-out" << false;
        QTest::newRow("another account") << "switch" << false;
        QTest::newRow("disable") << "disable" << false;
        QTest::newRow("metered without permission") << "metered" << false;
        QTest::newRow("metered with permission") << "metered-allowed" << true;
        QTest::newRow("offline") << "offline" << false;
    }
    void aStaleUploadStopsAndWritesNothing() {
        QFETCH(QString, change);
        QFETCH(bool, uploaded);
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        if (change == u"metered-allowed") run(rig.cellular->setAllowsCellular(QStringLiteral("u-1"), true));
        const std::optional<CloudBackupWorkState> before = rig.state();
        rig.cloud.holdReplies(Operation::upload);
        auto outcome = std::make_shared<TaskOutcome>();
        // An automatic run, as the runtime starts one.
        QCoro::Task<void> observing = cloud_backup_client_fixture::observeTask(
            rig.coordinator->recheckDueWork(QStringList{kBackupWork}), outcome);
        QTRY_COMPARE(rig.cloud.heldCount(), 1);
        QCoro::Task<void> disabling;
        if (change == u"sign-out") {
            run(rig.session->signOut());
        } else if (change == u"switch") {
            rig.signIn(QStringLiteral("u-2"));
        } else if (change == u"disable") {
            disabling = rig.coordinator->disable(kBackupWork);
        } else if (change.startsWith(QStringLiteral("metered"))) {
            rig.setNetwork(CloudBackupNetworkAccess::metered);
        } else {
            rig.setNetwork(CloudBackupNetworkAccess::offline);
        }
        rig.cloud.holdReplies(Operation::upload, false);
        rig.cloud.releaseHeld();
        QTRY_VERIFY(outcome->finished);
        QCOMPARE(outcome->failure, QString());
        if (uploaded) {
            QVERIFY(rig.state()->revisionToken);
            return;
        }
        QVERIFY(!rig.cloud.work(kBackupWork));
        if (change == u"disable") {
            run(std::move(disabling));
            QVERIFY(!rig.state()->enabled);
            QVERIFY(!rig.state()->revisionToken);
            return;
        }
        QCOMPARE(rig.state(), before);
    }

    void disposingTwiceDoesNothing() {
        CoordinatorRig rig;
        run(rig.coordinator->dispose());
        run(rig.coordinator->dispose());
        run(rig.coordinator->enable(kBackupWork));
        QVERIFY(!rig.state());
    }

    void theDueRule_data() {
        QTest::addColumn<qint64>("successAgo");
        QTest::addColumn<qint64>("editedAgo");
        QTest::addColumn<bool>("due");
        const qint64 none = -1;
        QTest::newRow("never backed up, never edited") << none << none << true;
        QTest::newRow("backed up, never edited since") << qint64(5000) << none << false;
        QTest::newRow("edited 30 s ago") << none << qint64(30) << false;
        QTest::newRow("edited 61 s ago, never backed up") << none << qint64(61) << true;
        QTest::newRow("edited 61 s ago, backed up 1000 s ago") << qint64(1000) << qint64(61) << false;
        QTest::newRow("edited 61 s ago, backed up 1800 s ago") << qint64(1800) << qint64(61) << true;
    }
    void theDueRule() {
        QFETCH(qint64, successAgo);
        QFETCH(qint64, editedAgo);
        QFETCH(bool, due);
        CoordinatorRig rig;
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = kBackupWork;
        state.enabled = true;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(rig.clock->now, Qt::UTC);
        if (successAgo >= 0) {
            state.lastSuccessfulAt = now.addSecs(-successAgo);
            state.contentHash = QStringLiteral("stale");
        }
        if (editedAgo >= 0) state.lastEditedAt = now.addSecs(-editedAgo);
        run(rig.states->write(state));
        run(rig.coordinator->recheckDueWork(QStringList{kBackupWork}));
        QCOMPARE(rig.cloud.logOf(Operation::get).size(), due ? 1 : 0);
    }

    void theNetworkRule_data() {
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("allowMetered");
        QTest::addColumn<bool>("runs");
        using Access = CloudBackupNetworkAccess;
        QTest::newRow("offline, manual with permission") << int(Access::offline) << true << true << false;
        QTest::newRow("unmetered, automatic") << int(Access::unmetered) << false << false << true;
        QTest::newRow("metered, automatic, no switch") << int(Access::metered) << false << false << false;
        QTest::newRow("metered, automatic, switch on") << int(Access::metered) << false << true << true;
        QTest::newRow("metered, manual, permission") << int(Access::metered) << true << true << true;
        QTest::newRow("unknown, automatic, switch on") << int(Access::unknown) << false << true << false;
        QTest::newRow("unknown, manual, permission") << int(Access::unknown) << true << true << true;
        QTest::newRow("unknown, manual, no permission") << int(Access::unknown) << true << false << false;
    }
    void theNetworkRule() {
        QFETCH(int, access);
        QFETCH(bool, manual);
        QFETCH(bool, allowMetered);
        QFETCH(bool, runs);
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        if (!manual && allowMetered) run(rig.cellular->setAllowsCellular(QStringLiteral("u-1"), true));
        rig.setNetwork(CloudBackupNetworkAccess(access));
        if (manual) {
            rig.drive(rig.coordinator->backupNow(kBackupWork, allowMetered));
        } else {
            rig.drive(rig.coordinator->recheckDueWork(QStringList{kBackupWork}));
        }
        QCOMPARE(rig.cloud.logOf(Operation::get).isEmpty(), !runs);
    }

    void idempotencyKeys_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<qint64>("generation");
        QTest::addColumn<int>("retries");
        QTest::addColumn<QString>("key");
        QTest::newRow("no token") << QString() << qint64(0) << 0
                                  << "10c84b201ce1d0b9ccecd54f3749ad87d05265479cf36f80b29370566623cb65";
        QTest::newRow("token and a retry") << "rev-2" << qint64(3) << 1
                                           << "b2a11ed988ab3b58d2d03ff7f95567cf4ef01753e93fa2d20e30dbe38d12c929";
    }
    void idempotencyKeys() {
        QFETCH(QString, token);
        QFETCH(qint64, generation);
        QFETCH(int, retries);
        QFETCH(QString, key);
        CloudBackupWorkState state;
        state.deletionGeneration = generation;
        if (!token.isEmpty()) state.revisionToken = token;
        QCOMPARE(CloudBackupCoordinator::idempotencyKey(QStringLiteral("u-1"), QStringLiteral("w-1"), state,
                                                        QStringLiteral("abc"), retries),
                 key);
    }

    void otherDevices() {
        CoordinatorRig rig;
        rig.drive(rig.coordinator->enable(kBackupWork));
        // Another device commits other content.
        const CloudBackupSnapshot other(cloud_backup_client_fixture::sampleArchive(kBackupWork, {"elsewhere"}));
        rig.cloud.commitFromOtherDevice(other);
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("mine\n"));
        run(rig.coordinator->backupNow(kBackupWork, false));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_remote_changed")));
        QCOMPARE(rig.coordinator->conflictFor(kBackupWork)->remoteWork->revisionToken,
                 std::optional<QString>(QStringLiteral("rev-2")));
        // The same content there is adopted without an upload.
        const CloudBackupSnapshot same(run(rig.backups->createBackup(kBackupWork)));
        const QString adopted = rig.cloud.commitFromOtherDevice(same);
        const int puts = rig.putDigests().size();
        run(rig.coordinator->backupNow(kBackupWork, false));
        QCOMPARE(rig.state()->revisionToken, std::optional<QString>(adopted));
        QVERIFY(!pausedOf(rig.state()));
        QCOMPARE(rig.putDigests().size(), puts);
        // Deleted there.
        rig.cloud.deleteFromOtherDevice(kBackupWork);
        run(rig.coordinator->backupNow(kBackupWork, false));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_deleted_remotely")));
    }

    void aTombstoneOfTheSameGenerationLetsTheUploadProceed() {
        CoordinatorRig rig;
        rig.cloud.deleteFromOtherDevice(kBackupWork);
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = kBackupWork;
        state.enabled = true;
        state.deletionGeneration = 1;
        run(rig.states->write(state));
        run(rig.coordinator->backupNow(kBackupWork, false));
        QVERIFY(rig.state()->revisionToken);
        QCOMPARE(rig.state()->deletionGeneration, qint64(1));
    }

    void operationEdges() {
        CoordinatorRig rig;
        const auto failure = [&rig](QCoro::Task<void> task) {
            rig.drive(std::move(task));
            return rig.lastFailure;
        };
        QCOMPARE(failure(rig.coordinator->useLocal(kBackupWork, false, std::nullopt)),
                 QStringLiteral("cloud_backup_conflict_not_available"));
        QCOMPARE(failure(rig.coordinator->useCloud(kBackupWork)), QStringLiteral("cloud_backup_conflict_not_available"));
        QCOMPARE(failure(rig.coordinator->inspectForRestore(kBackupWork)), QStringLiteral("cloud_backup_not_found"));
        QCOMPARE(failure(rig.coordinator->recreateAfterRemoteDeletion(kBackupWork, false, 0)),
                 QStringLiteral("cloud_backup_deleted_choice_not_available"));
        // Deleting the cloud copy of a work without a state row.
        rig.cloud.commitFromOtherDevice(CloudBackupSnapshot(cloud_backup_client_fixture::sampleArchive(kBackupWork, {"x"})));
        QCOMPARE(failure(rig.coordinator->deleteRemote(kBackupWork)), QString());
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_deleted")));
        QCOMPARE(rig.state()->deletionGeneration, qint64(1));
        QVERIFY(!rig.state()->enabled);
        // A tombstone cannot be restored.
        QCOMPARE(failure(rig.coordinator->inspectForRestore(kBackupWork)), QStringLiteral("cloud_backup_not_found"));
        // Backing up for a hand-off on a metered network.
        rig.setNetwork(CloudBackupNetworkAccess::metered);
        try {
            run(rig.coordinator->backupForHandoff(kBackupWork));
            QFAIL("the hand-off backup did not fail");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("cloud_backup_network_not_allowed"));
        }
    }

    void useLocalAfterANewerCommitIsStale() {
        CoordinatorRig rig;
        rig.drive(rig.coordinator->enable(kBackupWork));
        rig.cloud.commitFromOtherDevice(CloudBackupSnapshot(cloud_backup_client_fixture::sampleArchive(kBackupWork, {"one"})));
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("mine\n"));
        run(rig.coordinator->backupNow(kBackupWork, false));
        const std::optional<QString> seen = rig.coordinator->conflictFor(kBackupWork)->remoteWork->revisionToken;
        rig.cloud.commitFromOtherDevice(CloudBackupSnapshot(cloud_backup_client_fixture::sampleArchive(kBackupWork, {"two"})));
        run(rig.coordinator->useLocal(kBackupWork, false, seen));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_confirmation_stale")));
        const std::optional<QString> fresh = rig.coordinator->conflictFor(kBackupWork)->remoteWork->revisionToken;
        QCOMPARE(fresh, std::optional<QString>(QStringLiteral("rev-3")));
        // Answered with what it now shows, this device's content goes up.
        run(rig.coordinator->useLocal(kBackupWork, false, fresh));
        QVERIFY(!pausedOf(rig.state()));
        QCOMPARE(rig.cloud.work(kBackupWork)->contentHash, rig.state()->contentHash);
        QVERIFY(!rig.coordinator->conflictFor(kBackupWork));
    }

    void useCloudReplacesTheLocalWork() {
        CoordinatorRig rig;
        rig.work.mentionBackgroundInDesign();
        rig.drive(rig.coordinator->enable(kBackupWork));
        const CloudBackupSnapshot cloudCopy(run(rig.backups->createBackup(kBackupWork)));
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("a local change\n"));
        run(rig.coordinator->inspectForRestore(kBackupWork));
        QCOMPARE(pausedOf(rig.state()), std::optional<QString>(QStringLiteral("cloud_backup_restore_requested")));
        run(rig.coordinator->useCloud(kBackupWork));
        const CloudBackupSnapshot restored(run(rig.backups->createBackup(kBackupWork)));
        const auto sixthChapter = [](const CloudBackupSnapshot& snapshot) {
            for (const PortableBackupObject& object : snapshot.objects()) {
                if (object.logicalPath().startsWith(QStringLiteral("chapters/c6"))) {
                    return snapshot.objectBytes(object);
                }
            }
            return QByteArray("(missing)");
        };
        // The cloud's text is back, the local change gone.
        QCOMPARE(sixthChapter(restored), sixthChapter(cloudCopy));
        QCOMPARE(restored.objects().size(), cloudCopy.objects().size());
        QVERIFY(run(rig.backups->readSafetyBackup(kBackupWork)));
        QCOMPARE(rig.state()->contentHash, std::optional<QString>(restored.contentHash()));
        QCOMPARE(rig.state()->revisionToken, std::optional<QString>(QStringLiteral("rev-1")));
        QVERIFY(!pausedOf(rig.state()));
    }

    void aHandoffBackupSwitchesADisabledWorkBackOff() {
        CoordinatorRig rig;
        const CloudBackupRemoteWork verified = run(rig.coordinator->backupForHandoff(kBackupWork));
        QCOMPARE(verified.revisionToken, std::optional<QString>(QStringLiteral("rev-1")));
        QVERIFY(!rig.state()->enabled);
        QCOMPARE(rig.state()->revisionToken, verified.revisionToken);
        QCOMPARE(run(rig.coordinator->currentWorkContentHash(kBackupWork)), *verified.contentHash);

        rig.cloud.failRequests(Fault{.operation = Operation::get, .nth = 1, .times = 10, .status = 503});
        rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("changed\n"));
        try {
            run(rig.coordinator->backupForHandoff(kBackupWork));
            QFAIL("the hand-off backup did not fail");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("cloud_backup_retry_exhausted"));
        }
        QVERIFY(!rig.state()->enabled);
    }

    void aHandoffOfAPausedUnchangedWorkFailsWithTheReason() {
        CoordinatorRig rig;
        rig.drive(rig.coordinator->enable(kBackupWork));
        CloudBackupWorkState paused = *rig.state();
        paused.pausedReason = QStringLiteral("cloud_backup_quota_exceeded");
        run(rig.states->write(paused));
        const int puts = rig.putDigests().size();
        try {
            run(rig.coordinator->backupForHandoff(kBackupWork));
            QFAIL("the hand-off backup did not fail");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("cloud_backup_quota_exceeded"));
        }
        QCOMPARE(pausedOf(rig.state()), paused.pausedReason);
        QCOMPARE(rig.putDigests().size(), puts);
    }

    void aSignOutWhileQueuedCancelsTheHandoff() {
        CoordinatorRig rig;
        enableWithoutUpload(rig);
        rig.cloud.holdReplies(Operation::upload);
        auto first = std::make_shared<TaskOutcome>();
        QCoro::Task<void> running =
            cloud_backup_client_fixture::observeTask(rig.coordinator->backupNow(kBackupWork, false), first);
        QTRY_COMPARE(rig.cloud.heldCount(), 1);
        auto handoff = std::make_shared<TaskOutcome>();
        QCoro::Task<void> queued =
            cloud_backup_client_fixture::observeTask(rig.coordinator->backupForHandoff(kBackupWork), handoff);
        run(rig.session->signOut());
        rig.cloud.holdReplies(Operation::upload, false);
        rig.cloud.releaseHeld();
        QTRY_VERIFY(handoff->finished);
        QCOMPARE(handoff->failure, QStringLiteral("cloud_backup_handoff_cancelled"));
        QTRY_VERIFY(first->finished);
    }
};

QUILLORY_TEST_CLASS(CloudBackupCoordinatorTest)
#include "cloud_backup_coordinator_test.moc"
