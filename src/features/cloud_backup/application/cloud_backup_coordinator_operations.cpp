// The coordinator's operations for screens and the hand-off: each queued
// body starts by requiring an account and re-checks after every wait that
// the account and session are still the ones it started with.

#include "features/cloud_backup/application/cloud_backup_coordinator.h"

#include "core/app_error.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_local_archive_store.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"

#include <exception>

namespace quillory::cloud_backup {

namespace {

// True for a row stopped by either quota code. resumeQuotaPaused uses it to pick works and
// resumeQuotaBody asks it again in the queue; a row without a paused reason gives false.
bool isQuotaPausedState(const CloudBackupWorkState& state) {
    return state.pausedReason && (*state.pausedReason == u"cloud_backup_quota_exceeded" ||
                                  *state.pausedReason == u"cloud_backup_quota_unavailable");
}

// Ends the calling coroutine with a StateError that carries the code as its message. It never
// returns, so callers can dereference an optional right after the check that called it.
[[noreturn]] void refuse(const char* code) {
    throw StateError(QString::fromLatin1(code));
}

}  // namespace

// The lambda is no coroutine itself: it calls enableBody, whose frame takes its own copy of the
// id, and hands back the task. The body therefore does not depend on the lambda's captures while
// it is suspended. The other queued operations are built the same way.
QCoro::Task<void> CloudBackupCoordinator::enable(QString workId) {
    QCoro::Task<void> queued = serial([this, workId] { return enableBody(workId); });
    co_await std::move(queued);
}

QCoro::Task<void> CloudBackupCoordinator::enableBody(QString workId) {
    // The account is read when the body gets its turn in the queue, not when the screen made the
    // call. When nobody is signed in, the operation fails here, before anything is read or
    // written.
    const QString account = requireAccount();
    remember(account, workId);
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> stored = co_await std::move(reading);
    // A work without a row starts from the initial state. An existing row keeps its revision
    // token, content hash and deletion generation, so switching a work on again continues from the
    // revision it last knew.
    CloudBackupWorkState state = stored.value_or(initialState(account, workId));
    state.enabled = true;
    // Whatever paused the work before, such as a quota code or cloud_backup_later, is cleared by
    // switching it on.
    state.pausedReason.reset();
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
    // The old conflict goes once the row is written, so useLocal and useCloud refuse until a new
    // one is remembered. If the write throws, the conflict is still there.
    conflicts_.remove(workKey(account, workId));
    // Passes false for manual and leaves allowMetered at its default of false, unlike backupNow,
    // so this first run gets no permission for metered networks from the caller.
    QCoro::Task<void> running = runBackup(account, false, workId);
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupCoordinator::disable(QString workId) {
    // A running upload of the work gives way at its next step.
    cancelWork(workId);
    QCoro::Task<void> queued = serial([this, workId] { return disableBody(workId); });
    co_await std::move(queued);
}

// Only the enabled flag changes. The revision token, the hash and a remembered conflict stay, and
// a work that has no row is left without one.
QCoro::Task<void> CloudBackupCoordinator::disableBody(QString workId) {
    const QString account = requireAccount();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    if (!state) co_return;
    state->enabled = false;
    QCoro::Task<void> writing = states->write(*state);
    co_await std::move(writing);
}

QCoro::Task<void> CloudBackupCoordinator::backupNow(QString workId, bool allowMetered) {
    QCoro::Task<void> queued = serial([this, workId, allowMetered] { return backupNowBody(workId, allowMetered); });
    co_await std::move(queued);
}

// Goes straight to a manual run without touching the row first. An enabled flag or paused reason
// left by an earlier operation is still in the row when runBackup starts.
QCoro::Task<void> CloudBackupCoordinator::backupNowBody(QString workId, bool allowMetered) {
    const QString account = requireAccount();
    QCoro::Task<void> running = runBackup(account, true, workId, allowMetered);
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupCoordinator::later(QString workId) {
    QCoro::Task<void> queued = serial([this, workId] { return laterBody(workId); });
    co_await std::move(queued);
}

// Overwrites any earlier paused reason but keeps the work enabled and its conflict remembered, so
// the author can still settle it later with useLocal or useCloud.
QCoro::Task<void> CloudBackupCoordinator::laterBody(QString workId) {
    const QString account = requireAccount();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    if (!state) co_return;
    state->pausedReason = QStringLiteral("cloud_backup_later");
    QCoro::Task<void> writing = states->write(*state);
    co_await std::move(writing);
}

// Answers at once from memory, outside the queue. The key holds account and work, so a conflict of
// another account is not found after a switch. The caller gets a copy, which stays valid when the
// table changes.
std::optional<CloudBackupConflict> CloudBackupCoordinator::conflictFor(const QString& workId) const {
    const std::optional<QString> account = accountId();
    if (!account) return std::nullopt;
    const auto found = conflicts_.constFind(workKey(*account, workId));
    if (found == conflicts_.constEnd()) return std::nullopt;
    return *found;
}

QCoro::Task<void> CloudBackupCoordinator::useLocal(QString workId, bool allowMetered,
                                                   std::optional<QString> seenRevisionToken) {
    QCoro::Task<void> queued = serial([this, workId, allowMetered, seenRevisionToken] {
        return useLocalBody(workId, allowMetered, seenRevisionToken);
    });
    co_await std::move(queued);
}

// Settles a conflict in favour of this device, provided the server still holds what the author was
// shown. It asks the server again, compares, and then either remembers a fresh conflict or rebases
// the row and uploads.
QCoro::Task<void> CloudBackupCoordinator::useLocalBody(QString workId, bool allowMetered,
                                                       std::optional<QString> seenRevisionToken) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    // Held by value across the waits below, because pauseConflict and other code may change
    // conflicts_ while this body is suspended.
    const std::optional<CloudBackupConflict> conflict = conflictFor(workId);
    if (!conflict) refuse("cloud_backup_conflict_not_available");
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(account, generation);

    const std::optional<CloudBackupRemoteWork>& shown = conflict->remoteWork;
    const std::optional<QString> recordToken = record ? record->revisionToken : std::nullopt;
    const std::optional<QString> shownToken = shown ? shown->revisionToken : std::nullopt;
    // A missing record gives an empty optional, which differs from a record with generation 0. The
    // comparison below can thus tell "no record" from "a record without a revision", although both
    // have an empty token.
    const std::optional<qint64> recordGeneration = record ? std::optional(record->deletionGeneration) : std::nullopt;
    const std::optional<qint64> shownGeneration = shown ? std::optional(shown->deletionGeneration) : std::nullopt;
    // Three views must agree: the server now, the token the screen passed in and the remembered
    // conflict. If the author saw r5 and the server has moved on to r6, nothing is uploaded; the
    // r6 record becomes the new conflict and the author must decide again. When there is no
    // record, no seen token and no shown record, they agree and the run goes on.
    if (recordToken != seenRevisionToken || recordToken != shownToken || recordGeneration != shownGeneration) {
        QCoro::Task<void> pausing = pauseConflict(account, QStringLiteral("cloud_backup_confirmation_stale"), record,
                                                  conflict->localState, workId);
        co_await std::move(pausing);
        co_return;
    }
    // The server's current revision becomes the base and no content is known
    // to be there, so the run uploads this device's content on top of it.
    CloudBackupWorkState state = conflict->localState;
    // Without a record there is no generation to adopt, so the one in the local state stays.
    if (record) state.deletionGeneration = record->deletionGeneration;
    state.revisionToken = recordToken;
    state.contentHash.reset();
    state.pausedReason.reset();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<void> writing = states->write(state);
    // The row must be stored before the run starts, since runBackup is given only the account and
    // the work, not this state.
    co_await std::move(writing);
    conflicts_.remove(workKey(account, workId));
    QCoro::Task<void> running = runBackup(account, true, workId, allowMetered);
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupCoordinator::useCloud(QString workId) {
    QCoro::Task<void> queued = serial([this, workId] { return useCloudBody(workId); });
    co_await std::move(queued);
}

// Settles a conflict in favour of the server: downloads the archive, confirms that it belongs to
// the revision the author was shown, restores it and records that revision as the new base. It
// needs a conflict with a revision token, which inspectForRestore can provide for a work that has
// no real disagreement.
QCoro::Task<void> CloudBackupCoordinator::useCloudBody(QString workId) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    const std::optional<CloudBackupConflict> conflict = conflictFor(workId);
    if (!conflict || !conflict->remoteWork || !conflict->remoteWork->revisionToken) {
        refuse("cloud_backup_conflict_not_available");
    }
    const CloudBackupRemoteWork shown = *conflict->remoteWork;
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    const std::shared_ptr<CloudBackupEditorQuiescence> editors = services_.editors;
    const std::shared_ptr<CloudBackupLocalArchiveStore> archives = services_.archives;
    // Open editors are waited for before the local content gets replaced; the restore further down
    // must not run ahead of this.
    QCoro::Task<void> flushing = editors->waitForQuiescence(workId);
    co_await std::move(flushing);
    ensureCurrent(account, generation);
    QCoro::Task<PortableWorkBackupArchive> downloading = remote->readArchive(workId);
    PortableWorkBackupArchive archive = co_await std::move(downloading);
    ensureCurrent(account, generation);
    // The record is asked for after the download on purpose. If r5 was shown and r6 arrived while
    // the archive was being read, the tokens differ here and the archive is dropped. Asked before
    // the download, that change would go unnoticed.
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(account, generation);
    if (!record || record->revisionToken != shown.revisionToken ||
        record->deletionGeneration != shown.deletionGeneration) {
        QCoro::Task<void> pausing = pauseConflict(account, QStringLiteral("cloud_backup_confirmation_stale"), record,
                                                  conflict->localState, workId);
        co_await std::move(pausing);
        co_return;
    }
    // Lets restore repeat the session check from inside its own work. The account and generation
    // are captured by value because the guard is moved out of this body.
    CloudBackupLocalArchiveStore::RestoreGuard guard = [this, account, generation] {
        ensureCurrent(account, generation);
    };
    QCoro::Task<void> restoring = archives->restore(std::move(archive), std::move(guard), workId);
    co_await std::move(restoring);
    ensureCurrent(account, generation);
    // The hash comes from the content this device holds after the restore, not from the server's
    // record, so later comparisons start from what is really here.
    QCoro::Task<QString> fingerprinting = currentFingerprint(workId);
    const QString fingerprint = co_await std::move(fingerprinting);
    ensureCurrent(account, generation);
    CloudBackupWorkState state = conflict->localState;
    state.deletionGeneration = shown.deletionGeneration;
    state.revisionToken = shown.revisionToken;
    state.contentHash = fingerprint;
    state.lastSuccessfulAt = now();
    state.pausedReason.reset();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
    conflicts_.remove(workKey(account, workId));
}

QCoro::Task<void> CloudBackupCoordinator::inspectForRestore(QString workId) {
    QCoro::Task<void> queued = serial([this, workId] { return inspectForRestoreBody(workId); });
    co_await std::move(queued);
}

// Remembers the server's record as a conflict with the reason cloud_backup_restore_requested and
// changes no content. The author then confirms with useCloud. A work without a local row gets the
// initial state, so this also works for one this device has not backed up.
QCoro::Task<void> CloudBackupCoordinator::inspectForRestoreBody(QString workId) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(account, generation);
    // A record may exist without a revision token, as after a deletion; there is nothing to
    // restore from it, so it is refused like a missing one.
    if (!record || !record->revisionToken) refuse("cloud_backup_not_found");
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> stored = co_await std::move(reading);
    ensureCurrent(account, generation);
    QCoro::Task<void> pausing = pauseConflict(account, QStringLiteral("cloud_backup_restore_requested"), record,
                                              stored.value_or(initialState(account, workId)), workId);
    co_await std::move(pausing);
}

QCoro::Task<void> CloudBackupCoordinator::deleteRemote(QString workId) {
    // Done outside the queue, as in disable: inside the body it would come only after a running
    // upload had already finished.
    cancelWork(workId);
    QCoro::Task<void> queued = serial([this, workId] { return deleteRemoteBody(workId); });
    co_await std::move(queued);
}

// Deletes on the server first and changes the row afterwards, so a failed deletion leaves the row
// and the conflict as they were. A row is written even when none was stored, to keep the new
// deletion generation.
QCoro::Task<void> CloudBackupCoordinator::deleteRemoteBody(QString workId) {
    const QString account = requireAccount();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> stored = co_await std::move(reading);
    const quint64 generation = sessionGeneration_;
    QCoro::Task<qint64> deleting = remote->deleteWork(workId);
    const qint64 deletionGeneration = co_await std::move(deleting);
    ensureCurrent(account, generation);
    CloudBackupWorkState state = stored.value_or(initialState(account, workId));
    state.enabled = false;
    state.deletionGeneration = deletionGeneration;
    // With neither a token nor the cloud_backup_deleted_remotely reason, the row no longer
    // qualifies for recreateAfterRemoteDeletion. enable is the way back, and it keeps the
    // generation stored here.
    state.revisionToken.reset();
    state.contentHash.reset();
    state.pausedReason = QStringLiteral("cloud_backup_deleted");
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
    conflicts_.remove(workKey(account, workId));
}

QCoro::Task<void> CloudBackupCoordinator::recreateAfterRemoteDeletion(QString workId, bool allowMetered,
                                                                      qint64 seenDeletionGeneration) {
    QCoro::Task<void> queued = serial([this, workId, allowMetered, seenDeletionGeneration] {
        return recreateBody(workId, allowMetered, seenDeletionGeneration);
    });
    co_await std::move(queued);
}

// Uploads a work anew after the server reported it deleted, if the author confirmed exactly that
// deletion. The local row is checked first, then the server, and only then is the row reset and a
// manual run started.
QCoro::Task<void> CloudBackupCoordinator::recreateBody(QString workId, bool allowMetered,
                                                       qint64 seenDeletionGeneration) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> stored = co_await std::move(reading);
    ensureCurrent(account, generation);
    // An empty paused reason compares unequal to the code. The second alternative accepts a row
    // that still carries the token of a revision, whatever its reason says.
    if (!stored || !(stored->pausedReason == u"cloud_backup_deleted_remotely" || stored->revisionToken)) {
        refuse("cloud_backup_deleted_choice_not_available");
    }
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(account, generation);
    // The server must still have a record without a revision, at the generation the author saw. If
    // the screen showed 3 and the server now says 4, or a new revision exists, the choice is stale
    // and a fresh conflict is remembered instead.
    if (!record || record->revisionToken || record->deletionGeneration != seenDeletionGeneration) {
        QCoro::Task<void> pausing =
            pauseConflict(account, QStringLiteral("cloud_backup_confirmation_stale"), record, *stored, workId);
        co_await std::move(pausing);
        co_return;
    }
    CloudBackupWorkState state = *stored;
    state.enabled = true;
    // The generation is part of the idempotency key. Moving from 2 to 3 gives the new upload a
    // different key even when the content is unchanged and the token is empty.
    state.deletionGeneration = seenDeletionGeneration;
    state.revisionToken.reset();
    state.contentHash.reset();
    state.pausedReason.reset();
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
    conflicts_.remove(workKey(account, workId));
    QCoro::Task<void> running = runBackup(account, true, workId, allowMetered);
    co_await std::move(running);
}

// Clears the quota pause of the account's works one by one, each in its own queue turn, so other
// operations can run in between. It starts no backup itself.
QCoro::Task<void> CloudBackupCoordinator::resumeQuotaPaused(QString accountId) {
    // Also returns when nobody is signed in, because an empty optional differs from any string.
    // The parameter hides the method of the same name, hence this->.
    if (this->accountId() != accountId) co_return;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::vector<CloudBackupWorkState>> listing = states->listForAccount(accountId);
    const std::vector<CloudBackupWorkState> listed = co_await std::move(listing);
    for (const CloudBackupWorkState& state : listed) {
        if (!isQuotaPausedState(state)) continue;
        const QString workId = state.workId;
        QCoro::Task<void> queued = serial([this, accountId, workId] { return resumeQuotaBody(accountId, workId); });
        co_await std::move(queued);
    }
}

QCoro::Task<void> CloudBackupCoordinator::resumeQuotaBody(QString accountId, QString workId) {
    if (this->accountId() != accountId) co_return;
    const quint64 generation = sessionGeneration_;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    // Read again because the listing was taken outside the queue. A work disabled, or paused for
    // another reason, since then is left alone.
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(accountId, workId);
    std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    ensureCurrent(accountId, generation);
    if (!state || !state->enabled || !isQuotaPausedState(*state)) co_return;
    state->pausedReason.reset();
    QCoro::Task<void> writing = states->write(*state);
    co_await std::move(writing);
}

// The queue carries no return value, so the body leaves its record in a shared slot that both
// sides keep alive. A body that was skipped or went stale ends without error and leaves the slot
// empty, which becomes cloud_backup_handoff_cancelled here.
QCoro::Task<CloudBackupRemoteWork> CloudBackupCoordinator::backupForHandoff(QString workId) {
    const auto result = std::make_shared<std::optional<CloudBackupRemoteWork>>();
    QCoro::Task<void> queued = serial([this, workId, result] { return handoffBody(workId, result); });
    co_await std::move(queued);
    if (!*result) refuse("cloud_backup_handoff_cancelled");
    const CloudBackupRemoteWork verified = **result;
    co_return verified;
}

// Backs up and verifies a work for the hand-off, switching it on for that time if needed. A row
// that was already enabled keeps its flag; a disabled or missing one counts as switched on here
// and is disabled again at the end.
QCoro::Task<void> CloudBackupCoordinator::handoffBody(QString workId,
                                                      std::shared_ptr<std::optional<CloudBackupRemoteWork>> result) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    // Refused before anything is written, so there is no flag to undo. Metered use is not allowed
    // here, and handoffVerify passes the same false to the run.
    if (!services_.platform->isForeground() || !networkAllowed(false, true)) {
        refuse("cloud_backup_network_not_allowed");
    }
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> stored = co_await std::move(reading);
    const bool switchedOn = !stored || !stored->enabled;
    if (switchedOn) {
        CloudBackupWorkState state = stored.value_or(initialState(account, workId));
        state.enabled = true;
        QCoro::Task<void> writing = states->write(state);
        co_await std::move(writing);
    }
    // co_await is not permitted inside a catch handler, so the error is kept, the flag is put back
    // with ordinary waits, and the error is thrown again afterwards. This also covers a run
    // abandoned because the session changed.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> verifying = handoffVerify(account, generation, workId, result);
        co_await std::move(verifying);
    } catch (...) {
        failure = std::current_exception();
    }
    // A work switched on only for the hand-off is switched off again, however it ended.
    if (switchedOn) {
        // The run may have stored a new token, hash or paused reason. Writing back the copy from
        // before the run would lose them, so the row is read afresh and only its flag changes. The
        // account is the one the body started with, even if another has signed in.
        QCoro::Task<std::optional<CloudBackupWorkState>> rereading = states->read(account, workId);
        std::optional<CloudBackupWorkState> again = co_await std::move(rereading);
        if (again) {
            again->enabled = false;
            QCoro::Task<void> writing = states->write(*again);
            co_await std::move(writing);
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// Runs a backup, then proves that the row, the server and the local content agree. The slot is
// filled only at the very end, so no unverified record reaches the caller.
QCoro::Task<void> CloudBackupCoordinator::handoffVerify(QString accountId, quint64 generation, QString workId,
                                                        std::shared_ptr<std::optional<CloudBackupRemoteWork>> result) {
    QCoro::Task<void> running = runBackup(accountId, true, workId, false);
    co_await std::move(running);
    ensureCurrent(accountId, generation);
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(accountId, workId);
    const std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    // The run records a failure in the row rather than throwing it, so the reason is read back and
    // passed to the caller as the error code.
    if (state && state->pausedReason) throw StateError(*state->pausedReason);
    const std::shared_ptr<CloudBackupEditorQuiescence> editors = services_.editors;
    // The author may have gone on writing during the upload. Waiting for the editors and taking
    // the fingerprint after the run makes such an edit count.
    QCoro::Task<void> flushing = editors->waitForQuiescence(workId);
    co_await std::move(flushing);
    ensureCurrent(accountId, generation);
    QCoro::Task<QString> fingerprinting = currentFingerprint(workId);
    const QString fingerprint = co_await std::move(fingerprinting);
    ensureCurrent(accountId, generation);
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(accountId, generation);
    // With r7 and hash h1 in the row and on the server, content h1 passes, while an edit made
    // during the upload gives h2 and fails. The token and hash must be present, since two empty
    // optionals would otherwise compare equal.
    const bool verified = record && record->revisionToken && state && state->revisionToken == record->revisionToken &&
                          state->contentHash && state->contentHash == record->contentHash &&
                          record->contentHash == fingerprint;
    if (!verified) refuse("cloud_backup_handoff_revision_not_verified");
    *result = record;
}

// Uses the same shared slot as backupForHandoff and the same code when the body did not finish.
QCoro::Task<QString> CloudBackupCoordinator::currentWorkContentHash(QString workId) {
    const auto result = std::make_shared<std::optional<QString>>();
    QCoro::Task<void> queued = serial([this, workId, result] { return contentHashBody(workId, result); });
    co_await std::move(queued);
    if (!*result) refuse("cloud_backup_handoff_cancelled");
    const QString hash = **result;
    co_return hash;
}

// Waits for the editors first so that the fingerprint covers their latest content. It neither asks
// the server nor reads the state row, but it still needs a signed-in account, and a session change
// during either wait leaves the slot empty.
QCoro::Task<void> CloudBackupCoordinator::contentHashBody(QString workId,
                                                          std::shared_ptr<std::optional<QString>> result) {
    const QString account = requireAccount();
    const quint64 generation = sessionGeneration_;
    const std::shared_ptr<CloudBackupEditorQuiescence> editors = services_.editors;
    QCoro::Task<void> flushing = editors->waitForQuiescence(workId);
    co_await std::move(flushing);
    ensureCurrent(account, generation);
    QCoro::Task<QString> fingerprinting = currentFingerprint(workId);
    const QString fingerprint = co_await std::move(fingerprinting);
    ensureCurrent(account, generation);
    *result = fingerprint;
}

}  // namespace quillory::cloud_backup
