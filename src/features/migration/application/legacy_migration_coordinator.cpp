/*
 * Turns a saved backup into two plans, holds them as one prepared session and writes them only
 * when the caller names that session's id and fingerprint. `prepare` fills `session_`;
 * `importAfterExplicitConfirmation` checks against it and hands a copy to `importSession`, where
 * the mapping from legacy to new work ids decides which people can follow. Preparing, importing
 * and cancelling share `busy_`, and state changes go through `emitState`. Decoding and planning
 * run on a pool thread that sees only copies. A failure becomes a code in the failed state and is
 * then rethrown as it was.
 */
#include "features/migration/application/legacy_migration_coordinator.h"

#include "core/thread_pool_future.h"
#include "features/migration/data/legacy_import_files.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"

#include <QCoroFuture>
#include <QCryptographicHash>

namespace quillory::migration {
namespace {

using FlowStage = LegacyMigrationFlowStage;
using CoordinatorFailure = LegacyMigrationCoordinatorException;

QString legacyMigrationSha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Holds the busy flag for one operation and clears it however the operation ends.
class LegacyMigrationBusyHold {
public:
    // A refusal throws before the object exists, so the destructor does not run and the flag of
    // the operation already under way stays set.
    explicit LegacyMigrationBusyHold(bool& busy) : busy_(busy) {
        if (busy_) throw CoordinatorFailure(CoordinatorFailure::kOperationPending);
        busy_ = true;
    }
    // A copy would clear the flag when it died, while the first holder was still working.
    LegacyMigrationBusyHold(const LegacyMigrationBusyHold&) = delete;
    LegacyMigrationBusyHold& operator=(const LegacyMigrationBusyHold&) = delete;
    ~LegacyMigrationBusyHold() { busy_ = false; }

private:
    // Refers to the coordinator's own member, so the coordinator has to outlive the hold.
    bool& busy_;
};

// Every ready work's legacy id to the id it was written under.
LegacyCompletedWorkMapping legacyReadyWorkMapping(const LegacyImportPlan& plan) {
    // Blocked works get no entry, and a work without an entry later loses its people in
    // `_peoplePlanForAvailableWorks`.
    LegacyCompletedWorkMapping mapping;
    for (const LegacyWorkImportPlan& work : plan.works()) {
        if (work.status == LegacyImportWorkStatus::ready)
            mapping.insert(work.legacyWorkId, work.targetWorkId);
    }
    return mapping;
}

}  // namespace

// The archive read back and both plans, made off the event loop.
struct LegacyMigrationCoordinator::Plans {
    LegacyImportPlan works;
    LegacyPeopleImportPlan people;
};

LegacyMigrationCoordinator::LegacyMigrationCoordinator(
    std::shared_ptr<LegacyMigrationExportService> exportService,
    std::shared_ptr<LegacyImportMaterializer> importMaterializer,
    std::shared_ptr<LegacyImportMaterializer> receiptReader,
    std::shared_ptr<LegacyPeopleMaterializer> peopleMaterializer, LegacyBackupArchiveCodec codec)
    : exportService_(std::move(exportService)),
      importMaterializer_(std::move(importMaterializer)),
      receiptReader_(std::move(receiptReader)),
      peopleMaterializer_(std::move(peopleMaterializer)),
      codec_(codec) {}

// The state is stored before the signal goes out, so a slot that calls `state()` sees the new one.
// Slots run while the operation still holds `busy_`: one that starts the import directly from the
// awaitingConfirmation signal is refused as pending and has to wait until `prepare` has returned.
void LegacyMigrationCoordinator::emitState(LegacyMigrationFlowState state) {
    state_ = std::move(state);
    if (!disposed_) Q_EMIT states(state_);
}

// Session id, fingerprint and backup place come from the session, so the importing, completed and
// failed states of an import all carry them. The result fields and the error code are left for the
// caller to fill.
LegacyMigrationFlowState LegacyMigrationCoordinator::sessionState(const Session& session,
                                                                  LegacyMigrationFlowStage stage) {
    LegacyMigrationFlowState state;
    state.stage = stage;
    state.sessionId = session.sessionId;
    state.planFingerprint = session.planFingerprint;
    state.backupDisplayName = session.exported.receipt.displayName();
    state.backupRelativePath = session.exported.receipt.relativePath();
    const LegacyImportConservation& counts = session.workPlan.conservation();
    state.sourceWorkCount = counts.sourceWorkCount;
    state.readyWorkCount = counts.readyWorkCount;
    state.blockedWorkCount = counts.blockedWorkCount;
    // Chapters of blocked works count too if the plan lists them; the status is not looked at
    // here.
    for (const LegacyWorkImportPlan& work : session.workPlan.works())
        state.chapterCount += work.chapters.size();
    return state;
}

// The saved time is part of the text, so the same data exported at two different times yields the
// same plan fingerprint but two session ids, and a confirmation for the first export does not fit
// the second.
QString LegacyMigrationCoordinator::_sessionId(const QString& planFingerprint,
                                               const LegacyBackupDownloadsReceipt& receipt) {
    return legacyMigrationSha256(planFingerprint + u'|' + receipt.uri() + u'|' +
                                 receipt.savedAt().toUtcText())
        .left(24);
}

// Exports, decodes, plans and looks for an earlier receipt, in that order, and stores the session
// only when all four have succeeded. Any failure after the busy check leaves no session behind.
QCoro::Task<LegacyMigrationFlowState> LegacyMigrationCoordinator::prepare() {
    // Declared before the hold so that it is destroyed after it: the hold's destructor writes to
    // `busy_`, which must still exist.
    const std::shared_ptr<LegacyMigrationCoordinator> self = shared_from_this();
    // Taken before the session is dropped, so a refused call leaves the earlier session and the
    // state alone.
    const LegacyMigrationBusyHold hold(busy_);
    // From here the earlier confirmation is void, even if this preparation fails.
    session_.reset();
    emitState(LegacyMigrationFlowState{.stage = FlowStage::exportingBackup});
    std::exception_ptr failure;
    try {
        QCoro::Task<LegacyMigrationDurableExport> exporting = exportService_->exportToDownloads();
        LegacyMigrationDurableExport exported = co_await exporting;
        // The plans come from what the archive decodes to, not from the captured snapshot, so the
        // user confirms what the saved backup really holds. The task captures copies and no
        // `this`.
        QFuture<Plans> planning = runOnThreadPool<Plans>([codec = codec_, archive = exported.package.bytes] {
            const DecodedLegacyBackup decoded = codec.decode(archive);
            const LegacyBackupSource& source = decoded.manifest.source();
            return Plans{LegacyImportPreflightPlanner().build(decoded.payload, source),
                         LegacyPeoplePreflightPlanner().build(decoded.payload, source)};
        });
        Plans plans = co_await planning;
        // Both plans go into the hash, so a change in the people alone also invalidates a
        // confirmation.
        const QString planFingerprint =
            legacyMigrationSha256(plans.works.fingerprint() + u'|' + plans.people.fingerprint());
        const QString sessionId = _sessionId(planFingerprint, exported.receipt);
        // An existing receipt does not stop the preparation, it only sets a flag in the state. An
        // exception from this read does fail it, unlike in `hasCompletedLocalMigration`.
        QCoro::Task<std::optional<LegacyCompletedWorkMapping>> reading =
            receiptReader_->readCompletedWorkMapping();
        const std::optional<LegacyCompletedWorkMapping> completed = co_await reading;
        // The moves empty `exported` and `plans`, so the id and the fingerprint have to be
        // computed before this point.
        session_ = Session{sessionId, std::move(exported), std::move(plans.works), std::move(plans.people),
                           planFingerprint};
        LegacyMigrationFlowState state = sessionState(*session_, FlowStage::awaitingConfirmation);
        state.hasCompletedLocalMigration = completed.has_value();
        emitState(state);
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    session_.reset();
    // This state carries only the code. It names no backup, even when the export had succeeded and
    // a later step failed.
    emitState(LegacyMigrationFlowState{.stage = FlowStage::failed, .lastErrorCode = _failureCode(failure)});
    std::rethrow_exception(failure);
}

// The checks run before the busy flag is tried. During `prepare` the session is empty, so a
// confirmation gets the mismatch error; during an import the session is still there, so a repeated
// confirmation passes the checks and is refused as pending.
QCoro::Task<LegacyMigrationFlowState> LegacyMigrationCoordinator::importAfterExplicitConfirmation(
    QString planFingerprint, QString sessionId, bool replaceCompletedLocalMigration) {
    if (!session_ || session_->sessionId != sessionId || session_->planFingerprint != planFingerprint) {
        throw CoordinatorFailure(CoordinatorFailure::kConfirmationMismatch);
    }
    // People alone are never imported: a plan with 0 ready works stops here whatever its people
    // plan holds.
    if (session_->workPlan.conservation().readyWorkCount < 1)
        throw CoordinatorFailure(CoordinatorFailure::kNoReadyWorks);
    // `importSession` takes the session by value, so its work does not depend on `session_`, which
    // it clears before building nothing more from it.
    QCoro::Task<LegacyMigrationFlowState> importing =
        importSession(*session_, replaceCompletedLocalMigration);
    co_return co_await importing;
}

// Settles the work mapping first, then writes the people against it. Without a receipt the works
// are written; with one and `replace` they are replaced; with one and no `replace` they are left
// alone and the stored mapping is used. The last case lets a retry after a failed people step go
// straight to the people.
QCoro::Task<LegacyMigrationFlowState> LegacyMigrationCoordinator::importSession(Session session,
                                                                                bool replace) {
    const std::shared_ptr<LegacyMigrationCoordinator> self = shared_from_this();
    const LegacyMigrationBusyHold hold(busy_);
    emitState(sessionState(session, FlowStage::importing));
    std::exception_ptr failure;
    try {
        // Read afresh, since the answer from `prepare` may be out of date by the time the user
        // confirms.
        QCoro::Task<std::optional<LegacyCompletedWorkMapping>> reading =
            receiptReader_->readCompletedWorkMapping();
        std::optional<LegacyCompletedWorkMapping> mapping = co_await reading;
        // Holds for the path that writes no works: a receipt exists and no replacement was asked
        // for.
        LegacyImportMaterializationStatus status = LegacyImportMaterializationStatus::alreadyCompleted;
        if (!mapping) {
            QCoro::Task<LegacyImportMaterializationResult> writing =
                importMaterializer_->materialize(session.workPlan);
            const LegacyImportMaterializationResult written = co_await writing;
            status = written.status;
            // The materializer found a completed import although the read above saw none. The
            // works then stand under that import's ids, so the mapping must come from its receipt
            // and not from this plan's target ids.
            if (status == LegacyImportMaterializationStatus::alreadyCompleted) {
                QCoro::Task<std::optional<LegacyCompletedWorkMapping>> again =
                    receiptReader_->readCompletedWorkMapping();
                mapping = co_await again;
                if (!mapping) throw CoordinatorFailure(CoordinatorFailure::kMappingUnavailable);
            } else {
                mapping = legacyReadyWorkMapping(session.workPlan);
            }
        } else if (replace) {
            QCoro::Task<LegacyImportMaterializationResult> replacing =
                importMaterializer_->replaceCompletedImport(session.workPlan);
            const LegacyImportMaterializationResult replaced = co_await replacing;
            status = replaced.status;
            // Overwrites the mapping of the replaced import; keeping it would link the people to
            // the old work ids.
            mapping = legacyReadyWorkMapping(session.workPlan);
        }
        // People of works without a new id are dropped here, so the people step never sees a work
        // that it cannot attach to.
        const LegacyPeopleImportPlan narrowed = _peoplePlanForAvailableWorks(session.peoplePlan, *mapping);
        const LegacyPeopleWorkLinks links = _peopleWorkLinks(narrowed, *mapping);
        QCoro::Task<LegacyPeopleMaterializationResult> people =
            peopleMaterializer_->materialize(narrowed, links);
        const LegacyPeopleMaterializationResult peopleResult = co_await people;
        const LegacyPeopleMaterializationStatus peopleStatus = peopleResult.status;
        LegacyMigrationFlowState state = sessionState(session, FlowStage::completed);
        state.materializationStatus = status;
        state.peopleMaterializationStatus = peopleStatus;
        // Cleared before the signal, so a used confirmation no longer matches anything when
        // listeners hear of the completion.
        session_.reset();
        emitState(state);
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    // The session stays, so the same confirmation can be retried.
    LegacyMigrationFlowState failed = sessionState(session, FlowStage::failed);
    failed.lastErrorCode = _failureCode(failure);
    emitState(failed);
    std::rethrow_exception(failure);
}

// Refused during an import, so the session cannot be withdrawn while its works are being written.
void LegacyMigrationCoordinator::cancelPreparedMigration(const QString& sessionId) {
    if (busy_) throw CoordinatorFailure(CoordinatorFailure::kOperationPending);
    if (!session_ || session_->sessionId != sessionId)
        throw CoordinatorFailure(CoordinatorFailure::kSessionNotFound);
    // Copied because the receipt lives inside the session that the next line destroys.
    const LegacyBackupDownloadsReceipt receipt = session_->exported.receipt;
    session_.reset();
    emitState(LegacyMigrationFlowState{.stage = FlowStage::cancelled,
                                       .backupDisplayName = receipt.displayName(),
                                       .backupRelativePath = receipt.relativePath()});
}

// Takes no busy hold of its own: `prepare` and the import each take it, and one held here would
// make both refuse.
QCoro::Task<LegacyMigrationFlowState> LegacyMigrationCoordinator::importForDirectUpgrade() {
    const std::shared_ptr<LegacyMigrationCoordinator> self = shared_from_this();
    QCoro::Task<LegacyMigrationFlowState> preparing = prepare();
    const LegacyMigrationFlowState prepared = co_await preparing;
    if (prepared.readyWorkCount != 0) {
        // Both optionals are set, because `prepare` returns a state built by `sessionState`.
        // `replaceCompletedLocalMigration` stays false, so an earlier completed import is kept and
        // only the people step runs on top of it.
        QCoro::Task<LegacyMigrationFlowState> importing =
            importAfterExplicitConfirmation(*prepared.planFingerprint, *prepared.sessionId);
        co_return co_await importing;
    }
    // Nothing to write; the session stays held.
    LegacyMigrationFlowState completed;
    // Ready works and chapters stay 0 and both materialization results stay empty, which tells
    // this outcome from a real import.
    completed.stage = FlowStage::completed;
    completed.sessionId = prepared.sessionId;
    completed.planFingerprint = prepared.planFingerprint;
    completed.backupDisplayName = prepared.backupDisplayName;
    completed.backupRelativePath = prepared.backupRelativePath;
    completed.sourceWorkCount = prepared.sourceWorkCount;
    completed.blockedWorkCount = prepared.blockedWorkCount;
    emitState(completed);
    co_return completed;
}

// Only materialization errors are read as yes; any other exception reaches the caller.
QCoro::Task<bool> LegacyMigrationCoordinator::hasCompletedLocalMigration() {
    const std::shared_ptr<LegacyMigrationCoordinator> self = shared_from_this();
    bool completed = true;
    try {
        QCoro::Task<std::optional<LegacyCompletedWorkMapping>> reading =
            receiptReader_->readCompletedWorkMapping();
        const std::optional<LegacyCompletedWorkMapping> mapping = co_await reading;
        completed = mapping.has_value();
    } catch (const LegacyImportMaterializationException&) {
        // A damaged or changed receipt still means a migration happened.
        completed = true;
    }
    co_return completed;
}

// The weak pointer lets the check outlive the coordinator without keeping it alive. Once locked,
// the shared pointer sits in the coroutine frame and holds the coordinator until the answer is
// there. The capture is read only before the first suspension, so the function object may go away
// while the task waits.
LegacyMigrationCoordinator::CompletedCheck LegacyMigrationCoordinator::completedCheck() {
    return [weak = weak_from_this()]() -> QCoro::Task<bool> {
        const std::shared_ptr<LegacyMigrationCoordinator> coordinator = weak.lock();
        if (!coordinator) co_return false;
        QCoro::Task<bool> asking = coordinator->hasCompletedLocalMigration();
        co_return co_await asking;
    };
}

// Keeps the works named in the mapping, in plan order, and recounts from them. With 10 source
// actors and kept works holding 6, mapped becomes 6 and retained 4, so the two still add up to the
// source count. The issues are passed on whole, including those of dropped works.
LegacyPeopleImportPlan LegacyMigrationCoordinator::_peoplePlanForAvailableWorks(
    const LegacyPeopleImportPlan& plan, const LegacyCompletedWorkMapping& mapping) {
    QList<LegacyPeopleWorkImportPlan> kept;
    QStringList keptIds;
    qint64 actors = 0;
    qint64 relationships = 0;
    for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
        if (!mapping.contains(work.legacyWorkId)) continue;
        kept.append(work);
        keptIds.append(work.legacyWorkId);
        actors += work.characters.size();
        relationships += work.relationships.size();
    }
    LegacyPeopleImportConservation counts = plan.conservation();
    counts.mappedActorCount = actors;
    counts.retainedActorCount = counts.sourceActorCount - actors;
    counts.mappedRelationshipCount = relationships;
    counts.retainedRelationshipCount = counts.sourceRelationshipCount - relationships;
    // The kept ids enter the hash, so the same plan narrowed to other works gets another
    // fingerprint: keeping w1 and w3 hashes "<plan fingerprint>|w1|w3".
    return LegacyPeopleImportPlan(counts,
                                  legacyMigrationSha256(plan.fingerprint() + u'|' + keptIds.join(u'|')),
                                  plan.issues(), plan.source(), std::move(kept));
}

LegacyPeopleWorkLinks LegacyMigrationCoordinator::_peopleWorkLinks(
    const LegacyPeopleImportPlan& narrowed, const LegacyCompletedWorkMapping& mapping) {
    LegacyPeopleWorkLinks links;
    const LegacyPeopleImportConservation& counts = narrowed.conservation();
    // Counts decide, not works: kept works with no actors and no relationships at all need no
    // links, and their targets are not checked.
    if (counts.mappedActorCount < 1 && counts.mappedRelationshipCount < 1) return links;
    for (const LegacyPeopleWorkImportPlan& work : narrowed.works()) {
        const QString target = mapping.value(work.legacyWorkId);
        // After the narrowing each work has an entry, so in the import this catches an entry with
        // an empty id.
        if (target.isEmpty()) throw CoordinatorFailure(CoordinatorFailure::kWorkMappingMissing);
        links.insert(work.legacyWorkId, target);
    }
    return links;
}

// Rethrows to sort the failure by type. The first matching handler wins, so a type derived from
// another one listed has to stand above it. The pointer must not be null; both callers pass one
// filled in a handler.
QString LegacyMigrationCoordinator::_failureCode(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const LegacySnapshotExtractionException&) {
        return QStringLiteral("backup_validation_failed");
    } catch (const LegacyBackupContractException&) {
        return QStringLiteral("backup_validation_failed");
    } catch (const LegacyBackupCodecException&) {
        return QStringLiteral("backup_validation_failed");
    } catch (const LegacyPeoplePreflightException&) {
        return QStringLiteral("people_preflight_failed");
    } catch (const LegacyImportPreflightException&) {
        return QStringLiteral("preflight_failed");
    } catch (const LegacyPeopleMaterializationException& error) {
        // Errors with a code of their own pass it through, here and in the next three handlers;
        // the others are folded into a fixed code.
        return error.code();
    } catch (const LegacyImportMaterializationException& error) {
        return error.code();
    } catch (const LegacyImportFileException& error) {
        return error.code();
    } catch (const LegacyMigrationCoordinatorException& error) {
        return error.code();
    } catch (const LegacyMigrationExportException&) {
        return QStringLiteral("backup_export_failed");
    } catch (...) {
        return QStringLiteral("unexpected_migration_failure");
    }
}

}  // namespace quillory::migration

#include "moc_legacy_migration_coordinator.cpp"
