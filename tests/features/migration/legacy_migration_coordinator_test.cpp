/*
 * Drives a LegacyMigrationCoordinator through a CoordinatorRig, whose scripted gateway supplies
 * the old snapshot and receives the backup, and checks the returned flow state, the state the
 * coordinator holds and the database rows. The usual path is prepare(), which saves a backup and
 * hands out a plan fingerprint and a session id, followed by a confirmation that must quote both
 * before works are written. Failures are compared as code strings taken from the thrown AppErrors.
 * Expected counts and fingerprints are worked out from the same fixture books the gateway holds,
 * so changing those books moves the numbers in several tests at once.
 */
#include "test_registry.h"

#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/data/legacy_import_files.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "legacy_local_migration_rig.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::local_migration::CoordinatorRig;
namespace files_fixtures = quillory::test::legacy_files;

namespace legacy_coordinator_test {

using FlowStage = LegacyMigrationFlowStage;

// Hashes the UTF-8 bytes and returns 64 lowercase hex digits. The tests rebuild the coordinator's
// fingerprints and session ids with it, so the encoding and letter case have to match what the
// coordinator uses.
QString coordinatorSha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Runs the task to its end, drops its value and returns the code of the AppError it threw. Other
// exception types pass through and are not turned into a code. The marker for success contains
// angle brackets and a space, so it cannot be mistaken for a real code in a failed comparison.
template <class T>
QString failureCodeOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const AppError& error) {
        return error.code();
    }
    return QStringLiteral("<no failure>");
}

// Serves calls that throw directly instead of through a task, such as cancelPreparedMigration. A
// lambda lands here because it cannot be deduced as a QCoro::Task<T> for the template above.
QString failureCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& error) {
        return error.code();
    }
    return QStringLiteral("<no failure>");
}

// Maps the kind names of failureCodes_data to exception types. The texts ending in _code are
// expected back unchanged as the failure code, while the "bad ..." and "saving failed" texts are
// expected to give way to a fixed code. A kind without a branch reaches the runtime_error, which
// the "other" row relies on.
void throwFailureOf(const QString& kind) {
    if (kind == u"extraction") throw LegacySnapshotExtractionException(QStringLiteral("bad envelope"));
    if (kind == u"contract") throw LegacyBackupContractException(QStringLiteral("bad source"));
    if (kind == u"codec") throw LegacyBackupCodecException(QStringLiteral("bad archive"));
    if (kind == u"people preflight") throw LegacyPeoplePreflightException(QStringLiteral("bad people"));
    if (kind == u"preflight") throw LegacyImportPreflightException(QStringLiteral("bad works"));
    if (kind == u"people materialization")
        throw LegacyPeopleMaterializationException(QStringLiteral("people_code"));
    if (kind == u"import materialization")
        throw LegacyImportMaterializationException(QStringLiteral("import_code"));
    if (kind == u"import file") throw LegacyImportFileException(QStringLiteral("file_code"));
    if (kind == u"coordinator") throw LegacyMigrationCoordinatorException(QStringLiteral("coordinator_code"));
    if (kind == u"export") throw LegacyMigrationExportException(QStringLiteral("saving failed"));
    throw std::runtime_error("anything else");
}

// Builds the people plan from the same two books the rig's gateway delivers, so its fingerprint
// can stand in the expected plan fingerprint and its works can be narrowed without running a
// coordinator.
LegacyPeopleImportPlan coordinatorPeoplePlan() {
    const LegacySnapshotExtraction extracted = files_fixtures::extractionOf(files_fixtures::twoWorkBooks());
    return LegacyPeoplePreflightPlanner().build(extracted.payload(), extracted.source());
}

}  // namespace legacy_coordinator_test

using namespace legacy_coordinator_test;

class LegacyMigrationCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The save time goes into the session id as text, with three fraction digits when there are no
    // extra microseconds and six otherwise: 123 ms plus 456 µs reads .123456Z. A change in that
    // format would change the session ids.
    void prepareAndImport_data() {
        QTest::addColumn<int>("extraMicros");
        QTest::addColumn<QString>("savedAtText");
        QTest::newRow("milliseconds") << 0 << "2026-01-05T03:04:05.123Z";
        QTest::newRow("microseconds") << 456 << "2026-01-05T03:04:05.123456Z";
    }
    void prepareAndImport() {
        QFETCH(int, extraMicros);
        QFETCH(QString, savedAtText);
        CoordinatorRig rig;
        // QDateTime stops at milliseconds, so the remaining microseconds are handed to the gateway
        // as a separate number.
        rig.gateway->savedAtExtraMicros = extraMicros;
        const LegacyMigrationFlowState prepared = run(rig.coordinator->prepare());
        QCOMPARE(prepared.stage, FlowStage::awaitingConfirmation);
        const LegacySnapshotExtraction extracted =
            files_fixtures::extractionOf(files_fixtures::twoWorkBooks());
        // The plan fingerprint covers both halves of the import: the works fingerprint, a bar,
        // then the people fingerprint, hashed again. Swapping the order or leaving one half out
        // would give a different value.
        const QString fingerprint = coordinatorSha256(
            LegacyImportPreflightPlanner().build(extracted.payload(), extracted.source()).fingerprint() +
            u'|' + coordinatorPeoplePlan().fingerprint());
        QCOMPARE(prepared.planFingerprint, std::optional<QString>(fingerprint));
        // The session id is the first 24 hex digits of the hash over plan fingerprint, backup uri
        // and save time. The same plan saved at another time or place therefore gets another
        // session.
        QCOMPARE(prepared.sessionId,
                 std::optional<QString>(
                     coordinatorSha256(fingerprint + u'|' + rig.gateway->uri + u'|' + savedAtText).left(24)));
        QCOMPARE(prepared.backupDisplayName,
                 std::optional<QString>("quillory-legacy-20260105-030405.qnlegacy"));
        QCOMPARE(prepared.backupRelativePath, std::optional<QString>("Download/Quillory"));
        QCOMPARE(prepared.sourceWorkCount, 2);
        QCOMPARE(prepared.readyWorkCount, 2);
        QCOMPARE(prepared.blockedWorkCount, 0);
        QCOMPARE(prepared.chapterCount, 3);
        QVERIFY(!prepared.hasCompletedLocalMigration);
        // Preparing only saves the backup and plans; no work may reach the database before the
        // confirmation.
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 0);

        const LegacyMigrationFlowState completed = rig.confirm(prepared);
        QCOMPARE(completed.stage, FlowStage::completed);
        QCOMPARE(completed.materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::materialized));
        QCOMPARE(completed.peopleMaterializationStatus,
                 std::optional(LegacyPeopleMaterializationStatus::materialized));
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 2);
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'")), 2);
        // The whole list is compared in order, so a repeated, missing or additional stage
        // notification fails here as well as a wrong one.
        QCOMPARE(rig.seen, QList<FlowStage>({FlowStage::exportingBackup, FlowStage::awaitingConfirmation,
                                             FlowStage::importing, FlowStage::completed}));
        QCOMPARE(rig.coordinator->state(), completed);
        QVERIFY(run(rig.coordinator->hasCompletedLocalMigration()));
        // The session went with the import.
        QCOMPARE(failureCodeOf(rig.coordinator->importAfterExplicitConfirmation(*prepared.planFingerprint,
                                                                                *prepared.sessionId)),
                 LegacyMigrationCoordinatorException::kConfirmationMismatch);
    }

    // Covers two refusals that differ in cause: a confirmation that quotes an outdated session,
    // and one that quotes the current session of a plan with nothing to import. Neither may move
    // the coordinator to the failed stage.
    void refusedConfirmations() {
        CoordinatorRig rig;
        const LegacyMigrationFlowState earlier = run(rig.coordinator->prepare());
        // One second is enough to change the session id, because the save time is part of its
        // hash. The snapshot stays the same, so only the session tells the two preparations apart.
        rig.gateway->savedAt = rig.gateway->savedAt.addSecs(1);
        const LegacyMigrationFlowState later = run(rig.coordinator->prepare());
        QVERIFY(earlier.sessionId != later.sessionId);
        QCOMPARE(failureCodeOf(rig.coordinator->importAfterExplicitConfirmation(*earlier.planFingerprint,
                                                                                *earlier.sessionId)),
                 LegacyMigrationCoordinatorException::kConfirmationMismatch);
        // The refused confirmation leaves the later preparation in place, still open to be
        // confirmed.
        QCOMPARE(rig.coordinator->state(), later);

        rig.gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::blockedOnlyBooks());
        const LegacyMigrationFlowState blocked = run(rig.coordinator->prepare());
        QCOMPARE(blocked.readyWorkCount, 0);
        QCOMPARE(blocked.blockedWorkCount, 1);
        // Fingerprint and session are both current here, so the refusal can only come from the
        // ready count of 0.
        QCOMPARE(failureCodeOf(rig.coordinator->importAfterExplicitConfirmation(*blocked.planFingerprint,
                                                                                *blocked.sessionId)),
                 LegacyMigrationCoordinatorException::kNoReadyWorks);
        QCOMPARE(rig.coordinator->state(), blocked);
    }

    // A direct upgrade needs no confirmation, and finding only blocked works is a completed run,
    // not a failure. Both materialization statuses stay empty because neither step ran, which sets
    // this apart from an import that found its work already done.
    void directUpgradeWithoutReadyWorks() {
        CoordinatorRig rig;
        rig.gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::blockedOnlyBooks());
        // Taken before the run and compared afterwards to show that completing without ready works
        // changes nothing the rig reports.
        const QString before = rig.state();
        const LegacyMigrationFlowState completed = run(rig.coordinator->importForDirectUpgrade());
        QCOMPARE(completed.stage, FlowStage::completed);
        QCOMPARE(completed.readyWorkCount, 0);
        QCOMPARE(completed.blockedWorkCount, 1);
        QCOMPARE(completed.chapterCount, 0);
        QVERIFY(!completed.materializationStatus && !completed.peopleMaterializationStatus);
        QCOMPARE(rig.state(), before);
        // Still held: it can be cancelled.
        rig.coordinator->cancelPreparedMigration(*completed.sessionId);
        // Cancelling needs a session id the coordinator still knows, so reaching this stage proves
        // that the completed run kept its session. An import that wrote works gives its session
        // up, as prepareAndImport shows.
        QCOMPARE(rig.coordinator->state().stage, FlowStage::cancelled);
    }

    // A single call goes from capture to written works, with no separate prepare() and no
    // fingerprint or session id to quote.
    void directUpgradeImportsReadyWorks() {
        CoordinatorRig rig;
        const LegacyMigrationFlowState completed = run(rig.coordinator->importForDirectUpgrade());
        QCOMPARE(completed.materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::materialized));
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 2);
    }

    // The works were written earlier without their people: the import writes
    // no work and supplies the people with the stored mapping.
    void aReceiptWithoutReplacementRunsOnlyThePeople() {
        CoordinatorRig rig;
        const LegacySnapshotExtraction extracted =
            files_fixtures::extractionOf(files_fixtures::twoWorkBooks());
        // Calls the works materializer directly, past the coordinator, so the receipt for the
        // works exists while the people step has never run.
        run(rig.works->materialize(
            LegacyImportPreflightPlanner().build(extracted.payload(), extracted.source())));
        const QString works = rig.worksRows();
        const LegacyMigrationFlowState prepared = run(rig.coordinator->prepare());
        QVERIFY(prepared.hasCompletedLocalMigration);
        const LegacyMigrationFlowState completed = rig.confirm(prepared);
        // The two statuses are independent: the works step reports what it found, the people step
        // what it wrote. A caller cannot conclude from alreadyCompleted that nothing was written.
        QCOMPARE(completed.materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::alreadyCompleted));
        QCOMPARE(completed.peopleMaterializationStatus,
                 std::optional(LegacyPeopleMaterializationStatus::materialized));
        QCOMPARE(rig.worksRows(), works);
        // Looks the characters up under the id that b1 received in the earlier run. Both must hang
        // on that work, which shows that the mapping was read from the stored receipt and not
        // created anew.
        QCOMPARE(rig.count(QStringLiteral(
                               "SELECT COUNT(*) FROM story_blocks WHERE kind = 'character' AND work_id = '") +
                           rig.targetOf("b1") + QStringLiteral("'")),
                 2);
    }

    // The stored value is valid JSON but an array, which the receipt reader does not accept. The
    // two completion checks still answer yes, while prepare() fails with the receipt's own error
    // code, so a damaged receipt is not treated as a missing one.
    void aDamagedReceipt() {
        CoordinatorRig rig;
        run(rig.db->insertOrReplace(
            database::AppSettingsEntriesCompanion{.key = LegacyImportMaterializer::kLocalReceiptKey,
                                                  .valueJson = QStringLiteral("[]"),
                                                  .updatedAt = qint64(1)}));
        QVERIFY(run(rig.coordinator->hasCompletedLocalMigration()));
        // completedCheck() returns a callable, and calling that yields the task, hence the two
        // pairs of parentheses.
        QVERIFY(run(rig.coordinator->completedCheck()()));
        QCOMPARE(failureCodeOf(rig.coordinator->prepare()), QStringLiteral("legacy_import_receipt_invalid"));
        // Comparing the whole state also requires that the failed run left no session,
        // fingerprint, backup name or counts behind.
        const LegacyMigrationFlowState failed{
            .stage = FlowStage::failed, .lastErrorCode = QStringLiteral("legacy_import_receipt_invalid")};
        QCOMPARE(rig.coordinator->state(), failed);
    }

    // Holds the first prepare() in the middle of its capture and tries the other operations
    // meanwhile. They must be refused without disturbing the running one, which then finishes
    // normally.
    void oneOperationAtATime() {
        CoordinatorRig rig;
        // The latch must be set before prepare() is called. Without it the capture would have
        // nothing to wait for and the pending stage could not be observed.
        rig.gateway->holdCapture = std::make_shared<test::Latch>();
        QCoro::Task<LegacyMigrationFlowState> first = rig.coordinator->prepare();
        // The task is not yet awaited, but its body has already run up to the latch, so the stage
        // has changed and the operation counts as pending.
        QCOMPARE(rig.coordinator->state().stage, FlowStage::exportingBackup);
        QCOMPARE(failureCodeOf(rig.coordinator->prepare()),
                 LegacyMigrationCoordinatorException::kOperationPending);
        // No session has the id "any", yet the answer is kOperationPending and not
        // kSessionNotFound: the pending check comes before the session lookup.
        QCOMPARE(failureCodeOf([&rig] { rig.coordinator->cancelPreparedMigration(QStringLiteral("any")); }),
                 LegacyMigrationCoordinatorException::kOperationPending);
        QCOMPARE(rig.coordinator->state().stage, FlowStage::exportingBackup);
        rig.gateway->holdCapture->release();
        const LegacyMigrationFlowState prepared = run(std::move(first));
        QCOMPARE(prepared.stage, FlowStage::awaitingConfirmation);
        // This id has the right shape, 24 hex digits, but was not handed out, so the lookup itself
        // is what refuses it. The prepared session survives and can be cancelled by its real id
        // next.
        QCOMPARE(failureCodeOf([&rig] {
                     rig.coordinator->cancelPreparedMigration(QStringLiteral("0123456789abcdef01234567"));
                 }),
                 LegacyMigrationCoordinatorException::kSessionNotFound);
        rig.coordinator->cancelPreparedMigration(*prepared.sessionId);
        // The backup file outlasts the cancellation, so its name and path stay in the state.
        // Session id, fingerprint and counts return to their defaults.
        const LegacyMigrationFlowState cancelled{.stage = FlowStage::cancelled,
                                                 .backupDisplayName = prepared.backupDisplayName,
                                                 .backupRelativePath = prepared.backupRelativePath};
        QCOMPARE(rig.coordinator->state(), cancelled);
    }

    // Pairs each kind thrown by throwFailureOf with the code shown to the outside. Extraction,
    // contract and codec failures share one code, since each means that the backup could not be
    // validated. An exception type the coordinator does not know still gets a code instead of
    // leaving it empty.
    void failureCodes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("extraction") << "extraction"
                                    << "backup_validation_failed";
        QTest::newRow("contract") << "contract"
                                  << "backup_validation_failed";
        QTest::newRow("codec") << "codec"
                               << "backup_validation_failed";
        QTest::newRow("people preflight") << "people preflight"
                                          << "people_preflight_failed";
        QTest::newRow("preflight") << "preflight"
                                   << "preflight_failed";
        QTest::newRow("people materialization") << "people materialization"
                                                << "people_code";
        QTest::newRow("import materialization") << "import materialization"
                                                << "import_code";
        QTest::newRow("import file") << "import file"
                                     << "file_code";
        QTest::newRow("coordinator") << "coordinator"
                                     << "coordinator_code";
        QTest::newRow("export") << "export"
                                << "backup_export_failed";
        QTest::newRow("anything else") << "other"
                                       << "unexpected_migration_failure";
    }
    void failureCodes() {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        CoordinatorRig rig;
        // The failure is raised inside the capture, the earliest gateway step, and travels out
        // through prepare().
        rig.gateway->captureFailure = [kind] { throwFailureOf(kind); };
        // failureCodeOf cannot be used here, because the runtime_error of the last row is no
        // AppError. The catch-all takes every row the same way, and current_exception() has to be
        // called while the handler is still active.
        try {
            run(rig.coordinator->prepare());
            QFAIL("prepare went on");
        } catch (...) {
            QCOMPARE(LegacyMigrationCoordinator::_failureCode(std::current_exception()), code);
        }
        const LegacyMigrationFlowState failed{.stage = FlowStage::failed, .lastErrorCode = code};
        QCOMPARE(rig.coordinator->state(), failed);
        // A failed capture must end the run before a backup is written.
        QCOMPARE(rig.gateway->saves, 0);
    }

    // Entries of mapped are old work ids, and targets holds the new id at the same position. With
    // only b1 mapped, both actors and the one relationship remain. An empty target stands for a
    // work that is known to the mapping but has no new id.
    void narrowing_data() {
        QTest::addColumn<QStringList>("mapped");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("actors");
        QTest::addColumn<int>("relationships");
        QTest::addColumn<QString>("linksCode");
        QTest::newRow("some mapped") << QStringList{"b1"} << QStringList{"w1"} << 2 << 1 << "";
        QTest::newRow("none mapped") << QStringList{} << QStringList{} << 0 << 0 << "";
        QTest::newRow("a work without a new id") << QStringList{"b1", "b2"} << QStringList{"", "w2"} << 2 << 1
                                                 << LegacyMigrationCoordinatorException::kWorkMappingMissing;
    }
    // Checks the two static steps in sequence: narrowing the people plan to the mapped works, then
    // turning those works into old-to-new links. Narrowing looks only at whether an id is present,
    // so the work with the empty target passes it and is refused by the link step.
    void narrowing() {
        QFETCH(QStringList, mapped);
        QFETCH(QStringList, targets);
        QFETCH(int, actors);
        QFETCH(int, relationships);
        QFETCH(QString, linksCode);
        LegacyCompletedWorkMapping mapping;
        // Pairs the lists by position, so each row must give them equal length.
        for (qsizetype i = 0; i < mapped.size(); ++i) mapping.insert(mapped[i], targets[i]);
        const LegacyPeopleImportPlan plan = coordinatorPeoplePlan();
        const LegacyPeopleImportPlan narrowed =
            LegacyMigrationCoordinator::_peoplePlanForAvailableWorks(plan, mapping);
        QStringList kept;
        for (const LegacyPeopleWorkImportPlan& work : narrowed.works()) kept.append(work.legacyWorkId);
        // Walks the full plan, not the mapping, because the narrowed plan has to keep the plan's
        // own order.
        QStringList expectedKept;
        for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
            if (mapping.contains(work.legacyWorkId)) expectedKept.append(work.legacyWorkId);
        }
        QCOMPARE(kept, expectedKept);
        QCOMPARE(narrowed.conservation().mappedActorCount, actors);
        QCOMPARE(narrowed.conservation().mappedRelationshipCount, relationships);
        // Actors of dropped works are counted as retained, not lost: mapped and retained together
        // still make up the source count. With nothing mapped, every source actor is retained.
        QCOMPARE(narrowed.conservation().retainedActorCount, plan.conservation().sourceActorCount - actors);
        // The kept ids are part of the new fingerprint, so the same plan narrowed differently is a
        // different plan. Keeping only b1 hashes the plan fingerprint followed by "|b1"; keeping
        // none still hashes the trailing bar.
        QCOMPARE(narrowed.fingerprint(), coordinatorSha256(plan.fingerprint() + u'|' + kept.join(u'|')));
        // Source and issues describe the whole backup and are carried over uncut.
        QCOMPARE(narrowed.source(), plan.source());
        QCOMPARE(narrowed.issues(), plan.issues());
        if (linksCode.isEmpty()) {
            const LegacyPeopleWorkLinks links =
                LegacyMigrationCoordinator::_peopleWorkLinks(narrowed, mapping);
            QCOMPARE(links.size(), actors > 0 ? kept.size() : 0);
            for (const QString& id : links.keys()) QCOMPARE(links.value(id), mapping.value(id));
        } else {
            QCOMPARE(failureCodeOf([&] { LegacyMigrationCoordinator::_peopleWorkLinks(narrowed, mapping); }),
                     linksCode);
        }
    }

    // Disposing silences the signal but does not stop the work: prepare() still runs through and
    // state() still reports the result. The spy is attached before dispose(), so its zero covers
    // the whole run.
    void nothingIsDeliveredAfterDispose() {
        CoordinatorRig rig;
        QSignalSpy spy(rig.coordinator.get(), &LegacyMigrationCoordinator::states);
        rig.coordinator->dispose();
        run(rig.coordinator->prepare());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig.coordinator->state().stage, FlowStage::awaitingConfirmation);
    }

    // The author's own work and the works of a failed people step stay; the
    // same confirmation then writes only the people.
    void aFailedPeopleStepIsRetriedAlone() {
        CoordinatorRig rig;
        // Puts a block of the author's under the id the first imported character would get, so the
        // people step collides after the works have been written.
        const QString characterId = rig.occupyFirstCharacterId();
        const LegacyMigrationFlowState prepared = run(rig.coordinator->prepare());
        const QString failure = failureCodeOf(
            rig.coordinator->importAfterExplicitConfirmation(*prepared.planFingerprint, *prepared.sessionId));
        QVERIFY2(failure != u"<no failure>", qPrintable(failure));
        const LegacyMigrationFlowState failed = rig.coordinator->state();
        QCOMPARE(failed.stage, FlowStage::failed);
        QCOMPARE(failed.lastErrorCode, std::optional(failure));
        // The failed state keeps its session, and that is what lets the retry quote the same
        // fingerprint and session without a new backup.
        QCOMPARE(failed.sessionId, prepared.sessionId);
        // Three works are the author's own and the two imported ones. The works step is not rolled
        // back when the people step fails, but the people step leaves no character behind.
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 3);
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'")), 0);
        const QString works = rig.worksRows();
        // Moves the author's block to another id, which removes the collision before the retry.
        run(rig.db->execute(QStringLiteral("UPDATE story_blocks SET id = 'idea-moved' WHERE id = ?"),
                            database::sqlArgs(characterId)));

        const LegacyMigrationFlowState completed = rig.confirm(failed);
        QCOMPARE(completed.materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::alreadyCompleted));
        QCOMPARE(completed.peopleMaterializationStatus,
                 std::optional(LegacyPeopleMaterializationStatus::materialized));
        QCOMPARE(rig.worksRows(), works);
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_blocks WHERE kind = 'character'")), 2);
    }

    // The author wrote on after the import: the replacement is refused and changes nothing.
    void aReplacementNeverDiscardsLaterWriting() {
        CoordinatorRig rig;
        rig.ownWork();
        rig.confirm(run(rig.coordinator->prepare()));
        // Adds a chapter to the imported copy of b1, so that work no longer matches what the
        // import wrote.
        run(rig.repository.addChapter({.title = QStringLiteral("后来写的")},
                                      rig.targetOf(QStringLiteral("b1"))));
        const QString before = rig.state();
        const LegacyMigrationFlowState prepared = run(rig.coordinator->prepare());
        QVERIFY(prepared.hasCompletedLocalMigration);
        // The final argument asks for a replacement of the earlier import. Without it the run
        // would be expected to report alreadyCompleted, as in the tests above.
        QCOMPARE(failureCodeOf(rig.coordinator->importAfterExplicitConfirmation(*prepared.planFingerprint,
                                                                                *prepared.sessionId, true)),
                 QStringLiteral("legacy_import_replaced_work_changed"));
        QCOMPARE(rig.coordinator->state().lastErrorCode,
                 std::optional<QString>("legacy_import_replaced_work_changed"));
        QVERIFY(!rig.coordinator->state().hasCompletedLocalMigration);
        QCOMPARE(rig.state(), before);
    }

    // The counterpart of the refusal above: nothing was written after the import, so the
    // replacement may go ahead. Three works remain, 1 own plus 2 imported; keeping the old copies
    // as well would make 5.
    void anUnchangedImportIsReplaced() {
        CoordinatorRig rig;
        const QString own = rig.ownWork();
        rig.confirm(run(rig.coordinator->prepare()));
        const LegacyMigrationFlowState prepared = run(rig.coordinator->prepare());
        QVERIFY(prepared.hasCompletedLocalMigration);
        const LegacyMigrationFlowState completed = rig.confirm(prepared, true);
        // A replacement reports materialized, not alreadyCompleted, because the works really are
        // written again.
        QCOMPARE(completed.materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::materialized));
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 3);
        // The total alone would not show which works survived, so the author's own is looked up by
        // id.
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works WHERE id = '") + own +
                           QStringLiteral("'")),
                 1);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QUILLORY_TEST_CLASS(LegacyMigrationCoordinatorTest)
#include "legacy_migration_coordinator_test.moc"
