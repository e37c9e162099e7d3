/*
 * Backs up an account's works to the server and decides when a work may be sent and what a failure
 * leads to. A recheck queues a turn per work through serial; the turn clears a passing pause, then
 * runBackup applies its guards and repeats uploadOnce until it succeeds, goes stale or runs out of
 * attempts. The stored work state carries revision token, content hash, times and pausedReason to
 * the next run. Session and work generations tell a waiting task that its account or work has
 * moved on. State is read, changed and written back whole, which relies on holding the queue turn.
 */
#include "features/cloud_backup/application/cloud_backup_coordinator.h"

#include "core/async_fifo_mutex.h"
#include "core/clock.h"
#include "core/sha256_digest.h"
#include "core/single_shot_timer.h"
#include "core/spawn_logged.h"
#include "core/timer_delay.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_local_archive_store.h"
#include "features/cloud_backup/application/cloud_backup_platform_adapter.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/user/application/user_session_controller.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace quillory::cloud_backup {

namespace {

// Thrown by a task that went stale; the queue and the run swallow it.
class CloudBackupCancelled final : public std::exception {};

// Paused reasons that a recheck in the foreground on an unmetered network clears.
bool isTransientPause(const QString& reason) {
    return reason == u"network_failed" || reason == u"cloud_backup_retry_exhausted" ||
           reason == u"cloud_backup_session_expired";
}

// These two codes survive pauseReasonFor even on a 5xx answer, so a recheck does not clear them as
// transient.
bool isQuotaPause(const QString& reason) {
    return reason == u"cloud_backup_quota_exceeded" || reason == u"cloud_backup_quota_unavailable";
}

// A server fault (5xx) is transient: it pauses with the retry reason, which
// the next recheck clears, instead of the server's own code, which only the
// author could.
QString pauseReasonFor(const CloudBackupRemoteException& error) {
    // A 503 with an ordinary code becomes the retry reason, while 507 and the quota codes keep
    // their own. An error without a status counts as 0 and also keeps its code.
    const int status = error.status().value_or(0);
    if (status >= 500 && status != 507 && !isQuotaPause(error.code()) &&
        error.code() != u"cloud_backup_session_expired") {
        return QStringLiteral("cloud_backup_retry_exhausted");
    }
    return error.code();
}

// Unlocks the queue when the task leaves, however it leaves.
class CloudBackupQueueTurn {
public:
    // Must be built only once the lock is held, since the destructor unlocks unconditionally. The
    // shared pointer keeps the mutex alive when the coordinator is destroyed during a turn.
    explicit CloudBackupQueueTurn(std::shared_ptr<AsyncFifoMutex> queue) : queue_(std::move(queue)) {}
    ~CloudBackupQueueTurn() { queue_->unlock(); }
    CloudBackupQueueTurn(const CloudBackupQueueTurn&) = delete;
    CloudBackupQueueTurn& operator=(const CloudBackupQueueTurn&) = delete;

private:
    std::shared_ptr<AsyncFifoMutex> queue_;
};

// How one attempt ended. The catch blocks only note it, because co_await is not allowed inside a
// handler; the waiting and state writing follow after them.
enum class AttemptEnd { done, cancelled, remote, other };

}  // namespace

CloudBackupCoordinator::CloudBackupCoordinator(CloudBackupCoordinatorServices services,
                                               CloudBackupCoordinatorSettings settings, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      settings_(std::move(settings)),
      queue_(std::make_shared<AsyncFifoMutex>()) {
    // The three services below may be left empty by the caller; later code uses them without a
    // null check.
    if (!settings_.clock) settings_.clock = std::make_shared<SystemClock>();
    if (!settings_.delays) settings_.delays = std::make_shared<QtSingleShotTimer>();
    if (!settings_.newUuid) settings_.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    // Set before connecting, so that a first change signal for the same account is not taken for
    // an account switch.
    currentAccountId_ = accountId();
    connect(services_.session.get(), &user::UserSessionController::changed, this,
            &CloudBackupCoordinator::handleSessionChanged);
    connect(services_.platform.get(), &CloudBackupPlatformAdapter::changed, this, [this] {
        spawnLogged(recheckDueWork(), QStringLiteral("[CloudBackup] recheck after a platform change failed: "));
    });
}

// The flag is shared with suspended coroutines, which hold their own copy of the pointer and read
// it after a wait before touching members.
CloudBackupCoordinator::~CloudBackupCoordinator() { *alive_ = false; }

// ---- session, generations and the queue ----

std::optional<QString> CloudBackupCoordinator::accountId() const {
    const user::UserSessionState& state = services_.session->state();
    if (!state.isAuthenticated() || !state.identity) return std::nullopt;
    return state.identity->id;
}

QString CloudBackupCoordinator::requireAccount() const {
    const std::optional<QString> account = accountId();
    if (!account) throw StateError(QStringLiteral("cloud_backup_auth_required"));
    return *account;
}

// The NUL keeps pairs apart that plain joining would merge: "a" + "bc" and "ab" + "c" give
// different keys.
QString CloudBackupCoordinator::workKey(const QString& accountId, const QString& workId) const {
    return accountId + QChar(u'\0') + workId;
}

QDateTime CloudBackupCoordinator::now() const {
    return QDateTime::fromMSecsSinceEpoch(settings_.clock->nowMs(), Qt::UTC);
}

QCoro::Task<void> CloudBackupCoordinator::serial(std::function<QCoro::Task<void>()> action) {
    // Account and generation are taken before the wait for the lock, so an action queued under one
    // session is dropped if its turn comes under another.
    const std::optional<QString> account = accountId();
    const quint64 generation = sessionGeneration_;
    const std::shared_ptr<AsyncFifoMutex> queue = queue_;
    const std::shared_ptr<bool> alive = alive_;
    co_await queue->lock();
    const CloudBackupQueueTurn turn(queue);
    if (!*alive) co_return;
    // Without an account at queueing time there is nothing to compare, and the action runs; the
    // actions queued here look up the account themselves.
    if (account && !isCurrent(*account, generation)) co_return;
    try {
        // The action lives in this coroutine's frame, so its captures last until the awaited task
        // ends. Cancellation ends the turn quietly; other exceptions reach the caller, and the
        // turn unlocks either way.
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (const CloudBackupCancelled&) {
    }
}

// The id alone is not enough: after switching from A to B and back to A the id matches again, but
// the generation has risen by two, so work begun in the first session stays stale.
bool CloudBackupCoordinator::isCurrent(const QString& accountId, quint64 sessionGeneration) const {
    return !disposed_ && sessionGeneration_ == sessionGeneration && this->accountId() == accountId;
}

void CloudBackupCoordinator::ensureCurrent(const QString& accountId, quint64 sessionGeneration) const {
    if (!isCurrent(accountId, sessionGeneration)) throw CloudBackupCancelled();
}

// Stricter than isCurrent: it also fails when the work was cancelled, the app left the foreground
// or the network no longer fits. A run begun on an unmetered network therefore stops when the
// network turns metered and allowMetered_ is false.
bool CloudBackupCoordinator::uploadIsCurrent(const RunTokens& tokens) const {
    if (!isCurrent(tokens.accountId, tokens.sessionGeneration)) return false;
    if (workGenerations_.value(workKey(tokens.accountId, tokens.workId), 0) != tokens.workGeneration) return false;
    if (!services_.platform->isForeground()) return false;
    const CloudBackupNetworkAccess access = services_.platform->networkAccess();
    return access == CloudBackupNetworkAccess::unmetered ||
           (allowMetered_ && access != CloudBackupNetworkAccess::offline);
}

void CloudBackupCoordinator::ensureUploadCurrent(const RunTokens& tokens) const {
    if (!uploadIsCurrent(tokens)) throw CloudBackupCancelled();
}

void CloudBackupCoordinator::cancelWork(const QString& workId) {
    const std::optional<QString> account = accountId();
    if (!account) return;
    // Nothing is interrupted at once. A run holding the old number notices at its next
    // uploadIsCurrent check. A missing entry counts as 0 here and in the tokens, so the first
    // cancel already differs.
    workGenerations_[workKey(*account, workId)] += 1;
}

void CloudBackupCoordinator::remember(const QString& accountId, const QString& workId) {
    knownWorks_[accountId].insert(workId);
}

// Decides for automatic runs only; manual ones skip it. With a quiet period of 5 minutes and a due
// interval of 60, an edit 3 minutes ago is too fresh, and one 10 minutes ago waits while the last
// success is 40 minutes old. An edit older than the last success still counts, so the work comes
// due again; uploadOnce then finds it unchanged and the note in checkedUnchangedAt_ holds it off
// for another interval.
bool CloudBackupCoordinator::isDue(const CloudBackupWorkState& state) const {
    const QDateTime current = now();
    // A time ahead of the clock gives a negative span, which counts as not yet elapsed.
    const auto elapsedSince = [&current](const QDateTime& time) {
        return std::chrono::milliseconds(time.msecsTo(current));
    };
    const auto checked = checkedUnchangedAt_.constFind(workKey(state.accountId, state.workId));
    if (checked != checkedUnchangedAt_.constEnd() && elapsedSince(*checked) < settings_.dueInterval) return false;
    // Neither backed up nor edited means a first backup is owed at once; backed up but without an
    // edit time means there is nothing to send.
    if (!state.lastSuccessfulAt && !state.lastEditedAt) return true;
    if (!state.lastEditedAt) return false;
    if (elapsedSince(*state.lastEditedAt) < settings_.quietPeriod) return false;
    if (!state.lastSuccessfulAt) return true;
    return elapsedSince(*state.lastSuccessfulAt) >= settings_.dueInterval;
}

bool CloudBackupCoordinator::networkAllowed(bool allowMetered, bool manual) const {
    switch (services_.platform->networkAccess()) {
    case CloudBackupNetworkAccess::offline:
        return false;
    case CloudBackupNetworkAccess::unmetered:
        return true;
    case CloudBackupNetworkAccess::metered:
        return allowMetered;
    case CloudBackupNetworkAccess::unknown:
        break;
    }
    // An unknown network may be metered, so it takes both a manual run and the permission for
    // metered use.
    return manual && allowMetered;
}

CloudBackupNetworkAccess CloudBackupCoordinator::networkAccess() const {
    return services_.platform->networkAccess();
}

CloudBackupWorkState CloudBackupCoordinator::initialState(const QString& accountId, const QString& workId) {
    CloudBackupWorkState state;
    state.accountId = accountId;
    state.workId = workId;
    return state;
}

void CloudBackupCoordinator::handleSessionChanged() {
    const std::optional<QString> account = accountId();
    // Session changes that keep the account leave running work alone. A real switch, sign-out
    // included, outdates the running tasks and drops the conflicts, which belong to the previous
    // account.
    if (account == currentAccountId_) return;
    currentAccountId_ = account;
    ++sessionGeneration_;
    conflicts_.clear();
}

QCoro::Task<void> CloudBackupCoordinator::dispose() {
    if (disposed_) co_return;
    // Safe to repeat: a second call returns above. From here isCurrent is false for good, so runs
    // in progress stop at their next check.
    disposed_ = true;
    ++sessionGeneration_;
    disconnect(services_.session.get(), nullptr, this, nullptr);
    // Disconnected before the platform is disposed, so a change signal sent while it shuts down
    // starts no recheck.
    disconnect(services_.platform.get(), nullptr, this, nullptr);
    services_.platform->dispose();
}

QString CloudBackupCoordinator::idempotencyKey(const QString& accountId, const QString& workId,
                                               const CloudBackupWorkState& state, const QString& contentHash,
                                               int sessionRetries) {
    // Equal inputs give an equal key, so repeating an attempt for the same content and base
    // revision presents the same key to the server. A session expiry raises sessionRetries and
    // thereby changes it. A missing token is written as "null", and the order and separators are
    // part of the key.
    const QChar separator(u'\0');
    const QString text = accountId + separator + workId + separator +
                         state.revisionToken.value_or(QStringLiteral("null")) + separator +
                         QString::number(state.deletionGeneration) + separator + contentHash + separator +
                         QString::number(sessionRetries);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar unit : text) bytes.append(char(unit.unicode() & 0xff));
    return portableBackupSha256(bytes);
}

// ---- due checks and edits ----

QCoro::Task<void> CloudBackupCoordinator::recheckDueWork(std::optional<QStringList> workIds) {
    // Given ids are checked as they are. Without ids the stored works are joined with those
    // remembered earlier, and sorted because a set has no stable order.
    const std::optional<QString> account = accountId();
    if (!account) co_return;
    QStringList works;
    if (workIds) {
        works = *workIds;
    } else {
        const std::shared_ptr<CloudBackupStateStore> states = services_.states;
        const std::shared_ptr<bool> alive = alive_;
        QCoro::Task<std::vector<CloudBackupWorkState>> listing = states->listForAccount(*account);
        const std::vector<CloudBackupWorkState> listed = co_await std::move(listing);
        if (!*alive) co_return;
        for (const CloudBackupWorkState& state : listed) remember(*account, state.workId);
        works = knownWorks_.value(*account).values();
        std::sort(works.begin(), works.end());
    }
    std::vector<QCoro::Task<void>> checks;
    checks.reserve(works.size());
    for (const QString& workId : std::as_const(works)) {
        // QCoro tasks start when called, so the checks enter the queue here in list order and the
        // loop below only collects their results.
        checks.push_back(serial([this, workId] { return recheckOne(workId); }));
    }
    std::exception_ptr failure;
    for (QCoro::Task<void>& check : checks) {
        try {
            co_await std::move(check);
        } catch (...) {
            // One failing work does not keep the others from being awaited; the first failure is
            // rethrown once all have ended.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// Runs inside a queue turn. The cleared pause has to be written before runBackup, which reads the
// state afresh and returns at once for an automatic run on a paused work.
QCoro::Task<void> CloudBackupCoordinator::recheckOne(QString workId) {
    const std::optional<QString> account = accountId();
    if (!account) co_return;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(*account, workId);
    std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    if (!*alive) co_return;
    if (state && state->enabled && state->pausedReason && isTransientPause(*state->pausedReason) &&
        services_.platform->isForeground() &&
        services_.platform->networkAccess() == CloudBackupNetworkAccess::unmetered) {
        state->pausedReason.reset();
        QCoro::Task<void> writing = states->write(*state);
        co_await std::move(writing);
        if (!*alive) co_return;
    }
    QCoro::Task<void> running = runBackup(*account, false, workId);
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupCoordinator::markLocalEdit(QString workId) {
    // Queued so that it cannot fall into a recheck's run: that run writes back a copy of the state
    // read at its start, and an edit time stored in between would be lost.
    QCoro::Task<void> queued = serial([this, workId] { return markEditBody(workId); });
    co_await std::move(queued);
}

QCoro::Task<void> CloudBackupCoordinator::markEditBody(QString workId) {
    const std::optional<QString> account = accountId();
    if (!account) co_return;
    // Remembered even if no state is stored, so that a later recheck without ids includes the
    // work. No state is created for it here.
    remember(*account, workId);
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(*account, workId);
    std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    if (!state) co_return;
    // Drops the note that the work was found unchanged; otherwise isDue would go on refusing it
    // for the rest of the interval despite the edit.
    checkedUnchangedAt_.remove(workKey(*account, workId));
    state->lastEditedAt = now();
    QCoro::Task<void> writing = states->write(*state);
    co_await std::move(writing);
}

// ---- one backup run ----

QCoro::Task<void> CloudBackupCoordinator::runBackup(QString accountId, bool manual, QString workId,
                                                    bool allowMetered) {
    // The state read here is the basis for all attempts of this run. A missing or disabled state
    // ends it for manual runs too, while a pause stops only automatic ones.
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(accountId, workId);
    const std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    if (!*alive || !state || !state->enabled) co_return;
    if (state->pausedReason && !manual) co_return;
    if (!services_.platform->isForeground()) co_return;
    bool permission = allowMetered;
    // An automatic run ignores the allowMetered argument and asks the account's setting; without
    // that callback metered use is refused.
    if (!manual) {
        permission = false;
        if (services_.allowsCellular) {
            QCoro::Task<bool> asking = services_.allowsCellular(accountId);
            permission = co_await std::move(asking);
        }
    }
    if (!networkAllowed(permission, manual)) co_return;
    if (!manual && !isDue(*state)) co_return;

    const QString key = workKey(accountId, workId);
    // Freezes the session and work generations for this run; a cancelWork or account switch from
    // here on makes the checks fail.
    const RunTokens tokens{accountId, workId, sessionGeneration_, workGenerations_.value(key, 0)};
    // Kept in a member because uploadIsCurrent repeats the network test during the run without
    // receiving the permission.
    allowMetered_ = permission;
    for (int attempt = 0; attempt < settings_.maxAttempts; ++attempt) {
        AttemptEnd end = AttemptEnd::done;
        std::optional<CloudBackupRemoteException> refusal;
        QString errorType;
        try {
            ensureUploadCurrent(tokens);
            QCoro::Task<void> uploading = uploadOnce(tokens, *state);
            co_await std::move(uploading);
        } catch (const CloudBackupCancelled&) {
            end = AttemptEnd::cancelled;
        } catch (const CloudBackupRemoteException& error) {
            end = AttemptEnd::remote;
            refusal = error;
        } catch (const std::exception& error) {
            end = AttemptEnd::other;
            errorType = QString::fromLatin1(typeid(error).name());
        } catch (...) {
            end = AttemptEnd::other;
            errorType = QStringLiteral("unknown");
        }
        // A cancelled attempt leaves the stored state as it is: no pause reason and no retry.
        if (end == AttemptEnd::done || end == AttemptEnd::cancelled) co_return;

        const bool anotherAttempt = attempt + 1 < settings_.maxAttempts;
        // Doubles with each attempt: 1 s, 2 s, 4 s. With three attempts only the first two waits
        // happen, as the last failure returns before the delay.
        const auto wait = std::chrono::milliseconds(1000LL << attempt);
        if (end == AttemptEnd::remote) {
            const QString status = refusal->status() ? QString::number(*refusal->status()) : QStringLiteral("null");
            qWarning().noquote() << QStringLiteral("Cloud backup request failed: %1 (HTTP %2)").arg(refusal->code(), status);
            // A run that went stale while failing must not write a pause, since the failure may
            // come from the very change that outdated it.
            if (!uploadIsCurrent(tokens)) co_return;
            // Tested before any retry: sending the same base revision again would not settle a
            // conflict, so the work is paused with the server's current record.
            if (refusal->status() == 409 || refusal->code().contains(QStringLiteral("conflict"))) {
                QCoro::Task<void> resolving = resolveRemoteConflict(accountId, workId, *state, tokens.sessionGeneration);
                co_await std::move(resolving);
                co_return;
            }
            // An expired upload session is retried without a delay, by manual runs too. The raised
            // count gives the next prepare a new idempotency key. On the last attempt it falls
            // through and pauses with this code, which a later recheck can clear.
            if (refusal->code() == u"cloud_backup_session_expired") {
                sessionRetryCounts_[key] += 1;
                if (anotherAttempt) continue;
            }
            const int code = refusal->status().value_or(0);
            // A manual run stops at its first other failure so that the reason shows at once. 401,
            // 403 and 507 end automatic runs as well, as waiting a few seconds would not change
            // them.
            if (manual || code == 401 || code == 403 || code == 507 || !anotherAttempt) {
                const QString reason = (code == 401 || code == 403) ? refusal->code() : pauseReasonFor(*refusal);
                QCoro::Task<void> pausing = writeAttemptFailure(*state, reason);
                co_await std::move(pausing);
                co_return;
            }
        } else {
            qWarning().noquote() << QStringLiteral("Cloud backup unexpected failure: %1").arg(errorType);
            if (!uploadIsCurrent(tokens)) co_return;
            if (manual || !anotherAttempt) {
                QCoro::Task<void> pausing =
                    writeAttemptFailure(*state, QStringLiteral("cloud_backup_retry_exhausted"));
                co_await std::move(pausing);
                co_return;
            }
        }
        // The local pointer keeps the timer alive for the whole wait.
        const std::shared_ptr<SingleShotTimer> delays = settings_.delays;
        QCoro::Task<void> waiting = delayFor(*delays, wait);
        co_await std::move(waiting);
        if (!uploadIsCurrent(tokens)) co_return;
    }
}

// Changes nothing but the reason, so token, hash and times still describe the last good backup.
// The reason holds back automatic runs until it is cleared.
QCoro::Task<void> CloudBackupCoordinator::writeAttemptFailure(CloudBackupWorkState state, QString reason) {
    state.pausedReason = reason;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
}

QCoro::Task<QString> CloudBackupCoordinator::currentFingerprint(QString workId) {
    const std::shared_ptr<CloudBackupLocalArchiveStore> archives = services_.archives;
    QCoro::Task<std::optional<QString>> looking = archives->unchangedFingerprint(workId);
    const std::optional<QString> unchanged = co_await std::move(looking);
    // The archive store's answer spares a capture; only when it has none is the work captured to
    // compute the hash.
    if (unchanged) co_return *unchanged;
    QCoro::Task<CloudBackupSnapshot> capturing = archives->capture(workId);
    const CloudBackupSnapshot snapshot = co_await std::move(capturing);
    co_return snapshot.contentHash();
}

QCoro::Task<void> CloudBackupCoordinator::uploadOnce(RunTokens tokens, CloudBackupWorkState state) {
    const QString& workId = tokens.workId;
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    const std::shared_ptr<CloudBackupEditorQuiescence> editors = services_.editors;
    // Editors are waited for before the archive is looked at, so that the fingerprint and any
    // capture come after their pending work. The check follows because that wait can outlast the
    // session or the network.
    QCoro::Task<void> flushing = editors->waitForQuiescence(workId);
    co_await std::move(flushing);
    ensureUploadCurrent(tokens);
    // An unchanged work is known by its last capture, without a new one.
    const std::shared_ptr<CloudBackupLocalArchiveStore> archives = services_.archives;
    QCoro::Task<std::optional<QString>> looking = archives->unchangedFingerprint(workId);
    std::optional<QString> fingerprint = co_await std::move(looking);
    std::optional<CloudBackupSnapshot> snapshot;
    if (!fingerprint) {
        QCoro::Task<CloudBackupSnapshot> capturing = archives->capture(workId);
        snapshot.emplace(co_await std::move(capturing));
        fingerprint = snapshot->contentHash();
    }
    ensureUploadCurrent(tokens);
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureUploadCurrent(tokens);

    // Three signs of a deletion elsewhere: the record is gone although a token is held here, the
    // record has lost its token, or neither side has a token but the deletion generations differ,
    // such as 2 there and 1 here. No record and no token is a first upload and passes.
    const bool deletedThere =
        (!record && state.revisionToken) || (record && !record->revisionToken && state.revisionToken) ||
        (record && !record->revisionToken && !state.revisionToken &&
         record->deletionGeneration != state.deletionGeneration);
    if (deletedThere) {
        QCoro::Task<void> pausing = pauseConflict(tokens.accountId, QStringLiteral("cloud_backup_deleted_remotely"),
                                                  record, state, workId);
        co_await std::move(pausing);
        co_return;
    }
    CloudBackupWorkState written = state;
    // Another token means the server moved on without this device. Differing content pauses the
    // work rather than overwriting either side. A device without a token that meets an existing
    // backup also comes through here.
    if (record && record->revisionToken != state.revisionToken) {
        if (record->contentHash != *fingerprint) {
            QCoro::Task<void> pausing = pauseConflict(tokens.accountId, QStringLiteral("cloud_backup_remote_changed"),
                                                      record, state, workId);
            co_await std::move(pausing);
            co_return;
        }
        // The same content from another device: adopted without an upload.
        written.deletionGeneration = record->deletionGeneration;
        written.revisionToken = record->revisionToken;
    } else {
        // Ensures that prepare below has a snapshot: a differing fingerprint without one forces a
        // capture. If the new hash then equals the stored one, the next test returns.
        if (!snapshot && state.contentHash != *fingerprint) {
            // Unchanged here, but not what the server holds for this device.
            QCoro::Task<CloudBackupSnapshot> capturing = archives->capture(workId);
            snapshot.emplace(co_await std::move(capturing));
            fingerprint = snapshot->contentHash();
            ensureUploadCurrent(tokens);
        }
        // The server already holds this content. Only the time of the check is noted, in memory;
        // the stored state and its lastSuccessfulAt stay unchanged.
        if (state.contentHash == *fingerprint) {
            checkedUnchangedAt_.insert(workKey(tokens.accountId, workId), now());
            co_return;
        }
        QCoro::Task<QString> identifying = deviceId();
        const QString device = co_await std::move(identifying);
        ensureUploadCurrent(tokens);
        const qint64 generation = record ? record->deletionGeneration : state.deletionGeneration;
        const int retries = sessionRetryCounts_.value(workKey(tokens.accountId, workId), 0);
        CloudBackupPrepareRequest request{.workId = workId,
                                          .baseRevisionToken = state.revisionToken,
                                          .deletionGeneration = generation,
                                          .idempotencyKey = idempotencyKey(tokens.accountId, workId, state,
                                                                           *fingerprint, retries),
                                          .sourceDeviceId = device,
                                          .sourceDeviceName = settings_.deviceName};
        QCoro::Task<CloudBackupUploadSession> preparing = remote->prepare(std::move(request), *snapshot);
        const CloudBackupUploadSession session = co_await std::move(preparing);
        ensureUploadCurrent(tokens);

        // Bytes are taken only for what the server lacks; objects the capture
        // did not read again are read then.
        const PortableBackupObject manifestObject = snapshot->manifestObject();
        // Holds pointers to manifestObject and to the snapshot's objects, so both must stay in
        // place until the upload loop ends. Objects with the same digest share one entry, since
        // either supplies the same bytes.
        QHash<QString, const PortableBackupObject*> objectsByDigest;
        objectsByDigest.insert(manifestObject.sha256(), &manifestObject);
        for (const PortableBackupObject& object : snapshot->objects()) {
            objectsByDigest.insert(object.sha256(), &object);
        }
        for (const QString& digest : session.missingSha256) {
            if (!uploadIsCurrent(tokens)) throw CloudBackupCancelled();
            const auto found = objectsByDigest.constFind(digest);
            if (found == objectsByDigest.constEnd()) {
                // A digest the capture does not know is treated as a remote failure without a
                // status: automatic runs retry it, and the final pause keeps this code.
                throw CloudBackupRemoteException(QStringLiteral("cloud_backup_missing_declared_bytes"), std::nullopt);
            }
            // The manifest is recognised by its address, because its bytes come from the snapshot
            // directly and not through objectBytes.
            QByteArray fresh = *found == &manifestObject ? QByteArray(snapshot->manifestBytes().constData(),
                                                                      snapshot->manifestBytes().size())
                                                         : snapshot->objectBytes(**found);
            QCoro::Task<void> sending = remote->uploadObject(std::move(fresh), session.id, digest);
            co_await std::move(sending);
            if (!uploadIsCurrent(tokens)) throw CloudBackupCancelled();
        }
        // Last check before the commit; a run that goes stale up to here leaves the uploaded
        // objects uncommitted.
        ensureUploadCurrent(tokens);
        QCoro::Task<std::optional<QString>> committing = remote->commit(session.id);
        const std::optional<QString> token = co_await std::move(committing);
        // If the run goes stale during the commit, the new token is not stored. The next run then
        // sees a different token with the same content and adopts it, provided the work was not
        // changed in between.
        ensureUploadCurrent(tokens);
        written.deletionGeneration = generation;
        written.revisionToken = token;
    }
    // Reached by an upload and by an adoption alike. Token, hash, success time and cleared pause
    // go out in a single write, so the stored state does not mix two revisions.
    written.contentHash = *fingerprint;
    written.lastSuccessfulAt = now();
    written.pausedReason.reset();
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<void> writing = states->write(written);
    co_await std::move(writing);
}

QCoro::Task<QString> CloudBackupCoordinator::deviceId() {
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<std::optional<QString>> reading = states->readDeviceId();
    const std::optional<QString> stored = co_await std::move(reading);
    // An empty stored id counts as missing. A new one is written before it is returned, so a
    // failed write fails the attempt instead of sending an id that the next run would not find
    // again.
    if (stored && !stored->isEmpty()) co_return *stored;
    const QString fresh = settings_.newUuid();
    QCoro::Task<void> writing = states->writeDeviceId(fresh);
    co_await std::move(writing);
    co_return fresh;
}

// The pause is stored first and the conflict kept in memory after it, so a failed write leaves no
// conflict entry behind. The entry holds the already paused state, and an empty record means that
// the server has none.
QCoro::Task<void> CloudBackupCoordinator::pauseConflict(QString accountId, QString reason,
                                                        std::optional<CloudBackupRemoteWork> record,
                                                        CloudBackupWorkState state, QString workId) {
    state.pausedReason = reason;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    QCoro::Task<void> writing = states->write(state);
    co_await std::move(writing);
    conflicts_.insert(workKey(accountId, workId), CloudBackupConflict{state, record});
}

// Asks for the record again, because the one read before the refusal may be outdated. Only account
// and session are checked afterwards, so the conflict is recorded even if the app has left the
// foreground. A cancellation thrown here passes through runBackup, whose handlers no longer cover
// it, and ends in serial.
QCoro::Task<void> CloudBackupCoordinator::resolveRemoteConflict(QString accountId, QString workId,
                                                                CloudBackupWorkState state,
                                                                quint64 sessionGeneration) {
    const std::shared_ptr<CloudBackupRemoteRepository> remote = services_.remote;
    QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = remote->getWork(workId);
    const std::optional<CloudBackupRemoteWork> record = co_await std::move(asking);
    ensureCurrent(accountId, sessionGeneration);
    QCoro::Task<void> pausing =
        pauseConflict(accountId, QStringLiteral("cloud_backup_cas_conflict"), record, state, workId);
    co_await std::move(pausing);
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_backup_coordinator.cpp"
